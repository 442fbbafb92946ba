#!/usr/bin/env bash
# The Windows program as a player meets it, under Wine in an X server of its
# own: --version and a bad option answer on the console, --help and
# --version that cannot be written exit 1; with --seed the
# title's word shows, two keys later the level's key legend is the headless
# machine's to the pixel (scaled by two, whole pixels; in full screen by two
# and a half, in sharp blocks), a left click on a cell of another link shows
# what the arrows and F show there, with sound on a turn clicks for 4 ms to
# the sample, and Esc then a key end it with exit code 0; started again, the
# mouse alone ends it (the strip's End behind its handle, twice, then a
# click), the records panel over the picture's edge meanwhile, put away and
# back by F9, and --records counts the two games kept; a game played with --record is one the headless machine verifies,
# and --watch plays it to its end with exit code 0.
#   wine_test.sh PIPELINK_EXE PIPELINK_REPLAY
set -euo pipefail
exe=$(realpath "$1")
replay=$(realpath "$2")
root=$(cd "$(dirname "$0")/../../../.." && pwd)
cells=$root/src/backends/win32/tests/cells.js
. "$root/scripts/xvfb.sh"
version=$(sed -n 's/^project(Pipelink VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
seed=7

work=$(mktemp -d)
pids=()
game=
cleanup() {
  [ -z "$game" ] || kill "$game" 2>/dev/null || true
  # Only what runs in this test's own Wine prefix.
  wineserver -k 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "wine test: $*" >&2
  if [ -f "$work/window.xwd" ]; then
    keep=$(dirname "$exe")/wine_failure.xwd
    cp "$work/window.xwd" "$keep" && echo "the window's last picture: $keep" >&2
  fi
  for f in out err; do [ ! -s "$work/game.$f" ] || sed "s/^/game std$f: /" "$work/game.$f" >&2; done
  exit 1
}
step() { echo "== $*"; }

# The started game's window, in $win, within a minute.
window_of_game() {
  win=
  for _ in $(seq 600); do
    win=$(xdotool search --name '^Pipelink$' 2>/dev/null | head -n 1) && [ -n "$win" ] && break
    kill -0 "$game" 2>/dev/null || fail "the $1 ended before its window came"
    sleep 0.1
  done
  [ -n "$win" ] || fail "no window named Pipelink for the $1"
}

# The game has gone, or goes now, with exit code 0.
ended_well() {
  local code
  set +e
  wait "$game"
  code=$?
  set -e
  game=
  [ "$code" = 0 ] || fail "the $1 ended with exit code $code"
}

# Keys pressed while a screen is still being drawn (the level's reveal, the
# closing screen) are dropped, so Esc is pressed until the game is gone: the
# first that lands ends the level, the next ends the closing screen.
escape_until_gone() {
  for _ in $(seq 30); do
    kill -0 "$game" 2>/dev/null || break
    key Escape
    sleep 2
  done
  kill -0 "$game" 2>/dev/null && fail "Esc did not end the $1"
  ended_well "$1"
}

export WINEPREFIX=$work/prefix WINEDEBUG=-all
# No offer to install .NET or a web browser into the new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
# Wine's desktop takes the display it is started with, so the X server comes
# first, before the prefix is made.
# 1600x1200: the largest whole scale that fits is 2.
start_xvfb 1600x1200x24 "$work" || fail "no Xvfb started"

step "--version and a bad option (the first start makes the Wine prefix)"
out=$(timeout 300 wine "$exe" --version 2>"$work/prefix.log") || fail "--version exits $?"
[ "$(head -n 1 <<<"$out" | tr -d '\r')" = "pipelink $version" ] || fail "--version says: $out"
set +e
err=$(timeout 60 wine "$exe" --scale 0 2>&1 >/dev/null)
code=$?
set -e
[ "$code" = 2 ] || fail "--scale 0 exits $code"
grep -q '^pipelink: invalid --scale "0"' <<<"$err" || fail "--scale 0 says: $err"

step "--help and --version with nowhere to write them: exit 1, nothing more said"
for asked in --help --version; do
  set +e
  err=$(timeout 60 wine "$exe" "$asked" 2>&1 >/dev/full)
  code=$?
  set -e
  [ "$code" = 1 ] || fail "$asked >/dev/full exits $code"
  [ -z "$(tr -d '\r' <<<"$err")" ] || fail "$asked >/dev/full says: $err"
done

step "the pictures the headless machine shows for seed $seed"
# With no key the title's last loop goes on for ever; a key at 11 s ends it,
# the notice's letter is written by 29 s and waits for the next key, and the
# level is past its reveal by 48 s.
"$replay" --seed "$seed" --until 30000 --shot 30000:"$work/title.png"
printf '11000 space\n30000 space\n' >"$work/keys"
"$replay" --seed "$seed" --keys "$work/keys" --until 50000 --shot 29000:"$work/notice.png" \
  --shot 48000:"$work/level.png"
# The word: board columns 2..7 and 9..14 of rows 2..5 (column 8 holds the
# corner that keeps turning), and the legend below the play area.
word_left=222x148+78+76
word_right=222x148+337+76
legend=640x34+0+446
for part in word_left word_right; do
  convert "$work/title.png" -crop "${!part}" +repage "$work/want-$part.png"
done
convert "$work/level.png" -crop "$legend" +repage "$work/want-legend.png"

step "the game in the virtual X display"

# Wine plays its sound through ALSA: here into a file, as it comes.
cat >"$work/asound.conf" <<EOF
pcm.!default {
  type file
  slave.pcm "silent"
  file "$work/audio.raw"
  format "raw"
}
pcm.silent {
  type null
}
EOF
ALSA_CONFIG_PATH=$work/asound.conf wine "$exe" --seed "$seed" >"$work/game.out" 2>"$work/game.err" &
game=$!
window_of_game "game"

look() { xwd -silent -id "$win" >"$work/window.xwd" 2>/dev/null; }
# The window's picture of a 640x480 crop, with each 2x2 square of the window
# a screen pixel: a crop of the doubled screen, shrunk by taking one pixel of
# four and grown back, is itself.
differs() {
  local geometry=$1 want=$2
  local w=${geometry%%x*} rest=${geometry#*x}
  local h=${rest%%+*} x=${rest#*+}
  local y=${x#*+}
  x=${x%%+*}
  convert "xwd:$work/window.xwd" -crop "$((2 * w))x$((2 * h))+$((ox + 2 * x))+$((oy + 2 * y))" +repage \
    "$work/got.png" 2>/dev/null || {
    echo unreadable
    return
  }
  convert "$want" -sample 200% "$work/want2.png"
  compare -metric AE "$work/got.png" "$work/want2.png" null: 2>&1 || true
}
# Where the picture starts in the window.
ox=0
oy=0
# Waits until every named part of the window matches its picture.
wait_for() {
  local what=$1 tries=$2
  shift 2
  local d=
  for _ in $(seq "$tries"); do
    kill -0 "$game" 2>/dev/null || fail "the game ended while waiting for $what"
    if look; then
      local all=0
      for part in "$@"; do
        d=$(differs "${!part}" "$work/want-$part.png")
        [ "$d" = 0 ] || all=1
      done
      [ $all = 0 ] && return 0
    fi
    sleep 0.5
  done
  fail "$what never showed ($d pixels differ)"
}
key() {
  xdotool windowfocus --sync "$win" >/dev/null 2>&1 || true
  xdotool key --delay 0 "$1"
}

geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/ *Geometry: //p')
[ "$geometry" = 1280x960 ] || fail "the window is $geometry, not 640x480 scaled by 2"
xprop -id "$win" _NET_WM_ICON | grep -q 'Icon (' || fail "the window has no icon"
wait_for "the title's word" 240 word_left word_right
echo "the title's word shows"

key space
# The letter, written and still: the notice as the headless machine has it.
convert "$work/notice.png" "$work/want-notice.png"
notice=640x480+0+0
wait_for "the notice's letter" 240 notice
key space
wait_for "the level's key legend" 240 legend
echo "the level's key legend is the headless machine's"

step "Alt+Enter: full screen, as large as the screen, and back"
window_is() {
  for _ in $(seq 40); do
    [ "$(xdotool getwindowgeometry "$win" | sed -n 's/ *Geometry: //p')" = "$1" ] && return 0
    sleep 0.25
  done
  fail "the window never became $1"
}
key alt+Return
window_is 1600x1200
# 1600x1200 is the picture at two and a half, each screen pixel a block of
# two or three window pixels: read back one pixel of each block (the one
# under its screen pixel's middle) it is the headless machine's, and the
# window's rows of the legend hold no colour the legend has not, no blend.
full=
for _ in $(seq 40); do
  if look && convert "xwd:$work/window.xwd" -sample 640x480 -crop "$legend" +repage "$work/got.png" 2>/dev/null; then
    full=$(compare -metric AE "$work/got.png" "$work/want-legend.png" null: 2>&1 || true)
    [ "$full" = 0 ] && break
  fi
  sleep 0.5
done
[ "$full" = 0 ] || fail "the legend in full screen is not the headless machine's ($full pixels differ)"
colours() { convert "$1" -unique-colors -format '%w' info:; }
convert "xwd:$work/window.xwd" -crop 1600x85+0+1115 +repage "$work/full-legend.png"
[ "$(colours "$work/full-legend.png")" = "$(colours "$work/want-legend.png")" ] ||
  fail "the legend in full screen is blurred: $(colours "$work/full-legend.png") colours"
sleep 0.5
key alt+Return
window_is 1280x960
wait_for "the legend back in the window" 40 legend
echo "full screen and back"

# Keys and clicks while the board is revealed are dropped: wait until the
# play area holds still (only the time bar above it moves).
before=
for _ in $(seq 60); do
  if look && convert "xwd:$work/window.xwd" -crop 1244x834+18+54 +repage "$work/area.png" 2>/dev/null; then
    now=$(md5sum <"$work/area.png")
    [ "$now" = "$before" ] && break
    before=$now
  fi
  sleep 1
done

step "a left click on a cell of another link does what the arrows and F do"
# The level as the headless machine has it once its reveal is over: the
# cursor, a cell of another link, and the keys that take the cursor there.
"$replay" --seed "$seed" --keys "$work/keys" --until 48000 --dump 48000:"$work/start.json"
read -r cx cy moves < <(node "$cells" target "$work/start.json")
# Those keys and F on the headless machine, and its pictures after them for
# two minutes: the pipes narrow as the clock runs, so the window's cells,
# turned at another moment, are those of one of these.
{
  cat "$work/keys"
  t=48000
  for k in $moves; do
    echo "$t $k"
    t=$((t + 50))
  done
} >"$work/command"
shots=()
for t in $(seq 50000 1000 170000); do shots+=(--shot "$t:$work/after-$t.png"); done
"$replay" --seed "$seed" --keys "$work/command" --until 170000 "${shots[@]}"
for f in "$work"/after-*.png; do convert "$f" "rgb:${f%.png}.rgb"; done
look
# The window at 640x480: one pixel of each 2x2 block.
convert "xwd:$work/window.xwd" -sample 640x480 "rgb:$work/before.rgb"
xdotool mousemove --window "$win" $((2 * cx + 1)) $((2 * cy + 1)) click 1
clicked=
for _ in $(seq 20); do
  sleep 0.5
  look || continue
  convert "xwd:$work/window.xwd" -sample 640x480 "rgb:$work/got.rgb" 2>/dev/null || continue
  clicked=$(node "$cells" compare "$work/start.json" "$cx" "$cy" "$work/before.rgb" "$work/got.rgb" \
    "$work"/after-*.rgb)
  [ "${clicked%% *}" = same ] && break
done
[ "${clicked%% *}" = same ] || fail "after a click at $cx,$cy the two links' cells are not the keys' ($clicked)"
echo "the click at $cx,$cy turned the link as $moves do"

step "with sound on, F turns the link and clicks"
key F8
sleep 0.5
key f
# Runs of 16-bit samples that are not silence: the click is one, 4 ms of a
# 400 Hz square wave at 44.1 kHz, 176 samples (177 when its start falls
# between two).
click=
for _ in $(seq 20); do
  sleep 0.5
  click=$(od -An -v -td2 -w2 "$work/audio.raw" 2>/dev/null | awk '
    { if ($1 != 0) { n++ } else if (n) { print n; n = 0 } }
    END { if (n) print n }' | head -n 1)
  [ -n "$click" ] && break
done
[ -n "$click" ] || fail "no sound came from F with sound on"
[ "$click" -ge 176 ] && [ "$click" -le 177 ] || fail "the click is $click samples, not 176"
echo "the click is $click samples"

step "Esc, then a key"
escape_until_gone game
[ -z "$(xdotool search --name '^Pipelink$' 2>/dev/null)" ] || fail "a window is left"
[ ! -s "$work/game.out" ] || fail "the game wrote on stdout: $(cat "$work/game.out")"

step "by the mouse alone: the strip's End, twice, then a click ends the game"
wine "$exe" --seed "$seed" --skip-intro >"$work/game.out" 2>"$work/game.err" &
game=$!
window_of_game "game"
wait_for "the level's key legend" 240 legend
# The legend shows while the board is still being drawn; until it is whole
# (about 4 s of game time) the game lets keys, End too, go by unread.
sleep 5
# A 1280x960 window has no room beside the picture: the strip is behind the
# handle in its top right corner, which shows when the mouse moves. Where
# CommandStrip lays them out in 1280x960: the handle at 1252,4 (24 square),
# End at 1126,698 (150x44).
click_at() { xdotool mousemove --window "$win" "$1" "$2" click 1; }
xdotool mousemove --window "$win" 600 400
sleep 0.5
xdotool mousemove --window "$win" 640 480
sleep 0.5
look
convert "xwd:$work/window.xwd" -crop 24x24+1252+4 +repage "$work/handle.png"
[ "$(convert "$work/handle.png" -unique-colors -format '%w' info:)" -ge 2 ] || fail "no handle after the mouse moved"
click_at 1264 16
sleep 0.5
look
convert "xwd:$work/window.xwd" -crop 150x44+1126+698 +repage "$work/end.png"
[ "$(convert "$work/end.png" -unique-colors -format '%w' info:)" -ge 3 ] || fail "no End button in the opened strip"
click_at 1201 720
sleep 0.5
kill -0 "$game" 2>/dev/null || fail "one click on End ended the game"
click_at 1201 720
# The game is over: the records panel lies over the picture's right edge,
# where the strip opened (at 1126,34, 150 wide), its top edge and its title in
# the strip's grey and white, which the game's 6-bit colours never are; F9
# puts it away and brings it back, and the closing screen stays meanwhile.
panel_top=150x26+1126+34
panel_shows() {
  look && [ "$(convert "xwd:$work/window.xwd" -crop "$panel_top" +repage -unique-colors txt:- |
    grep -c -i -e '#666666' -e '#EEEEEE')" = 2 ]
}
panel_is() {
  for _ in $(seq 40); do
    if panel_shows; then [ "$1" = shown ] && return 0; else [ "$1" = away ] && return 0; fi
    sleep 0.25
  done
  return 1
}
panel_is shown || fail "no records panel after the game"
key F9
panel_is away || fail "F9 did not put the records panel away"
key F9
panel_is shown || fail "F9 did not bring the records panel back"
kill -0 "$game" 2>/dev/null || fail "F9 ended the closing screen"
# The closing screen takes a click for a key once it is drawn.
for _ in $(seq 30); do
  sleep 2
  kill -0 "$game" 2>/dev/null || break
  click_at 640 480
done
kill -0 "$game" 2>/dev/null && fail "the mouse did not end the game"
ended_well "game by the mouse"
# Both games so far are kept in the user's local application data.
kept=$(timeout 60 wine "$exe" --records | tr -d '\r') || fail "--records exits $?"
grep -q '^2 games:$' <<<"$kept" || fail "--records says: $kept"
step "--record: the headless machine plays the recording to where it ends; --watch plays it too"
# Keys the level's reveal drops are recorded as dropped: any keys will do, as
# long as some land once the board holds still.
recording=$work/game.pipelink
wine "$exe" --seed 9 --skip-intro --record "$recording" >"$work/game.out" 2>"$work/game.err" &
game=$!
window_of_game "recorded game"
sleep 6
for k in Right Right Down f d Left s; do
  key "$k"
  sleep 0.3
done
escape_until_gone "recorded game"
[ -s "$recording" ] || fail "--record left no recording"
verified=$("$replay" --watch "$recording") || fail "the headless machine does not verify the recording: $verified"
grep -q '^verified: seed 9, ' <<<"$verified" || fail "the headless machine says of the recording: $verified"
echo "$verified"
set +e
timeout 300 wine "$exe" --watch "$recording" >"$work/game.out" 2>"$work/game.err"
code=$?
set -e
[ "$code" = 0 ] || fail "--watch of the recording ended with exit code $code"
[ -z "$(xdotool search --name '^Pipelink$' 2>/dev/null)" ] || fail "a window is left after --watch"

echo "wine test: the Windows program plays, and ends with exit code 0, by the keys and by the mouse"
