// The page's timed frames, the way bench/web_frame.sh runs them ("time-frames=FROM:COUNT"): the
// match plays to FROM, then COUNT frames are timed one an animation frame, and the run ends on
// the native run's battle at the same frame (the benchmark's "the same work").
//
// browser-test.mjs runs this with its own helpers: frameChecks({...}) gives the check function,
// called as check(browser, base).
import { execFileSync } from "node:child_process";

export function frameChecks({ openPage, waitFor, summary, check, closeClean, nativeGame }) {
  async function timedFramesEndOnTheNativeBattle(browser, base) {
    const [seed, from, count] = [1, 150, 30];
    const page = await openPage(browser, `${base}/?seed=${seed}&autoplay&mute&time-frames=${from}:${count}`,
      { width: 960, height: 640, deviceScaleFactor: 1 });
    const s = await waitFor(page, "the timed frames", () => summary(page), 120000);
    const times = JSON.parse(await page.evaluate(() => Module.ccall("vorlaskade_frame_times_json", "string", [], [])));
    const out = execFileSync(nativeGame, ["--headless", "--mute", "--autoplay", "--seed", String(seed), "--frames", String(from + count)], {
      env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" },
      encoding: "utf8",
      stdio: ["ignore", "pipe", "pipe"],
    });
    const nativeHash = (out.match(/hash=([0-9a-f]{16})/) || [])[1];
    // Not cross-origin isolated here: the page's clock reads in steps of 100 us, so a frame may
    // read 0 (bench/web_frame.mjs serves the page isolated).
    const timed = times.wall_us.length === count && times.wall_us.every((us) => us >= 0) &&
      times.wall_us.some((us) => us > 0) &&
      times.start_ms.every((t, i) => i === 0 || t > times.start_ms[i - 1]);
    check(timed && s.frames === from + count && s.state_hash === nativeHash,
      "time-frames: the frames after the warm-up are timed one by one and the run ends on the native battle",
      `${times.wall_us.length} frames timed, median ${[...times.wall_us].sort((a, b) => a - b)[count >> 1]} us; ` +
      `${s.frames} frames, hash ${s.state_hash}, native ${nativeHash}`);
    await closeClean(page, "the timed frames");
  }
  return [timedFramesEndOnTheNativeBattle];
}
