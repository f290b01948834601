# Sourced by run.sh and screenshot.sh: starts the demonstration's simulators
# for the site in $1 on 127.0.0.1 only (a board on port 5000, one controller
# per configuration text), adding their process ids to the array `pids`.
start_demo_sims() {
  local site="$1" root cfg n
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  "$root/build/tools/eboard-sim" --bind 127.0.0.1 --port 5000 &
  pids+=($!)
  for cfg in "$site"/DebugData_CCM*.txt; do
    n="${cfg##*DebugData_CCM}"; n="${n%.txt}"
    # States move every few seconds, so the markers blink and the counts change.
    "$root/build/tools/ccm-sim" --ccm "$n" --host 127.0.0.1 --config "$site" \
        --pattern 1,2,1,3,4,5,1,6 --change 3 --reconnect --quiet &
    pids+=($!)
  done
}

# Ends every process in `pids` and removes the scratch site in $1.
stop_demo_sims() {
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$1"
}
