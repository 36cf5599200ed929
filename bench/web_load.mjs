// The browser build's load, as a player meets it: the time from navigation to the first frame of
// the front page, and the bytes that crossed the wire for it, on a cold profile (a first visit)
// and on a repeat visit (the same profile: the browser's cache and the service worker), on
// loopback and on a 4G-like link emulated by Chromium (9 Mbit/s, 150 ms).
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

// One visit of `url` in `context`: milliseconds to the first frame and bytes received.
async function visit(context, url, link) {
  const page = await context.newPage();
  await page.setViewport({ width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true });
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  if (link) await cdp.send("Network.emulateNetworkConditions", link);
  let bytes = 0;
  cdp.on("Network.loadingFinished", (e) => (bytes += e.encodedDataLength));
  await page.goto(url, { waitUntil: "load" });
  const firstFrame = await page.waitForFunction(() => window.vorlaskadeTimes && window.vorlaskadeTimes.firstFrame,
    { timeout: 120000, polling: 50 }).then((h) => h.jsonValue());
  const atFirstFrame = bytes;
  // The service worker takes over after the first visit: wait for it, so the repeat visit is one.
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, { timeout: 60000 }).catch(() => {});
  await page.close();
  return { firstFrame, bytes: atFirstFrame };
}

const server = await serve(args.site);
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
      cold.push(await visit(context, url, link));
      repeat.push(await visit(context, url, link));
      await context.close();
    }
    for (const [visitName, runs] of [["cold", cold], ["repeat", repeat]]) {
      rows.push({
        link: name, visit: visitName,
        first_frame_ms: Math.round(median(runs.map((x) => x.firstFrame))),
        wire_mb: +(median(runs.map((x) => x.bytes)) / 1e6).toFixed(3),
        runs: runs.map((x) => Math.round(x.firstFrame)).join(" "),
      });
    }
  }
} finally {
  await browser.close();
  server.close();
}
console.log("| link | visit | first frame (ms, median) | on the wire (MB) | rounds (ms) |");
console.log("|---|---|---|---|---|");
for (const r of rows) console.log(`| ${r.link} | ${r.visit} | ${r.first_frame_ms} | ${r.wire_mb} | ${r.runs} |`);
