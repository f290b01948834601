#!/usr/bin/env bash
# Installs what is missing, builds the release tree in build/ and starts Parvio.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh release
if [ ! -x build/parvio ]; then
  echo "Parvio's libraries are built, but the main window is not built yet: there is no program to start."
  exit 0
fi
exec build/parvio "$@"
