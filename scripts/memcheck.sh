#!/usr/bin/env bash
# Runs the window test programs under Valgrind's memcheck and fails on any
# memory error or failed test. AddressSanitizer cannot see a bad write inside
# Qt (Qt is not instrumented); memcheck sees every byte.
#
#   scripts/memcheck.sh [BUILD_DIR]     (default: build/, as ./test.sh leaves it)
#
# Each program is split into gtest shards that run side by side, one per
# core; a shard's whole log is printed when it fails. --fair-sched keeps the
# threads that wait for each other's flags (start-up and stop handshakes)
# from starving under Valgrind's one-thread-at-a-time scheduling.
# Each shard runs with a loopback of its own (tests/own-loopback, as under
# CTest), so shards running side by side never meet on a port.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
export QT_QPA_PLATFORM=offscreen
# Qt compiles regular expressions (the file dialog's name filters) to machine
# code at run time; memcheck cannot follow such code and reports its reads
# as uninitialised. Interpreted, the same expressions are checked too.
export QT_ENABLE_REGEXP_JIT=0

programs=(tests/app/test_app tests/ui/test_ui_dispwnd tests/ui/test_ui_platform tests/editor/test_editor_qt)
shards="${MEMCHECK_SHARDS:-4}"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

[ -x "$build/tests/own-loopback" ] || { echo "memcheck: $build/tests/own-loopback is not built" >&2; exit 1; }
jobs=()
for p in "${programs[@]}"; do
  [ -x "$build/$p" ] || { echo "memcheck: $build/$p is not built" >&2; exit 1; }
  for ((i = 0; i < shards; i++)); do jobs+=("$p $i"); done
done

run_shard() {
  local p=$1 i=$2 log
  log="$logs/$(basename "$p").$i.log"
  # A shard that hangs (a dialog nobody closes) fails instead of holding CI.
  if GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$i" timeout 900 \
      "$build/tests/own-loopback" valgrind --tool=memcheck --error-exitcode=99 --fair-sched=yes --leak-check=no \
               --num-callers=40 --suppressions=scripts/memcheck.supp \
               "$build/$p" --gtest_brief=1 >"$log" 2>&1; then
    echo "memcheck: $p shard $i clean"
  else
    echo "memcheck: $p shard $i FAILED (exit $?)"
    cat "$log"
    return 1
  fi
}
export -f run_shard
export logs shards build

start=$(date +%s)
status=0
printf '%s\n' "${jobs[@]}" | xargs -P "$(nproc)" -L 1 bash -c 'run_shard $0 $1' || status=1
echo "memcheck: $(( $(date +%s) - start )) s, ${#jobs[@]} shards"
exit "$status"
