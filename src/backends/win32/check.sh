#!/usr/bin/env bash
# The Windows program's check: cross-built with warnings as errors, then
# played under Wine in a virtual X display against the headless machine's
# pictures (build/pipelink-replay, from the normal build).
set -euo pipefail
cd "$(dirname "$0")/../../.."
scripts/build-windows.sh -DPIPELINK_WERROR=ON
[ -x build/pipelink-replay ] || { echo "win32 check: build/pipelink-replay is not built" >&2; exit 1; }
# xprop, to see the window's icon.
if ! command -v xprop >/dev/null 2>&1; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -q \
    --no-install-recommends x11-utils
fi
src/backends/win32/tests/wine_test.sh build-windows/pipelink.exe build/pipelink-replay
