#!/usr/bin/env bash
# Takes docs/screenshot-windows.png: the real tallowick.exe under Wine on
# Xvfb, with Korean fonts, following a chat log that the Linux companion's
# generator writes during a fight, with two party members named. A driver
# program picks the log in the window's own open-file dialog and presses Start.
# Then docs/screenshot-history-windows.png: the fight history window that the
# driver opens with the system menu's command.
# Usage: scripts/screenshot-windows.sh [WINDOWS_BUILD [LINUX_BUILD]]
set -euo pipefail
cd "$(dirname "$0")/.."
windows=${1:-build-windows}
linux=${2:-build-screenshot}
scripts/deps.sh screenshots

cmake -S . -B "$windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DTALLOWICK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$windows" -j2 --target tallowick win32_screenshot_driver
cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLOWICK_BUILD_WINDOW=OFF \
  -DTALLOWICK_BUILD_TESTS=OFF -DTALLOWICK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$linux" -j2 --target tallowick-cli

work=$(mktemp -d "${TMPDIR:-/tmp}/tallowick-shot.XXXXXX")
xvfb_pid=""
generator=""
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
cleanup() {
  [ -n "$generator" ] && kill "$generator" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source scripts/xvfb.sh
start_xvfb "$work" 1280x800x24
mkdir -p "$WINEPREFIX"
wine wineboot --init
scripts/wine-window-setup.sh
wineserver -w

log="$work/Chat.log"
party=(--party 키라 --party 전사킴)
# What the log held before Start, then a fight of a few minutes as the game
# writes it: the generator's clock runs faster than the wall's, and its
# experience lines are left out, so the fight goes on and the history's chart
# has minutes to show.
experience=$(printf '경험치' | iconv -f UTF-8 -t CP949)
"$linux/tools/tallowick-cli" generate --seed 3 --lines 40 "${party[@]}" "$log"
"$linux/tools/tallowick-cli" generate --seed 4 --rate 20 --seconds 20 "${party[@]}" - |
  LC_ALL=C grep -av --line-buffered -F "$experience" >>"$log" &
generator=$!

wine "$(find "$windows" -name tallowick.exe -path '*app*' | head -n 1)" &
wine "$(find "$windows" -name win32_screenshot_driver.exe | head -n 1)" "$(winepath -w "$log")" 키라 전사킴
sleep 12
window=$(xdotool search --name '^Tallowick$' | head -n 1)
mkdir -p docs
import -window "$window" docs/screenshot-windows.png
echo "wrote docs/screenshot-windows.png"

wine "$(find "$windows" -name win32_screenshot_driver.exe | head -n 1)" --history
sleep 2
window=$(xdotool search --name '^전투 기록$' | head -n 1)
import -window "$window" docs/screenshot-history-windows.png
echo "wrote docs/screenshot-history-windows.png"
