// The browser build in headless Chromium (the system's), against the site served on 127.0.0.1:
// the front page against the native offscreen picture of the same frame, two thumbs on a phone,
// the saved state across a reload, a seeded autoplay match against the native headless run, and
// the page's messages when WebGL, the download or the storage fail.
//
// node browser-test.mjs --site build-web/site --native build [--shots DIR] [--phone-shot FILE]
//   [--only check,check] runs just the named checks (the function names below)
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";
import { PNG } from "pngjs";
import puppeteer from "puppeteer-core";
import { serve } from "../serve.mjs";
import { shellChecks } from "./shell-checks.mjs";
import { frameChecks } from "./frame-checks.mjs";
import { seedChecks } from "./seed-checks.mjs";

const { values: args } = parseArgs({
  options: {
    site: { type: "string", default: "build-web/site" },
    native: { type: "string", default: "build" },
    shots: { type: "string" },
    "phone-shot": { type: "string" },
    chromium: { type: "string", default: process.env.CHROMIUM || "/usr/bin/chromium" },
    "match-frames": { type: "string", default: "3000" },
    only: { type: "string" },
  },
});
const shots = args.shots || mkdtempSync(path.join(os.tmpdir(), "vorlaskade-web-"));
mkdirSync(shots, { recursive: true });
const nativeGame = path.join(args.native, "vorlaskade");
const figures = {};
let failures = 0;

function check(ok, what, detail = "") {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  if (!ok) failures++;
  return ok;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- the native reference runs ----

function runNative(extra) {
  const out = execFileSync(nativeGame, ["--headless", "--mute", ...extra], {
    env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" },
    encoding: "utf8",
    maxBuffer: 1 << 26,
    stdio: ["ignore", "pipe", "pipe"],
  });
  const line = out.split("\n").find((l) => l.startsWith("summary:")) || "";
  return Object.fromEntries([...line.matchAll(/(\w+)=([^\s]+)/g)].map((m) => [m[1], m[2]]));
}

function pngSize(file) {
  const b = readFileSync(file);
  return { width: b.readUInt32BE(16), height: b.readUInt32BE(20) };
}

// The share of pixels whose channels all lie within `tolerance`, and the mean difference.
function comparePictures(a, b, tolerance) {
  if (a.width !== b.width || a.height !== b.height) return { close: 0, mean: 255 };
  let close = 0,
    sum = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; c++) {
      const d = Math.abs(a.data[i + c] - b.data[i + c]);
      sum += d;
      worst = Math.max(worst, d);
    }
    if (worst <= tolerance) close++;
  }
  const pixels = a.width * a.height;
  return { close: close / pixels, mean: sum / (3 * pixels) };
}

// ---- the page ----

// Every page keeps its console; page errors and console errors are kept apart as well, and a
// page closed with `closeClean` must have none.
// Each page opens in a profile of its own (a first visit, no saved state) unless it is given the
// `context` of another.
async function openPage(browser, url, viewport, context = null) {
  const own = context ? null : await browser.createBrowserContext();
  const page = await (context || own).newPage();
  page.context = context || own;
  if (own) {
    const close = page.close.bind(page);
    page.close = async () => {
      await close();
      await own.close();
    };
  }
  const log = [];
  const errors = [];
  page.on("console", (m) => {
    log.push(m.text());
    if (m.type() === "error") errors.push("console error: " + m.text());
  });
  page.on("pageerror", (e) => {
    log.push("pageerror: " + e.message);
    errors.push("page error: " + e.message);
  });
  page.log = log;
  page.errors = errors;
  if (viewport) await page.setViewport(viewport);
  if (url) await page.goto(url, { waitUntil: "load" });
  return page;
}

// Reads the page without a user gesture: puppeteer's own evaluate counts as one, which would
// unlock the sound (and more) before the player has touched anything.
async function readQuietly(page, expression) {
  page.quiet = page.quiet || (await page.createCDPSession());
  const { result, exceptionDetails } = await page.quiet.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true, userGesture: false });
  if (exceptionDetails) throw new Error(exceptionDetails.exception?.description || exceptionDetails.text);
  return result.value;
}

async function game(page, call) {
  const text = await readQuietly(page, `window.Module && Module.ccall && Module.calledRun ?
    Module.ccall(${JSON.stringify(call)}, "string", [], []) : ""`);
  return text ? JSON.parse(text) : null;
}

async function waitFor(page, what, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await test();
    if (value) return value;
    const error = await readQuietly(page, `document.getElementById("error-text")?.textContent || ""`);
    if (error) throw new Error(`${what}: the page says "${error}"`);
    const crash = page.errors.find((e) => e.startsWith("page error"));
    if (crash) throw new Error(`${what}: ${crash}`);
    if (Date.now() > end) throw new Error(`${what}: timed out; console:\n${page.log.slice(-15).join("\n")}`);
    await sleep(100);
  }
}

async function closeClean(page, what) {
  check(page.errors.length === 0, `${what}: no page error and no console error`, page.errors.slice(0, 5).join(" | "));
  await page.close();
}

const battle = (page) => game(page, "vorlaskade_battle_json");
const saved = (page) => game(page, "vorlaskade_saved_json");
const summary = (page) => game(page, "vorlaskade_summary_json");

async function waitForFrames(page, frames, timeoutMs = 60000) {
  return waitFor(page, `frame ${frames}`, async () => {
    const b = await battle(page);
    return b && b.frame >= frames ? b : null;
  }, timeoutMs);
}

// Design points (origin bottom-left) to the page's CSS pixels.
function toCss(b, viewport, p) {
  return {
    x: (p.x * viewport.width) / b.visible_width,
    y: ((b.visible_height - p.y) * viewport.height) / b.visible_height,
  };
}

// ---- the checks ----

