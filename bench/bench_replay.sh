#!/usr/bin/env bash
# Replay speed against the system's own decoder: makes a chat log of LINES
# lines (default 2 million), then times, on the same file and in one run,
#   iconv -f CP949 -t UTF-16LE    (decoding alone)
#   tallowick-cli replay          (reading, decoding, splitting and the meter)
#   bench_reader --split          (reading, decoding and splitting alone)
# and prints MB/s, lines/s and the ratio. The log is removed at the end.
# Usage: bench/bench_replay.sh [BUILD_DIR] [LINES]
set -euo pipefail
build=${1:-build}
lines=${2:-2000000}
cli="$build/tools/tallowick-cli"
party=(--party 카이렌 --party 뮤타 --party 라이)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/Chat.log"
"$cli" generate --seed 1 --lines "$lines" "${party[@]}" "$log"
bytes=$(stat -c %s "$log")
cat "$log" > /dev/null # the same page cache for every run

# Best of three runs, in seconds.
best() {
  local best=""
  for _ in 1 2 3; do
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    local took=$(( end - start ))
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

report() { # name seconds
  awk -v name="$1" -v s="$2" -v b="$bytes" -v l="$lines" \
    'BEGIN { printf "%-34s %7.3f s %8.1f MB/s %11.0f lines/s\n", name, s, b / 1e6 / s, l / s }'
}

iconv_s=$(best iconv -f CP949 -t UTF-16LE "$log")
replay_s=$(best "$cli" replay "${party[@]}" "$log")
echo "log: $lines lines, $bytes bytes"
report "iconv -f CP949 -t UTF-16LE" "$iconv_s"
report "tallowick-cli replay" "$replay_s"
"$build/bench/bench_reader" --split "$log"
awk -v i="$iconv_s" -v r="$replay_s" \
  'BEGIN { printf "replay speed / iconv speed: %.2f (above 1: replay is faster)\n", i / r }'
