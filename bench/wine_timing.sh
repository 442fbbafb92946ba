#!/usr/bin/env bash
# The Windows program under Wine, measured from outside, in an X server and a
# Wine prefix of its own:
#   bench/wine_timing.sh [PIPELINK_EXE [PIPELINK_REPLAY]]
# (build-windows/pipelink.exe and build/pipelink-replay unless given). It plays
# --seed 1 from its title: Space ends the title's last loop at 12 s after the
# window came and the letter at 32 s; the level is left alone from 45 s for
# 20 s, and its wake-ups are the voluntary context switches of the
# program's threads (/proc/PID/task/*/status, as build/sdl_timing counts the
# window's), beside the machine's own sleeps and frames from its wait log
# (PIPELINK_WAIT_LOG); then a hint every 400 ms for 20 s solves the level,
# and the title's and the letter's dissolves, the letter's drawing, the
# first level's reveal, the solved board and animation, the dissolve and the
# second level's reveal are timed from the same log (bench/wait_log.js).
# Then, started again with --skip-intro, the level answers 120 arrow keys,
# each timed from outside (build/key_answer, beside PIPELINK_REPLAY).
# KEEP_LOG=FILE keeps the log there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:-$root/build-windows/pipelink.exe}")
replay=$(realpath "${2:-$root/build/pipelink-replay}")
answer=$(dirname "$replay")/key_answer
. "$root/scripts/xvfb.sh"

work=$(mktemp -d)
pids=()
game=
cleanup() {
  [ -z "$game" ] || kill "$game" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -z "${KEEP_LOG:-}" ] || cp "$work/waits.log" "$KEEP_LOG" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
start_xvfb 1600x1200x24 "$work" || {
  echo "wine timing: no Xvfb started" >&2
  exit 1
}
timeout 300 wine "$exe" --version >/dev/null 2>&1 # makes the prefix

# The two boards, as the headless machine has them (WxH:AREA): the first
# level's at 3 s, and the second's once hints have solved the first.
board_of() {
  node -e '
    const b = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).board;
    console.log(`${b.Width}x${b.Height}:${b.Area}`);' "$1"
}
for t in $(seq 3000 400 40000); do echo "$t a"; done >"$work/hints"
"$replay" --seed 1 --skip-intro --until 3000 --dump "3000:$work/first.json" >/dev/null
"$replay" --seed 1 --skip-intro --keys "$work/hints" --until 60000 --dump "60000:$work/second.json" >/dev/null
boards=("$(board_of "$work/first.json")" "$(board_of "$work/second.json")")

# What a process's threads have done: voluntary and involuntary switches, CPU ticks;
# each thread's voluntary switches go to the file $2.
load() {
  local v=0 n=0 c=0 t s
  for t in /proc/"$1"/task/*; do
    s=$(awk '/^voluntary_ctxt_switches/{print $2}' "$t/status")
    echo "${t##*/} $s" >>"$2"
    v=$((v + s))
    n=$((n + $(awk '/^nonvoluntary_ctxt_switches/{print $2}' "$t/status")))
    c=$((c + $(sed 's/.*) //' "$t/stat" | awk '{print $12 + $13}')))
  done
  echo "$v $n $c"
}

# The game's window, once it comes, in win.
await_window() {
  win=
  for _ in $(seq 600); do
    win=$(xdotool search --name '^Pipelink$' 2>/dev/null | head -n 1) && [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || {
    echo "wine timing: no window named Pipelink" >&2
    exit 1
  }
}

PIPELINK_WAIT_LOG=$work/waits.log wine "$exe" --seed 1 >"$work/game.out" 2>&1 &
game=$!
await_window
came=$(date +%s.%N)
key() {
  xdotool windowfocus --sync "$win" >/dev/null 2>&1 || true
  xdotool key --delay 0 "$1"
}
at() { sleep "$(awk -v c="$came" -v t="$1" -v now="$(date +%s.%N)" 'BEGIN { d = c + t - now; print (d > 0 ? d : 0) }')"; }
at 12
key space
at 32
key space
at 45
read -r v0 n0 c0 < <(load "$game" "$work/threads0")
from=$(date +%s.%N)
sleep 20
read -r v1 n1 c1 < <(load "$game" "$work/threads1")
to=$(date +%s.%N)
for _ in $(seq 50); do
  key a
  sleep 0.4
done
sleep 15
for _ in $(seq 30); do
  kill -0 "$game" 2>/dev/null || break
  key Escape
  sleep 2
done
wait "$game" || true
game=

awk -v v="$((v1 - v0))" -v n="$((n1 - n0))" -v c="$((c1 - c0))" -v a="$from" -v b="$to" -v hz="$(getconf CLK_TCK)" \
  'BEGIN { s = b - a; printf "pipelink.exe in the level left alone, %.1f s: %.2f wake-ups a second, %.2f preemptions a second, %.2f%% of one core\n", s, v / s, n / s, 100 * c / hz / s }'
# The threads that woke, most first (the game's, then its window's).
echo "  by thread, a second: $(awk -v a="$from" -v b="$to" 'NR == FNR { was[$1] = $2; next }
  $2 > was[$1] { printf "%.2f\n", ($2 - was[$1]) / (b - a) }' "$work/threads0" "$work/threads1" |
  sort -rn | tr '\n' ' ')"
# The log starts with the game, a little before its window came.

offset=$(awk -v c="$came" -v a="$from" 'BEGIN { print a - c }')
node "$root/bench/wait_log.js" "$work/waits.log" "$offset" "$(awk -v o="$offset" 'BEGIN { print o + 20 }')" \
  "${boards[0]}" "${boards[1]}"

# The keys' answer, in a level reached at once.
wine "$exe" --seed 1 --skip-intro >"$work/game.out" 2>&1 &
game=$!
await_window
sleep 8 # the board revealed
xdotool windowfocus --sync "$win" >/dev/null 2>&1 || true
echo "Keys in a level: $("$answer" "$win" 120 || true)"
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
game=
