#!/usr/bin/env bash
# Configures and builds one preset (default: release into build/).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
dir="build"
[ "$preset" = "release" ] || dir="build-$preset"
cmake --preset "$preset" >/dev/null
cmake --build "$dir" -j "$(nproc)"