async function frontPageMatchesNative(browser, base) {
  const frame = 45;
  const viewport = { width: 960, height: 640, deviceScaleFactor: 1 };
  const page = await openPage(browser, `${base}/?seed=7&frames=${frame}&mute`, viewport);
  await waitFor(page, "front page", () => summary(page), 60000);
  figures.first_frame_ms = await page.evaluate(() => window.vorlaskadeTimes.firstFrame);
  const webShot = path.join(shots, "front-web.png");
  await page.screenshot({ path: webShot });
  const nativeShot = path.join(shots, "front-native.png");
  runNative(["--seed", "7", "--frames", String(frame), "--size", "960x640", "--screenshot", `${frame}:${nativeShot}`]);
  const diff = comparePictures(PNG.sync.read(readFileSync(webShot)), PNG.sync.read(readFileSync(nativeShot)), 24);
  check(diff.close > 0.97 && diff.mean < 6, "front page frame matches the native offscreen frame",
    `${(100 * diff.close).toFixed(2)}% of pixels within 24 levels, mean difference ${diff.mean.toFixed(2)}`);
  await closeClean(page, "the front page");
}

// The README's own address, as a player opens it: no options, sound on. The audio context
// starts locked (no gesture yet), the game runs regardless, and the first tap unlocks it.
async function plainAddressPlaysWithSound(browser, base) {
  const viewport = { width: 960, height: 640, deviceScaleFactor: 1 };
  const page = await openPage(browser, `${base}/`, viewport);
  const frame = async () => (await battle(page))?.frame || 0;
  const audio = () => readQuietly(page, "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'");
  await waitFor(page, "frame 30 at the README's address", async () => (await frame()) >= 30, 60000);
  const locked = await audio();
  check(locked === "suspended", "the README's address plays, its sound waiting for a first touch", `audio ${locked}`);
  await page.mouse.click(viewport.width * 0.1, viewport.height * 0.9);
  await waitFor(page, "sound unlocked", async () => (await audio()) === "running", 5000).catch(() => {});
  const unlocked = await audio();
  const shown = await frame();
  await waitFor(page, "frames after the tap", async () => (await frame()) >= shown + 30, 10000);
  check(unlocked === "running", "the first tap unlocks the sound and the game plays on", `audio ${unlocked}`);
  const chatter = page.log.filter((l) => /^\[(DEBUG|INFO)\]/.test(l));
  check(chatter.length === 0, "the console stays quiet: no debug or info lines", chatter.slice(0, 3).join(" | "));
  await closeClean(page, "the README's address");

  const verbose = await openPage(browser, `${base}/?verbose`, viewport);
  await waitForFrames(verbose, 5);
  const lines = verbose.log.filter((l) => /^\[(DEBUG|INFO)\]/.test(l));
  check(lines.length > 0, "&verbose shows the debug and info lines", lines.slice(0, 2).join(" | "));
  await closeClean(verbose, "the verbose address");
}

async function savedStateSurvivesReload(browser, base) {
  const viewport = { width: 960, height: 640, deviceScaleFactor: 1 };
  const page = await openPage(browser, `${base}/?mute`, viewport);
  const b = await waitForFrames(page, 20);
  // The name box sits at the middle of the front page, 38% of the height up.
  const box = toCss(b, viewport, { x: b.visible_width / 2, y: 0.38 * b.visible_height });
  await page.mouse.click(box.x, box.y);
  await waitForFrames(page, b.frame + 3);
  // The default name is longer than the box's 8 characters: editing selects it whole, so the
  // first key typed replaces it.
  await page.keyboard.type("Brennvik");
  await page.keyboard.press("Enter");
  await waitFor(page, "name saved", async () => {
    const s = await saved(page);
    const store = await page.evaluate(() => Module.vorlaskadeStorage);
    return s && s.name === "Brennvik" && store.ok && store.writes > 0 && !store.persisting;
  }, 10000);
  await page.reload({ waitUntil: "load" });
  await waitForFrames(page, 5);
  const after = await saved(page);
  check(after.name === "Brennvik", "the saved name survives a reload", JSON.stringify(after));
  await closeClean(page, "the saved name");
}

