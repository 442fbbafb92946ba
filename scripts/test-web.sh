#!/usr/bin/env bash
# Builds the web page and plays it in headless Chromium (tests/web), then has
# Lighthouse check the served folder. Needs the native build's pipelink-replay
# for the pictures to compare with; builds it into build/ when it is not there
# yet.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build-web.sh
[ -x build/pipelink-replay ] || scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIPELINK_REPLAY=ON
node --test tests/web/
node tests/web/lighthouse.js --check
