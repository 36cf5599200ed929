#!/usr/bin/env bash
# The browser build's load figures (bench/web_load.mjs): first frame and bytes on the wire, cold
# and repeat, on loopback and an emulated 4G-like link. Builds the site first when there is none.
# Usage: bench/web_load.sh [site-dir] [--site OTHER-SITE-DIR]... [--rounds N]
# (more than one site: measured side by side, round by round in turn)
set -euo pipefail
cd "$(dirname "$0")/.."
site=${1:-build-web/site}
shift || true
if [ ! -f "$site/site.json" ]; then
  scripts/build-web "$(dirname "$site")"
fi
(cd web/test && npm ci --no-audit --no-fund --loglevel=error)
node bench/web_load.mjs --site "$site" "$@"
