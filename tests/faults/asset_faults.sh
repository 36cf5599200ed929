#!/usr/bin/env bash
# Plays headless matches over copies of the resource tree with one file missing (or cut in half)
# at a time: every run must end normally with its summary, and the broken file's name may be
# logged at most once (never once a frame).
#   asset_faults.sh VORLASKADE BUILD_DIR missing|damaged [FRAMES]
# The copies are hard links of <build>/res, so a copy costs no space; runs go in parallel.
set -euo pipefail
bin=$1
build=$2
kind=$3
frames=${4:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

cd "$build/res"
case "$kind" in
missing) find . -type f ! -name manifest.txt | sed 's|^\./||' | sort > "$work/files" ;;
# The sheets, their images, the battle's ground and the font: what a battle reads at once.
damaged) find . -type f \( -name '*.plist' -o -name '*.ttf' -o -name 'ground3.png' \) | sed 's|^\./||' | sort > "$work/sheets"
         while read -r f; do echo "$f"; case "$f" in *.plist) echo "${f%.plist}.png" ;; esac; done < "$work/sheets" |
           while read -r f; do [ -f "$f" ] && echo "$f"; done | sort -u > "$work/files" ;;
*) echo "unknown kind $kind"; exit 2 ;;
esac
cd - > /dev/null

one() {
  local file=$1 n=$2 root="$work/$2"
  mkdir -p "$root"
  cp -al "$build/res" "$root/res"
  if [ "$kind" = missing ]; then
    rm "$root/res/$file"
  else
    local size; size=$(stat -c %s "$root/res/$file")
    rm "$root/res/$file" # a fresh file, not a write through the hard link
    head -c $((size / 2)) "$build/res/$file" > "$root/res/$file"
  fi
  local name; name=$(basename "$file")
  local status=0
  for mode in front battle; do
    local args=(--headless --seed 3 --data-dir "$root/data-$mode")
    if [ "$mode" = front ]; then args+=(--frames 60); else args+=(--autoplay --frames "$frames"); fi
    VORLASKADE_RES="$root" timeout 120 "$bin" "${args[@]}" > "$root/$mode.out" 2> "$root/$mode.err" || status=$?
    if [ "$status" -ne 0 ] || ! grep -q '^summary:' "$root/$mode.out"; then
      echo "FAIL $kind $file ($mode): exit $status"; tail -5 "$root/$mode.err"; return 1
    fi
    local mentions; mentions=$(grep -c -F "$name" "$root/$mode.err" || true)
    if [ "$mentions" -gt 1 ]; then
      echo "FAIL $kind $file ($mode): its name was logged $mentions times"
      grep -F "$name" "$root/$mode.err" | sort | uniq -c | head -3; return 1
    fi
    echo "ok $kind $file ($mode): logged $mentions"
  done
  rm -rf "$root"
}
export -f one
export bin build kind frames work

count=$(wc -l < "$work/files")
jobs=$(nproc)
nl -ba -w1 -s' ' "$work/files" | awk '{print $2, $1}' |
  xargs -P "$jobs" -n 2 bash -c 'one "$0" "$1"' > "$work/results" 2>&1 || true
failed=$(grep -c '^FAIL' "$work/results" || true)
logged=$(grep '^ok' "$work/results" | grep -vc 'logged 0' || true)
grep '^FAIL' -A5 "$work/results" || true
echo "asset faults ($kind): $count files, $(grep -c '^ok' "$work/results" || true) runs ended normally, $logged logged the file's name once"
echo "$((count - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
