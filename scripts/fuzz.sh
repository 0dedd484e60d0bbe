#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan) and gives each
# SECONDS (default 30) of a processor's time, starting from its seed corpus in
# tests/fuzz/corpus/NAME. The targets run all at once and share the cores, for
# SECONDS x targets / cores of wall time: no core waits for the last one.
# Any finding fails the run; what the fuzzer found is left in
# build-fuzz/findings/. Usage: scripts/fuzz.sh [SECONDS | --build-only]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=build-fuzz
build_only=false
if [ "$seconds" = --build-only ]; then
  build_only=true
elif ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [SECONDS | --build-only]" >&2
  exit 2
fi

# Line tables are all the debug information that a finding's report needs.
# The core compiles a few files at a time as one unit (CMake's unity build),
# as in scripts/test.sh's builds; the code and its instrumentation are the same.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
  -DTALLOWICK_SANITIZE=ON -DTALLOWICK_BUILD_WINDOW=OFF -DTALLOWICK_BUILD_BENCHMARKS=OFF \
  -DTALLOWICK_BUILD_FUZZERS=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build "$build" -j2 --target tallowick_fuzzers
if $build_only; then exit 0; fi

mapfile -t fuzzers < <(find "$build/tests/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets were built" >&2
  exit 1
fi

cores=$(nproc)
[ "$cores" -le ${#fuzzers[@]} ] || cores=${#fuzzers[@]} # a target uses one core at most
wall=$(( (seconds * ${#fuzzers[@]} + cores - 1) / cores ))
echo "fuzz: ${#fuzzers[@]} targets on $cores cores for $wall s, $seconds s of a core each"

findings="$build/findings"
rm -rf "$findings"
mkdir -p "$findings"
run_one() {
  local fuzzer=$1 name corpus
  name=$(basename "$fuzzer")
  corpus=$(mktemp -d)
  mkdir -p "$findings/$name"
  # New inputs go to the temporary corpus; the seeds in the repo stay as they are.
  if "$fuzzer" -max_total_time="$wall" -print_final_stats=1 \
       -artifact_prefix="$findings/$name/" "$corpus" "tests/fuzz/corpus/$name" \
       >"$findings/$name.log" 2>&1; then
    echo "fuzz: $name: $(grep -E '^stat::number_of_executed_units' "$findings/$name.log" | awk '{print $2}') executions, no finding"
    rm -rf "$corpus"
  else
    echo "fuzz: $name FOUND A FAULT; see $findings/$name.log" >&2
    tail -n 40 "$findings/$name.log" >&2
    rm -rf "$corpus"
    return 1
  fi
}
export -f run_one
export wall findings
printf '%s\n' "${fuzzers[@]}" | xargs -P "${#fuzzers[@]}" -I{} bash -c 'run_one "$@"' _ {}
