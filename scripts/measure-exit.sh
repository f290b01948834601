#!/usr/bin/env bash
# How long the real program takes to end after SIGTERM while the field
# equipment does not help: 16 configured controllers that accept the
# connection and never answer, one of them in the middle of a transaction,
# and a connected display board. Each round starts Parvio on a scratch site,
# waits until the board has its first frame and a poll is waiting on a silent
# controller, sends SIGTERM and times the way to process exit.
#
# The floor is the same program on an empty site (no controller, no board),
# timed the same way in the same run, so the figures read as ratios.
#
# Uses the real ports (7891..7906 and 5000): run it under the machine-wide
# lock, e.g.   flock /tmp/parvio-real-ports.lock scripts/measure-exit.sh 5
# Argument: rounds (default 5). Needs a release build in build/ (or in the
# directory PARVIO_BUILD_DIR names, e.g. a copy kept to compare builds).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-5}"
build="${PARVIO_BUILD_DIR:-$root/build}"
parvio="$build/parvio"
ccmsim="$build/tools/ccm-sim"
eboardsim="$build/tools/eboard-sim"
for exe in "$parvio" "$ccmsim" "$eboardsim"; do
  [ -x "$exe" ] || { echo "missing $exe: build the release tree first" >&2; exit 1; }
done
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

work="$(mktemp -d "${TMPDIR:-/tmp}/parvio-exit.XXXXXX")"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

now() { date +%s.%N; }
# Waits up to $3 seconds until file $1 holds a line matching $2.
wait_for() {
  local t_end
  t_end=$(echo "$(now) + $3" | bc)
  until grep -q -- "$2" "$1" 2>/dev/null; do
    if (( $(echo "$(now) > $t_end" | bc) )); then echo "timed out waiting for '$2' in $1" >&2; return 1; fi
    sleep 0.02
  done
}
# Seconds from SIGTERM to the exit of process $1.
time_exit() {
  local t0 t1
  t0=$(now)
  kill -TERM "$1"
  wait "$1" 2>/dev/null || true
  t1=$(now)
  echo "$t1 - $t0" | bc -l
}

# The full site: 16 controllers, each with the demo's two SCMs.
full="$work/full"
mkdir -p "$full" "$work/empty"
cp "$root/examples/"*.png "$root/examples/InfoBDA.dat" "$full/"
for n in $(seq 1 16); do cp "$root/examples/DebugData_CCM1.txt" "$full/DebugData_CCM$n.txt"; done

round_full() {
  local r="$1" n pid
  local log="$work/round$r"
  mkdir -p "$log"
  pids=()
  "$eboardsim" --bind 127.0.0.1 --port 5000 >"$log/board" 2>&1 &
  pids+=($!)
  wait_for "$log/board" "listening on" 10
  (cd "$full" && exec "$parvio" >"$log/parvio" 2>&1) &
  pid=$!
  for n in $(seq 1 16); do
    "$ccmsim" --ccm "$n" --host 127.0.0.1 --silent --retry 100 >"$log/ccm$n" 2>&1 &
    pids+=($!)
  done
  wait_for "$log/board" "^board:" 30
  for n in $(seq 1 16); do wait_for "$log/ccm$n" "connected to" 30; done
  # A poll is now waiting for a controller that will never answer.
  until cat "$log"/ccm* 2>/dev/null | grep -q "silent"; do sleep 0.02; done
  time_exit "$pid"
  cleanup_round
}
cleanup_round() {
  local p
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  pids=()
}
round_empty() {
  local pid
  (cd "$work/empty" && exec "$parvio" >"$work/empty.log" 2>&1) &
  pid=$!
  # Started once its (empty) links are set up and its window is up; there is
  # no output to wait for, so give it the start-up time generously.
  sleep 2
  time_exit "$pid"
}

stats() {  # median, min, max of the numbers on stdin
  sort -g | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.3f %.3f %.3f\n", m, v[1], v[NR] }'
}

full_t=()
floor_t=()
for r in $(seq 1 "$rounds"); do
  f=$(round_full "$r")
  e=$(round_empty)
  full_t+=("$f")
  floor_t+=("$e")
  printf 'round %d: exit %.3f s   floor %.3f s   ratio %.2f\n' "$r" "$f" "$e" "$(echo "$f / $e" | bc -l)"
done
read -r fm fmin fmax < <(printf '%s\n' "${full_t[@]}" | stats)
read -r em emin emax < <(printf '%s\n' "${floor_t[@]}" | stats)
ratios=()
for i in "${!full_t[@]}"; do ratios+=("$(echo "${full_t[$i]} / ${floor_t[$i]}" | bc -l)"); done
read -r rm rmin rmax < <(printf '%s\n' "${ratios[@]}" | stats)
echo "SIGTERM -> exit, 16 silent controllers + board: median $fm s (min $fmin, max $fmax)"
echo "floor, empty site:                             median $em s (min $emin, max $emax)"
echo "ratio to the floor:                            median $rm (min $rmin, max $rmax)"
