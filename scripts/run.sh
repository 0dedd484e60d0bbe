#!/usr/bin/env bash
# Installs what is missing, builds Tallowick and starts the meter window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLOWICK_BUILD_TESTS=OFF \
  -DTALLOWICK_BUILD_BENCHMARKS=OFF
cmake --build build -j2 --target tallowick
exec build/app/qt/tallowick "$@"
