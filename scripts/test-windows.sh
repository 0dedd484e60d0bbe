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
# Wine reads its Unix arguments, Korean ones too, in the locale's character set.
export LC_ALL=C.UTF-8
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

source scripts/xvfb.sh
start_xvfb "$work"

echo "== Wine prefix $WINEPREFIX on display $DISPLAY"
mkdir -p "$WINEPREFIX"
# One wine server for the whole run: each test process then starts in a moment.
wineserver -p
wine wineboot --init
# The windows: Korean fonts, and no wait for a window manager that Xvfb lacks.
scripts/wine-window-setup.sh

echo "== test $build (under Wine)"
# Now and then a test program under Wine ends at once with no output at all,
# before any test in it ran (seen in two full runs, each time another test,
# never when run again): a failing test gets one more run. A test that fails
# on its own fails twice.
ctest --test-dir "$build" --output-on-failure -j2 --timeout 300 --repeat until-pass:2

# The same bytes from both platforms on a long made-up log, when the Linux
# build is there too (scripts/test.sh builds it first).
linux_cli=build/tools/tallowick-cli
if [ -x "$linux_cli" ]; then
  echo "== same output from $linux_cli and under Wine"
  windows_cli=$build/tools/tallowick-cli.exe
  party=(--party 카이렌 --party 뮤타 --party 라이)
  mkdir -p "$work/전투 기록"
  log="$work/전투 기록/Chat.log"
  "$linux_cli" generate --seed 9 --lines 20000 "${party[@]}" "$log"
  for command in "classify" "replay --rows" "fights --timeline" "fights --format table" \
    "report" "report --anonymous"; do
    # shellcheck disable=SC2086 # the command's words
    "$linux_cli" $command "${party[@]}" "$log" > "$work/linux.out"
    # shellcheck disable=SC2086
    wine "$windows_cli" $command "${party[@]}" "Z:$log" > "$work/windows.out"
    cmp "$work/linux.out" "$work/windows.out"
  done
fi
