#!/usr/bin/env bash
# Makes docs/screenshot.png: the demonstration (see run.sh) run offscreen for
# a few seconds with its simulators, grabbed by build/ui/parvio-grab.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/deps.sh
scripts/build.sh release
site="$(mktemp -d "${TMPDIR:-/tmp}/parvio-shot.XXXXXX")"
cp -r examples/. "$site/"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$site"
}
trap cleanup EXIT
build/tools/eboard-sim --bind 127.0.0.1 --port 5000 >/dev/null &
pids+=($!)
for cfg in "$site"/DebugData_CCM*.txt; do
  n="${cfg##*DebugData_CCM}"; n="${n%.txt}"
  build/tools/ccm-sim --ccm "$n" --host 127.0.0.1 --config "$site" \
      --pattern 1,2,1,3,4,5,1,6 --change 3 --reconnect --quiet &
  pids+=($!)
done
mkdir -p docs
(cd "$site" && QT_QPA_PLATFORM=offscreen "$root/build/ui/parvio-grab" "$root/docs/screenshot.png" 10)
echo "docs/screenshot.png written"