// Two thumbs on a phone held sideways: the left drives, the right aims and fires.
async function phoneTwoThumbs(browser, base) {
  const viewport = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
  const page = await openPage(browser, `${base}/?seed=7&mute`, viewport);
  const client = await page.createCDPSession();
  const touch = (type, points) =>
    client.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: points.map(([id, p]) => ({ id, x: p.x, y: p.y, radiusX: 4, radiusY: 4, force: 1 })),
    });
  let b = await waitForFrames(page, 20);
  check(b.width === 844 * 3 && b.height === 390 * 3, "the canvas draws at the device pixel ratio", `${b.width}x${b.height}`);

  const button = pngSize(path.join(args.native, "res/images/first_ui/btn_play_offline.png"));
  const play = toCss(b, viewport, { x: b.visible_width / 2 + 0.6 * button.width, y: button.height });
  await touch("touchStart", [[1, play]]);
  await sleep(80);
  await touch("touchEnd", []);
  b = await waitFor(page, "battle after PLAY OFFLINE", async () => {
    const n = await battle(page);
    return n && n.live && n.sticks ? n : null;
  }, 30000);
  const before = b;
  const drive = toCss(b, viewport, b.sticks.drive);
  const fire = toCss(b, viewport, b.sticks.fire);
  const reach = (b.sticks.radius * viewport.width) / b.visible_width;
  await touch("touchStart", [[1, drive]]);
  await touch("touchStart", [[1, drive], [2, fire]]);
  let heroShots = 0;
  for (let i = 1; i <= 60; i++) {
    const t = Math.min(1, i / 10);
    const left = { x: drive.x + reach * t, y: drive.y - 0.3 * reach * t };
    const right = { x: fire.x - 0.2 * reach * t, y: fire.y - reach * t };
    await touch("touchMove", [[1, left], [2, right]]);
    await sleep(33);
    const n = await battle(page);
    heroShots = Math.max(heroShots, n.hero_bullets);
  }
  const held = await battle(page);
  if (args["phone-shot"]) await page.screenshot({ path: args["phone-shot"] });
  await page.screenshot({ path: path.join(shots, "phone-battle.png") });
  await touch("touchEnd", []);

  // Held upright mid-battle: the running battle keeps its layout, scaled to fit between bars
  // (never cut off), and the page asks for the phone to be turned.
  await page.setViewport({ ...viewport, width: 390, height: 844, isLandscape: false });
  const upright = await waitFor(page, "canvas follows the rotation", async () => {
    const n = await battle(page);
    return n && n.width === 390 * 3 ? n : null;
  }, 10000);
  const [vx, vy, vw, vh] = upright.viewport;
  check(upright.visible_width === held.visible_width && upright.visible_height === held.visible_height &&
    vx >= 0 && vy >= 0 && vx + vw <= upright.width + 0.5 && vy + vh <= upright.height + 0.5,
    "turned upright, the battle keeps its layout and fits the canvas", `viewport ${upright.viewport} in ${upright.width}x${upright.height}`);
  const hint = await hintShown(page);
  const waited = await framesAdvance(page);
  await page.screenshot({ path: path.join(shots, "phone-upright.png") });
  await page.setViewport(viewport);
  await waitFor(page, "the canvas turns back", async () => ((await battle(page)).width === 844 * 3 ? true : null), 5000);
  const resumed = await framesAdvance(page);
  check(/Turn your device/.test(hint) && waited === 0 && resumed > 0,
    "turned upright mid-battle, the hint holds the battle; turned back, it resumes", `hint "${hint}", ${waited} frames upright, ${resumed} after`);

  const moved = Math.hypot(held.camera_x - before.camera_x, held.camera_y - before.camera_y) +
    Math.hypot(held.hero_x - before.hero_x, held.hero_y - before.hero_y);
  check(moved > 20, "the left thumb drove the hero", `moved ${moved.toFixed(1)} points`);
  check(heroShots > 0, "the right thumb fired while the left one drove", `${heroShots} hero shells in flight at most`);
  await closeClean(page, "the phone");
}

async function touchOf(page) {
  const client = await page.createCDPSession();
  const touch = (type, points) =>
    client.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: points.map(([id, p]) => ({ id, x: p.x, y: p.y, radiusX: 4, radiusY: 4, force: 1 })),
    });
  touch.tap = async (p) => {
    await touch("touchStart", [[1, p]]);
    await sleep(60);
    await touch("touchEnd", []);
  };
  touch.client = client;
  return touch;
}

