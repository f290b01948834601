#!/usr/bin/env bash
# Installs what is missing, builds the release tree in build/ and starts Parvio.
#   ./run.sh       the demonstration: a copy of examples/ in a scratch directory,
#                  one simulated controller per configured CCM and a simulated
#                  display board, all on this machine only (127.0.0.1)
#   ./run.sh DIR   Parvio on the site in DIR, nothing simulated
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
# A site directory is taken relative to where run.sh was started.
site_dir=""
if [ $# -ge 1 ]; then site_dir="$(cd "$1" && pwd)"; fi
cd "$root"
scripts/deps.sh
scripts/build.sh release

if [ -n "$site_dir" ]; then
  cd "$site_dir"
  exec "$root/build/parvio"
fi

site="$(mktemp -d "${TMPDIR:-/tmp}/parvio-demo.XXXXXX")"
cp -r "$root/examples/." "$site/"
source "$root/scripts/demo-sims.sh"
pids=()
parvio_pid=""
# However the demonstration ends, Parvio is closed first (it shuts down in
# order on SIGTERM), then the simulators, then the scratch site goes.
stop_demo() {
  if [ -n "$parvio_pid" ] && kill -0 "$parvio_pid" 2>/dev/null; then
    kill -TERM "$parvio_pid" 2>/dev/null || true
    wait "$parvio_pid" 2>/dev/null || true
  fi
  stop_demo_sims "$site"
}
trap stop_demo EXIT
trap 'exit 130' INT TERM

echo "Demo site: $site"
cd "$site"
"$root/build/parvio" &
parvio_pid=$!
start_demo_sims "$site"
# The demonstration lasts as long as the main window is open.
wait "$parvio_pid" || true
