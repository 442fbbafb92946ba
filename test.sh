#!/usr/bin/env bash
# Sets up what is missing, checks the layers and the formatting, builds with
# warnings as errors, and runs every test: once in the normal build (build/),
# once under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh all
jobs=$(nproc)

echo "== layers and formatting =="
scripts/check-layers.sh
scripts/check-format.sh

echo "== normal build =="
# The replay tool, the tests and the benchmarks on, in a tree ./play.sh may
# have set up for the game alone.
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIPELINK_WERROR=ON -DPIPELINK_REPLAY=ON \
  -DPIPELINK_TESTS=ON -DPIPELINK_BENCH=ON
ctest --test-dir build --output-on-failure --timeout 600 -j "$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build =="
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIPELINK_SANITIZE=ON -DPIPELINK_BENCH=OFF \
  -DPIPELINK_WERROR=ON
# The system's X11, SDL and D-Bus libraries keep a few allocations until exit;
# only leaks of our own code count.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure --timeout 900 -j "$jobs"

echo "== the Debian package =="
scripts/check-package.sh

# A backend's own stages that ctest cannot run (the page: built with emcmake,
# played in headless Chromium).
for check in src/backends/*/check.sh; do
  [ -e "$check" ] || continue
  echo "== the $(basename "$(dirname "$check")") backend's own checks =="
  "$check"
done
