#!/usr/bin/env bash
# The game in a real X11 window on an X server with no window manager (a kiosk, a bare server):
# the window's class is the desktop entry's name, it has its icon, and F11 fills the screen and
# gives the window back, both from a window and when started with --fullscreen; the first
# front-page frame at a wide and at an upright window size is the frame drawn off-screen.
#   window_checks.sh GAME PICTUREDIFF
set -euo pipefail
# A window loads the system's GL driver and SDL's desktop-bus library, which keep a few
# allocations to the end of the process: sanitizer builds check these runs for memory errors, not
# for leaks (as the render tests do).
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
game=$1 picturediff=$2
for tool in Xvfb xprop xwininfo xdotool; do
  command -v "$tool" > /dev/null || { echo "SKIP: $tool is missing (scripts/install-deps installs it)"; exit 77; }
done
work=$(mktemp -d)
x_pid= game_pid=
cleanup() {
  [ -z "$game_pid" ] || kill "$game_pid" 2> /dev/null || true
  [ -z "$x_pid" ] || kill "$x_pid" 2> /dev/null || true
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ ! -f "$work/game.log" ] || cat "$work/game.log"; exit 1; }

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
x_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=:$(cat "$work/display")

# Starts the game (the tests' offscreen driver and any class override set aside) and waits for
# its window.
start() {
  env -u SDL_VIDEODRIVER -u SDL_VIDEO_X11_WMCLASS -u WAYLAND_DISPLAY \
    "$game" --mute --data-dir "$work/data" "$@" > "$work/game.log" 2>&1 &
  game_pid=$!
  win=
  for _ in $(seq 200); do
    win=$(xdotool search --name '^Vorlaskade$' 2> /dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "no window opened"
  # The window is named before it is shown: keys reach it only once it is on the screen.
  for _ in $(seq 100); do
    xwininfo -id "$win" 2> /dev/null | grep -q 'Map State: IsViewable' && return
    sleep 0.1
  done
  fail "the window was never shown"
}
stop() { kill "$game_pid"; wait "$game_pid" 2> /dev/null || true; game_pid=; }
geometry() { xwininfo -id "$win" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
# Waits up to five seconds for the window to measure $1.
expect_size() {
  for _ in $(seq 50); do [ "$(geometry)" = "$1" ] && return; sleep 0.1; done
  fail "$2: the window is $(geometry), not $1"
}
press_f11() { xdotool windowfocus "$win" key F11 || fail "F11 could not be pressed in the window"; }

start
# Whole answers are read before they are searched: grep -q would stop reading early, and the
# pipe's writer would then fail the check.
has_icon() { grep -q 'Icon (128 x 128)' <<< "$(xprop -id "$win" _NET_WM_ICON)"; }
class=$(xprop -id "$win" WM_CLASS)
grep -q '"org.vorlaskade.Vorlaskade", "org.vorlaskade.Vorlaskade"' <<< "$class" \
  || fail "window class: $class"
# The icon is set just after the window is made: it may be found a moment before.
for _ in $(seq 50); do has_icon && break; sleep 0.1; done
has_icon || fail "the window has no icon"
expect_size 960x640 "a new window"
press_f11
expect_size 1920x1080 "F11 with no window manager"
press_f11
expect_size 960x640 "F11 again"
stop

start --fullscreen
expect_size 1920x1080 "--fullscreen with no window manager"
press_f11
expect_size 960x640 "F11 out of --fullscreen"
stop

# The first frame, presented in the window as the game starts (the GL driver loaded while the
# display is connected), pixel for pixel the frame drawn off-screen, at two window shapes.
for size in 1280x720 720x1280; do
  env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "$game" --mute --data-dir "$work/first-$size" \
    --size "$size" --frames 2 --screenshot "1:$work/window-$size.png" > "$work/game.log" 2>&1 \
    || fail "a $size window did not draw its first frames"
  "$game" --headless --data-dir "$work/headless-$size" --size "$size" --frames 2 \
    --screenshot "1:$work/offscreen-$size.png" > /dev/null 2>&1 || fail "no off-screen frame at $size"
  "$picturediff" "$work/offscreen-$size.png" "$work/window-$size.png" > "$work/diff.log" \
    || fail "the first frame in a $size window is not the off-screen one: $(cat "$work/diff.log")"
done
echo "ok: window"
