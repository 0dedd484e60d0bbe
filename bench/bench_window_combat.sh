#!/usr/bin/env bash
# The meter windows in combat, against the floor any Qt program pays: on one
# Xvfb display, in one run,
#   - the baseline of bench_window_idle (an empty Qt widget with one 100 ms timer),
#     and that widget asking for a log file's stamp at each tick, as a poll
#     does when the log has not grown (and the window does not watch it),
#   - the Qt window waiting (log not growing, no clock),
#   - the Qt window following a log that grows at 20 lines a second (four damage
#     lines and an experience line in every five, one party member set), with
#     the history window closed and open, for POLLS polls; and the same without
#     experience lines, one fight that the open history's chart draws as it grows,
#   - the Qt window at 20 lines/s once its event log holds 5,000 rows, as after
#     some time of play,
#   - the Qt window shown a burst of BURST lines written at once,
#   - the Qt window following a fight at 20 lines/s while the history window
#     reads the earlier fights of a log that first holds EARLIER lines of the
#     realistic made-up log (파일 전체): how long the window kept another thread
#     waiting for an answer meanwhile, and whether the event log got every line in order,
# and, when a Windows build folder with its benchmarks is given, the same
# combat cases for the Win32 window under Wine (a private prefix, removed at
# the end). Each CPU share is also given as a multiple of the baseline's.
# A run's share moves by a fifth or more from run to run on a desktop, so the
# floor, the floor that follows a file and the waiting window (side by side)
# and the four steady cases run ROUNDS times, and a summary gives each one's median
# (the multiples are of the floor's median) and the history window's cost as
# open against closed.
# Usage: bench/bench_window_combat.sh BUILD [BUILD_WINDOWS] [POLLS] [BURST] [ROUNDS] [EARLIER]
#   (EARLIER default 2000000 lines; 0 leaves that case out)
#   (BUILD_WINDOWS configured with -DTALLOWICK_BUILD_BENCHMARKS=ON; "" for none)
set -euo pipefail
build=${1:?usage: bench/bench_window_combat.sh BUILD [BUILD_WINDOWS] [POLLS] [BURST]}
build_windows=${2:-}
polls=${3:-300}
burst=${4:-5500}
rounds=${5:-3}
earlier=${6:-2000000}
seconds=$(( polls / 10 ))
here=$(cd "$(dirname "$0")" && pwd)
"$here/../scripts/deps.sh" bench
if [ -n "$build_windows" ]; then "$here/../scripts/deps.sh" windows; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tallowick-combat.XXXXXX")
xvfb_pid=""
cleanup() {
  if [ -n "$build_windows" ]; then WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

source "$here/../scripts/xvfb.sh"
start_xvfb "$work"

# The CPU share of a result line ("CPU 1.234 %").
share_of() { sed -n 's/.*CPU \([0-9.]*\) %.*/\1/p' <<<"$1"; }

# Prints a result line and its multiple of the floor.
against_floor() {
  local line=$1
  echo "$line"
  local share
  share=$(share_of "$line")
  if [ -n "$share" ] && [ -n "${floor:-}" ]; then
    awk -v s="$share" -v f="$floor" 'BEGIN { printf "    = %.1f x the floor\n", s / f }'
  fi
}

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The four steady cases, ROUNDS times in turn, then their medians: CMD... is
# the window's benchmark with what runs it.
steady_cases() {
  local -a names=("20 lines/s" "20 lines/s, history open" "one fight" "one fight, history open")
  local -a flags=("" "--history" "--one-fight" "--one-fight --history")
  local -a shares=("" "" "" "")
  local round i line
  for ((round = 1; round <= rounds; round++)); do
    for i in 0 1 2 3; do
      # shellcheck disable=SC2086 # the flags are separate words
      line=$("$@" --polls "$polls" ${flags[i]} | tr -d '\r')
      against_floor "$line"
      shares[i]="${shares[i]} $(share_of "$line")"
    done
  done
  local -a medians=()
  echo "  medians of $rounds rounds:"
  for i in 0 1 2 3; do
    medians[i]=$(median <<<"${shares[i]}")
    awk -v n="${names[i]}" -v s="${medians[i]}" -v f="$floor" \
      'BEGIN { printf "    %-26s CPU %.3f %% = %.1f x the floor\n", n ":", s, s / f }'
  done
  awk -v a="${medians[0]}" -v b="${medians[1]}" -v c="${medians[2]}" -v d="${medians[3]}" \
    'BEGIN { printf "    history open against closed: %.2f x at 20 lines/s, %.2f x in one fight\n", b / a, d / c }'
}

# The floor, the floor that follows a file and the waiting window, ROUNDS
# times, the three at the same time in each round: the machine's speed drifts
# by half from minute to minute, and programs that run together see the same
# drift. Every multiple below is of the floor's median, which moves less from
# run to run than one run.
floors="" stats="" waits=""
idle_bench="$build/bench/bench_window_idle"
for ((round = 1; round <= rounds; round++)); do
  "$idle_bench" --seconds "$seconds" --baseline >"$work/floor.txt" & floor_pid=$!
  "$idle_bench" --seconds "$seconds" --baseline-stat >"$work/stat.txt" & stat_pid=$!
  "$idle_bench" --seconds "$seconds" --clocks 0 >"$work/wait.txt" & wait_pid=$!
  wait "$floor_pid" "$stat_pid" "$wait_pid"
  cat "$work/floor.txt" "$work/stat.txt" "$work/wait.txt"
  floors="$floors $(share_of "$(cat "$work/floor.txt")")"
  stats="$stats $(share_of "$(cat "$work/stat.txt")")"
  waits="$waits $(share_of "$(cat "$work/wait.txt")")"
done
floor=$(median <<<"$floors")
awk -v f="$floor" -v s="$(median <<<"$stats")" -v w="$(median <<<"$waits")" -v r="$rounds" 'BEGIN {
  printf "  medians of %d rounds:\n    the floor: CPU %.3f %%\n", r, f
  printf "    the floor asking for a file stamp at each tick: CPU %.3f %% = %.2f x the floor\n", s, s / f
  printf "    waiting: CPU %.3f %% = %.2f x the floor\n", w, w / f }'
steady_cases "$build/bench/bench_window_combat"
against_floor "$("$build/bench/bench_window_combat" --polls "$polls" --log-rows 5000)"
"$build/bench/bench_window_combat" --burst "$burst"
if [ "$earlier" -gt 0 ]; then "$build/bench/bench_window_combat" --earlier-read "$earlier"; fi

if [ -n "$build_windows" ]; then
  export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
  mkdir -p "$WINEPREFIX"
  wineserver -p
  wine wineboot --init >/dev/null 2>&1
  "$here/../scripts/wine-window-setup.sh" >/dev/null 2>&1
  exe="$build_windows/bench/win32/bench_window_combat_win32.exe"
  steady_cases wine "$exe"
  against_floor "$(wine "$exe" --polls "$polls" --log-rows 5000 | tr -d '\r')"
  wine "$exe" --burst "$burst" | tr -d '\r'
  if [ "$earlier" -gt 0 ]; then wine "$exe" --earlier-read "$earlier" | tr -d '\r'; fi
fi
