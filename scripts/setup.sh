#!/usr/bin/env bash
# Installs what building, playing and testing Pipelink need, when it is missing.
# Debian 12; runs apt-get as root or through sudo.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev nlohmann-json3-dev
          libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-apps imagemagick
          libx11-dev libxtst-dev
          # The web page: its compiler, and the browser its tests play it in.
          emscripten chromium)
# node and npm for the page's tests; a node from elsewhere may already be here.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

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
cd "$(dirname "$0")/.."
if ! cmp -s package-lock.json node_modules/.pipelink-lock.json 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.pipelink-lock.json
fi
