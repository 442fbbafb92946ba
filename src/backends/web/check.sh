#!/usr/bin/env bash
# The page's own stages, which ctest cannot run: build it with emcmake and
# play it in headless Chromium (scripts/test-web.sh does both).
set -euo pipefail
cd "$(dirname "$0")/../../.."
scripts/test-web.sh
