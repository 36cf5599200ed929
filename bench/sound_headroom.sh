#!/usr/bin/env bash
# The whole-match sound benchmark: plays a seeded autoplay match with real sound (an offscreen
# window, SDL's disk driver capturing the mix in real time, so 9,000 frames take five minutes or
# more) and reports the capture's clipped samples, peak and loudness. Exits 1 if anything clipped.
#   bench/sound_headroom.sh BUILD_DIR [SEED] [FRAMES]
set -euo pipefail
build=$1
seed=${2:-7}
frames=${3:-9000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/mix.raw" \
  "$build/vorlaskade" --autoplay --seed "$seed" --frames "$frames" --data-dir "$work/data" \
  > "$work/run.out" 2> "$work/run.err" || { cat "$work/run.err"; exit 2; }
grep '^summary:' "$work/run.out"
"$build/tests/sound_levels" "$work/mix.raw" f32
