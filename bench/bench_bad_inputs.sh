#!/usr/bin/env bash
# Time and peak memory of the companion on hostile logs, run by hand:
#   bench/bench_bad_inputs.sh [BUILD_DIR]      (default build)
# classify and replay read the whole file; follow runs for 2 seconds. The
# logs are made in a temporary folder and removed at the end.
set -euo pipefail
"$(dirname "$0")/../scripts/deps.sh" bench
build=${1:-build}
cli="$build/tools/tallowick-cli"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

printf 'a\n' >"$dir/sparse-2gib.log"
truncate -s 2G "$dir/sparse-2gib.log"
{ printf 'a\n'; head -c 50000000 /dev/zero | tr '\0' x; } >"$dir/unfinished-50mb.log"
{ printf 'a\n'; head -c 10000000 /dev/zero | tr '\0' x; printf '\nb\n'; } >"$dir/line-10mb.log"
head -c 100000000 /dev/urandom >"$dir/noise-100mb.log"

printf '%-22s %-9s %9s %12s\n' log command seconds "peak KiB"
for log in sparse-2gib unfinished-50mb line-10mb noise-100mb; do
  for command in classify replay follow; do
    args=("$command")
    [ "$command" = follow ] && args+=(--seconds 2)
    /usr/bin/time -f '%e %M' -o "$dir/time" "$cli" "${args[@]}" "$dir/$log.log" >/dev/null 2>&1 || true
    read -r seconds kib <"$dir/time"
    printf '%-22s %-9s %9s %12s\n' "$log" "$command" "$seconds" "$kib"
  done
done
"$build/bench/bench_hostile_reader" --dir "$dir"
