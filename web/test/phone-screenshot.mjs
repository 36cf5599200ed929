// The README's phone picture: a seeded autoplay battle in the browser build on a phone held
// sideways (844 x 390 CSS pixels at pixel ratio 3, touch), taken once the run has played its
// frames and stopped, so the same build always draws the same picture. The pilot's fingers hold
// both joysticks, as a player's thumbs would.
//
// node phone-screenshot.mjs --site build-web/site --out docs/browser-phone.png [--seed 7] [--frame 700]
import { mkdirSync } from "node:fs";
import path from "node:path";
import { parseArgs } from "node:util";
import puppeteer from "puppeteer-core";
import { serve } from "../serve.mjs";

const { values: args } = parseArgs({
  options: {
    site: { type: "string", default: "build-web/site" },
    out: { type: "string" },
    seed: { type: "string", default: "7" },
    frame: { type: "string", default: "700" },
    chromium: { type: "string", default: process.env.CHROMIUM || "/usr/bin/chromium" },
  },
});
if (!args.out) {
  console.error("usage: node phone-screenshot.mjs --site DIR --out FILE.png [--seed S] [--frame N]");
  process.exit(2);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The run's summary once it has played every frame; the page's own error text if it failed.
async function waitForSummary(page, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const state = await page.evaluate(() => {
      const error = document.getElementById("error-text")?.textContent || "";
      if (error) return { error };
      if (!window.Module || !Module.ccall || !Module.calledRun) return {};
      return { summary: Module.ccall("vorlaskade_summary_json", "string", [], []) };
    });
    if (state.error) throw new Error(`the page says "${state.error}"`);
    if (state.summary) return JSON.parse(state.summary);
    if (Date.now() > end) throw new Error("the run did not finish in time");
    await sleep(200);
  }
}

const server = await serve(args.site);
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await puppeteer.launch({
  executablePath: args.chromium,
  headless: true,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio"],
});
let status = 0;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
  await page.goto(`${base}/?seed=${args.seed}&autoplay&frames=${args.frame}&mute`, { waitUntil: "load" });
  const summary = await waitForSummary(page, 180000);
  mkdirSync(path.dirname(path.resolve(args.out)), { recursive: true });
  await page.screenshot({ path: args.out });
  console.log(`phone-screenshot: ${args.out} (frame ${summary.frames}, state ${summary.state_hash})`);
} catch (e) {
  console.error(`phone-screenshot: ${e.message}`);
  status = 1;
} finally {
  await browser.close();
  server.close();
}
process.exit(status);
