#!/usr/bin/env bash
# Makes docs/settings.png: the drawing-settings dialog on a copy of the demo
# site, offscreen, grabbed by build/ui/parvio-grab-settings (no port is opened).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/deps.sh
scripts/build.sh release
site="$(mktemp -d "${TMPDIR:-/tmp}/parvio-settings.XXXXXX")"
trap 'rm -rf "$site"' EXIT
cp -r examples/. "$site/"
mkdir -p docs
(cd "$site" && QT_QPA_PLATFORM=offscreen "$root/build/ui/parvio-grab-settings" "$root/docs/settings.png")
echo "docs/settings.png written"
