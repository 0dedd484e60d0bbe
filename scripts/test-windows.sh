#!/usr/bin/env bash
# Cross-builds the Windows programs and their tests (scripts/build-windows.sh
# --tests) and runs every test program under Wine through ctest.
#
# Wine runs in a private prefix in a temporary folder, quiet, without its Mono
# and Gecko installers; its wine server is ended when the tests are done.
# Console programs need no display, but a window does: Xvfb starts before the
# prefix's first Wine call, so that every Wine process of the prefix has one.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-windows}
export BUILD_DIR=$build

echo "== build $build (Windows, Release)"
scripts/build-windows.sh --tests

work=$(mktemp -d "${TMPDIR:-/tmp}/tallowick-wine.XXXXXX")
xvfb_pid=""
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb gave no display" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")

echo "== Wine prefix $WINEPREFIX on display $DISPLAY"
mkdir -p "$WINEPREFIX"
# One wine server for the whole run: each test process then starts in a moment.
wineserver -p
wine wineboot --init

echo "== test $build (under Wine)"
ctest --test-dir "$build" --output-on-failure -j2 --timeout 300
