#!/usr/bin/env bash
# Replay time against the system's own decoder: makes a chat log of LINES
# lines (default 2 million) with five party members, then times, on the same
# file, side by side in one run (ROUNDS rounds, default 5, in turn):
#   iconv -f CP949 -t UTF-16LE        (decoding alone)
#   tallowick-cli replay, five names  (reading, the grammar on bytes, the tally)
#   tallowick-cli replay, no names
#   tallowick-cli replay, five names, --threads 1  (the same on one thread)
# and prints each one's median, MB/s, lines/s and its median time as a
# fraction of iconv's (below 1: replay is faster). Then bench_reader --split
# (reading, decoding and splitting alone). The log is removed at the end.
# Usage: bench/bench_replay.sh [BUILD_DIR] [LINES] [ROUNDS]
set -euo pipefail
build=${1:-build}
lines=${2:-2000000}
rounds=${3:-5}
cli="$build/tools/tallowick-cli"
party=(--party 카이렌 --party 뮤타 --party 라이 --party 검은달 --party 엘리오스)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/Chat.log"
"$cli" generate --seed 1 --lines "$lines" "${party[@]}" "$log"
bytes=$(stat -c %s "$log")
cat "$log" > /dev/null # the same page cache for every run

# Seconds of one run, appended to the file named by the first argument.
time_one() {
  local out=$1 start end
  shift
  start=$(date +%s%N)
  "$@" > /dev/null
  end=$(date +%s%N)
  awk -v ns="$(( end - start ))" 'BEGIN { printf "%.4f\n", ns / 1e9 }' >> "$out"
}

for _ in $(seq "$rounds"); do
  time_one "$work/iconv" iconv -f CP949 -t UTF-16LE "$log"
  time_one "$work/five" "$cli" replay "${party[@]}" "$log"
  time_one "$work/none" "$cli" replay "$log"
  time_one "$work/one" "$cli" replay --threads 1 "${party[@]}" "$log"
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
iconv_s=$(median "$work/iconv")

report() { # name seconds
  awk -v name="$1" -v s="$2" -v i="$iconv_s" -v b="$bytes" -v l="$lines" \
    'BEGIN { printf "%-44s %7.3f s %8.1f MB/s %11.0f lines/s  %5.2f x iconv\n", name, s, b / 1e6 / s, l / s, s / i }'
}

echo "log: $lines lines, $bytes bytes; medians of $rounds rounds"
report "iconv -f CP949 -t UTF-16LE" "$iconv_s"
report "tallowick-cli replay, five names" "$(median "$work/five")"
report "tallowick-cli replay, no names" "$(median "$work/none")"
report "tallowick-cli replay, five names, 1 thread" "$(median "$work/one")"
"$build/bench/bench_reader" --split "$log"