// A phone's on-screen keyboard: a tap on the name box focuses the page's text input (the
// keyboard opens for it), the input method composes and then commits the text, Done ends it.
async function phoneTypesName(browser, base) {
  const viewport = { width: 667, height: 375, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
  const page = await openPage(browser, `${base}/`, viewport);
  const touch = await touchOf(page);
  const b = await waitForFrames(page, 20);
  const box = toCss(b, viewport, { x: b.visible_width / 2, y: 0.38 * b.visible_height });
  await touch.tap(box);
  const input = await waitFor(page, "the text input takes the focus", () => readQuietly(page, `(() => {
    const e = document.activeElement;
    if (!e || e.id !== "text-entry" || !Module.textEntry.active) return null;
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, value: e.value,
      selected: e.selectionEnd - e.selectionStart, autocapitalize: e.getAttribute("autocapitalize"),
      enterkeyhint: e.getAttribute("enterkeyhint") };
  })()`), 5000);
  check(input.left <= box.x && box.x <= input.right && input.top <= box.y && box.y <= input.bottom &&
    input.autocapitalize === "off" && input.enterkeyhint === "done",
    "a tap on the name box focuses a text input over it", JSON.stringify(input));
  check(input.value === "player0128" && input.selected === input.value.length,
    "the default name, longer than the box allows, is selected whole", `${input.selected} of "${input.value}"`);
  await page.screenshot({ path: path.join(shots, "phone-name-selected.png") });
  await touch.client.send("Input.imeSetComposition", { text: "bren", selectionStart: 4, selectionEnd: 4 });
  await waitForFrames(page, b.frame + 2);
  const composing = await saved(page);
  await touch.client.send("Input.insertText", { text: "brennvik-ten" });
  await page.keyboard.press("Enter");
  const typed = await waitFor(page, "the name is typed", async () => {
    const s = await saved(page);
    return s && s.name !== "player0128" && s.name !== composing.name ? s : null;
  }, 5000);
  const after = await readQuietly(page, `document.activeElement ? document.activeElement.id : ""`);
  check(composing.name === "Bren" && typed.name === "Brennvik" && after !== "text-entry",
    "the keyboard's composed and committed text types the name, capped at 8; Done ends it",
    `composing "${composing.name}", typed "${typed.name}", focus on "${after}"`);
  await closeClean(page, "typing on a phone");
}

// Types `name` into the front page's name box with the keyboard and waits for the game's save.
async function typeName(page, viewport, name) {
  await page.bringToFront();
  const b = await waitForFrames(page, 5);
  const box = toCss(b, viewport, { x: b.visible_width / 2, y: 0.38 * b.visible_height });
  const before = (await saved(page)).saves;
  await page.mouse.click(box.x, box.y);
  await waitFor(page, "editing", () => readQuietly(page, "!!(Module.textEntry && Module.textEntry.active)"), 5000);
  for (let i = 0; i < 10; i++) await page.keyboard.press("Backspace");
  await page.keyboard.type(name);
  await page.keyboard.press("Enter");
  await waitFor(page, `"${name}" saved`, async () => {
    const s = await saved(page);
    const store = await readQuietly(page, "Module.vorlaskadeStorage");
    return s.saves > before && !store.persisting ? store : null;
  }, 10000);
  return readQuietly(page, "Module.vorlaskadeStorage");
}

// What the game's notice says is not being saved ("" while the saves land).
const notSaving = async (page) => (await saved(page)).not_saving;

// A full storage: the failed write is reported (console, once on screen), the saves after it
// still run, and once there is room again they land; a storage cleared mid-visit is reopened.
async function fullStorageIsReported(browser, base) {
  const viewport = { width: 960, height: 640, deviceScaleFactor: 1 };
  const page = await openPage(browser, `${base}/`, viewport);
  const cdp = await page.createCDPSession();
  await waitForFrames(page, 10);
  await cdp.send("Storage.overrideQuotaForOrigin", { origin: base, quotaSize: 1 });
  let store = await typeName(page, viewport, "Full");
  const reason = await notSaving(page);
  await waitForFrames(page, (await battle(page)).frame + 3);
  await page.screenshot({ path: path.join(shots, "storage-full.png") });
  store = await typeName(page, viewport, "Fuller");
  const warned = page.log.filter((l) => /could not be written/.test(l));
  check(store.failures >= 2 && store.writes === 0 && reason === "The browser refused to store the save" &&
    warned.length === 1, "a full storage: the failed saves are reported (once on the console, to the game's notice) and later saves still run",
    `${store.failures} failed, "${reason}", ${warned.length} warning(s): ${store.lastError}`);
  await cdp.send("Storage.overrideQuotaForOrigin", { origin: base });
  store = await typeName(page, viewport, "Roomy");
  const written = store.writes;
  check(store.writes > 0 && store.failures === 0 && (await notSaving(page)) === "",
    "with room again, the next save is written and the game hears it", JSON.stringify(store));
  await cdp.send("Storage.clearDataForOrigin", { origin: base, storageTypes: "indexeddb" });
  store = await typeName(page, viewport, "Cleared");
  check(store.writes > written && store.failures === 0 && store.reopened > 0, "a storage cleared mid-visit is opened again and written", JSON.stringify(store));
  await page.reload({ waitUntil: "load" });
  await waitForFrames(page, 5);
  check((await saved(page)).name === "Cleared", "the name saved after the clearing survives a reload", JSON.stringify(await saved(page)));
  await closeClean(page, "the full storage");
}

// Two tabs of the site share one saved state: the second says it plays without saving and never
// writes; once the first is closed, a reload of the second saves again.
async function twoTabsShareOneSave(browser, base) {
  const viewport = { width: 960, height: 640, deviceScaleFactor: 1 };
  const profile = await browser.createBrowserContext();
  const first = await openPage(browser, `${base}/`, viewport, profile);
  await waitForFrames(first, 10);
  const second = await openPage(browser, `${base}/`, viewport, profile);
  await waitForFrames(second, 10);
  const said = await notSaving(second);
  await second.screenshot({ path: path.join(shots, "second-tab.png") });
  await typeName(first, viewport, "Tab One");
  const store = await typeName(second, viewport, "Tab Two");
  check(said === "The game is open in another tab" && store.readOnly && store.writes === 0 && (await notSaving(first)) === "",
    "a second tab says on screen that the game is open in another tab and plays without saving", `"${said}", ${JSON.stringify(store)}`);
  await first.close();
  await second.reload({ waitUntil: "load" });
  await waitForFrames(second, 5);
  const kept = await saved(second);
  const again = await typeName(second, viewport, "Tab Two");
  check(kept.name === "Tab One" && !again.readOnly && again.writes > 0,
    "the first tab's save is kept; with it closed, the other tab saves", `${JSON.stringify(kept)} ${JSON.stringify(again)}`);
  await closeClean(second, "two tabs");
  await profile.close();
}

const hintShown = async (page) => readQuietly(page, `(() => { const t = document.getElementById("turn");
  return getComputedStyle(t).display !== "none" ? t.textContent.trim() : ""; })()`);

// The frame count a moment apart: equal when the game waits.
async function framesAdvance(page, ms = 600) {
  const a = (await battle(page)).frame;
  await sleep(ms);
  return (await battle(page)).frame - a;
}

// Two phones and a tablet, held sideways and upright: the front page fills each shape at the
// device's pixels, upright shows the hint and holds the game, sideways again resumes it. A page
// opened upright and then turned is laid out again for the sideways shape.
async function phoneShapes(browser, base) {
  const devices = [
    { name: "small-phone", width: 640, height: 360, deviceScaleFactor: 3 },
    { name: "phone-se", width: 667, height: 375, deviceScaleFactor: 2 },
    { name: "phone-tall", width: 915, height: 412, deviceScaleFactor: 2.625 },
    { name: "tablet", width: 1180, height: 820, deviceScaleFactor: 2 },
  ];
  for (const d of devices) {
    const sideways = { width: d.width, height: d.height, deviceScaleFactor: d.deviceScaleFactor, isMobile: true, hasTouch: true, isLandscape: true };
    const upright = { ...sideways, width: d.height, height: d.width, isLandscape: false };
    const page = await openPage(browser, `${base}/`, sideways);
    let b = await waitForFrames(page, 15);
    const fills = Math.abs(b.width - Math.round(d.width * d.deviceScaleFactor)) <= 1 &&
      Math.abs(b.visible_width / b.visible_height - d.width / d.height) < 0.02;
    const noHint = (await hintShown(page)) === "";
    await page.screenshot({ path: path.join(shots, `shape-${d.name}-sideways.png`) });
    await page.setViewport(upright);
    await waitFor(page, "the canvas turns", async () => ((await battle(page)).height > b.height ? true : null), 5000);
    const hint = await hintShown(page);
    const held = await framesAdvance(page);
    await page.screenshot({ path: path.join(shots, `shape-${d.name}-upright.png`) });
    await page.setViewport(sideways);
    await waitFor(page, "the canvas turns back", async () => ((await battle(page)).width === b.width ? true : null), 5000);
    const resumed = await framesAdvance(page);
    check(fills && noHint && /Turn your device sideways/.test(hint) && held === 0 && resumed > 0,
      `${d.name} (${d.width}x${d.height} at ${d.deviceScaleFactor}): sideways it plays at the device's pixels, upright the hint holds the game, sideways again resumes`,
      `canvas ${b.width}x${b.height}, layout ${b.visible_width}x${b.visible_height}, hint "${hint}", ${held} frames upright, ${resumed} after`);
    await closeClean(page, d.name);
  }

  // Opened upright, then turned: the front page is laid out for the new shape.
  const d = devices[1];
  const upright = { width: d.height, height: d.width, deviceScaleFactor: d.deviceScaleFactor, isMobile: true, hasTouch: true, isLandscape: false };
  const page = await openPage(browser, `${base}/`, upright);
  await waitFor(page, "the game starts upright", async () => ((await battle(page))?.width > 0 ? true : null), 60000);
  const narrow = await battle(page);
  await page.setViewport({ ...upright, width: d.width, height: d.height, isLandscape: true });
  const wide = await waitFor(page, "the front page laid out again", async () => {
    const n = await battle(page);
    return n && Math.abs(n.visible_width / n.visible_height - d.width / d.height) < 0.02 &&
      n.viewport[0] === 0 && n.viewport[2] === n.width ? n : null;
  }, 5000).catch(() => null);
  await waitForFrames(page, (await battle(page)).frame + 5);
  await page.screenshot({ path: path.join(shots, "shape-opened-upright-turned.png") });
  check(wide !== null && wide.viewport[0] === 0 && wide.viewport[2] === wide.width,
    "opened upright and turned sideways, the front page is laid out again for the new shape",
    `upright layout ${narrow.visible_width}x${narrow.visible_height}; after ${wide ? wide.visible_width + "x" + wide.visible_height + " viewport " + wide.viewport : "none"}`);
  await closeClean(page, "opened upright");
}

// Lines the engine writes when a picture or a sound it asks for is not in the game's files.
const missingContent = (page) => page.log.filter((l) => /image not found|cannot read|cannot open|could not load/i.test(l));
const loadingShown = (page) => readQuietly(page, `(() => { const l = document.getElementById("loading");
  return l.classList.contains("hidden") ? "" : document.getElementById("status").textContent; })()`);

// A phone's first visit as its player meets it (the plain address, sound on): the front page
// shows before the battle's pictures and sounds are in (their download is held back here), the
// first tap asks for full screen and then for landscape, PLAY pressed before that content is in
// waits behind the loading bar with the game held, and the battle starts with every picture and
// sound once it is in, keeping the screen on while it runs.
// Headless Chromium goes full screen for real; it refuses the orientation lock ("not available
// on this device"), so for that the check sees the page ask for it, inside full screen; the
// wake lock is the browser's own (its permission granted as a phone's browser grants it).
async function phoneFirstVisit(browser, base) {
  const viewport = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true };
  const page = await openPage(browser, null, viewport);
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.grantPermissions", { origin: base, permissions: ["wakeLockScreen"], browserContextId: page.context.id });
  await page.evaluateOnNewDocument(() => {
    window.orientationLocks = [];
    const lock = screen.orientation.lock.bind(screen.orientation);
    screen.orientation.lock = (o) => {
      window.orientationLocks.push({ orientation: o, fullScreen: !!document.fullscreenElement });
      return lock(o);
    };
  });
  const held = [];
  await page.setRequestInterception(true);
  page.on("request", (req) => (/\/battle\.[0-9a-f]+\.data$/.test(new URL(req.url()).pathname) ? held.push(req) : req.continue()));
  await page.goto(`${base}/`, { waitUntil: "load" });
  const touch = await touchOf(page);
  let b = await waitForFrames(page, 20);
  const heldBack = held.length === 1 && !(await readQuietly(page, "!!window.vorlaskadeTimes.battleContentIn"));
  const before = await readQuietly(page, "!!document.fullscreenElement");

  // The first tap, on the bare front page.
  await touch.tap({ x: viewport.width * 0.1, y: viewport.height * 0.9 });
  const fullScreen = await waitFor(page, "full screen after the first tap", () =>
    readQuietly(page, "document.fullscreenElement === document.documentElement"), 5000).catch(() => false);
  await sleep(200);
  const locks = await readQuietly(page, "window.orientationLocks");
  check(!before && fullScreen && locks.length === 1 && locks[0].orientation === "landscape" && locks[0].fullScreen,
    "a phone's first tap goes full screen and then asks to lock landscape", `full screen before ${before}, after ${fullScreen}; locks ${JSON.stringify(locks)}`);

  // PLAY before the battle's content is in: the bar shows, the game waits.
  b = await battle(page);
  const button = pngSize(path.join(args.native, "res/images/first_ui/btn_play_offline.png"));
  await touch.tap(toCss(b, viewport, { x: b.visible_width / 2 + 0.6 * button.width, y: button.height }));
  const bar = await waitFor(page, "the loading bar", () => loadingShown(page), 5000).catch(() => "");
  const waited = await framesAdvance(page);
  const notYet = !(await battle(page)).in_battle;
  await page.screenshot({ path: path.join(shots, "phone-battle-waits.png") });
  const lockBefore = await readQuietly(page, "vorlaskadeInstallable.wakeLock === null");
  check(heldBack && /Loading/.test(bar) && waited === 0 && notYet,
    "the front page plays before the battle's content is in; PLAY then waits behind the loading bar, the game held",
    `battle content held back ${heldBack}, bar "${bar}", ${waited} frames while waiting, in battle ${!notYet}`);

  // The content comes in: the battle starts, with everything it asks for.
  for (const req of held) req.continue();
  b = await waitFor(page, "the battle once its content is in", async () => {
    const n = await battle(page);
    return n && n.live && n.sticks ? n : null;
  }, 30000);
  const files = await readQuietly(page, `["/res/sound/shot_1.mp3", "/res/images/tankDestroy1.png", "/res/head/head-37.png"]
    .every((f) => Module.FS.analyzePath(f).exists)`);
  await waitForFrames(page, b.frame + 60);
  await page.screenshot({ path: path.join(shots, "phone-battle-after-wait.png") });
  const missing = missingContent(page);
  check(files && (await loadingShown(page)) === "" && missing.length === 0,
    "once the content is in, the battle starts with every picture and sound it asks for",
    `files written ${files}; ${missing.length} missing: ${missing.slice(0, 3).join(" | ")}`);

  // The screen stays on during the battle; a hidden page lets go of it and takes it again.
  const lockOf = () => readQuietly(page, `Promise.resolve(vorlaskadeInstallable.wakeLock).then((l) => l && !l.released ? l.type : "")`);
  const during = await waitFor(page, "the wake lock", lockOf, 5000).catch(() => "");
  const other = await page.context.newPage();
  await other.bringToFront();
  const hidden = await waitFor(page, "the page hidden", async () =>
    (await readQuietly(page, "document.visibilityState")) === "hidden" && (await readQuietly(page, "vorlaskadeInstallable.wakeLock === null")), 5000).catch(() => false);
  await other.close();
  await page.bringToFront();
  const again = await waitFor(page, "the wake lock again", lockOf, 5000).catch(() => "");
  check(lockBefore && during === "screen" && hidden && again === "screen",
    "the screen is kept on during a battle (none on the front page), let go while the page is hidden and taken again",
    `front page none ${lockBefore}, battle "${during}", hidden released ${hidden}, visible again "${again}"`);
  await closeClean(page, "the phone's first visit");
}

