// What the browser takes from the shells' shared core. A left press on the bare field of a battle
// aims and fires, as on the desktop. The same recording on both platforms: a match recorded by
// the native game replays in the page
// (chosen as a player chooses a file, and named in the address) with every checkpoint's battle
// equal to the recorded one, a damaged checkpoint is caught, and a match recorded in the page,
// saved through its button, replays natively with every checkpoint equal.
//
// browser-test.mjs runs these with its own helpers: shellChecks({...}) gives the check
// functions, each called as check(browser, base).
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";

const kFrames = 900; // 30 checkpoints, a battle with shots and kills
const kSeed = 9;

export function shellChecks({ openPage, waitFor, summary, battle, toCss, check, closeClean, nativeGame, site }) {
  const work = mkdtempSync(path.join(os.tmpdir(), "vorlaskade-recordings-"));
  const viewport = { width: 960, height: 640, deviceScaleFactor: 1 };

  function runNative(args) {
    return execFileSync(nativeGame, ["--headless", "--mute", ...args], {
      env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" },
      encoding: "utf8",
      stdio: ["ignore", "pipe", "pipe"],
    });
  }

  // A native recording and the hash its match ended in.
  function nativeRecording() {
    const file = path.join(work, "native.rec");
    const out = runNative(["--autoplay", "--seed", String(kSeed), "--frames", String(kFrames), "--record", file]);
    return { file, hash: (out.match(/hash=([0-9a-f]{16})/) || [])[1] };
  }

  function replayedEverywhere(what, s, expectedHash, checkpoints = kFrames / 30) {
    const r = s.replay || {};
    check(r.checkpoints === checkpoints && r.checked === checkpoints && r.diverged_at === null && s.state_hash === expectedHash,
      what, `${r.checked} of ${r.checkpoints} checkpoints equal, diverged at ${r.diverged_at}; hash ${s.state_hash}, recorded ${expectedHash}`);
  }

  async function replayInPage(browser, url, choose) {
    const page = await openPage(browser, url, viewport);
    if (choose) {
      const input = await page.waitForSelector("#replay-file", { visible: true, timeout: 60000 });
      await input.uploadFile(choose);
    }
    const s = await waitFor(page, "the replay's summary", () => summary(page), 300000);
    return { page, s };
  }

  async function nativeRecordingReplaysInThePage(browser, base) {
    const recorded = nativeRecording();
    // As a player does it: the plain ?replay address, the file chosen on the page.
    let { page, s } = await replayInPage(browser, `${base}/?replay&fast&mute`, recorded.file);
    replayedEverywhere("a native recording chosen on the page replays with every checkpoint equal", s, recorded.hash);
    await closeClean(page, "replay of a chosen recording");

    // Named in the address (a file beside the page), and once with one checkpoint damaged: the
    // replay must notice, at that checkpoint's frame.
    const text = readFileSync(recorded.file, "utf8");
    const damaged = text.replace(/^450 ([0-9a-f])([0-9a-f]{15})$/m, (_, first, rest) => `450 ${first === "0" ? "1" : "0"}${rest}`);
    const names = { good: `replay-check-${process.pid}.rec`, bad: `replay-damaged-${process.pid}.rec` };
    try {
      copyFileSync(recorded.file, path.join(site, names.good));
      writeFileSync(path.join(site, names.bad), damaged);
      ({ page, s } = await replayInPage(browser, `${base}/?replay=${names.good}&fast&mute`));
      replayedEverywhere("a native recording named in the address replays with every checkpoint equal", s, recorded.hash);
      await closeClean(page, "replay of a named recording");
      ({ page, s } = await replayInPage(browser, `${base}/?replay=${names.bad}&fast&mute`));
      check(damaged !== text && s.replay && s.replay.diverged_at === 450,
        "a recording whose checkpoint was changed is caught at that frame", JSON.stringify(s.replay));
      await page.close();
    } finally {
      for (const name of Object.values(names)) rmSync(path.join(site, name), { force: true });
    }
  }

  async function pageRecordingReplaysNatively(browser, base) {
    const page = await openPage(browser, `${base}/?seed=${kSeed}&autoplay&frames=${kFrames}&fast&mute&record`, viewport);
    const s = await waitFor(page, "the recorded match's summary", () => summary(page), 300000);
    const downloads = path.join(work, "downloads");
    await page.context.setDownloadBehavior({ policy: "allow", downloadPath: downloads });
    await page.click("#recording-save");
    const file = path.join(downloads, "vorlaskade.rec");
    await waitFor(page, "the recording's download", async () => existsSync(file) &&
      !readdirSync(downloads).some((f) => f.endsWith(".crdownload")), 30000);
    await closeClean(page, "recorded match");
    const json = path.join(work, "replayed.json");
    runNative(["--replay", file, "--summary-json", json]); // exits 3 if a checkpoint differs
    replayedEverywhere("a recording saved from the page replays natively with every checkpoint equal",
      JSON.parse(readFileSync(json, "utf8")), s.state_hash);
  }

  // The most hero shells in flight while `ms` pass.
  async function mostHeroShells(page, ms) {
    let most = 0;
    for (const end = Date.now() + ms; Date.now() < end; ) {
      most = Math.max(most, (await battle(page)).hero_bullets);
      await new Promise((r) => setTimeout(r, 50));
    }
    return most;
  }

  async function leftButtonAimsOnTheBareField(browser, base) {
    const page = await openPage(browser, `${base}/?seed=7&mode=offline&mute`, viewport);
    const b = await waitFor(page, "a live battle", async () => {
      const n = await battle(page);
      return n && n.live && n.sticks ? n : null;
    }, 60000);
    const idle = await mostHeroShells(page, 1000);
    // Right of the hero, below the score list and above the fire stick: nothing there answers.
    const at = toCss(b, viewport, { x: 0.7 * b.visible_width, y: 0.45 * b.visible_height });
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    const pressed = await mostHeroShells(page, 1500);
    await page.mouse.up();
    check(idle === 0 && pressed > 0, "a left press on the bare field aims and fires",
      `${idle} hero shells before, ${pressed} while pressed`);
    await closeClean(page, "left button on the bare field");
  }

  return [leftButtonAimsOnTheBareField, nativeRecordingReplaysInThePage, pageRecordingReplaysNatively];
}
