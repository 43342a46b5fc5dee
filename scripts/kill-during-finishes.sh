#!/usr/bin/env bash
# Kills the game again and again around a level's finish, where it writes the records and then the best run, and
# checks after each that a normal start then keeps the level's best run: a best time is never left for good without
# a run that replays. Half the kills land at a random moment near the finish, half exactly on one of the game's
# renames (strace's fault injection), which is where a kill between the two writes happens.
#   scripts/kill-during-finishes.sh BINARY [ROUNDS]
set -euo pipefail
game=$(realpath "$1")
rounds=${2:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy

# A whole run's wall time, in microseconds: the finish comes near its end.
start=$(date +%s%N)
"$game" --headless --autoplay 1 --data-dir "$work/measure" >/dev/null 2>&1
run_us=$(( ($(date +%s%N) - start) / 1000 ))
echo "a whole run takes $(( run_us / 1000 )) ms"

failures=0 killed=0 inconsistent=0
for round in $(seq 1 "$rounds"); do
  data="$work/round$round"
  if (( round % 2 == 0 )) && command -v strace >/dev/null; then
    # The game renames its saves a few times before and at the finish; the kill lands on one of them.
    # (Bash reports a child killed by a signal on its own standard error.)
    { strace -f -o /dev/null -e inject=rename:signal=KILL:when=$(( RANDOM % 6 + 1 )) \
      "$game" --headless --autoplay 1 --data-dir "$data" >/dev/null 2>&1 || true; } 2>/dev/null
  else
    "$game" --headless --autoplay 1 --data-dir "$data" >/dev/null 2>&1 &
    pid=$!
    # Somewhere in the last 40% of the run, or just after it.
    delay_us=$(( run_us * 6 / 10 + (RANDOM * 32768 + RANDOM) % (run_us / 2 + 1) ))
    sleep "$(printf '0.%06d' "$delay_us")"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  best="$data/replays/level01.replay"
  if [[ -f "$data/records.json" && ! -f "$best" ]]; then
    inconsistent=$(( inconsistent + 1 ))
  fi
  [[ -f "$data/records.json" ]] && killed=$(( killed + 1 ))

  # A normal start after it.
  if ! "$game" --headless --autoplay 1 --data-dir "$data" >"$work/normal.log" 2>&1; then
    echo "round $round: the normal run failed:"; tail -5 "$work/normal.log"
    failures=$(( failures + 1 ))
    continue
  fi
  if [[ ! -f "$best" ]]; then
    echo "round $round: no best run of level 1 after a normal finish"
    failures=$(( failures + 1 ))
    continue
  fi
  # The kept run must replay.
  if ! "$game" --headless --replay "$best" >"$work/replay.log" 2>&1; then
    echo "round $round: the best run does not replay:"; tail -3 "$work/replay.log"
    failures=$(( failures + 1 ))
    continue
  fi
  if leftovers=$(find "$data" -name '*.tmp.*' | grep .); then
    echo "round $round: temporaries left: $leftovers"
    failures=$(( failures + 1 ))
  fi
  rm -rf "$data"
done
echo "$rounds rounds: $killed killed after the records were written, $inconsistent of them before the best run;" \
     "$failures lost a best run or left a temporary"
(( failures == 0 ))
