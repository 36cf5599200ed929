// A seeded match plays in the page exactly as on the desktop, to its end: several seeds played to
// frame 9000, every checkpoint of the battle (one each 30 frames) and the summary against the
// native run's. A last-bit difference in the page's arithmetic shows at the checkpoint after it,
// even where the battle later comes back to the same state.
//
// browser-test.mjs runs this with its own helpers: seedChecks({...}) gives the check function,
// called as check(browser, base).
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";

const kSeeds = [1, 7, 42, 103];
const kFrames = 9000;
const kCompared = ["frames", "score", "kills", "coins", "level", "bots_destroyed", "matches", "best_score", "best_level"];

// A recording's "FRAME HASH" lines after its "checkpoints N" line.
function checkpointsOf(text) {
  const lines = text.split("\n");
  const from = lines.findIndex((l) => l.startsWith("checkpoints "));
  if (from < 0) return new Map();
  const count = Number(lines[from].split(" ")[1]);
  return new Map(lines.slice(from + 1, from + 1 + count).map((l) => l.split(" ")).map(([f, h]) => [Number(f), h]));
}

export function seedChecks({ openPage, waitFor, summary, check, closeClean, nativeGame }) {
  function runNative(seed, recordFile) {
    const out = execFileSync(nativeGame, ["--headless", "--mute", "--autoplay", "--seed", String(seed), "--frames", String(kFrames), "--record", recordFile], {
      env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" },
      encoding: "utf8",
      stdio: ["ignore", "pipe", "pipe"],
    });
    const line = out.split("\n").find((l) => l.startsWith("summary:")) || "";
    return Object.fromEntries([...line.matchAll(/(\w+)=([^\s]+)/g)].map((m) => [m[1], m[2]]));
  }

  async function seededMatchesPlayAsNative(browser, base) {
    const work = mkdtempSync(path.join(os.tmpdir(), "vorlaskade-seeds-"));
    try {
      for (const seed of kSeeds) {
        const page = await openPage(browser, `${base}/?seed=${seed}&autoplay&frames=${kFrames}&fast&mute&record`,
          { width: 960, height: 640, deviceScaleFactor: 1 });
        const web = await waitFor(page, `seed ${seed}'s match`, () => summary(page), 120000);
        const webCheckpoints = checkpointsOf(await page.evaluate(() => Module.ccall("vorlaskade_recording", "string", [], [])));
        await closeClean(page, `seed ${seed}'s match`);

        const recordFile = path.join(work, `seed-${seed}.rec`);
        const native = runNative(seed, recordFile);
        const nativeCheckpoints = checkpointsOf(readFileSync(recordFile, "utf8"));
        const differing = [...nativeCheckpoints].filter(([frame, hash]) => webCheckpoints.get(frame) !== hash).map(([frame]) => frame);
        const numbers = kCompared.filter((k) => String(web[k]) !== native[k]);
        check(nativeCheckpoints.size === kFrames / 30 && webCheckpoints.size === nativeCheckpoints.size && differing.length === 0 &&
          numbers.length === 0 && web.state_hash === native.hash,
          `seed ${seed} plays to frame ${kFrames} as natively: every checkpoint and the summary`,
          `${webCheckpoints.size}/${nativeCheckpoints.size} checkpoints, differing from frame ${differing[0] ?? "-"} (${differing.length}); ` +
          `hash web ${web.state_hash} native ${native.hash}` + (numbers.length ? `; differing ${numbers.join(", ")}` : ""));
      }
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  }
  return [seededMatchesPlayAsNative];
}