// Everything the front page opens (the leaderboard, the options panel, the free coins) draws
// and sounds whole before the battle's content is in: none of it may be among what comes later.
async function frontPanelsBeforeTheBattlesContent(browser, base) {
  const viewport = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true };
  const gear = pngSize(path.join(args.native, "res/buttons/btn_options.png"));
  const panels = [
    ["leaderboard", (b) => ({ x: 0.2 * b.visible_width, y: 0.38 * b.visible_height })],
    ["options", () => ({ x: 14 + gear.width / 2, y: 14 + gear.height / 2 })],
    ["free-coins", (b) => ({ x: 0.9 * b.visible_width, y: 0.3 * b.visible_height + 30 })],
  ];
  const shown = [];
  for (const [name, at] of panels) {
    const page = await openPage(browser, null, viewport);
    await page.setRequestInterception(true);
    page.on("request", (req) => (/\/battle\.[0-9a-f]+\.data$/.test(new URL(req.url()).pathname) ? null : req.continue()));
    await page.goto(`${base}/`, { waitUntil: "load" });
    const touch = await touchOf(page);
    const b = await waitForFrames(page, 20);
    const before = PNG.sync.read(await page.screenshot());
    await touch.tap(toCss(b, viewport, at(b)));
    await waitForFrames(page, b.frame + 45);
    const file = path.join(shots, `front-${name}-before-battle-content.png`);
    await page.screenshot({ path: file });
    // A panel covers much of the page; the garage's animation alone changes a few pixels.
    const changed = comparePictures(before, PNG.sync.read(readFileSync(file)), 8).close < 0.9;
    const missing = missingContent(page);
    shown.push(`${name}: ${changed ? "opened" : "NOT OPENED"}, ${missing.length} missing${missing.length ? " (" + missing.slice(0, 2).join(" | ") + ")" : ""}`);
    check(changed && missing.length === 0 && !(await readQuietly(page, "!!window.vorlaskadeTimes.battleContentIn")),
      `the front page's ${name} opens whole before the battle's content is in`, shown.at(-1));
    await closeClean(page, `the ${name} before the battle's content`);
  }
}

