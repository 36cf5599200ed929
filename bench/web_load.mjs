// The browser build's load, as a player meets it: the time from navigation to the first frame of
// the front page and the bytes that crossed the wire for it, then the time until the battle's
// content is in (fetched while the front page shows) and the bytes of the whole visit until
// then and until the service worker has kept the build, on a cold profile (a first visit) and on
// a repeat visit (the same profile: the browser's cache and the service worker), on loopback and
// on a 4G-like link emulated by Chromium (9 Mbit/s, 150 ms).
//
// Bytes before the first frame are the encoded sizes Chromium reports for the page's requests
// (headers included); bytes of the whole visit are what the server wrote on its sockets for
// every request of the visit (the page's and the service worker's).
//
// bench/web_load.sh [site-dir]   (node bench/web_load.mjs --site build-web/site [--rounds N])
// Several --site options measure several builds side by side, round by round in turn.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { parseArgs } from "node:util";
import { serve } from "../web/serve.mjs";

// The browser test's pinned puppeteer-core (web/test: npm ci).
const require = createRequire(new URL("../web/test/package.json", import.meta.url));
const puppeteer = require("puppeteer-core");

const { values: args } = parseArgs({
  options: {
    site: { type: "string", multiple: true, default: ["build-web/site"] },
    rounds: { type: "string", default: "3" },
    chromium: { type: "string", default: process.env.CHROMIUM || "/usr/bin/chromium" },
  },
});

const LINKS = {
  loopback: null,
  "4g": { offline: false, latency: 150, downloadThroughput: (9e6 / 8), uploadThroughput: (9e6 / 8) },
};

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// The server's bytes written, every connection it has had counted.
function countWire(server) {
  const sockets = [];
  server.on("connection", (s) => sockets.push(s));
  return () => sockets.reduce((n, s) => n + s.bytesWritten, 0);
}

const pageTime = (page, name) =>
  page.waitForFunction((n) => window.vorlaskadeTimes && window.vorlaskadeTimes[n], { timeout: 120000, polling: 50 }, name)
    .then((h) => h.jsonValue());

// One visit of `url` in `context`: milliseconds to the first frame and to the battle's content,
// and the bytes on the wire for each.
async function visit(context, url, link, wire, splitsContent) {
  const page = await context.newPage();
  await page.setViewport({ width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true });
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  if (link) await cdp.send("Network.emulateNetworkConditions", link);
  let bytes = 0;
  cdp.on("Network.loadingFinished", (e) => (bytes += e.encodedDataLength));
  const wireAtStart = wire();
  await page.goto(url, { waitUntil: "load" });
  const firstFrame = await pageTime(page, "firstFrame");
  const atFirstFrame = bytes;
  // A build with one content package has everything in at its first frame.
  const battleIn = splitsContent ? await pageTime(page, "battleContentIn") : firstFrame;
  const wireAtBattle = wire() - wireAtStart;
  // The service worker takes over after the first visit: wait for it, so the repeat visit is one
  // (and its copy of the build is counted with the first).
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, { timeout: 60000 }).catch(() => {});
  const wireWhole = wire() - wireAtStart;
  await page.close();
  return { firstFrame, bytes: atFirstFrame, battleIn, wireAtBattle, wireWhole };
}

const sites = await Promise.all(args.site.map(async (dir) => {
  const server = await serve(dir);
  return {
    dir, server, wire: countWire(server), url: `http://127.0.0.1:${server.address().port}/`,
    splitsContent: !!JSON.parse(readFileSync(path.join(dir, "site.json"), "utf8")).battle,
    runs: {},
  };
}));
const browser = await puppeteer.launch({
  executablePath: args.chromium,
  headless: true,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio"],
});
const rows = [];
try {
  for (let r = 0; r < Number(args.rounds); r++) {
    for (const [name, link] of Object.entries(LINKS)) {
      for (const site of sites) {
        const runs = (site.runs[name] = site.runs[name] || { cold: [], repeat: [] });
        const context = await browser.createBrowserContext();
        runs.cold.push(await visit(context, site.url, link, site.wire, site.splitsContent));
        runs.repeat.push(await visit(context, site.url, link, site.wire, site.splitsContent));
        await context.close();
      }
    }
  }
  for (const site of sites) {
    for (const name of Object.keys(LINKS)) {
      for (const visitName of ["cold", "repeat"]) {
        const runs = site.runs[name][visitName];
        const mb = (key) => +(median(runs.map((x) => x[key])) / 1e6).toFixed(3);
        rows.push({
          site: site.dir, link: name, visit: visitName,
          first_frame_ms: Math.round(median(runs.map((x) => x.firstFrame))),
          wire_mb: mb("bytes"),
          battle_ms: Math.round(median(runs.map((x) => x.battleIn))),
          battle_mb: mb("wireAtBattle"),
          whole_mb: mb("wireWhole"),
          runs: runs.map((x) => Math.round(x.firstFrame)).join(" "),
        });
      }
    }
  }
} finally {
  await browser.close();
  for (const site of sites) site.server.close();
}
console.log("| site | link | visit | first frame (ms, median) | on the wire before it (MB) | battle's content in (ms) | on the wire until then (MB) | whole visit, service worker's copy included (MB) | first frames of the rounds (ms) |");
console.log("|---|---|---|---|---|---|---|---|---|");
for (const r of rows)
  console.log(`| ${r.site} | ${r.link} | ${r.visit} | ${r.first_frame_ms} | ${r.wire_mb} | ${r.battle_ms} | ${r.battle_mb} | ${r.whole_mb} | ${r.runs} |`);
