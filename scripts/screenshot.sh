#!/usr/bin/env bash
# Takes docs/screenshot.png: the real meter window under Xvfb, following a
# chat log that the companion's generator writes during a fight, with two
# party members named; then docs/screenshot-history.png: the fight history
# window that the meter's menu command opens beside it, with the chart of the
# fight going on.
# Usage: scripts/screenshot.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${1:-build-screenshot} # a build folder of its own unless one is given
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLOWICK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j2 --target tallowick-cli tallowick_screenshot

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/Chat.log"
party=(--party 키라 --party 전사킴)
# What the log held before Start, then a fight of a few minutes as the game
# writes it: the generator's clock runs faster than the wall's, and its
# experience lines are left out, so the fight goes on and the history's chart
# has minutes to show.
experience=$(printf '경험치' | iconv -f UTF-8 -t CP949)
"$build/tools/tallowick-cli" generate --seed 3 --lines 40 "${party[@]}" "$log"
"$build/tools/tallowick-cli" generate --seed 4 --rate 20 --seconds 14 "${party[@]}" - |
  LC_ALL=C grep -av --line-buffered -F "$experience" >>"$log" &
generator=$!

mkdir -p docs
xvfb-run -a -s "-screen 0 1280x900x24" \
  "$build/tests/ui/qt/tallowick_screenshot" --history docs/screenshot-history.png \
  "$log" docs/screenshot.png 12 키라 전사킴
wait "$generator"
echo "wrote docs/screenshot.png and docs/screenshot-history.png"
