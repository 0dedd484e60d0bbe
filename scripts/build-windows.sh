#!/usr/bin/env bash
# Cross-builds the Windows executables on Debian with mingw-w64: Release,
# statically linked, so that they need only DLLs that Windows ships. Installs
# what is missing and leaves the programs in dist/windows/ and, with a short
# read-me, in dist/tallowick-windows-x64.zip.
#
#   scripts/build-windows.sh            the programs only
#   scripts/build-windows.sh --tests    the test programs too (run them with
#                                       scripts/test-windows.sh, under Wine)
# BUILD_DIR (default build-windows) names the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

tests=OFF
case "${1:-}" in
  --tests) tests=ON ;;
  "") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac
build=${BUILD_DIR:-build-windows}
dist=dist/windows
# The programs that go to dist/windows, by target name.
programs=(tallowick-cli tallowick)

scripts/deps.sh windows

# With the tests, each target's files compile a few at a time as one unit
# (CMake's unity build), as in scripts/test.sh's builds: about a quarter less
# processor time. The programs alone compile file by file.
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DTALLOWICK_BUILD_WINDOW=ON -DTALLOWICK_BUILD_BENCHMARKS=OFF -DTALLOWICK_BUILD_TESTS=$tests \
  -DCMAKE_UNITY_BUILD=$tests
if [ $tests = ON ]; then
  cmake --build "$build" -j2
else
  cmake --build "$build" -j2 --target "${programs[@]}"
fi

mkdir -p "$dist"
shipped=()
for program in "${programs[@]}"; do
  exe=$(find "$build" -name "$program.exe" -not -path '*/CMakeFiles/*' | head -n 1)
  # The symbols stay in the build folder; the copy that is handed out has none.
  x86_64-w64-mingw32-strip -o "$dist/$program.exe" "$exe"
  echo "$dist/$program.exe: $(stat -c %s "$dist/$program.exe") bytes"
  shipped+=("$dist/$program.exe")
done
# Only KnownDLLs imported, the DLL search kept to the system folder, ASLR
# and NX on: the programs are safe to start from a downloads folder.
scripts/check-windows-exe.sh "${shipped[@]}"

# The meter is a window of its own, with no console.
headers=$(x86_64-w64-mingw32-objdump -p "$dist/tallowick.exe")
if ! grep -q 'Subsystem.*Windows GUI' <<<"$headers"; then
  echo "tallowick.exe is not a GUI program" >&2
  exit 1
fi

# Korean text that every Notepad shows as such: UTF-8 with its byte order
# mark, and CRLF line ends.
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' res/README-windows.txt; } >"$dist/README.txt"
rm -f dist/tallowick-windows-x64.zip
(cd "$dist" && zip -q -X ../tallowick-windows-x64.zip tallowick.exe tallowick-cli.exe README.txt)
echo "dist/tallowick-windows-x64.zip: $(stat -c %s dist/tallowick-windows-x64.zip) bytes"
