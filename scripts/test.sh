#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: once as
# shipped (optimised), with the Debian package built from that build and
# checked, and once with AddressSanitizer and UndefinedBehaviorSanitizer,
# where any finding fails the run. Then runs each fuzz target briefly, builds
# the Windows programs and runs their tests under Wine, and checks that
# scripts/deps.sh lists every package that these builds used. Prints the time
# of each phase at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"

phases=()
current=""
trap 'echo "== FAILED in phase: ${current:-set-up} (status $?)" >&2' ERR
cpu_file=$(mktemp)
trap 'rm -f "$cpu_file"' EXIT
count_cpu() { # cpu_seconds := the processor time of every command run so far
  times >"$cpu_file" # in this shell: a subshell would count only its own
  cpu_seconds=$(awk 'NR == 2 { total = 0
    for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); total += t[1] * 60 + t[2] }
    printf "%d", total }' "$cpu_file")
}
phase() { # NAME COMMAND...: runs the command and notes its time and processor time
  local name=$1 start=$SECONDS cpu_start
  shift
  current=$name
  count_cpu
  cpu_start=$cpu_seconds
  "$@"
  count_cpu
  phases+=("$(printf '%-28s %4d s  (processors: %4d s)' "$name" $((SECONDS - start)) \
    $((cpu_seconds - cpu_start)))")
}
# A phase that mostly waits (on the clock, on dpkg's lists) runs beside
# another, and whichever of the two would keep both processors busy runs at
# a lower priority; the side phase's output is held in a file and shown when
# it ends, and a failure still names it.
beside_start() { # NAME COMMAND...
  beside_name=$1
  shift
  beside_log=$(mktemp)
  beside_began=$SECONDS
  (current=$beside_name; "$@"; echo $((SECONDS - beside_began)) >"$beside_log.time") \
    >"$beside_log" 2>&1 &
  beside_pid=$!
}
beside_end() {
  local status=0
  wait "$beside_pid" || status=$?
  cat "$beside_log"
  local took=$((SECONDS - beside_began))
  [ ! -s "$beside_log.time" ] || took=$(cat "$beside_log.time")
  rm -f "$beside_log" "$beside_log.time"
  phases+=("$(printf '%-28s %4d s  (beside the phase above)' "$beside_name" "$took")")
  current=$beside_name
  return $status
}
build() { # DIR CMAKE_OPTION...; with build_nice=N, it compiles at niceness N
  local dir=$1; shift
  echo "== build $dir ($*)"
  cmake -S . -B "$dir" -G Ninja "$@"
  nice -n "${build_nice:-0}" cmake --build "$dir" -j2
}
run_tests() {
  echo "== test $1"
  ctest --test-dir "$1" --output-on-failure -j2 --timeout 300
}

# The benchmarks are built and run by hand (bench/); the test builds skip them.
# The test builds compile each target's files a few at a time, as one unit
# (CMake's unity build): the headers of a unit are read and compiled once, for
# a quarter to a third less processor time. A by-hand build compiles each file alone,
# and so still shows a file that misses an #include.
phase "build (optimised)" build build -DCMAKE_BUILD_TYPE=Release -DTALLOWICK_SANITIZE=OFF \
  -DTALLOWICK_BUILD_BENCHMARKS=OFF -DCMAKE_UNITY_BUILD=ON
# The optimised build's tests and package, beside the sanitizer build.
optimised_tests_and_package() {
  run_tests build
  echo "== package build"
  bash scripts/package.sh build
  bash scripts/check_package.sh build
}
beside_start "test (optimised), package" optimised_tests_and_package
# The sanitizer build uses clang, which the fuzz targets need anyway: it
# compiles this code (GoogleTest's macros above all) in less than half of
# GCC's time, and GCC still builds the shipped programs above and the Windows
# ones below. Line tables are all the debug information that a sanitizer's
# report needs for its file and line numbers. It leaves out the Qt window and
# its tests, to keep the whole run within ten minutes: that code only draws
# and forwards to the window logic, which is built and tested here; the
# optimised build above runs the Qt window's tests.
build_nice=10 phase "build (sanitizers)" build build-sanitize -DCMAKE_BUILD_TYPE=Debug \
  -DTALLOWICK_SANITIZE=ON -DTALLOWICK_BUILD_BENCHMARKS=OFF -DTALLOWICK_BUILD_WINDOW=OFF \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DCMAKE_UNITY_BUILD=ON
beside_end
# The sanitizer build's tests, beside the fuzz targets' build.
beside_start "test (sanitizers)" run_tests build-sanitize
phase "fuzz (build)" nice -n 10 scripts/fuzz.sh --build-only
beside_end
# A short run of every fuzz target (clang, ASan and UBSan); any finding fails.
# Twelve seconds a target keep the whole run within ten minutes; a longer
# search is scripts/fuzz.sh with more seconds, by hand.
phase "fuzz" scripts/fuzz.sh 12

# Every package that these builds used is one that deps.sh installs for the
# command that needs it; and the check would notice one that it does not.
# The Linux builds' checks run beside the Windows build, at a lower priority.
check_linux_deps() { # two at a time: each spends its time alone in dpkg's and apt's lists
  nice -n 10 xargs -P 2 -L 1 env <<'CHECKS' # env runs each line as a command
scripts/check-deps.sh plain build
scripts/check-deps.sh test build-sanitize build-fuzz
scripts/check-deps.sh package build
tests/deps/check_deps_test.sh build
CHECKS
}
beside_start "dependency lists (Linux)" check_linux_deps
# Windows: one Release cross-build with its tests, run under Wine.
phase "Windows (build and Wine)" scripts/test-windows.sh
beside_end
phase "dependency list (Windows)" scripts/check-deps.sh windows build-windows

echo "== time of each phase"
printf '%s\n' "${phases[@]}"
echo "all phases: $SECONDS s"
