#!/usr/bin/env bash
# Set-up, build, play and test in one place: ./rollway.sh play | test | bench | soak | shot
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc 2>/dev/null || echo 2)

build() {  # build [--target NAME] DIR [cmake options...]
  local target=()
  if [ "$1" = --target ]; then target=(--target "$2"); shift 2; fi
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" "${target[@]}"
}

# The tree players build is the one the tests ran on: play, shot and test share these options, so none of them
# reconfigures it into a fresh build after another.
release=(build/release -DCMAKE_BUILD_TYPE=Release -DROLLWAY_WERROR=ON -DROLLWAY_TESTS=ON)

run_tests() {  # run_tests DIR
  ctest --test-dir "$1" --output-on-failure -j "$jobs" --timeout 300
}

usage() {
  cat <<USAGE
usage: ./rollway.sh COMMAND [game options]
  play    install what is missing, build the release game and start it (options go to the game)
  test    install what is missing, run every test on a build with sanitizers, on the release build and on a
          release build by clang
  bench   build the release benchmarks and run them, then measure every level into bench/RESULTS.md
  soak    play the whole game PASSES times in one headless run (default 10) and report its memory:
          ./rollway.sh soak [PASSES]
  fuzz    build the fuzz targets (clang) and run each for SECONDS (default 60): ./rollway.sh fuzz [SECONDS]
  shot    build the release game and save a screenshot under Xvfb: ./rollway.sh shot OUT.png [options]
USAGE
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  play)
    ./scripts/install-deps.sh
    build --target rollway "${release[@]}"
    exec build/release/rollway "$@"
    ;;
  test)
    ./scripts/install-deps.sh
    build build/test -DCMAKE_BUILD_TYPE=Debug -DROLLWAY_SANITIZE=ON -DROLLWAY_WERROR=ON -DROLLWAY_TESTS=ON
    run_tests build/test
    # Again on the optimised build: some faults only show once the optimiser has had its way.
    build "${release[@]}"
    run_tests build/release
    # And built by clang: its warnings differ, and so does its sense of what is the same type (the type_info of two
    # same-named types in two files' unnamed namespaces compares equal), which only a run of the tests shows.
    CXX=clang++ build build/clang -DCMAKE_BUILD_TYPE=Release -DROLLWAY_WERROR=ON -DROLLWAY_TESTS=ON
    run_tests build/clang
    # The bot's margins on every level, for the log: passing tests print nothing through ctest.
    echo "autoplay margins (release build):"
    ctest --test-dir build/release -R '^EachLevel/AutoplayLevels' -j "$jobs" -V 2>/dev/null |
      grep -oE 'level [0-9]+ seed [0-9]+: .*' | sort -t' ' -k2,2n -k4,4n
    ;;
  bench)
    ./scripts/install-deps.sh
    build build/bench -DCMAKE_BUILD_TYPE=Release -DROLLWAY_TESTS=OFF -DROLLWAY_BENCH=ON
    # The drawing benchmarks are measured under Xvfb, as a desktop without a GPU would show them.
    for b in build/bench/bench_*; do
      [ -x "$b" ] || continue
      echo "== $(basename "$b")"
      if [ -z "${DISPLAY:-}" ]; then
        SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$b" "$@"
      else
        SDL_AUDIODRIVER=dummy "$b" "$@"
      fi
    done
    echo "== levels"
    ./scripts/bench-levels.sh build/bench/rollway
    ;;
  soak)
    passes=${1:-10}
    [[ "$passes" =~ ^[1-9][0-9]*$ ]] || { echo "soak takes a number of passes, not '$passes'" >&2; exit 2; }
    ./scripts/install-deps.sh
    build --target rollway "${release[@]}"
    # A fresh data directory, kept afterwards for a look at its files and its log.
    data=$(mktemp -d -t rollway-soak.XXXXXX)
    echo "soak: $passes passes, data directory $data (the whole log in $data/soak.log)"
    status=0
    build/release/rollway --headless --soak "$passes" --ads fill --data-dir "$data" 2>"$data/soak.log" || status=$?
    [ "$status" -eq 0 ] || grep -E '^\[(warn|error)\]' "$data/soak.log" | tail -20 >&2
    exit "$status"
    ;;
  fuzz)
    seconds=${1:-60}
    [[ "$seconds" =~ ^[0-9]+$ ]] || { echo "fuzz takes whole seconds, not '$seconds'" >&2; exit 2; }
    ./scripts/install-deps.sh
    CXX=clang++ build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROLLWAY_TESTS=OFF -DROLLWAY_FUZZ=ON
    ./scripts/run-fuzzers.sh build/fuzz "$seconds"
    ;;
  shot)
    out=${1:-shot.png}; [ $# -gt 0 ] && shift
    ./scripts/install-deps.sh
    build --target rollway "${release[@]}"
    SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
      build/release/rollway --frames 90 --fixed-dt 0.016667 --screenshot "$out" "$@"
    echo "saved $out"
    ;;
  *) usage; [ -z "$cmd" ] || exit 2 ;;
esac
