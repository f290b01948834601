#!/usr/bin/env bash
# How soon a controller that vanished without a word (power cut, pulled
# cable: no FIN, no RST) is polled again once it comes back. Runs as root:
# Parvio and a simulated board live in network namespace pv-srv, the
# controller first in pv-ccm, which then loses its link for good, and comes
# back from pv-ccm2. Being in namespaces of their own, the ports collide
# with nothing else on the machine.
#
# Each round: the controller answers, its link goes down, a new controller
# (same CCM) starts connecting from the other namespace at once; the round
# reports the seconds from the link going down to the first poll the new
# controller answers (or "none" within the limit).
# Arguments: rounds (default 3), limit in seconds (default 120).
# PARVIO_BUILD_DIR picks the build to run (default build/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-3}"
limit="${2:-120}"
build="${PARVIO_BUILD_DIR:-$root/build}"
[ "$(id -u)" = 0 ] || { echo "needs root (ip netns)" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/parvio-vanish.XXXXXX")"
pids=()
cleanup() {
  local pid ns
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  for ns in pv-srv pv-ccm pv-ccm2; do ip netns del "$ns" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

now() { date +%s.%N; }
netns_up() {
  local ns
  for ns in pv-srv pv-ccm pv-ccm2; do ip netns del "$ns" 2>/dev/null || true; ip netns add "$ns"; done
  ip link add pv-s1 type veth peer name pv-c1
  ip link add pv-s2 type veth peer name pv-c2
  ip link set pv-s1 netns pv-srv; ip link set pv-s2 netns pv-srv
  ip link set pv-c1 netns pv-ccm; ip link set pv-c2 netns pv-ccm2
  ip -n pv-srv addr add 10.77.1.1/24 dev pv-s1
  ip -n pv-srv addr add 10.77.2.1/24 dev pv-s2
  ip -n pv-ccm addr add 10.77.1.2/24 dev pv-c1
  ip -n pv-ccm2 addr add 10.77.2.2/24 dev pv-c2
  for ns in pv-srv pv-ccm pv-ccm2; do ip -n "$ns" link set lo up; done
  ip -n pv-srv link set pv-s1 up; ip -n pv-srv link set pv-s2 up
  ip -n pv-ccm link set pv-c1 up; ip -n pv-ccm2 link set pv-c2 up
}

site="$work/site"
mkdir -p "$site"
cp "$root/examples/"*.png "$root/examples/InfoBDA.dat" "$root/examples/DebugData_CCM1.txt" "$site/"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

for r in $(seq 1 "$rounds"); do
  netns_up
  log="$work/r$r"; mkdir -p "$log"; pids=()
  ip netns exec pv-srv "$build/tools/eboard-sim" --bind 127.0.0.1 --port 5000 >"$log/board" 2>&1 &
  pids+=($!)
  (cd "$site" && exec ip netns exec pv-srv "$build/parvio" >"$log/parvio" 2>&1) &
  pids+=($!)
  ip netns exec pv-ccm "$build/tools/ccm-sim" --ccm 1 --host 10.77.1.1 --retry 200 >"$log/ccm" 2>&1 &
  pids+=($!)
  until grep -q "reply 0x11" "$log/ccm" 2>/dev/null; do sleep 0.05; done
  # The cable is pulled: nothing from either side reaches the other again.
  t0=$(now)
  ip -n pv-ccm link set pv-c1 down
  ip netns exec pv-ccm2 "$build/tools/ccm-sim" --ccm 1 --host 10.77.2.1 --retry 1000 --reconnect >"$log/ccm2" 2>&1 &
  pids+=($!)
  result="none within ${limit} s"
  while (( $(echo "$(now) - $t0 < $limit" | bc) )); do
    if grep -q "reply 0x11" "$log/ccm2" 2>/dev/null; then
      result="$(printf '%.1f s' "$(echo "$(now) - $t0" | bc -l)")"
      break
    fi
    sleep 0.1
  done
  closed=$(grep -c "connection closed by server" "$log/ccm2" || true)
  echo "round $r: vanished -> polled again: $result (the returning controller was turned away $closed times)"
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
done
