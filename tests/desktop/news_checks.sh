#!/usr/bin/env bash
# The metainfo's release entries as the build takes them from NEWS.md: paragraphs joined and
# escaped for XML, Markdown's code quotes dropped, and a configuration that stops when the newest
# release is not the version built or a release says nothing.
#   news_checks.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
releases() { cmake -DSOURCE="$source" -DNEWS="$1" -DVERSION="$2" -DOUT="$work/out.xml" -P "$source/tests/desktop/news_releases.cmake"; }
# CMake wraps its messages: the error as one line.
said() { tr -s '\n ' '  ' < "$work/err" | grep -q -F "$1"; }

cat > "$work/NEWS.md" <<'NEWS'
# News

Text before the first release is not a release.

## 1.10.0 (2027-02-01)

Tanks & towers <now> fire `faster`; the
reels spin [twice] as long.

A second paragraph.

## 1.9.0 (2027-01-01)

The first.
NEWS
releases "$work/NEWS.md" 1.10.0 || fail "a good NEWS.md was refused"
expected='    <release version="1.10.0" date="2027-02-01">
      <description>
        <p>Tanks &amp; towers &lt;now&gt; fire faster; the reels spin [twice] as long.</p>
        <p>A second paragraph.</p>
      </description>
    </release>
    <release version="1.9.0" date="2027-01-01">
      <description>
        <p>The first.</p>
      </description>
    </release>'
[ "$(cat "$work/out.xml")" = "$expected" ] || { cat "$work/out.xml"; fail "the release entries are not as written"; }

! releases "$work/NEWS.md" 1.9.0 > "$work/err" 2>&1 || fail "an older newest release was taken"
said "the newest release is 1.10.0, the build is 1.9.0" || fail "no word on the version: $(cat "$work/err")"

printf '## 2.0.0 (2027-03-01)\n\n## 1.0.0 (2027-01-01)\n\nText.\n' > "$work/empty.md"
! releases "$work/empty.md" 2.0.0 > "$work/err" 2>&1 || fail "a release with no text was taken"
said "release 2.0.0 has no text" || fail "no word on the empty release: $(cat "$work/err")"

printf '## 1.0.0 (2027-01-01)\n\nText.\n\n### Details\n\nMore.\n' > "$work/heading.md"
! releases "$work/heading.md" 1.0.0 > "$work/err" 2>&1 || fail "a stray heading was taken"

echo "ok: news"