// The browser's pictures travel re-encoded (lossless WebP): each one, in both packages, must be
// pixel for pixel the generator's PNG (native build's res/), as the game decodes it for its
// textures (premultiplied) and as the file holds it (read back through the browser's own
// decoder and WebGL, nothing premultiplied on the way): straight alpha with the colour under
// transparent pixels, or, for a file marked premultiplied, the PNG premultiplied as the engine
// rounds it.
async function picturesAreTheGenerators(browser, base) {
  const page = await openPage(browser, `${base}/?mute`);
  await waitFor(page, "the battle's content", () => readQuietly(page, "!!window.vorlaskadeTimes.battleContentIn"), 60000);
  const pictures = await readQuietly(page, `(async () => {
    const hex = async (bytes) => [...new Uint8Array(await crypto.subtle.digest("SHA-256", bytes))]
      .map((b) => b.toString(16).padStart(2, "0")).join("");
    const files = [];
    const walk = (dir) => {
      for (const name of Module.FS.readdir(dir)) {
        if (name === "." || name === "..") continue;
        const full = dir + "/" + name;
        if (Module.FS.isDir(Module.FS.stat(full).mode)) walk(full);
        else files.push(full);
      }
    };
    walk("/res");
    const gl = document.createElement("canvas").getContext("webgl");
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
    const out = [];
    for (const file of files) {
      const bytes = Module.FS.readFile(file);
      const text = String.fromCharCode(...bytes.subarray(0, 12));
      if (!(text.startsWith("RIFF") && text.endsWith("WEBP"))) continue;
      const game = JSON.parse(Module.ccall("vorlaskade_decode_picture", "string", ["string"], [file]));
      const marked = String.fromCharCode(...bytes.subarray(30, 34)) === "PMUL";
      const entry = { file: file.slice("/res/".length), game, marked };
      if (!game.error) entry.premultiplied = await hex(Module.FS.readFile("/tmp/picture.rgba"));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/webp" }),
        { premultiplyAlpha: "none", colorSpaceConversion: "none" });
      const texture = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, texture);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
      const framebuffer = gl.createFramebuffer();
      gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
      const pixels = new Uint8Array(bitmap.width * bitmap.height * 4);
      gl.readPixels(0, 0, bitmap.width, bitmap.height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      entry.straight = await hex(pixels);
      gl.deleteFramebuffer(framebuffer);
      gl.deleteTexture(texture);
      bitmap.close();
      out.push(entry);
    }
    return out;
  })()`);
  const sha = (bytes) => createHash("sha256").update(bytes).digest("hex");
  const wrong = [];
  for (const p of pictures) {
    const png = PNG.sync.read(readFileSync(path.join(args.native, "res", p.file)));
    const premultiplied = Buffer.from(png.data);
    // The engine's own rounding (engine/core/detail/ImageDecode.cpp, premultiplyAlpha).
    for (let i = 0; i < premultiplied.length; i += 4) {
      const a = premultiplied[i + 3];
      if (a === 255) continue;
      for (let c = 0; c < 3; c++) premultiplied[i + c] = Math.floor((premultiplied[i + c] * a + 127) / 255);
    }
    const fault = p.game.error ? `the game cannot decode it (${p.game.error})`
      : p.game.width !== png.width || p.game.height !== png.height ? `${p.game.width} x ${p.game.height}, drawn ${png.width} x ${png.height}`
      : p.premultiplied !== sha(premultiplied) ? "the game's pixels differ"
      : p.straight !== sha(p.marked ? premultiplied : png.data) ? `the file's ${p.marked ? "premultiplied" : "straight"} pixels differ` : "";
    if (fault) wrong.push(`${p.file}: ${fault}`);
  }
  check(pictures.length >= 50 && wrong.length === 0,
    "every re-encoded picture of both packages decodes to the generator's pixels, in the game and in the file",
    `${pictures.length} WebP pictures (${pictures.filter((p) => p.marked).length} premultiplied), ${wrong.length} differ${wrong.length ? ": " + wrong.slice(0, 4).join(" | ") : ""}`);
  await closeClean(page, "the pictures' check");
}

