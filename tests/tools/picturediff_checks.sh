#!/usr/bin/env bash
# The screenshot check stands on picturediff telling pictures apart: the same picture passes,
# another picture, one of another size or a file that is no picture at all fails.
#   picturediff_checks.sh PICTUREDIFF SOURCE_DIR
set -uo pipefail
diff=$1
docs=$2/docs
failed=0
expect() {
  local want=$1 what=$2
  shift 2
  local out status
  out=$("$diff" "$@" 2>&1)
  status=$?
  if [ "$status" -ne "$want" ]; then
    echo "FAIL: $what: exit status $status, expected $want ($out)"
    failed=1
  elif [ "$want" -ne 0 ] && [ -z "$out" ]; then
    echo "FAIL: $what: no line says why"
    failed=1
  fi
}
expect 0 "a picture against itself" "$docs/battle.png" "$docs/battle.png"
expect 1 "two pictures of one size" "$docs/front-page.png" "$docs/battle.png"
expect 0 "two pictures within a tolerance of 255" --tolerance 255 "$docs/front-page.png" "$docs/battle.png"
expect 1 "pictures of two sizes" "$docs/battle.png" "$docs/browser-phone.png"
expect 2 "a file that is no picture" "$2/README.md" "$docs/battle.png"
expect 2 "a bad tolerance" --tolerance -1 "$docs/battle.png" "$docs/battle.png"
[ $failed -eq 0 ] && echo "ok: picturediff"
exit $failed
