// The browser's battle frame against the native one: the same seeded autoplay match, the same
// frames at the same size, each engine frame (the update, the scene walk, the renderer's GL
// calls and the present) timed on its own, in the page (headless Chromium, WebGL on its
// software GPU) and natively (bench/frame_cpu_bench, an off-screen window on the machine's GL).
// The page is served cross-origin isolated, so its clock reads to 5 us rather than 100 us.
// Both play the frames before the timed window back to back, drawn, and time one frame at a time with
// nothing left for the GPU to finish (the page: one an animation frame; natively: after
// glFinish). The runs of a pair go at once, so they meet the same load, and their ratios are the
// medians of the frame-by-frame ratios (frame N of one against frame N of the other); every pair
// must end on the same battle state hash.
//
// Three figures a window, each the median over the rounds of the paired ratios:
//   page/native          each frame as it runs here. Flattering to the page: the native GL here is
//                        a software rasteriser doing much of its drawing on the game's thread,
//                        where the page hands its drawing to the GPU process.
//   the same code        each frame less the time inside its GL calls: the game's own code in
//                        WebAssembly against the same code built natively.
//   page / native less its driver  the page's whole frame against the native frame without its
//                        driver (as if the native GL calls cost nothing): the strict one.
// The GL calls are timed on their own: natively always (bench/GlTimer, ld --wrap), in the page
// in a third run of each pair (unless --no-split; its timers cost a little, measured and
// taken off, and that run's own frame times are not used).
//
// bench/web_frame.sh [site-dir] [--native DIR] [--seeds 1,42] [--size WxH] [--from 150,4500]
//   [--count N] [--rounds N] [--no-split] [--against OTHER-SITE] [--json FILE]
//
// --against runs a second site's page in each pair too (another build of the same game, say with
// other compile flags) and prints its frame against this site's, run for run.
import { execFile } from "node:child_process";
import { createReadStream, promises as fs, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import http from "node:http";
import path from "node:path";
import { parseArgs } from "node:util";

// The browser test's pinned puppeteer-core (web/test: npm ci).
const require = createRequire(new URL("../web/test/package.json", import.meta.url));
const puppeteer = require("puppeteer-core");

const { values: args } = parseArgs({
  options: {
    site: { type: "string", default: "build-web/site" },
    native: { type: "string", default: "build-rel" },
    seeds: { type: "string", default: "1,42" },
    size: { type: "string", default: "960x640" },
    from: { type: "string", default: "150,4500" },
    count: { type: "string", default: "600" },
    rounds: { type: "string", default: "3" },
    chromium: { type: "string", default: process.env.CHROMIUM || "/usr/bin/chromium" },
    json: { type: "string" },
    "no-split": { type: "boolean", default: false },
    against: { type: "string" },
    "js-flags": { type: "string" },
  },
});
const [width, height] = args.size.split("x").map(Number);
const count = Number(args.count);
const nativeBench = path.join(args.native, "bench", "frame_cpu_bench");

const TYPES = { ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".css": "text/css",
  ".json": "application/json", ".wasm": "application/wasm", ".png": "image/png", ".webmanifest": "application/manifest+json" };

// The site as it is, with the two headers that isolate the page (and give it the fine clock).
function serveIsolated(siteDir) {
  const root = path.resolve(siteDir);
  const server = http.createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.resolve(root, "." + (name.endsWith("/") ? name + "index.html" : name));
    const stat = file.startsWith(root + path.sep) ? await fs.stat(file).catch(() => null) : null;
    if (!stat || !stat.isFile()) return res.writeHead(404).end();
    res.writeHead(200, {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Content-Length": stat.size,
      "Cross-Origin-Opener-Policy": "same-origin",
      "Cross-Origin-Embedder-Policy": "require-corp",
    });
    createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const load = () => Number(readFileSync("/proc/loadavg", "utf8").split(" ")[0]);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function stats(values) {
  const v = [...values].sort((a, b) => a - b);
  const at = (q) => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  return { median: at(0.5), p10: at(0.1), p90: at(0.9), mean: v.reduce((a, b) => a + b, 0) / v.length };
}

function runNative(seed, from) {
  return new Promise((resolve, reject) =>
    execFile(nativeBench, ["--seed", String(seed), "--size", args.size, "--from", String(from), "--count", String(count)], {
      env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" },
      encoding: "utf8",
      maxBuffer: 1 << 26,
    }, (error, out) => (error ? reject(error) : resolve(JSON.parse(out.trim().split("\n").pop())))));
}

// The median of the frame-by-frame ratios of two runs of the same frames.
function pairedRatio(a, b) {
  return stats(a.map((x, i) => x / Math.max(1, b[i]))).median;
}

// Put in the page before it loads: every function the game's code imports from the page's
// JavaScript is timed (emscripten's GL layer, named _gl..., and the rest: the clock, SDL's
// glue), each call's start, end and function kept in self.glCallTimes.
function timeGlCalls() {
  const times = (self.glCallTimes = []);
  const names = (self.glCallNames = []);
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function (source, imports) {
    for (const space of Object.values(imports || {})) {
      for (const [name, f] of Object.entries(space)) {
        if (typeof f !== "function") continue;
        const id = names.push(f.name) - 1;
        space[name] = function () {
          const start = performance.now();
          const result = f.apply(this, arguments);
          times.push(start, performance.now(), id);
          return result;
        };
      }
    }
    return instantiate.apply(this, arguments);
  };
}

// Each timed frame's time inside GL calls and the number of its calls into JavaScript; and by
// function, the calls a frame and the microseconds a frame.
function glTimeOfFrames(times, calls, names) {
  const inGl = new Array(times.start_ms.length).fill(0);
  const callsOf = new Array(times.start_ms.length).fill(0);
  const byName = {};
  let frame = 0;
  for (let i = 0; i < calls.length; i += 3) {
    while (frame < inGl.length && calls[i] >= times.start_ms[frame] + times.wall_us[frame] / 1000) frame++;
    if (frame === inGl.length) break;
    if (calls[i] < times.start_ms[frame]) continue;
    const us = 1000 * (calls[i + 1] - calls[i]);
    callsOf[frame]++;
    if (/^_(emscripten_)?e?gl[A-Z]/.test(names[calls[i + 2]])) inGl[frame] += us;
    const f = (byName[names[calls[i + 2]]] ||= { calls: 0, us: 0 });
    f.calls += 1 / inGl.length;
    f.us += us / inGl.length;
  }
  return { inGl, callsOf, byName };
}

// What the timer adds inside each timed call (the clock read that ends it, the extra call), in
// microseconds: a wrapped empty function timed the same way, many times over.
function timerCostInside() {
  const f = function () {};
  const t = [];
  const wrapped = function () {
    const start = performance.now();
    const result = f.apply(this, arguments);
    t.push(start, performance.now(), 0);
    return result;
  };
  for (let i = 0; i < 200000; i++) wrapped(i);
  let sum = 0;
  for (let i = 0; i < t.length; i += 3) sum += t[i + 1] - t[i];
  return (1000 * sum) / (t.length / 3);
}

// One timed run in a fresh profile; `split` also times the calls into JavaScript.
async function runPage(browser, base, seed, from, split) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (split) await page.evaluateOnNewDocument(timeGlCalls);
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  await page.goto(`${base}/?seed=${seed}&autoplay&mute&time-frames=${from}:${count}`, { waitUntil: "load" });
  const call = (name) => page.evaluate((n) => (window.Module && Module.calledRun ? Module.ccall(n, "string", [], []) : ""), name);
  const end = Date.now() + 600000;
  let summary = "";
  while (!(summary = await call("vorlaskade_summary_json"))) {
    if (errors.length) throw new Error("page error: " + errors[0]);
    if (Date.now() > end) throw new Error("the timed page run did not end");
    await sleep(200);
  }
  const times = JSON.parse(await call("vorlaskade_frame_times_json"));
  const isolated = await page.evaluate(() => self.crossOriginIsolated);
  if (split) {
    const calls = await page.evaluate((first) => {
      const t = self.glCallTimes;
      let i = 0;
      while (i < t.length && t[i] < first) i += 3;
      return { times: t.slice(i), names: self.glCallNames };
    }, times.start_ms[0]);
    const inside = await page.evaluate(timerCostInside);
    const split = glTimeOfFrames(times, calls.times, calls.names);
    times.gl_us = split.inGl.map((us, i) => Math.max(0, us - inside * split.callsOf[i]));
    times.gl_by_function = split.byName;
    times.timer_us = inside;
  }
  await context.close();
  return { ...times, state_hash: JSON.parse(summary).state_hash, isolated };
}

const server = await serveIsolated(args.site);
const base = `http://127.0.0.1:${server.address().port}`;
const otherServer = args.against ? await serveIsolated(args.against) : null;
const otherBase = otherServer ? `http://127.0.0.1:${otherServer.address().port}` : null;
const browser = await puppeteer.launch({
  executablePath: args.chromium,
  headless: true,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio",
    ...(args["js-flags"] ? ["--js-flags=" + args["js-flags"]] : [])],
});
const rows = [];
let mismatches = 0;
const f0 = (x) => x.toFixed(0);
const range = (s) => `${f0(s.median)} [${f0(s.p10)}..${f0(s.p90)}]`;
try {
  const rounds = Number(args.rounds);
  for (let round = 0; round < rounds; round++) {
    for (const seed of args.seeds.split(",").map(Number)) {
      for (const from of args.from.split(",").map(Number)) {
        const before = load();
        // All at once, so each meets the same load: the native run, the page, the page with its
        // calls timed, the other site's page.
        const [native, web, split, other] = await Promise.all([
          runNative(seed, from),
          runPage(browser, base, seed, from, false),
          args["no-split"] ? null : runPage(browser, base, seed, from, true),
          otherBase ? runPage(browser, otherBase, seed, from, false) : null,
        ]);
        const after = load();
        const row = {
          round, seed, from, load: [before, after], isolated: web.isolated,
          same_state: web.state_hash === native.state_hash && (!split || split.state_hash === native.state_hash),
          web: stats(web.wall_us), web_present: stats(web.present_us),
          native: stats(native.wall_us), native_cpu: stats(native.cpu_us), native_present: stats(native.present_us),
          native_gl: stats(native.gl_us), native_own: stats(native.wall_us.map((w, i) => w - native.gl_us[i])),
        };
        // A: each on its own GL. C: the page's frame against the native one without its driver
        // (the driver's calls counted as free). B: the same code, each less its GL calls.
        const nativeOwn = native.wall_us.map((w, i) => w - native.gl_us[i]);
        row.ratio = pairedRatio(web.wall_us, native.wall_us);
        row.ratio_strict = pairedRatio(web.wall_us, nativeOwn);
        if (split) {
          row.web_gl = stats(split.gl_us);
          row.web_own_median = row.web.median - row.web_gl.median;
          row.ratio_code = pairedRatio(web.wall_us.map((w, i) => w - split.gl_us[i]), nativeOwn);
          row.web_calls = split.gl_by_function;
          row.timer_us = split.timer_us;
        }
        if (other) {
          row.other = stats(other.wall_us);
          row.ratio_other = pairedRatio(other.wall_us, web.wall_us);
          if (other.state_hash !== native.state_hash) row.same_state = false;
        }
        if (!row.same_state) mismatches++;
        rows.push(row);
        console.log(`round ${round + 1}, seed ${seed}, frames ${from}-${from + count} at ${args.size} (load ${before.toFixed(1)} - ${after.toFixed(1)}):` +
          `${row.same_state ? " same state" : ` STATE DIFFERS: native ${native.state_hash}, page ${web.state_hash}` +
            `${split ? ", timed page " + split.state_hash : ""}${other ? ", other site " + other.state_hash : ""}`}${web.isolated ? "" : ", page clock coarse (not isolated)"}`);
        console.log(`    frame: page ${range(row.web)} us, native ${range(row.native)} us (its driver ${f0(row.native_gl.median)}, ` +
          `thread cpu ${f0(row.native_cpu.median)}); page/native ${row.ratio.toFixed(2)}`);
        console.log(`    native less its driver ${range(row.native_own)} us; page/that ${row.ratio_strict.toFixed(2)}`);
        if (other)
          console.log(`    the other site's page ${range(row.other)} us; other/this ${row.ratio_other.toFixed(2)}`);
        if (split) {
          console.log(`    page in GL calls ${f0(row.web_gl.median)} us, the rest ${f0(row.web_own_median)} us; ` +
            `the same code, page/native ${row.ratio_code.toFixed(2)} (timer ${row.timer_us.toFixed(2)} us a call taken off)`);
          const glCalls = Object.entries(row.web_calls).filter(([name]) => /^_(emscripten_)?e?gl[A-Z]/.test(name)).reduce((a, [, c]) => a + c.calls, 0);
          row.web_gl_calls = glCalls;
          console.log(`    page calls into JavaScript a frame (${glCalls.toFixed(1)} of them GL): ` + Object.entries(row.web_calls).sort((a, b) => b[1].us - a[1].us).slice(0, 12)
            .map(([name, c]) => `${name.replace(/^_/, "")} ${c.calls.toFixed(1)}x ${c.us.toFixed(1)} us`).join(", "));
        }
      }
    }
  }
} finally {
  await browser.close();
  server.close();
  if (otherServer) otherServer.close();
}
// The figures of each window: the medians over the rounds of the paired ratios.
const windows = new Map();
for (const r of rows) {
  const key = `seed ${r.seed}, frames ${r.from}-${r.from + count}`;
  windows.set(key, [...(windows.get(key) || []), r]);
}
const over = (list, key) => list.map((r) => r[key]).filter((x) => x !== undefined);
const figure = (list, key) => {
  const v = over(list, key);
  return v.length ? `${stats(v).median.toFixed(2)} (${v.map((x) => x.toFixed(2)).join(", ")})` : "-";
};
console.log(`medians of the rounds, ${args.size}, load ${Math.min(...rows.map((r) => r.load[0])).toFixed(1)} - ${Math.max(...rows.map((r) => r.load[1])).toFixed(1)}:`);
for (const [key, list] of windows)
  console.log(`  ${key}: page/native ${figure(list, "ratio")}; the same code ${figure(list, "ratio_code")}; ` +
    `page / native less its driver ${figure(list, "ratio_strict")}` +
    (otherBase ? `; the other site's page / this one's ${figure(list, "ratio_other")}` : ""));
if (args.json) await fs.writeFile(args.json, JSON.stringify(rows, null, 2) + "\n");
if (mismatches) console.log(`web_frame: ${mismatches} pair(s) ended on different states: not the same work`);
process.exit(mismatches ? 1 : 0);
