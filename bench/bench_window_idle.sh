#!/usr/bin/env bash
# The meter window's idle cost: the real window following a log that does not
# grow, first with no clock running, then with three, and, for comparison, an
# empty widget with one 100 ms timer (the floor any Qt program pays), that
# widget asking for a file's stamp at each tick (what a poll costs while the
# quiet log is not watched) and a
# plain loop sleeping 100 ms without Qt (the floor of ten wakeups a second on
# this machine). Under Xvfb when it is installed (the X server's own time is
# not counted), else on the offscreen platform.
# Usage: bench/bench_window_idle.sh BUILD_FOLDER [SECONDS]
set -euo pipefail
"$(dirname "$0")/../scripts/deps.sh" bench
build=${1:?usage: bench/bench_window_idle.sh BUILD_FOLDER [SECONDS]}
seconds=${2:-30}
bench="$build/bench/bench_window_idle"

run() {
  if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x720x24" "$bench" "$@"
  else
    QT_QPA_PLATFORM=offscreen "$bench" "$@"
  fi
}
for clocks in 0 3; do
  run --seconds "$seconds" --clocks "$clocks"
done
run --seconds "$seconds" --baseline
run --seconds "$seconds" --baseline-stat
"$bench" --seconds "$seconds" --bare
