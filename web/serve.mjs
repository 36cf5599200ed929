// A small static web server for the site in build-web/site, on 127.0.0.1 only. Used by
// scripts/serve-web and by the browser test. Sends files compressed when the browser accepts it,
// as a production server would.
import { createReadStream, promises as fs } from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
};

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
    const headers = {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
    };
    const gzip = /\bgzip\b/.test(req.headers["accept-encoding"] || "");
    if (gzip) headers["Content-Encoding"] = "gzip";
    else headers["Content-Length"] = stat.size;
    res.writeHead(200, headers);
    if (req.method === "HEAD") {
      res.end();
      return;
    }
    const body = createReadStream(file);
    (gzip ? body.pipe(zlib.createGzip({ level: 6 })) : body).pipe(res);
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
