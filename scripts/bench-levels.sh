#!/usr/bin/env bash
# The finished game measured on every level: the bot's headless speed, frame times with a window, the time to the
# first frame and to load the gameplay scene, and the memory of a whole loop through the menus; the table goes to
# bench/RESULTS.md with a line per goal. Usage: scripts/bench-levels.sh [GAME_BINARY]
#   BENCH_FRAMES  frames of bot play measured with a window on each level (default 600: 10 s of play)
#   BENCH_LEVELS  how many levels, from level 1 (default 25)
#   BENCH_OUT     the file written (default bench/RESULTS.md)
set -euo pipefail
cd "$(dirname "$0")/.."

game=${1:-build/bench/rollway}
frames=${BENCH_FRAMES:-600}
levels=${BENCH_LEVELS:-25}
out=${BENCH_OUT:-bench/RESULTS.md}
[ -x "$game" ] || { echo "bench-levels: no game binary at $game (build it first: ./rollway.sh bench)" >&2; exit 2; }

# One X server for every windowed run, instead of one each.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi
export SDL_AUDIODRIVER=dummy
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
commit=$(git describe --always --dirty 2>/dev/null || echo unknown)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# figures LOG: what the game logged, one "name value" line each (the lines come from platform/core/RunFigures.cpp,
# platform/core/Engine.cpp, platform/render/Renderer.cpp and Window.cpp, bot/Autoplay.cpp).
figures() {
  awk '
    /frames: [0-9]+ in [0-9.]+ s, median [0-9.]+ ms, p99 [0-9.]+ ms/ {
      for (i = 1; i <= NF; i++) {
        if ($i == "frames:") print "frames", $(i + 1) + 0
        if ($i == "in") print "seconds", $(i + 1) + 0
        if ($i == "median") print "median", $(i + 1) + 0
        if ($i == "p99") print "p99", $(i + 1) + 0
      }
    }
    /memory: peak resident [0-9.]+ MB, peak anonymous [0-9.]+ MB/ {
      for (i = 1; i <= NF; i++) {
        if ($i == "resident") print "resident", $(i + 1) + 0
        if ($i == "anonymous") print "anonymous", $(i + 1) + 0
      }
    }
    /first frame drawn [0-9]+ ms after start/ { for (i = 1; i <= NF; i++) if ($i == "drawn") print "first", $(i + 1) + 0 }
    /window filled [0-9]+ ms after start/ { for (i = 1; i <= NF; i++) if ($i == "filled") print "filled", $(i + 1) + 0 }
    /scene .Ball Balancing. loaded in [0-9]+ ms/ && !loaded { loaded = 1; for (i = 1; i <= NF; i++) if ($i == "in") print "load", $(i + 1) + 0 }
    /OpenGL .* on / && !gl { gl = 1; line = $0; sub(/.* on /, "", line); print "renderer", line }
    /^autoplay: level [0-9]+ completed/ { print "bot", "completed" }
    /autoplay: level [0-9]+ failed/ { line = $0; sub(/.*failed \(/, "", line); sub(/\).*/, "", line); print "bot", "failed: " line }
  ' "$1"
}

# get FIGURES NAME [DEFAULT]
get() { awk -v k="$2" -v d="${3:--}" '$1 == k { $1 = ""; sub(/^ /, ""); print; found = 1; exit } END { if (!found) print d }' "$1"; }

run() {  # run LOG ARGS...: the game's output (both streams) kept in LOG; a failing run is noted, not fatal
  local log=$1; shift
  "$game" "$@" >"$log" 2>&1 || echo "exit status $?" >>"$log"
  figures "$log" >"$log.fig"
}

echo "bench-levels: $levels levels, $frames windowed frames each, on $(nproc) cores (load $load_before)"
rows=()
for n in $(seq 1 "$levels"); do
  run "$work/h$n" --headless --autoplay "$n" --run-figures --data-dir "$work/headless"
  run "$work/w$n" --autoplay "$n" --no-vsync --max-fps 0 --fixed-dt 0.016667 --frames "$frames" --run-figures \
    --data-dir "$work/windowed"
  run "$work/l$n" --level "$n" --frames 2 --no-vsync --max-fps 0 --data-dir "$work/direct"
  h=$work/h$n.fig w=$work/w$n.fig l=$work/l$n.fig
  speed=$(awk -v f="$(get "$h" frames 0)" -v s="$(get "$h" seconds 0)" 'BEGIN { if (s > 0) printf "%.0f", f / 60 / s; else print "-" }')
  row="$n|$speed|$(get "$h" bot)|$(get "$w" median)|$(get "$w" p99)|$(get "$l" filled)|$(get "$l" first)|$(get "$l" load)|$(get "$w" anonymous)"
  rows+=("$row")
  echo "  level $n: ${row//|/ | }"
done

menu=()
menuFilled=()
for i in 1 2 3; do
  run "$work/m$i" --frames 2 --no-vsync --max-fps 0 --data-dir "$work/menu"
  menu+=("$(get "$work/m$i.fig" first)")
  menuFilled+=("$(get "$work/m$i.fig" filled)")
done
# The way a player goes: the menu, the ball selection, level 1 won, the completion panel, level 2, the menu; at
# 20 frames a second of game time, since what is measured is the memory, not the frames.
run "$work/loop" --script tests/data/menu_to_level1_and_back.txt --fixed-dt 0.05 --no-vsync --max-fps 0 \
  --run-figures --data-dir "$work/loop-data"
