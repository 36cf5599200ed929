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
import { createRequire } from "node:module";
import { parseArgs } from "node:util";
import { serve } from "../web/serve.mjs";

// The browser test's pinned puppeteer-core (web/test: npm ci).
const require = createRequire(new URL("../web/test/package.json", import.meta.url));
const puppeteer = require("puppeteer-core");

const { values: args } = parseArgs({
  options: {
    site: { type: "string", default: "build-web/site" },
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
async function visit(context, url, link, wire) {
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
  const battleIn = await pageTime(page, "battleContentIn");
  const wireAtBattle = wire() - wireAtStart;
  // The service worker takes over after the first visit: wait for it, so the repeat visit is one
  // (and its copy of the build is counted with the first).
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, { timeout: 60000 }).catch(() => {});
  const wireWhole = wire() - wireAtStart;
  await page.close();
  return { firstFrame, bytes: atFirstFrame, battleIn, wireAtBattle, wireWhole };
}

const server = await serve(args.site);
const wire = countWire(server);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await puppeteer.launch({
  executablePath: args.chromium,
  headless: true,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio"],
});
const rows = [];
try {
  for (const [name, link] of Object.entries(LINKS)) {
    const cold = [], repeat = [];
    for (let r = 0; r < Number(args.rounds); r++) {
      const context = await browser.createBrowserContext();
      cold.push(await visit(context, url, link, wire));
      repeat.push(await visit(context, url, link, wire));
      await context.close();
    }
    for (const [visitName, runs] of [["cold", cold], ["repeat", repeat]]) {
      const mb = (key) => +(median(runs.map((x) => x[key])) / 1e6).toFixed(3);
      rows.push({
        link: name, visit: visitName,
        first_frame_ms: Math.round(median(runs.map((x) => x.firstFrame))),
        wire_mb: mb("bytes"),
        battle_ms: Math.round(median(runs.map((x) => x.battleIn))),
        battle_mb: mb("wireAtBattle"),
        whole_mb: mb("wireWhole"),
        runs: runs.map((x) => Math.round(x.firstFrame)).join(" "),
      });
    }
  }
} finally {
  await browser.close();
  server.close();
}
console.log("| link | visit | first frame (ms, median) | on the wire before it (MB) | battle's content in (ms) | on the wire until then (MB) | whole visit, service worker's copy included (MB) | first frames of the rounds (ms) |");
console.log("|---|---|---|---|---|---|---|---|");
for (const r of rows)
  console.log(`| ${r.link} | ${r.visit} | ${r.first_frame_ms} | ${r.wire_mb} | ${r.battle_ms} | ${r.battle_mb} | ${r.whole_mb} | ${r.runs} |`);
