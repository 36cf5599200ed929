#!/usr/bin/env bash
# Installs the build into a fresh prefix (stripped, as a package would) and checks what a packager
# and a player get: the licences, the desktop entry and the AppStream metainfo (validated offline),
# a game that finds its installed content, and one that, with no content anywhere, says where it
# looked and exits non-zero without ever looking in the build folder.
#   install_checks.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd -P)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset VORLASKADE_RES
fail() { echo "FAIL: $*"; exit 1; }

# The layout this build installs: GNU's by default, a distribution's where it says so (Debian's
# package: the binary in games/, the content in share/games/, the font a link to the system's).
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
bindir=$(cached CMAKE_INSTALL_BINDIR)
contentdir=$(cached VORLASKADE_INSTALL_CONTENTDIR)
system_font=$(cached VORLASKADE_SYSTEM_FONT)

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --strip > "$work/install.log" || { cat "$work/install.log"; fail "install"; }
share=$prefix/share
content=$prefix/$contentdir
game=$prefix/$bindir/vorlaskade
for f in $bindir/vorlaskade share/doc/vorlaskade/LICENSE $contentdir/res/font/font.ttf \
         share/applications/org.vorlaskade.Vorlaskade.desktop \
         share/metainfo/org.vorlaskade.Vorlaskade.metainfo.xml share/man/man6/vorlaskade.6 \
         share/icons/hicolor/256x256/apps/vorlaskade.png; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ ! -e "$content/res/manifest.txt" ] || fail "the generator's manifest is installed"
grep -q "The Vorlaskade developers" "$share/doc/vorlaskade/LICENSE" || fail "LICENSE names no copyright holder"
if [ -n "$system_font" ]; then
  [ "$(readlink "$content/res/font/font.ttf")" = "$system_font" ] || fail "the font is not a link to $system_font"
  [ ! -e "$content/res/font/LICENSE-DejaVu.txt" ] || fail "a linked font's licence is installed as if the font were copied"
else
  [ ! -L "$content/res/font/font.ttf" ] || fail "the font is a link, yet no system font was named"
  grep -q "Bitstream" "$content/res/font/LICENSE-DejaVu.txt" || fail "the font licence is not the font's"
fi
# Every picture the installed README shows is installed beside it.
for picture in $(grep -o '(docs/[^)]*\.png)' "$share/doc/vorlaskade/README.md" | tr -d '()'); do
  [ -f "$share/doc/vorlaskade/$picture" ] || fail "the installed README shows $picture, which is not installed"
done
# Docks and switchers match the window to the entry by its class (the game sets it to the entry's
# name).
grep -q '^StartupWMClass=org.vorlaskade.Vorlaskade$' "$share/applications/org.vorlaskade.Vorlaskade.desktop" \
  || fail "the desktop entry does not name the window's class"
if readelf -S "$game" | grep -q '\.debug_info'; then fail "the installed binary is not stripped"; fi

for tool in appstreamcli desktop-file-validate; do
  command -v "$tool" > /dev/null || fail "$tool is missing (scripts/install-deps installs it)"
done
metainfo=$share/metainfo/org.vorlaskade.Vorlaskade.metainfo.xml
appstreamcli validate --pedantic --no-net "$metainfo" | tee "$work/appstream.out"
# Stores take nothing the validator warns about, and show at most 35 characters of summary.
! grep -q '^[EW]:' "$work/appstream.out" || fail "the metainfo has errors or warnings"
summary=$(sed -n 's|.*<summary>\(.*\)</summary>.*|\1|p' "$metainfo")
[ "${#summary}" -le 35 ] || fail "the summary \"$summary\" is longer than 35 characters"
desktop-file-validate "$share/applications/org.vorlaskade.Vorlaskade.desktop"
# The metainfo names the desktop entry it describes.
grep -q '<launchable type="desktop-id">org.vorlaskade.Vorlaskade.desktop</launchable>' \
  "$metainfo" || fail "the metainfo launches another entry"

# The installed game plays on its installed content.
"$game" --headless --autoplay --seed 7 --frames 60 --data-dir "$work/data" > "$work/run.out" 2> "$work/run.err" \
  || { cat "$work/run.err"; fail "the installed game did not run"; }
grep -q '^summary:' "$work/run.out" || fail "the installed game printed no summary"

# With its content gone it stops, names the folders it looked in, and the build folder is not one
# of them (an installed game must not pick up a build tree's content).
rm -rf "$content"
status=0
"$game" --headless --frames 60 --data-dir "$work/data" > "$work/none.out" 2> "$work/none.err" || status=$?
cat "$work/none.err"
[ "$status" -ne 0 ] || fail "no content, yet exit status 0"
! grep -q '^summary:' "$work/none.out" || fail "no content, yet a match was played"
grep -q "no game content" "$work/none.err" || fail "no message about the missing content"
grep -q -F "$content" "$work/none.err" || fail "the message does not say where it looked"
! grep -q -F "$build" "$work/none.err" || fail "the installed game looked in the build folder"
echo "ok: install"
