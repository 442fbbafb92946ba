#!/usr/bin/env bash
# Fails when a file of src/ or tools/ includes a folder above its own, or when
# one backend includes another; names the file and line. The layers, lowest
# first: the machine (src/platform), the game's folders, the backends (every
# folder under src/backends, each beside the others, with its program and its
# tests), then tools/.
#
# An include is followed the way the compiler finds it: a quoted name beside
# the including file first, else (and an angle-bracket name always) under
# src/; "../" is resolved. Names that lead nowhere in src/ or tools/ (the
# standard library, SDL, ...) are not the layers' business.
set -euo pipefail
cd "$(dirname "$0")/.."

# Sets path to $1 with "." and "dir/.." taken out.
normalize() {
  local part
  local -a parts out=()
  IFS=/ read -ra parts <<<"$1"
  for part in "${parts[@]}"; do
    case $part in
      '' | .) ;;
      ..)
        if [ ${#out[@]} -gt 0 ] && [ "${out[-1]}" != .. ]; then
          unset 'out[-1]'
        else
          out+=(..)
        fi
        ;;
      *) out+=("$part") ;;
    esac
  done
  path=
  for part in "${out[@]}"; do path+=${path:+/}$part; done
}

# Sets layer and unit for a path of the tree; layer is empty outside the layers.
classify() {
  local p=$1 rest backend
  layer=
  unit=
  case $p in
    tools/*)
      layer=10
      unit=tools
      return
      ;;
    src/*) p=${p#src/} ;;
    *) return ;;
  esac
  case $p in
    backends/*/*)
      rest=${p#backends/}
      backend=${rest%%/*}
      layer=9
      unit=backends/$backend
      ;;
    platform/*) layer=0 unit=platform ;;
    board/*) layer=2 unit=board ;;
    game/*) layer=3 unit=game ;;
    display/*) layer=4 unit=display ;;
    rules/*) layer=5 unit=rules ;;
    screens/*) layer=6 unit=screens ;;
    play/*) layer=7 unit=play ;;
    flow/*) layer=8 unit=flow ;;
  esac
}

status=0
include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]*)[>"]'
while IFS= read -r file; do
  classify "$file"
  [ -n "$layer" ] || continue
  own_layer=$layer
  own_unit=$unit
  dir=${file%/*}
  while IFS=: read -r line text; do
    [[ $text =~ $include_line ]] || continue
    quote=${BASH_REMATCH[1]}
    name=${BASH_REMATCH[2]}
    if [ "$quote" = '"' ] && { [ -e "$dir/$name" ] || [[ $name == ./* || $name == ../* ]]; }; then
      normalize "$dir/$name"
    else
      normalize "src/$name"
    fi
    classify "$path"
    [ -n "$layer" ] || continue
    [ "$unit" = "$own_unit" ] && continue
    [ "$quote" = '"' ] && shown="\"$name\"" || shown="<$name>"
    if [ "$layer" -gt "$own_layer" ]; then
      echo "$file:$line: includes $shown ($path), a layer above $own_unit" >&2
      status=1
    elif [ "$layer" -eq "$own_layer" ]; then
      [ "$layer" -eq 9 ] && why="backends do not include each other" || why="neither includes the other"
      echo "$file:$line: includes $shown ($path), beside $own_unit: $why" >&2
      status=1
    fi
  done < <(grep -nE "$include_line" "$file" || true)
done < <(find src tools -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) | sort)
[ $status -eq 0 ] && echo "layers: every include points down"
exit $status
