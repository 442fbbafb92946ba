#!/usr/bin/env bash
# scripts/check-layers.sh on scratch copies of the tree: the tree as it is
# passes; includes that point down pass in every form; each include that points
# up or from one backend to another is named by its file and line, whether it
# is quoted, "../"-relative or in angle brackets, and whichever backend it
# comes from or goes to. The machine's folder includes nothing of the game.
#   check_layers_test.sh SOURCE_DIR
set -euo pipefail
source_dir=${1:?usage: check_layers_test.sh SOURCE_DIR}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A copy of what the script reads, in $scratch/NAME.
copy() {
  mkdir -p "$scratch/$1/scripts"
  cp -RL "$source_dir/src" "$source_dir/tools" "$scratch/$1/"
  cp "$source_dir/scripts/check-layers.sh" "$scratch/$1/scripts/"
}
# plant NAME FILE TEXT: adds the line to the end of the file, making the file
# (and its folder) when there is none; prints the line's number.
plant() {
  local file="$scratch/$1/$2"
  mkdir -p "$(dirname "$file")"
  printf '%s\n' "$3" >>"$file"
  wc -l <"$file" | tr -d ' '
}
# check NAME: runs the copy's script; its status in $status.
check() {
  status=0
  bash "$scratch/$1/scripts/check-layers.sh" >"$scratch/$1.out" 2>"$scratch/$1.err" || status=$?
}

copy clean
check clean
[ "$status" -eq 0 ] || fail "the tree as it is: status $status: $(cat "$scratch/clean.err")"
grep -q 'every include points down' "$scratch/clean.out" || fail "the tree as it is: no word of success"

# Each line is FILE|INCLUDE.
downward=(
  'src/display/painter.cpp|#include <board/board.h>'
  'src/display/painter.cpp|#include "../board/board.h"'
  'src/display/painter.cpp|#include "board/../game/game.h"'
  'src/board/board.cpp|#include <vector>'
  'src/board/board.cpp|#include <SDL2/SDL.h>'
  'src/backends/sdl/keymap.cpp|#include "../../platform/platform.h"'
  'src/backends/sdl/keymap.cpp|#include "keymap.h"'
  'src/backends/sdl/keymap.cpp|#include <platform/pc_keys.h>'
  'src/backends/win32/win32_platform.h|#include "platform/platform.h"'
  'src/backends/win32/win32_platform.cpp|#include "win32_platform.h"'
  'src/backends/win32/win32_platform.cpp|#include "../../platform/graphics.h"'
  'src/backends/sdl/speaker.cpp|#include "../../board/board.h"'
  'src/backends/win32/win32_platform.h|#include <flow/flow.h>'
  'src/backends/win32/main.cpp|#include "flow/flow.h"'
  'src/backends/win32/main.cpp|#include "win32_platform.h"'
  'src/backends/sdl/main.cpp|#include <screens/title.h>'
  'src/backends/sdl/tests/speaker_test.cpp|#include "../speaker.h"'
  'src/backends/sdl/tests/speaker_test.cpp|#include "../../../flow/flow.h"'
  'src/backends/sdl/tests/speaker_test.cpp|#include "support/test_support.h"'
  'tools/replay/replay.cpp|#include "backends/headless/headless_platform.h"'
  'tools/replay/replay.cpp|#include <flow/flow.h>'
)
copy down
for entry in "${downward[@]}"; do
  plant down "${entry%%|*}" "${entry#*|}" >/dev/null
done
check down
[ "$status" -eq 0 ] || fail "includes that point down: status $status"
[ ! -s "$scratch/down.err" ] || fail "includes that point down were named: $(cat "$scratch/down.err")"

# Each line is FILE|INCLUDE|what the script must say of it.
wrong=(
  'src/board/board.cpp|#include "../display/renderer.h"|a layer above board'
  'src/board/path.cpp|#include <display/renderer.h>|a layer above board'
  'src/board/finishing.cpp|#include "display/renderer.h"|a layer above board'
  'src/board/generator.cpp|  #  include   <game/game.h>  // spaced|a layer above board'
  'src/game/game.cpp|#include "../../tools/replay/replay.h"|a layer above game'
  'src/platform/rng.cpp|#include "../backends/headless/headless_platform.h"|a layer above platform'
  'src/platform/real_time_machine.cpp|#include "flow/flow.h"|a layer above platform'
  'src/platform/picture.cpp|#include <board/board.h>|a layer above platform'
  'src/platform/gestures.h|#include "../play/play_loop.h"|a layer above platform'
  'src/flow/flow.cpp|#include "backends/sdl/sdl_platform.h"|a layer above flow'
  'src/backends/sdl/main.cpp|#include "../../../tools/replay/replay.h"|a layer above backends/sdl'
  'src/backends/sdl/keymap.cpp|#include "../web/web_keys.h"|beside backends/sdl'
  'src/backends/web/web_keys.cpp|#include <backends/sdl/keymap.h>|beside backends/web'
  'src/backends/win32/win32_platform.cpp|#include "../headless/headless_platform.h"|beside backends/win32'
  'src/backends/headless/headless_platform.cpp|#include "backends/win32/win32_platform.h"|beside backends/headless'
  'src/backends/sdl/tests/keymap_test.cpp|#include "backends/web/web_keys.h"|beside backends/sdl'
)
copy up
planted=()
for entry in "${wrong[@]}"; do
  file=${entry%%|*}
  rest=${entry#*|}
  line=$(plant up "$file" "${rest%|*}")
  planted+=("$file:$line: |${rest##*|}")
done
check up
[ "$status" -ne 0 ] || fail "includes that point up or sideways: status 0"
for p in "${planted[@]}"; do
  where=${p%%|*}
  said=$(grep -F "$where" "$scratch/up.err" || true)
  if [ -z "$said" ]; then
    fail "not named: $where"
  elif [[ $said != *"${p#*|}"* ]]; then
    fail "$where: said \"$said\", not \"${p#*|}\""
  fi
done
named=$(wc -l <"$scratch/up.err" | tr -d ' ')
[ "$named" -eq ${#planted[@]} ] || fail "named $named lines for ${#planted[@]} planted: $(cat "$scratch/up.err")"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "check-layers: the clean tree passes; ${#downward[@]} downward includes pass; ${#planted[@]} wrong ones named"
