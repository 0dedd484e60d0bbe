#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: once as
# shipped (optimised) and once with AddressSanitizer and UndefinedBehaviorSanitizer,
# where any finding fails the run. Then runs each fuzz target briefly, builds
# the Windows programs and runs their tests under Wine, and builds and checks
# the Debian package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"

run() {
  local dir=$1; shift
  echo "== build $dir ($*)"
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j2
  echo "== test $dir"
  ctest --test-dir "$dir" --output-on-failure -j2 --timeout 300
}

run build -DCMAKE_BUILD_TYPE=Release -DTALLOWICK_SANITIZE=OFF
run build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTALLOWICK_SANITIZE=ON -DTALLOWICK_BUILD_BENCHMARKS=OFF

# A short run of every fuzz target (clang, ASan and UBSan); any finding fails.
scripts/fuzz.sh 30

# Windows: one Release cross-build with its tests, run under Wine.
scripts/test-windows.sh

# The Debian package, from the optimised build above.
bash scripts/package.sh build
bash scripts/check_package.sh build
