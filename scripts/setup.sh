#!/usr/bin/env bash
# Installs what building, playing and testing Pipelink need, when it is missing.
# Debian 12; runs apt-get as root or through sudo.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev nlohmann-json3-dev
          libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-apps imagemagick
          libx11-dev libxtst-dev
          dpkg-dev lintian desktop-file-utils appstream man-db)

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
