#!/usr/bin/env bash
# Builds the Debian package: installs what is missing, builds Release and
# leaves dist/tallowick_<version>_amd64.deb. Usage: scripts/package.sh [BUILD_FOLDER]
# With BUILD_FOLDER (a Release build that already exists, such as the one the
# test run makes), that folder's build is packaged instead of building again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package

build=${1:-build-package}
if [ $# -eq 0 ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLOWICK_BUILD_WINDOW=ON \
    -DTALLOWICK_BUILD_TESTS=OFF -DTALLOWICK_BUILD_BENCHMARKS=OFF >/dev/null
elif ! grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "package: $build is not a configured Release build" >&2
  exit 2
fi
# The install step builds whatever the folder builds, then the package is
# made from what it installs.
cmake --build "$build" -j2
rm -rf "$build/package"
cpack --config "$build/CPackConfig.cmake" -B "$build/package" >/dev/null

mkdir -p dist
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="dist/tallowick_${version}_amd64.deb"
mv "$build/package/tallowick_${version}_amd64.deb" "$deb"
echo "$deb"
