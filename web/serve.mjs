// A small static web server for the site in build-web/site, on 127.0.0.1 only. Used by
// scripts/serve-web and by the browser test. Serves as a production server should:
//   - the .br or .gz file beside a file when the browser accepts that encoding;
//   - files named by their contents ("vorlaskade.<hash>.wasm") kept by the browser for good;
//   - every other file (the page, site.json, the service worker) checked with the browser
//     each time (an ETag, answered 304 when unchanged).
import { createReadStream, promises as fs } from "node:fs";
import http from "node:http";
import path from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

const HASHED = /\.[0-9a-f]{16}\.[a-z]+$/;

// The encodings the browser takes, best first, that have a file beside `file`.
async function encodedFile(file, acceptEncoding) {
  for (const [token, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
    if (!new RegExp(`\\b${token}\\b`).test(acceptEncoding)) continue;
    try {
      const stat = await fs.stat(file + suffix);
      if (stat.isFile()) return { encoding: token, file: file + suffix, stat };
    } catch {}
  }
  return null;
}

// Resolves a request path inside `root`; null for anything that climbs out of it.
function fileFor(root, url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, "http://x").pathname);
  } catch {
    return null;
  }
  if (name.endsWith("/")) name += "index.html";
  const file = path.resolve(root, "." + name);
  return file.startsWith(root + path.sep) ? file : null;
}

export function serve(siteDir, port = 0) {
  const root = path.resolve(siteDir);
  const server = http.createServer(async (req, res) => {
    const file = fileFor(root, req.url);
    if (!file || (req.method !== "GET" && req.method !== "HEAD")) {
      res.writeHead(file ? 405 : 400).end();
      return;
    }
    let stat;
    try {
      stat = await fs.stat(file);
    } catch {
      stat = null;
    }
    if (!stat || !stat.isFile()) {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return;
    }
    const encoded = await encodedFile(file, req.headers["accept-encoding"] || "");
    const sent = encoded || { file, stat };
    const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoded ? "-" + encoded.encoding : ""}"`;
    const headers = {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": HASHED.test(file) ? "public, max-age=31536000, immutable" : "no-cache",
      ETag: tag,
      Vary: "Accept-Encoding",
    };
    if (encoded) headers["Content-Encoding"] = encoded.encoding;
    if (req.headers["if-none-match"] === tag) {
      res.writeHead(304, headers).end();
      return;
    }
    headers["Content-Length"] = sent.stat.size;
    res.writeHead(200, headers);
    if (req.method === "HEAD") {
      res.end();
      return;
    }
    createReadStream(sent.file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

// node web/serve.mjs SITE_DIR [PORT]
if (import.meta.url === `file://${process.argv[1]}`) {
  const [site = "build-web/site", port = "8030"] = process.argv.slice(2);
  const server = await serve(site, Number(port));
  console.log(`serve-web: http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
