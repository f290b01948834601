#!/usr/bin/env bash
# Installs what is missing, builds the release tree in build/ and starts Parvio.
#   ./run.sh       the demonstration: a copy of examples/ in a scratch directory,
#                  one simulated controller per configured CCM and a simulated
#                  display board, all on this machine only (127.0.0.1)
#   ./run.sh DIR   Parvio on the site in DIR, nothing simulated
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
scripts/deps.sh
scripts/build.sh release

if [ $# -ge 1 ]; then
  cd "$1"
  exec "$root/build/parvio"
fi

site="$(mktemp -d "${TMPDIR:-/tmp}/parvio-demo.XXXXXX")"
cp -r "$root/examples/." "$site/"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$site"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "Demo site: $site"
"$root/build/tools/eboard-sim" --bind 127.0.0.1 --port 5000 &
pids+=($!)
cd "$site"
"$root/build/parvio" &
parvio_pid=$!
for cfg in DebugData_CCM*.txt; do
  n="${cfg#DebugData_CCM}"; n="${n%.txt}"
  # States move every few seconds, so the markers blink and the counts change.
  "$root/build/tools/ccm-sim" --ccm "$n" --host 127.0.0.1 --config "$site" \
      --pattern 1,2,1,3,4,5,1,6 --change 3 --reconnect --quiet &
  pids+=($!)
done
# The demonstration lasts as long as the main window is open.
wait "$parvio_pid" || true
