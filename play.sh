#!/usr/bin/env bash
# Installs what building and running the game needs when it is missing, builds
# the game alone, and starts it with the options given:
#   ./play.sh [OPTION]...        (./play.sh --help lists them)
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh play
# A new build tree leaves out the replay tool, the tests and the benchmarks,
# which need more than the game; a tree ./test.sh set up keeps them, and
# only the game is built either way.
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
[ -f build/CMakeCache.txt ] || options+=(-DPIPELINK_REPLAY=OFF -DPIPELINK_TESTS=OFF -DPIPELINK_BENCH=OFF)
scripts/build.sh build --target pipelink "${options[@]}"
exec build/pipelink "$@"
