#!/usr/bin/env bash
# The game under the faults of an unlucky machine, run as a player or a launcher runs it: two
# copies on one data folder, closed standard streams, system calls that fail (through the
# preloaded fault shim) and a file size limit.
# Usage: process_faults.sh VORLASKADE FAULT_SHIM CHECK
set -euo pipefail
bin=$(realpath "$1")
shim=$(realpath "$2")
check=$3
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -CONT "$p" 2>/dev/null || true; kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset VORLASKADE_DATA_DIR
# The shim is loaded ahead of a sanitizer build's run-time, which must not mind. Runs with a
# window or screenshots load Mesa's GL driver, which keeps a few allocations to the end of the
# process: sanitizer builds check these runs for memory errors, not for leaks (as the render
# tests do).
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0
fail() { echo "FAIL: $*"; for f in "$work"/*.err; do [ -f "$f" ] && { echo "--- $f"; head -c 2000 "$f"; }; done; exit 1; }
# Runs the game, keeping its exit status in $status.
run() { set +e; "$@"; status=$?; set -e; }
# A saved state the next start reads back whole (no "damaged" line).
# Fails, with its exit status and log, when the run that holds the folder has ended.
stillRunning() {
  kill -0 "$1" 2>/dev/null && return
  run wait "$1"
  fail "the first run ended $2 (status $status)"
}
readsBack() {
  run "$bin" --headless --frames 2 --data-dir "$1" > /dev/null 2> "$work/readback.err"
  [ "$status" -eq 0 ] || fail "the next start on $1 exited $status"
  ! grep -q "damaged" "$work/readback.err" || fail "the next start found the save damaged"
}

case "$check" in
two_runs)
  # A copy that holds the folder: a second headless run names it and stops; a window plays on
  # without saving; once the first is gone (killed, no clean-up) the folder is free again.
  # The first runs in a session of its own, as a copy from another launcher would: stopped in this
  # script's process group, it would be hung up whenever a run of ours ends while nothing
  # outside the group holds it (ctest started by a detached CI job).
  setsid "$bin" --headless --autoplay --seed 103 --frames 100000000 --data-dir "$work/d" > /dev/null 2> "$work/first.err" &
  first=$!; pids+=("$first")
  for _ in $(seq 600); do [ "$(cat "$work/d/settings.xml.lock" 2>/dev/null)" = "$first" ] && break; sleep 0.1; done
  [ "$(cat "$work/d/settings.xml.lock")" = "$first" ] || fail "the first run never held its folder"
  for frames in 2 600; do
    run "$bin" --headless --autoplay --seed 107 --frames $frames --data-dir "$work/d" > "$work/second.out" 2> "$work/second.err"
    [ "$status" -eq 1 ] || fail "a second headless run exited $status"
    grep -q "^vorlaskade: the data folder $work/d is in use by process $first (vorlaskade); stopping" "$work/second.err" ||
      fail "the second run did not name the first"
    ! grep -q "^summary:" "$work/second.out" || fail "the second run played"
  done
  # The first stands still while a window on its folder plays a match: not a byte of the save
  # changes, and the window's log says why. It holds its folder from its start but saves first
  # when its match begins: on a busy machine that can come after the second runs.
  for _ in $(seq 600); do [ -f "$work/d/settings.xml" ] && break; sleep 0.1; done
  [ -f "$work/d/settings.xml" ] || fail "the first run never saved"
  stillRunning "$first" "before it was stopped"
  kill -STOP "$first"
  cp "$work/d/settings.xml" "$work/before.xml"
  run env VORLASKADE_DATA_DIR="$work/d" "$bin" --mute --autoplay --seed 107 --frames 3000 > /dev/null 2> "$work/window.err"
  [ "$status" -eq 0 ] || fail "the window exited $status"
  grep -q "in use by process $first (vorlaskade): this run saves nothing" "$work/window.err" || fail "the window did not say it saves nothing"
  cmp -s "$work/before.xml" "$work/d/settings.xml" || fail "the window saved over the first run's state"
  [ -z "$(find "$work/d" -name 'settings.xml.tmp-*')" ] || fail "the window left a temporary"
  stillRunning "$first" "while it stood still"
  kill -9 "$first"; wait "$first" 2>/dev/null || true
  run "$bin" --headless --autoplay --seed 107 --frames 600 --data-dir "$work/d" > /dev/null 2> "$work/after.err"
  [ "$status" -eq 0 ] || fail "the folder stayed held after its run was killed ($status)"
  readsBack "$work/d"
  ;;
no_locks)
  # Where the file system gives no locks, saves land, the reason is said once, and a headless
  # run's scratch folder is made and removed as anywhere else.
  for fault in EOPNOTSUPP ENOLCK; do
    rm -rf "$work/d"
    run env VORLASKADE_FAULT_FLOCK=$fault LD_PRELOAD="$shim" "$bin" --headless --autoplay --seed 3 --frames 3000 --data-dir "$work/d" > /dev/null 2> "$work/d.err"
    [ "$status" -eq 0 ] || fail "$fault: exited $status"
    [ "$(grep -c "gives no file locks" "$work/d.err")" -eq 1 ] || fail "$fault: the reason was not said once"
    ! grep -q "cannot save\|File exists" "$work/d.err" || fail "$fault: a save failed"
    grep -q "<entry key=\"coinNumber\"" "$work/d/settings.xml" || fail "$fault: nothing was saved"
    readsBack "$work/d"
  done
  mkdir "$work/tmp"
  run env TMPDIR="$work/tmp" LD_PRELOAD="$shim" "$bin" --headless --autoplay --seed 3 --frames 3000 > /dev/null 2> "$work/scratch.err"
  [ "$status" -eq 0 ] || fail "a run without a data folder exited $status"
  ! grep -q "others keep removing it" "$work/scratch.err" || fail "the scratch folder was taken for a race"
  [ -z "$(ls "$work/tmp")" ] || fail "the scratch folder was left behind"
  ;;
closed_streams)
  # Started with the standard streams closed, a save whose folder sync fails still holds the
  # game's state only: the error line goes nowhere, not into the save.
  run env VORLASKADE_FAULT_FSYNC_DIR=EIO LD_PRELOAD="$shim" "$bin" --headless --autoplay --seed 3 --frames 3000 --data-dir "$work/d" 0>&- 1>&- 2>&-
  [ "$status" -eq 0 ] || fail "exited $status"
  grep -q "<entry key=\"coinNumber\"" "$work/d/settings.xml" || fail "nothing was saved"
  ! grep -aq "WARN\|ERROR\|summary" "$work/d/settings.xml" || fail "a log line went into the save"
  readsBack "$work/d"
  ;;
folder_sync)
  # A folder that cannot be synced after the rename: the save is in place, and the line says
  # what that means, once.
  run env VORLASKADE_FAULT_FSYNC_DIR=EIO LD_PRELOAD="$shim" "$bin" --headless --autoplay --seed 3 --frames 3000 --data-dir "$work/d" > /dev/null 2> "$work/d.err"
  [ "$status" -eq 0 ] || fail "exited $status"
  [ "$(grep -c "may not survive a power cut" "$work/d.err")" -eq 1 ] || fail "not said once"
  ! grep -q "cannot save" "$work/d.err" || fail "called a failure"
  readsBack "$work/d"
  ;;
no_threads)
  # No thread to be had: every helper does its work inline, in a window and headless, and the
  # match is the one a run with threads plays.
  "$bin" --headless --autoplay --seed 5 --frames 900 --data-dir "$work/a" > "$work/a.out" 2> "$work/a.err"
  for args in "--headless" "--headless --screenshot 30:$work/shot.png" "--mute"; do
    rm -rf "$work/b"
    run env VORLASKADE_FAULT_THREADS=EAGAIN LD_PRELOAD="$shim" "$bin" $args --autoplay --seed 5 --frames 900 --data-dir "$work/b" > "$work/b.out" 2> "$work/b.err"
    [ "$status" -eq 0 ] || fail "'$args' exited $status"
    same() { grep -o 'score=.* level=[0-9]*' "$1"; grep -o 'hash=.*' "$1"; }
    [ "$(same "$work/a.out")" = "$(same "$work/b.out")" ] || fail "'$args' played another match"
  done
  [ -s "$work/shot.png" ] || fail "no screenshot"
  ;;
file_size)
  # Past a file size limit a write fails like any other: the run says which output it could not
  # write, exits 4, and leaves no cut file at its path (no SIGXFSZ death).
  for out in "--record $work/m.rec" "--screenshot 60:$work/s.png"; do
    run bash -c "ulimit -f 4; exec \"\$0\" --headless --autoplay --seed 3 --frames 3000 --data-dir \"$work/d\" $out" "$bin" > /dev/null 2> "$work/f.err"
    [ "$status" -eq 4 ] || fail "'$out' exited $status"
    grep -q "^vorlaskade: could not write the recording\|^vorlaskade: could not save the screenshot" "$work/f.err" || fail "'$out' said nothing"
    path=${out#* }; path=${path#*:}
    [ ! -e "$path" ] || fail "'$out' left a cut file ($(stat -c %s "$path") bytes)"
  done
  ;;
outputs)
  # Outputs aimed at one file, or at the run's own save, are refused before anything is played:
  # a run never writes its JSON over a screenshot or over the player's state.
  mkdir -p "$work/d"
  echo '<settings/>' > "$work/d/settings.xml"
  ln -s "$work/d/settings.xml" "$work/link.json"
  for args in "--summary-json $work/o.png --screenshot 5:$work/o.png" \
      "--record $work/x --summary-json $work/./x" \
      "--summary-json $work/d/settings.xml" "--record $work/link.json" \
      "--screenshot 5:$work/s.png --screenshot 9:$work/s.png"; do
    run timeout 60 "$bin" --headless --frames 100000000 --data-dir "$work/d" $args > /dev/null 2> "$work/o.err"
    [ "$status" -eq 2 ] || fail "'$args' exited $status"
    grep -q "name the same file\|would write over the saved state" "$work/o.err" || fail "'$args' said nothing"
  done
  [ "$(cat "$work/d/settings.xml")" = "<settings/>" ] || fail "the save was touched"
  # Through the environment's folder as well; devices may be named twice.
  run env VORLASKADE_DATA_DIR="$work/d" timeout 60 "$bin" --headless --frames 100000000 --summary-json "$work/d/settings.xml" > /dev/null 2> "$work/o.err"
  [ "$status" -eq 2 ] || fail "the environment's save exited $status"
  run "$bin" --headless --frames 30 --data-dir "$work/e" --summary-json /dev/null --record /dev/null > /dev/null 2> "$work/o.err"
  [ "$status" -eq 0 ] || fail "/dev/null twice exited $status"
  ;;
recordings)
  # A recording with CRLF line ends replays like the original; one of another build says so
  # before it starts; what a file says reaches the terminal escaped and cut.
  "$bin" --headless --autoplay --seed 11 --frames 600 --record "$work/m.rec" --data-dir "$work/a" > "$work/rec.out" 2>/dev/null
  sed 's/$/\r/' "$work/m.rec" > "$work/crlf.rec"
  run "$bin" --headless --replay "$work/crlf.rec" --data-dir "$work/b" > "$work/rep.out" 2> "$work/rep.err"
  [ "$status" -eq 0 ] || fail "the CRLF recording exited $status"
  [ "$(grep -o 'hash=.*' "$work/rec.out")" = "$(grep -o 'hash=.*' "$work/rep.out")" ] || fail "the CRLF replay played another match"
  [ ! -s "$work/rep.err" ] || fail "a recording of this build was questioned"
  sed 's/^build .*/build 0000000000000000/' "$work/m.rec" > "$work/other.rec"
  run "$bin" --headless --replay "$work/other.rec" --data-dir "$work/c" > /dev/null 2> "$work/other.err"
  [ "$status" -eq 0 ] || fail "another build's recording exited $status"
  grep -q "made by build 0000000000000000 of .*the replay may diverge" "$work/other.err" || fail "another build was not told"
  printf '\e]0;owned\a' > "$work/v1"; printf '\e[2J' > "$work/v2"; head -c 1000000 /dev/zero | tr '\0' v > "$work/v3"
  for version in "$work"/v[123]; do
    { head -n 1 "$work/m.rec"; printf 'version '; cat "$version"; echo; tail -n +3 "$work/m.rec"; } > "$work/bad.rec"
    run "$bin" --headless --replay "$work/bad.rec" > /dev/null 2> "$work/bad.err"
    [ "$status" -eq 1 ] || fail "a hostile version exited $status"
    ! grep -q $'\e\|\a' "$work/bad.err" || fail "a raw escape reached the terminal"
    [ "$(wc -c < "$work/bad.err")" -lt 400 ] || fail "a huge version line was not cut"
  done
  # A saved value with escape sequences in it is shown escaped too.
  mkdir -p "$work/s"
  printf '<settings><entry key="coinNumber" type="int">\033[2J\033]0;owned\007</entry></settings>' > "$work/s/settings.xml"
  run "$bin" --headless --frames 2 --data-dir "$work/s" > /dev/null 2> "$work/s.err"
  grep -q 'not valid ("\\x1b\[2J' "$work/s.err" || fail "the value was not shown escaped"
  ! grep -q $'\e\|\a' "$work/s.err" || fail "a raw escape reached the terminal"
  ;;
*)
  echo "unknown check $check"; exit 2
  ;;
esac
echo "ok $check"
