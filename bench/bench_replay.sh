#!/usr/bin/env bash
# Replay time against the system's own decoder: makes a chat log of LINES
# lines (default 2 million) with five party members, then times, on the same
# file, side by side in one run (ROUNDS rounds, default 5, in turn):
#   iconv -f CP949 -t UTF-16LE        (decoding alone)
#   tallowick-cli replay, five names  (reading, the grammar on bytes, the tally)
#   tallowick-cli replay, no names
#   tallowick-cli replay, five names, --threads 1  (the same on one thread)
#   tallowick-cli fights, five names               (the same, cut into fights)
#   tallowick-cli fights, five names, --threads 1
# and prints each one's median, MB/s, lines/s and its median time as a
# fraction of iconv's (below 1: replay is faster). Then the processor time
# (user + system) of the one-thread replay and of both fights runs, and each
# fights run's as a fraction of the one-thread replay's. Then bench_reader
# --split (reading, decoding and splitting alone). The log is removed at the end.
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

# Wall seconds as time_one, and the processor seconds (user + system) of the
# same run appended to the file named by the first argument with ".cpu".
time_cpu() {
  local out=$1 times
  shift
  times=$( { TIMEFORMAT='%U %S'; time time_one "$out" "$@" 2> /dev/null; } 2>&1 )
  awk -v t="$times" 'BEGIN { split(t, f, " "); printf "%.4f\n", f[1] + f[2] }' >> "$out.cpu"
}

for _ in $(seq "$rounds"); do
  time_one "$work/iconv" iconv -f CP949 -t UTF-16LE "$log"
  time_one "$work/five" "$cli" replay "${party[@]}" "$log"
  time_one "$work/none" "$cli" replay "$log"
  time_cpu "$work/one" "$cli" replay --threads 1 "${party[@]}" "$log"
  time_cpu "$work/fights" "$cli" fights "${party[@]}" "$log"
  time_cpu "$work/fights1" "$cli" fights --threads 1 "${party[@]}" "$log"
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
report "tallowick-cli fights, five names" "$(median "$work/fights")"
report "tallowick-cli fights, five names, 1 thread" "$(median "$work/fights1")"
one_cpu=$(median "$work/one.cpu")
cpu() { # name seconds
  awk -v name="$1" -v s="$2" -v o="$one_cpu" \
    'BEGIN { printf "%-44s %7.3f s CPU  %5.2f x replay, 1 thread\n", name, s, s / o }'
}
cpu "tallowick-cli replay, five names, 1 thread" "$one_cpu"
cpu "tallowick-cli fights, five names" "$(median "$work/fights.cpu")"
cpu "tallowick-cli fights, five names, 1 thread" "$(median "$work/fights1.cpu")"
"$build/bench/bench_reader" --split "$log"
