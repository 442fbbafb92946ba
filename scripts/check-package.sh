#!/usr/bin/env bash
# Builds the Debian package and checks it as a user's system would meet it:
# lintian has no error or warning; the menu entry and the AppStream metadata
# validate; unpacked into a scratch root, the game answers --version and
# --help, and shows the title in a window under Xvfb; the manual pages render
# without a warning.
#   scripts/check-package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/xvfb.sh

# A scratch folder of this run's own, removed at the end; kept after a failure,
# which names the files in it to look at.
work=$(mktemp -d "${TMPDIR:-/tmp}/pipelink-check-package.XXXXXX")
keep=
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -z "$keep" ]; then rm -rf "$work"; fi
}
trap cleanup EXIT

fail() {
  keep=yes
  echo "check-package: FAIL: $*" >&2
  echo "check-package: what it made is kept in $work" >&2
  exit 1
}
step() { echo "== $*"; }

step "the package builds"
deb=$(scripts/package.sh "$work" | tail -n 1)
[ -f "$deb" ] || fail "no .deb was made"
version=$(dpkg-deb -f "$deb" Version)
echo "$deb (version $version)"

step "lintian: no error, no warning"
# Info tags are shown but pass. As root lintian also says it should not run
# so: that is about this machine, not the package.
status=0
lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || status=$?
grep -v '^running with root privileges is not recommended!$' "$work/lintian.txt" || true
[ "$status" = 0 ] || fail "lintian reports an error or a warning"

root=$work/root
dpkg -x "$deb" "$root"

step "menu entry and AppStream metadata"
desktop-file-validate "$root/usr/share/applications/pipelink.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
for n in 16 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${n}x${n}/apps/pipelink.png
  [ "$(identify -format '%wx%h' "$icon")" = "${n}x${n}" ] || fail "$icon is not ${n}x${n}"
done

game=$root/usr/games/pipelink
replay=$root/usr/games/pipelink-replay

step "one version everywhere"
# The version is kept in CMakeLists.txt; the pages and records that name it too
# must follow when it changes.
for page in "$root"/usr/share/man/man6/*.6.gz; do
  zcat "$page" | grep -q "^\.TH .* \"Pipelink $version\" " || fail "$page does not say Pipelink $version"
done
grep -q "<release version=\"$version\"" "$root"/usr/share/metainfo/*.metainfo.xml ||
  fail "the AppStream metadata has no release $version"
zcat "$root/usr/share/doc/pipelink/changelog.gz" | head -n 1 | grep -q "^pipelink ($version) " ||
  fail "the changelog's last entry is not $version"

step "--version and --help"
out=$("$game" --version) || fail "pipelink --version exits $?"
[ "$(head -n 1 <<<"$out")" = "pipelink $version" ] || fail "pipelink --version says: $(head -n 1 <<<"$out")"
grep -q "Copyright (c) 2026 the Pipelink developers" <<<"$out" || fail "no copyright in --version"
out=$("$game" --help) || fail "pipelink --help exits $?"
grep -q '^Usage: pipelink ' <<<"$out" || fail "pipelink --help prints no usage"
"$replay" --help | grep -q '^Usage: pipelink-replay ' || fail "pipelink-replay --help"
[ "$("$replay" --version | head -n 1)" = "pipelink-replay $version" ] || fail "pipelink-replay --version"

step "the title in a window under Xvfb"
# 800x600: the largest whole scale that fits is 1, so the window shows the
# 640x480 screen pixel for pixel.
start_xvfb 800x600x24 "$work" || fail "no Xvfb started"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
SDL_AUDIODRIVER=dummy "$game" >"$work/game.out" 2>&1 &
pids+=($!)
game_pid=$!
win=
for _ in $(seq 200); do
  win=$(xdotool search --name '^Pipelink$' 2>/dev/null | head -n 1) && [ -n "$win" ] && break
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(cat "$work/game.out")"
  sleep 0.1
done
[ -n "$win" ] || fail "no window named Pipelink"
# The title's letter P (the icon's picture) as the replay tool draws it, late in
# the title; the window must come to show the same.
"$replay" --seed 1 --until 30000 --shot 30000:"$work/expected.png"
convert "$work/expected.png" -crop 160x160+54+70 +repage "$work/expected-p.png"
shown=
diff=
for _ in $(seq 120); do
  if xwd -silent -id "$win" >"$work/window.xwd" 2>/dev/null &&
    convert "xwd:$work/window.xwd" -crop 160x160+54+70 +repage "$work/window-p.png" 2>/dev/null; then
    diff=$(compare -metric AE -fuzz 2% "$work/window-p.png" "$work/expected-p.png" null: 2>&1 || true)
    if [ "$diff" = 0 ]; then
      shown=yes
      break
    fi
  fi
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(cat "$work/game.out")"
  sleep 0.5
done
[ -n "$shown" ] || fail "the window never showed the title's pipes ($work/window.xwd, $diff pixels differ)"
geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/ *Geometry: //p')
echo "window $win, $geometry, shows the title"
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true

step "manual pages render without a warning"
for page in "$root"/usr/share/man/man6/*.6.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
  MANWIDTH=80 man -l "$page" 2>&1 >/dev/null | grep . && fail "$page: man -l warns"
  echo "$(basename "$page") renders"
done
echo "check-package: the package is sound"
