#!/usr/bin/env bash
# End-to-end checks of the desktop binary, headless: determinism of seeded autoplay, replay of a
# recording, and the command line's exit codes. Usage: headless_checks.sh VORLASKADE CHECK
set -euo pipefail
bin=$(realpath "$1")
check=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VORLASKADE_DATA_DIR="$work/data"

summary() { grep '^summary:' "$1" | sed 's/ update_median_us=[^ ]*//; s/ update_worst_us=[^ ]*//'; }

case "$check" in
determinism)
  # The same seed gives the same match, frame for frame.
  "$bin" --headless --autoplay --seed 7 --frames 9000 --data-dir "$work/a" > "$work/a.out" 2>/dev/null
  "$bin" --headless --autoplay --seed 7 --frames 9000 --data-dir "$work/b" > "$work/b.out" 2>/dev/null
  a=$(summary "$work/a.out"); b=$(summary "$work/b.out")
  echo "first:  $a"; echo "second: $b"
  [ -n "$a" ] && [ "$a" = "$b" ]
  ;;
replay)
  # A recorded match replays to the same state hash at every checkpoint and at the end.
  "$bin" --headless --autoplay --seed 11 --frames 3000 --record "$work/m.rec" --data-dir "$work/a" > "$work/rec.out" 2>/dev/null
  "$bin" --headless --replay "$work/m.rec" --data-dir "$work/b" > "$work/rep.out" 2>"$work/rep.err"
  a=$(grep -o 'hash=[0-9a-f]*' "$work/rec.out"); b=$(grep -o 'hash=[0-9a-f]*' "$work/rep.out")
  echo "recorded: $a"; echo "replayed: $b"
  [ -n "$a" ] && [ "$a" = "$b" ] && ! grep -q diverged "$work/rep.err"
  # A run recorded without a seed (as a player records one) replays as well: a recording plays
  # on the game-time clock, whatever the wall clock did meanwhile.
  "$bin" --headless --autoplay --frames 1200 --record "$work/u.rec" --data-dir "$work/c" > "$work/urec.out" 2>/dev/null
  sleep 1
  "$bin" --headless --replay "$work/u.rec" --data-dir "$work/d" > "$work/urep.out" 2>"$work/urep.err"
  a=$(grep -o 'hash=[0-9a-f]*' "$work/urec.out"); b=$(grep -o 'hash=[0-9a-f]*' "$work/urep.out")
  echo "recorded unseeded: $a"; echo "replayed: $b"
  [ -n "$a" ] && [ "$a" = "$b" ] && ! grep -q diverged "$work/urep.err"
  # A recording from another version, or a truncated one, is refused with a clear message.
  sed 's/^version .*/version 0.0.0-other/' "$work/m.rec" > "$work/other.rec"
  if "$bin" --headless --replay "$work/other.rec" 2> "$work/other.err"; then exit 1; fi
  grep -q "made by version 0.0.0-other" "$work/other.err"
  head -c 200 "$work/m.rec" > "$work/cut.rec"
  if "$bin" --headless --replay "$work/cut.rec" 2> "$work/cut.err"; then exit 1; fi
  grep -q "truncated" "$work/cut.err"
  ;;
scratch)
  # A run whose scratch folder cannot be made says so and stops; it never removes the folder it
  # was started in. /proc is a folder that not even root can make folders in.
  mkdir "$work/victim"; echo precious > "$work/victim/keep"
  for tmp in /proc "$work/missing" "$work/victim/keep"; do
    set +e; (cd "$work/victim" && unset VORLASKADE_DATA_DIR && TMPDIR=$tmp "$bin" --headless --frames 30 > /dev/null 2> "$work/err"); status=$?; set -e
    [ "$status" -eq 1 ] || { echo "TMPDIR=$tmp exited $status"; exit 1; }
    grep -q "cannot make a scratch data folder in $tmp" "$work/err"
  done
  [ "$(cat "$work/victim/keep")" = precious ]
  # A run killed by a signal leaves its folder; the next run clears it, and its own at the end.
  mkdir "$work/tmp"
  (unset VORLASKADE_DATA_DIR; TMPDIR="$work/tmp" exec "$bin" --headless --frames 100000000 > /dev/null 2>&1) &
  killed=$!
  # Killed only once its folder is whole (made and marked as a run's): a folder caught between
  # the two is, rightly, not taken for a leftover. A loaded machine may take seconds to get there.
  for _ in $(seq 600); do compgen -G "$work/tmp/*/.held-by-a-run" > /dev/null && break; sleep 0.1; done
  kill -9 "$killed"; wait "$killed" || true
  [ "$(ls "$work/tmp" | wc -l)" -eq 1 ]
  (unset VORLASKADE_DATA_DIR; TMPDIR="$work/tmp" "$bin" --headless --frames 30 > /dev/null 2>&1)
  [ -z "$(ls "$work/tmp")" ] || { echo "left behind: $(ls "$work/tmp")"; exit 1; }
  ;;