// Installable and offline: the manifest's fields and icons, the service worker in control after
// a first visit, then with the server gone a reload that plays a seeded match to the native hash.
async function installsAndPlaysOffline(browser) {
  const own = await serve(args.site);
  const port = own.address().port;
  const site = `http://127.0.0.1:${port}`;
  const viewport = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true };
  const page = await openPage(browser, `${site}/`, viewport);
  await waitForFrames(page, 10);
  const controlled = await waitFor(page, "the service worker controls the page", () =>
    readQuietly(page, "navigator.serviceWorker.controller ? navigator.serviceWorker.controller.scriptURL : null"), 30000).catch((e) => e.message);
  check(/sw\.js$/.test(controlled), "after a first visit the service worker controls the page", controlled);
  const manifest = await readQuietly(page, `(async () => {
    const m = await (await fetch("manifest.webmanifest")).json();
    const sizes = await Promise.all(m.icons.map(async (i) => {
      const b = await createImageBitmap(await (await fetch(i.src)).blob());
      return i.sizes + "=" + b.width + "x" + b.height;
    }));
    return { ...m, drawn: sizes };
  })()`).catch(() => null);
  const cdp = await page.createCDPSession();
  const parsed = await cdp.send("Page.getAppManifest").catch(() => ({ errors: ["no manifest"] }));
  check(manifest && manifest.name === "Vorlaskade" && manifest.short_name && manifest.start_url && manifest.display === "fullscreen" &&
    manifest.orientation === "landscape" && manifest.theme_color && manifest.background_color &&
    manifest.drawn.join() === "192x192=192x192,512x512=512x512" && parsed.errors.length === 0,
    "the web app manifest has its name, start, full screen, landscape, colours and both icons",
    manifest ? `${manifest.display} ${manifest.orientation} ${manifest.drawn}; ${parsed.errors.length} parse error(s)` : "none");
  // Offline: the server is gone for good.
  own.closeAllConnections();
  await new Promise((r) => own.close(r));
  const frames = 1500;
  await page.setViewport({ width: 960, height: 640, deviceScaleFactor: 1 }); // the native run's shape
  await page.goto(`${site}/?seed=7&autoplay&frames=${frames}&fast&mute`, { waitUntil: "load" });
  const web = await waitFor(page, "the offline match", () => summary(page), 300000).catch((e) => ({ state_hash: e.message }));
  const native = runNative(["--autoplay", "--seed", "7", "--frames", String(frames)]);
  check(web.state_hash === native.hash && web.frames === frames, "offline, a reload plays the seeded match to the native hash",
    `web ${web.state_hash} after ${web.frames} frames, native ${native.hash}`);

  // Back online with a newer build at the same address: it is cached beside the running one, the
  // page offers "restart to update", and a tap restarts into the new build alone.
  const newer = mkdtempSync(path.join(os.tmpdir(), "vorlaskade-newer-"));
  cpSync(args.site, newer, { recursive: true });
  const build = "feedfacefeedface";
  for (const [file, from] of [["sw.js", /const BUILD = "[0-9a-f]+"/], ["site.json", /"version": "[0-9a-f]+"/]]) {
    const text = readFileSync(path.join(newer, file), "utf8");
    writeFileSync(path.join(newer, file), text.replace(from, file === "sw.js" ? `const BUILD = "${build}"` : `"version": "${build}"`));
    rmSync(path.join(newer, file + ".br"));
    rmSync(path.join(newer, file + ".gz"));
  }
  const again = await serve(newer, port);
  await page.goto(`${site}/`, { waitUntil: "load" });
  await waitForFrames(page, 5);
  await readQuietly(page, "navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => true)");
  const offer = await waitFor(page, "the update offer", () => readQuietly(page,
    `document.getElementById("update").classList.contains("hidden") ? null : document.getElementById("update").textContent`), 30000)
    .catch((e) => e.message);
  await page.click("#update").catch(() => {});
  const caches = await waitFor(page, "the restart into the new build", async () => {
    const names = await readQuietly(page, "caches.keys()").catch(() => null);
    const n = await battle(page).catch(() => null);
    return names && names.length === 1 && names[0].endsWith(build) && n && n.frame > 5 ? names : null;
  }, 30000).catch((e) => [e.message]);
  check(/restart to update/.test(offer) && caches.length === 1 && caches[0] === "vorlaskade-" + build,
    "a newer build is offered with \"restart to update\" and a tap restarts into it, the old build's cache gone", `"${offer}", caches ${caches}`);
  await closeClean(page, "offline and update");
  again.closeAllConnections();
  again.close();
  rmSync(newer, { recursive: true, force: true });
}

