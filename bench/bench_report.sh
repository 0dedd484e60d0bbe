#!/usr/bin/env bash
# The night's report: its size, and its processor time against `fights
# --timeline` on the same log, then the time headless chromium takes to load
# and lay it out. Three logs, made by the generator with five party members:
#   generated  the generator's LINES lines (default 2 million) as they come;
#   night      the same with one experience line in 15 kept (a longer fight
#              each, 3,800 to 6,000 fights in 2 million lines), LINES lines;
#   300        the first lines of the night that hold about 300 fights;
#   critical   a night made the same way with critical hits (a third of the
#              party's damage lines, in the long form the game continues with
#              an effect) and one to three loot lines after each experience
#              line;
#   mixed      a night that the generator did not write (bench/mixed_night.py):
#              trash and boss fights, long critical-hit sentences, long chat
#              lines, loot and system lines.
# Every log is in code page 949, as the game writes it (the generator writes
# UTF-8 here only so that awk can thin it, then iconv converts it).
# For each: the fights, the report's bytes, and the median processor time
# (user + system, /usr/bin/time) of ROUNDS runs (default 3) of `report` and of
# `fights --timeline`, and their ratio. Then bench/report_load_time.py on the
# night's report (skipped without chromium and Selenium). The logs are
# removed at the end.
# Usage: bench/bench_report.sh [BUILD_DIR] [LINES] [ROUNDS]
set -euo pipefail
build=${1:-build}
lines=${2:-2000000}
rounds=${3:-3}
cli="$build/tools/tallowick-cli"
here=$(cd "$(dirname "$0")" && pwd)
party=(--party 카이렌 --party 뮤타 --party 라이 --party 검은달 --party 엘리오스)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" generate --seed 1 --lines "$lines" "${party[@]}" "$work/generated.log"
# One experience line in 15 kept: fights end at them. Lines end in CR LF.
"$cli" generate --seed 1 --lines $(( lines * 105 / 100 )) --encoding utf-8 "${party[@]}" \
  "$work/longer.log"
# One experience line in 15 kept, with the loot lines that follow it.
thin() {
  awk -v max="$lines" '/경험치를 얻었습니다/ { drop = (++n % 15 != 0) }
    /경험치를 얻었습니다/ || /획득했습니다/ { if (drop) next }
    { print; if (++kept == max) exit }' "$1"
}
thin "$work/longer.log" | iconv -f utf-8 -t cp949 > "$work/night.log"
"$cli" generate --seed 2 --lines $(( lines * 115 / 100 )) --encoding utf-8 --critical-hits \
  "${party[@]}" "$work/longer.log"
thin "$work/longer.log" | iconv -f utf-8 -t cp949 > "$work/critical.log"
rm "$work/longer.log"
/usr/bin/python3 "$here/mixed_night.py" "$lines" "$work/mixed.log"
night_fights=$("$cli" fights "${party[@]}" "$work/night.log" | wc -l)
awk -v max=$(( lines * 300 / night_fights )) '{ print } NR == max { exit }' "$work/night.log" \
  > "$work/300.log"

# Processor seconds (user + system) of one run.
cpu_of() {
  /usr/bin/time -f "%U %S" -o "$work/time" "$@" > "$work/out"
  awk '{ printf "%.3f\n", $1 + $2 }' "$work/time"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf "%-10s %7s %13s %11s %11s %6s\n" log fights report_bytes report_cpu fights_cpu ratio
for name in generated night 300 critical mixed; do
  log="$work/$name.log"
  cat "$log" > /dev/null # the same page cache for every run
  : > "$work/report_times"
  : > "$work/fights_times"
  for _ in $(seq "$rounds"); do
    cpu_of "$cli" report "${party[@]}" "$log" >> "$work/report_times"
    cpu_of "$cli" fights --timeline "${party[@]}" "$log" >> "$work/fights_times"
  done
  fights=$(wc -l < "$work/out")
  "$cli" report "${party[@]}" "$log" > "$work/$name.html"
  bytes=$(stat -c %s "$work/$name.html")
  report_cpu=$(median < "$work/report_times")
  fights_cpu=$(median < "$work/fights_times")
  printf "%-10s %7d %13d %11s %11s %6.2f\n" "$name" "$fights" "$bytes" "$report_cpu" \
    "$fights_cpu" "$(awk -v r="$report_cpu" -v f="$fights_cpu" 'BEGIN { print (f > 0 ? r / f : 0) }')"
done

/usr/bin/python3 "$here/report_load_time.py" "$work/night.html" || true
