#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh play
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec build/pipelink
