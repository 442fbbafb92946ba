#!/usr/bin/env bash
# Installs what building, playing and testing Pipelink need, when it is missing.
# Debian 12; runs apt-get as root or through sudo.
set -euo pipefail

# The game: a compiler, CMake and SDL2. The replay tool: libpng and
# nlohmann-json. The tests: GoogleTest, clang-format for the format check, and
# for the window tests Xvfb, xdotool, xwd (x11-apps) and Xlib (libx11-dev,
# libxtst-dev, also for the timing program). The benchmarks: Google Benchmark.
# The package and its checks: dpkg-dev, lintian, the desktop and AppStream
# validators, man, and ImageMagick to compare the installed game's window.
packages=(g++ cmake ninja-build pkg-config libsdl2-dev
          libpng-dev nlohmann-json3-dev
          libgtest-dev clang-format xvfb xdotool x11-apps libx11-dev libxtst-dev
          libbenchmark-dev
          dpkg-dev lintian desktop-file-utils appstream man-db imagemagick)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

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
