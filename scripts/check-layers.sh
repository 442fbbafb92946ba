#!/usr/bin/env bash
# Fails when a file of src/ or tools/ includes a folder above its own. The
# layers, lowest first; the machine's backends sit beside each other, above the
# machine itself and below the game.
set -euo pipefail
cd "$(dirname "$0")/.."

layer_of() {
  case "$1" in
    platform/sdl/* | platform/headless/* | platform/web/*) echo 1 ;;
    platform/*) echo 0 ;;
    board/*) echo 2 ;;
    game/*) echo 3 ;;
    display/*) echo 4 ;;
    rules/*) echo 5 ;;
    screens/*) echo 6 ;;
    play/*) echo 7 ;;
    flow/*) echo 8 ;;
    tools/*) echo 9 ;;
    *) echo "" ;;
  esac
}
# The part of a path that names its unit: a backend's folder, or the top folder.
unit_of() {
  case "$1" in
    platform/sdl/* | platform/headless/* | platform/web/*) echo "${1%/*}" ;;
    *) echo "${1%%/*}" ;;
  esac
}

status=0
while IFS= read -r file; do
  rel=${file#src/}
  own_layer=$(layer_of "$rel")
  own_unit=$(unit_of "$rel")
  [ -n "$own_layer" ] || continue
  while IFS=: read -r line target; do
    [ -n "$target" ] || continue
    [ "$target" = "${target#*/}" ] && continue  # a file beside it
    their_layer=$(layer_of "$target")
    [ -n "$their_layer" ] || continue
    their_unit=$(unit_of "$target")
    [ "$their_unit" = "$own_unit" ] && continue
    if [ "$their_layer" -gt "$own_layer" ]; then
      echo "$file:$line: includes \"$target\", a layer above $own_unit" >&2
      status=1
    elif [ "$their_layer" -eq "$own_layer" ]; then
      echo "$file:$line: includes \"$target\", beside $own_unit: backends do not include each other" >&2
      status=1
    fi
  done < <(grep -n '^#include "' "$file" | sed -E 's/^([0-9]+):#include "([^"]*)".*/\1:\2/')
done < <(find src tools \( -name '*.h' -o -name '*.cpp' \) | sort)
[ $status -eq 0 ] && echo "layers: every include points down"
exit $status
