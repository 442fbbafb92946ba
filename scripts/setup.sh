#!/usr/bin/env bash
# Installs what is missing of one set of packages:
#   scripts/setup.sh play   what building and running the game needs
#   scripts/setup.sh [all]  that, and what the replay tool, the tests, the
#                           benchmarks, the package's and the web page's
#                           checks need
#   scripts/setup.sh windows  what cross-building the Windows program and
#                           playing it under Wine need
# Debian 12; runs apt-get as root or through sudo. When another package
# manager holds apt's lock (an unattended upgrade, say), it says so and waits
# for it, up to 15 minutes.
set -euo pipefail
cd "$(dirname "$0")/.."

set_name=${1:-all}
case "$set_name" in
  play | all | windows) ;;
  *)
    echo "setup.sh: unknown set '$set_name' (play, all or windows)" >&2
    exit 2
    ;;
esac

# The game: a compiler, CMake and pkg-config to find SDL2; Ninja, which
# scripts/build.sh uses when it is there (CMake's other generator needs make).
packages=(g++ cmake ninja-build pkg-config libsdl2-dev)
if [ "$set_name" = windows ]; then
  # MinGW-w64's compiler with POSIX threads (std::thread), zip for the
  # download, and Wine to play the program here.
  packages=(g++-mingw-w64-x86-64-posix zip wine wine64 cmake ninja-build)
fi
if [ "$set_name" = all ]; then
  # The replay tool: libpng and nlohmann-json. The tests: GoogleTest,
  # clang-format for the format check, and for the window tests Xvfb,
  # xdotool, xwd (x11-apps), xprop (x11-utils) and Xlib (libx11-dev,
  # libxtst-dev, also for the timing program). The benchmarks: Google
  # Benchmark, and X Damage (libxdamage-dev) for the timing program.
  packages+=(libpng-dev nlohmann-json3-dev
             libgtest-dev clang-format xvfb xdotool x11-apps x11-utils libx11-dev libxtst-dev
             libbenchmark-dev libxdamage-dev)
  # The package and its checks: dpkg-dev, lintian, the desktop and AppStream
  # validators, man, and ImageMagick to compare the installed game's window.
  packages+=(dpkg-dev lintian desktop-file-utils appstream man-db imagemagick)
  # The web page: its compiler, and the browser its tests play it in; node
  # and npm for those tests (a node from elsewhere may already be here).
  packages+=(emscripten chromium)
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

# How long another package manager may hold the lock before we give up.
lock_wait=900

# apt-get with its arguments, as root, in English (its messages are read
# here) and without questions. When another package manager holds one of
# apt's locks, this says so and waits: apt waits for the dpkg lock itself when
# given a timeout, but not for the package lists' lock (apt-get update), so a
# refusal for a held lock is tried again until the time is up.
apt_get() {
  local err deadline timeout=0 said=false
  err=$(mktemp)
  deadline=$((SECONDS + lock_wait))
  while :; do
    if "${as_root[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout="$timeout" "$@" 2>"$err"; then
      cat "$err" >&2
      rm -f "$err"
      return 0
    fi
    if ! grep -q 'Could not get lock' "$err" || [ $SECONDS -ge $deadline ]; then
      cat "$err" >&2
      rm -f "$err"
      if $said; then echo "setup.sh: the lock was not given up within $((lock_wait / 60)) minutes" >&2; fi
      return 1
    fi
    if ! $said; then
      local holder
      holder=$(grep -o 'held by process [0-9]* ([^)]*)' "$err" | head -n 1 || true)
      echo "setup.sh: another package manager holds apt's lock${holder:+, ${holder#held by }};" \
        "waiting for it, up to $((lock_wait / 60)) minutes..."
      said=true
    else
      sleep 2
    fi
    timeout=$((deadline - SECONDS))
  done
}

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
  apt_get update -q
  apt_get install -y -q --no-install-recommends "${missing[@]}"
fi

# The pinned node packages the page's tests drive the browser with.
if [ "$set_name" = all ] && ! cmp -s package-lock.json node_modules/.pipelink-lock.json 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.pipelink-lock.json
fi