nodisplay)
  # A window asked for where there is no display says so and stops, instead of playing on where
  # nobody sees it.
  set +e
  (unset SDL_VIDEODRIVER DISPLAY WAYLAND_DISPLAY; "$bin" --frames 300 > /dev/null 2> "$work/err")
  status=$?
  set -e
  [ "$status" -eq 1 ] || { echo "exited $status"; cat "$work/err"; exit 1; }
  grep -q "no display to show a window on" "$work/err"
  grep -q "cannot open a window" "$work/err"
  ;;
outputs)
  # An output that cannot be written is found before the match is played (a hundred million
  # frames would take hours), with one line, and exit status 4.
  for args in "--summary-json $work/missing/s.json" "--summary-json $work" \
      "--record $work/missing/m.rec" "--screenshot 5:$work/missing/s.png"; do
    set +e; timeout 60 "$bin" --headless --frames 100000000 $args > /dev/null 2> "$work/err"; status=$?; set -e
    [ "$status" -eq 4 ] || { echo "'$args' exited $status"; exit 1; }
    grep -q "^vorlaskade: cannot write the .* $work" "$work/err" || { cat "$work/err"; exit 1; }
  done
  # A write that fails at the end (a full disk) still says so and exits 4.
  for args in "--summary-json /dev/full" "--record /dev/full"; do
    set +e; "$bin" --headless --frames 30 $args > /dev/null 2> "$work/err"; status=$?; set -e
    [ "$status" -eq 4 ] || { echo "'$args' exited $status"; exit 1; }
    grep -q "/dev/full" "$work/err"
  done
  set +e; "$bin" --headless --frames 30 > /dev/full 2> "$work/err"; status=$?; set -e
  [ "$status" -eq 4 ] && grep -q "standard output" "$work/err"
  # Screenshots of frames the run never draws are refused as usage errors.
  for args in "--screenshot 31:$work/s.png" "--screenshot 0:$work/s.png"; do
    set +e; "$bin" --headless --frames 30 $args > /dev/null 2> "$work/err"; status=$?; set -e
    [ "$status" -eq 2 ] || { echo "'$args' exited $status"; exit 1; }
  done
  [ ! -e "$work/s.png" ] && [ ! -e "$work/missing" ]
  ;;
flags)
  for args in "--bogus" "--frames x" "--mode split" "--size 7" "--screenshot nope"; do
    set +e; "$bin" $args > /dev/null 2> "$work/err"; status=$?; set -e
    [ "$status" -eq 2 ] || { echo "'$args' exited $status"; exit 1; }
    [ "$(wc -l < "$work/err")" -eq 1 ] || { echo "'$args' printed more than one line"; exit 1; }
  done
  "$bin" --version | grep -q '^vorlaskade '
  ;;
logging)
  # The terminal shows warnings and errors only, unless asked for more; the summary is unchanged.
  run() { "$bin" --headless --autoplay --seed 7 --frames 400 --data-dir "$work/$1" "${@:2}" > "$work/$1.out" 2> "$work/$1.err"; }
  run quiet
  run verbose --verbose
  VORLASKADE_LOG=info run info
  VORLASKADE_LOG=bogus run bogus
  for name in quiet verbose info bogus; do
    grep -q '^summary:' "$work/$name.out" || { echo "$name: no summary"; exit 1; }
    [ "$(wc -l < "$work/$name.out")" -eq 1 ] || { echo "$name: more than the summary on stdout"; exit 1; }
  done
  [ "$(summary "$work/quiet.out")" = "$(summary "$work/verbose.out")" ] || { echo "the log level changed the match"; exit 1; }
  if grep -E '^\[(DEBUG|INFO)\]' "$work/quiet.err"; then echo "debug or info lines by default"; exit 1; fi
  grep -q '^\[DEBUG\]' "$work/verbose.err" || { echo "--verbose shows no debug lines"; exit 1; }
  grep -q '^\[INFO\]' "$work/verbose.err" || { echo "--verbose shows no info lines"; exit 1; }
  grep -q '^\[INFO\]' "$work/info.err" || { echo "VORLASKADE_LOG=info shows no info lines"; exit 1; }
  if grep -q '^\[DEBUG\]' "$work/info.err"; then echo "VORLASKADE_LOG=info shows debug lines"; exit 1; fi
  grep -q "VORLASKADE_LOG: expected" "$work/bogus.err" || { echo "a bad VORLASKADE_LOG is not reported"; exit 1; }
  echo "default: $(wc -l < "$work/quiet.err") lines on stderr; --verbose: $(wc -l < "$work/verbose.err")"
  ;;
*)
  echo "unknown check $check"; exit 2 ;;
esac
echo "ok: $check"
