#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for the given seconds, each on its seed corpus (fuzz/corpus/NAME) and its
# dictionary (fuzz/NAME.dict), keeping what it learns in BUILD/corpus/NAME. A crash, a hang or a runaway allocation
# is saved under BUILD/findings and fails the run.
#   scripts/run-fuzzers.sh BUILD SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=$2
status=0
mkdir -p "$build/findings"
for target in "$build"/fuzz_*; do
  [ -x "$target" ] || continue
  name=${target##*/fuzz_}
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1
    -artifact_prefix="$build/findings/$name-")
  [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  log="$build/findings/$name.log"
  printf '== %s (%ss) ' "$name" "$seconds"
  if ASAN_OPTIONS=detect_leaks=1 "$target" "${options[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2 " runs, no finding"}'
  else
    echo "FINDING"
    grep -E "ERROR: |SUMMARY: |Test unit written to|error in line" "$log" | head -5 || true
    echo "(the whole report: $log)"
    status=1
  fi
done
exit "$status"
