#!/usr/bin/env bash
# Builds the game as a web page and lays out build-web/ as a folder for any
# static web host: index.html (the page, which a browser can install and which
# plays again with no network once loaded), pipelink.webmanifest, sw.js (its
# service worker), icons/, and pipelink.html, the same page as one
# self-contained file to open straight from disk.
# Uses Debian's emscripten through emcmake on the same CMakeLists.txt; the
# build itself lives in build-web-cmake/, so build-web/ holds only the site.
set -euo pipefail
cd "$(dirname "$0")/.."
# emcc runs its JavaScript tools with node, and finds their modules
# (acorn and friends) only where Debian put them.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build-web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web-cmake --parallel "$(nproc)"
node scripts/lay-out-web.js build-web-cmake/pipelink.html build-web
echo "build-web/pipelink.html ($(stat -c %s build-web/pipelink.html) bytes)," \
  "build-web/index.html ($(stat -c %s build-web/index.html) bytes)"
