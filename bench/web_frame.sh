#!/usr/bin/env bash
# The browser's battle frame against the native one (bench/web_frame.mjs): CPU time a frame in
# the page and natively, the same seeded match at the same size, early and late, paired runs.
# Builds the site and the native benchmark first when they are missing.
# Usage: bench/web_frame.sh [site-dir] [--native DIR] [--seeds 1,42] [--size WxH]
#   [--from 150,4500] [--count N] [--rounds N] [--no-split] [--json FILE]
set -euo pipefail
cd "$(dirname "$0")/.."
site=${1:-build-web/site}
shift || true
native=build-rel
for ((i = 1; i <= $#; i++)); do
  if [ "${!i}" = "--native" ]; then
    j=$((i + 1))
    native=${!j}
  fi
done
if [ ! -f "$site/site.json" ]; then
  scripts/build-web "$(dirname "$site")"
fi
if [ ! -x "$native/bench/frame_cpu_bench" ]; then
  [ -f "$native/CMakeCache.txt" ] || cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$native" -j2 --target frame_cpu_bench
fi
(cd web/test && npm ci --no-audit --no-fund --loglevel=error)
node bench/web_frame.mjs --site "$site" --native "$native" "$@"
