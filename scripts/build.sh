#!/usr/bin/env bash
# Configures and builds one build tree, all of it or one target:
#   scripts/build.sh DIR [--target NAME] [cmake options...]
# A new tree uses Ninja when it is there; a tree already configured keeps the
# generator it was made with.
set -euo pipefail
dir=$1
shift
target=()
if [ "${1:-}" = --target ]; then
  target=(--target "$2")
  shift 2
fi
cd "$(dirname "$0")/.."
generator=()
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
cmake -S . -B "$dir" "${generator[@]}" "$@" >/dev/null
cmake --build "$dir" "${target[@]}" --parallel "$(nproc)"
