#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for the given seconds, each on its seed corpus (fuzz/corpus/NAME) and its
# dictionary (fuzz/NAME.dict), keeping what it learns in BUILD/corpus/NAME. A crash, a hang or a runaway allocation
# is saved under BUILD/findings and fails the run. Targets run side by side (each is one thread), a few at a time,
# so adding a target does not lengthen CI by its whole time.
#   scripts/run-fuzzers.sh BUILD SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=$2
cores=$(nproc 2>/dev/null || echo 2)
at_once=$(( cores / 2 > 1 ? cores / 2 : 1 ))
mkdir -p "$build/findings"

fuzz_one() {  # fuzz_one TARGET: runs it, leaves its verdict in findings/NAME.verdict and its status as its own
  local target=$1 name=${1##*/fuzz_}
  local corpus="$build/corpus/$name" log="$build/findings/$name.log" verdict="$build/findings/$name.verdict"
  mkdir -p "$corpus"
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024
    -print_final_stats=1 -artifact_prefix="$build/findings/$name-")
  [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
  local seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  if ASAN_OPTIONS=detect_leaks=1 "$target" "${options[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2 " runs, no finding"}' >"$verdict"
    return 0
  fi
  { echo "FINDING"
    grep -E "ERROR: |SUMMARY: |Test unit written to|error in line" "$log" | head -5 || true
    echo "(the whole report: $log)"; } >"$verdict"
  return 1
}

targets=()
for target in "$build"/fuzz_*; do [ -x "$target" ] && targets+=("$target"); done
pids=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n || true; done
  fuzz_one "$target" &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || status=1
  name=${targets[$i]##*/fuzz_}
  printf '== %s (%ss) ' "$name" "$seconds"
  cat "$build/findings/$name.verdict"
done
exit "$status"
