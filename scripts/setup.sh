#!/usr/bin/env bash
# Installs what building, playing and testing Pipelink need, when it is missing:
#   scripts/setup.sh play   the game, the replay tool, the tests and benchmarks
#   scripts/setup.sh        all that, and what the package's and the web page's
#                           checks need
# Debian 12; runs apt-get as root or through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

# The game: a compiler, CMake and SDL2. The replay tool: libpng and
# nlohmann-json. The tests: GoogleTest, clang-format for the format check, and
# for the window tests Xvfb, xdotool, xwd (x11-apps) and Xlib (libx11-dev,
# libxtst-dev, also for the timing program). The benchmarks: Google Benchmark.
packages=(g++ cmake ninja-build pkg-config libsdl2-dev
          libpng-dev nlohmann-json3-dev
          libgtest-dev clang-format xvfb xdotool x11-apps libx11-dev libxtst-dev
          libbenchmark-dev)
if [ "${1:-all}" != play ]; then
  # The package and its checks: dpkg-dev, lintian, the desktop and AppStream
  # validators, man, and ImageMagick to compare the installed game's window.
  packages+=(dpkg-dev lintian desktop-file-utils appstream man-db imagemagick)
  # The web page: its compiler, and the browser its tests play it in; node
  # and npm for those tests (a node from elsewhere may already be here).
  packages+=(emscripten chromium)
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    as_root=()
  elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    echo "These packages are missing and there is no sudo to install them: ${missing[*]}" >&2
    exit 1
  fi
  "${as_root[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The pinned node packages the page's tests drive the browser with.
if [ "${1:-all}" != play ] && ! cmp -s package-lock.json node_modules/.pipelink-lock.json 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.pipelink-lock.json
fi