renderer=$(get "$work/w1.fig" renderer "unknown (no window opened)")
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# The table, the whole game's row and the goals, from the rows.
summary=$(printf '%s\n' "${rows[@]}" | awk -F'|' \
  -v menu="${menu[*]}" -v menuFilled="${menuFilled[*]}" -v loopAnon="$(get "$work/loop.fig" anonymous)" -v loopRes="$(get "$work/loop.fig" resident)" '
  function num(v) { return v ~ /^[0-9.]+$/ }
  function worse(cur, v, higher) { if (!num(v)) return cur; if (cur == "" || (higher ? v + 0 > cur + 0 : v + 0 < cur + 0)) return v; return cur }
  function median(list,    n, m, i, j, t) {
    n = split(list, m, " ")
    for (i = 2; i <= n; i++) for (j = i; j > 1 && m[j - 1] + 0 > m[j] + 0; j--) { t = m[j]; m[j] = m[j - 1]; m[j - 1] = t }
    return m[int((n + 1) / 2)]
  }
  function goal(what, ok, figure) { printf "- %s: %s (%s)\n", what, ok ? "met" : "missed", figure }
  {
    print "| " $1 " | " $2 " | " $3 " | " $4 " | " $5 " | " $6 " | " $7 " | " $8 " | " $9 " |"
    if ($3 == "completed") done++
    if (num($2) && (minSpeed == "" || $2 + 0 < minSpeed + 0)) { minSpeed = $2; slowLevel = $1 }
    maxMedian = worse(maxMedian, $4, 1); maxP99 = worse(maxP99, $5, 1); maxFilled = worse(maxFilled, $6, 1)
    maxFirst = worse(maxFirst, $7, 1); maxLoad = worse(maxLoad, $8, 1); maxAnon = worse(maxAnon, $9, 1)
    if (num($4) && $4 + 0 == maxMedian + 0) medianLevel = $1
    if (num($5) && $5 + 0 == maxP99 + 0) p99Level = $1
  }
  END {
    printf "| **whole game** | slowest %s | %d of %d completed | worst %s | worst %s | worst %s | worst %s | worst %s | worst %s |\n", minSpeed, done, NR, maxMedian, maxP99, maxFilled, maxFirst, maxLoad, maxAnon
    menuMedian = median(menu)
    print ""
    printf "Menu: window filled %s ms and first frame (its loading screen) drawn %s ms after start (medians of 3 runs: %s ms; %s ms).  \n", median(menuFilled), menuMedian, menuFilled, menu
    printf "Whole loop with a window (menu, ball selection, level 1 won, completion panel, level 2, menu): peak resident (VmHWM) %s MB, peak anonymous (RssAnon) %s MB.\n", loopRes, loopAnon
    print ""
    print "## Goals"
    print ""
    goal("headless simulation at least 1000x real time on every level", num(minSpeed) && minSpeed >= 1000, "slowest: level " slowLevel ", " minSpeed "x")
    goal("frame time median under 4 ms on every level", num(maxMedian) && maxMedian < 4, "worst: level " medianLevel ", " maxMedian " ms")
    goal("frame time p99 under 8 ms on every level", num(maxP99) && maxP99 < 8, "worst: level " p99Level ", " maxP99 " ms")
    goal("first frame within 150 ms of the start, menu", num(menuMedian) && menuMedian < 150, menuMedian " ms")
    goal("first frame within 150 ms of the start, --level N", num(maxFirst) && maxFirst < 150, "worst " maxFirst " ms")
    goal("gameplay scene loaded in under 30 ms", num(maxLoad) && maxLoad < 30, "worst " maxLoad " ms")
    goal("the game'"'"'s own (anonymous) memory under 35 MB with a window, whole loop", num(loopAnon) && loopAnon < 35, loopAnon " MB")
  }')

marker="<!-- Everything below this line is kept when the bench rewrites the file: the explanations. -->"
kept=""
[ -f "$out" ] && kept=$(awk -v m="$marker" 'found { print } $0 == m { found = 1 }' "$out")
[ -n "$kept" ] || kept=$'\n## Why a goal is missed\n\n(Write here what was found for each goal missed above.)'

{
  echo "# Figures of the finished game, level by level"
  echo
  echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores (load average $load_before at the start, $load_after at the end), commit $commit."
  echo "Renderer: $renderer."
  echo
  echo "By \`./rollway.sh bench\` (scripts/bench-levels.sh). Headless: \`--autoplay N --headless\`, the bot's whole level at a fixed 1/60 s"
  echo "a frame, game seconds over the frames' own wall time. With a window: 1280x720 under Xvfb, \`--no-vsync --max-fps 0\`, the"
  echo "first $frames frames of the bot's play at a fixed 1/60 s a frame (the work of a 60 Hz display, drawn as fast as it goes);"
  echo "a frame's time is its work and its swap. Window filled (in the loading screens' colour, as soon as it can draw) and first"
  echo "frame: \`--level N\` from the process's start (the kernel's start time, to its 10 ms tick). Load: the log's"
  echo "\"scene 'Ball Balancing' loaded in N ms\" of that run. Memory: the game samples /proc/self/status."
  echo
  echo "| level | headless (x real time) | bot, headless | frame median (ms) | frame p99 (ms) | window filled, --level N (ms) | first frame, --level N (ms) | gameplay scene load (ms) | peak anonymous, window (MB) |"
  echo "|---|---|---|---|---|---|---|---|---|"
  echo "$summary"
  echo
  echo "$marker"
  echo "$kept"
} >"$out"
echo "bench-levels: wrote $out"
sed -n '/^## Goals/,/^<!--/p' "$out" | grep '^- '
