#!/usr/bin/env bash
# Installs what is missing, builds the release tree in build/ and runs every test.
# The last line is ctest's own summary; the exit code is non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh release
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
