#!/usr/bin/env bash
# Makes the README's pictures: docs/screenshot.png and docs/device-status.png
# (the demonstration, see run.sh, run offscreen for a few seconds with its
# simulators, grabbed by build/ui/parvio-grab and build/ui/parvio-grab-cda)
# and docs/settings.png (the drawing-settings dialog on the same copy of the
# demo site, grabbed by build/ui/parvio-grab-settings). The demonstration
# uses the real ports 7891.. and 5000.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/deps.sh
scripts/build.sh release
site="$(mktemp -d "${TMPDIR:-/tmp}/parvio-shot.XXXXXX")"
cp -r examples/. "$site/"
source "$root/scripts/demo-sims.sh"
pids=()
trap 'stop_demo_sims "$site"' EXIT
start_demo_sims "$site" >/dev/null
mkdir -p docs
(cd "$site" && QT_QPA_PLATFORM=offscreen "$root/build/ui/parvio-grab" "$root/docs/screenshot.png" 10)
(cd "$site" && QT_QPA_PLATFORM=offscreen "$root/build/ui/parvio-grab-cda" "$root/docs/device-status.png" 10)
(cd "$site" && QT_QPA_PLATFORM=offscreen "$root/build/ui/parvio-grab-settings" "$root/docs/settings.png")
echo "docs/screenshot.png, docs/device-status.png and docs/settings.png written"
