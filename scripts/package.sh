#!/usr/bin/env bash
# Builds the Debian package in one command: scripts/package.sh [OUT_DIR]
# The package build has no tests or benchmarks (so needs neither GoogleTest nor
# Benchmark), takes Debian's hardening flags from dpkg-buildflags, and lets
# dpkg-shlibdeps find the libraries it depends on. The .deb is left in OUT_DIR
# (default: the top of the source tree), ready for `apt install ./pipelink_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-.}")

for tool in dpkg-buildflags dpkg-shlibdeps cmake cpack; do
  command -v "$tool" >/dev/null || { echo "package.sh: $tool is needed (scripts/setup.sh installs it)" >&2; exit 1; }
done

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

# A fresh tree of this run's own each time, so no option of an earlier
# configure lingers and two runs at once do not meet.
build=$(mktemp -d "${TMPDIR:-/tmp}/pipelink-package.XXXXXX")
trap 'rm -rf "$build"' EXIT
# Build type None: the flags are dpkg-buildflags' alone, as in a Debian build.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DPIPELINK_TESTS=OFF -DPIPELINK_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$cflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" --parallel "${JOBS:-$(nproc)}"
(cd "$build" && cpack -G DEB >/dev/null)

mkdir -p "$out"
for deb in "$build"/pipelink_*.deb; do
  cp "$deb" "$out/"
  echo "$out/$(basename "$deb")"
done