async function autoplayMatchesNative(browser, base) {
  const frames = Number(args["match-frames"]);
  const viewport = { width: 960, height: 640, deviceScaleFactor: 1 };
  const page = await openPage(browser, `${base}/?seed=7&autoplay&frames=${frames}&fast&mute`, viewport);
  const web = await waitFor(page, "autoplay match", () => summary(page), 600000);
  const native = runNative(["--autoplay", "--seed", "7", "--frames", String(frames)]);
  const offscreen = runNative(["--autoplay", "--seed", "7", "--frames", String(frames), "--size", "960x640",
    "--screenshot", `${frames}:${path.join(shots, "match-native.png")}`]);
  figures.web_frame_median_ms = web.update_median_us / 1000;
  figures.native_offscreen_frame_median_ms = Number(offscreen.update_median_us) / 1000;
  check(web.state_hash === native.hash, `seeded autoplay match (${frames} frames) hashes as the native run`,
    `web ${web.state_hash} score ${web.score} kills ${web.kills}; native ${native.hash} score ${native.score} kills ${native.kills}`);
  await closeClean(page, "the seeded match");
}

async function badInputIsExplained(browser, base) {
  // No WebGL.
  let page = await openPage(browser, null);
  await page.evaluateOnNewDocument(() => {
    HTMLCanvasElement.prototype.getContext = () => null;
  });
  await page.goto(`${base}/?mute`);
  let text = await waitFor(page, "no WebGL message", () =>
    page.evaluate(() => document.getElementById("error-text").textContent), 10000).catch((e) => e.message);
  check(/WebGL/.test(text), "no WebGL: the page says so", text);
  await page.close();

  // A download that breaks off.
  page = await openPage(browser, null);
  await page.setRequestInterception(true);
  page.on("request", (req) => {
    if (!new URL(req.url()).pathname.endsWith(".data")) return req.continue();
    req.respond({ status: 200, contentType: "application/octet-stream", body: Buffer.alloc(1000) });
  });
  await page.goto(`${base}/?mute`);
  text = await waitFor(page, "download message", () =>
    page.evaluate(() => document.getElementById("error-text").textContent), 10000).catch((e) => e.message);
  check(/could not be downloaded.*broke off/.test(text), "a broken download: the page says so", text);
  await page.close();

  // The battle's content breaking off: the front page plays on; PLAY tries again, then says so.
  const viewport = { width: 960, height: 640, deviceScaleFactor: 1 };
  page = await openPage(browser, null, viewport);
  await page.setRequestInterception(true);
  let battleTries = 0;
  page.on("request", (req) => {
    if (!/\/battle\.[0-9a-f]+\.data$/.test(new URL(req.url()).pathname)) return req.continue();
    battleTries++;
    req.respond({ status: 200, contentType: "application/octet-stream", body: Buffer.alloc(1000) });
  });
  await page.goto(`${base}/?mute`);
  const b = await waitForFrames(page, 20);
  const button = pngSize(path.join(args.native, "res/images/first_ui/btn_play_offline.png"));
  const play = toCss(b, viewport, { x: b.visible_width / 2 + 0.6 * button.width, y: button.height });
  await page.mouse.click(play.x, play.y);
  text = await waitFor(page, "the battle's download message", () =>
    page.evaluate(() => document.getElementById("error-text").textContent), 10000).catch((e) => e.message);
  check(/could not be downloaded.*broke off/.test(text) && battleTries === 2,
    "the battle's content breaking off: the front page plays, PLAY tries once more and then says so", `${battleTries} tries: ${text}`);
  await page.close();

  // Storage refused (a private window): the game plays on without saving, and says so once.
  page = await openPage(browser, null);
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, "indexedDB", { value: undefined });
  });
  await page.goto(`${base}/?mute`);
  await waitForFrames(page, 10);
  const warnings = page.log.filter((l) => /without saving/.test(l));
  check(warnings.length === 1, "storage refused: the game runs and says once that it cannot save", warnings.join(" | "));
  await page.close();
}

const server = await serve(args.site);
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await puppeteer.launch({
  executablePath: args.chromium,
  headless: true,
  // A phone's rule for sound: no audio until the player touches the page. The output is muted
  // (CI has no sound card); the audio context runs as it would on a phone.
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio",
    "--autoplay-policy=document-user-activation-required"],
});
try {
  const only = args.only ? args.only.split(",") : null;
  for (const step of [plainAddressPlaysWithSound, frontPageMatchesNative, savedStateSurvivesReload, phoneTypesName, phoneShapes, phoneFirstVisit, frontPanelsBeforeTheBattlesContent, picturesAreTheGenerators, fullStorageIsReported, twoTabsShareOneSave, phoneTwoThumbs, badInputIsExplained, installsAndPlaysOffline, autoplayMatchesNative,
    ...shellChecks({ openPage, waitFor, summary, battle, toCss, check, closeClean, nativeGame, site: args.site }),
    ...frameChecks({ openPage, waitFor, summary, check, closeClean, nativeGame }),
    ...seedChecks({ openPage, waitFor, summary, check, closeClean, nativeGame })]) {
    if (only && !only.includes(step.name)) continue;
    const t0 = Date.now();
    try {
      await step(browser, base);
    } catch (e) {
      check(false, step.name, e.message);
    }
    console.log(`     (${step.name}: ${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  }
} finally {
  await browser.close();
  server.close();
}
writeFileSync(path.join(shots, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
console.log("figures: " + JSON.stringify(figures));
console.log(failures ? `test-web: ${failures} check(s) failed (pictures in ${shots})` : "test-web: all checks passed");
process.exit(failures ? 1 : 0);
