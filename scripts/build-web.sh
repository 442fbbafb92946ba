#!/usr/bin/env bash
# Builds the game as one self-contained web page: build-web/pipelink.html.
# Uses Debian's emscripten through emcmake on the same CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
# emcc runs its JavaScript tools with node, and finds their modules
# (acorn and friends) only where Debian put them.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web --parallel "$(nproc)"
echo "build-web/pipelink.html ($(stat -c %s build-web/pipelink.html) bytes)"
