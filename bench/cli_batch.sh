#!/usr/bin/env bash
# The batch of sarkelo-cli at scale: generated task lists of 100,000 and 10,000,000 rows, CSV in
# to CSV out (to /dev/null, so that the disk does not set the pace), with the rate and the peak
# resident memory of each; then where the time goes, stage by stage, on 200,000 rows in memory.
# Usage: bench/cli_batch.sh [ROWS...]   (default 100000 10000000; the big file takes ~600 MB)
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh proof >/dev/null
tools/build.sh --target sarkelo-cli taskrows cli_batch_bench >/dev/null

work=$(mktemp -d /tmp/sarkelo-batch.XXXXXX)
trap 'rm -rf "$work"' EXIT
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(100000 10000000)

echo "== sarkelo-cli batch, CSV in to CSV out, one process on one core"
for rows in "${counts[@]}"; do
    build/bench/cli/taskrows "$rows" >"$work/tasks.csv"
    size=$(stat -c %s "$work/tasks.csv")
    /usr/bin/time -f '%e %U %S %M' -o "$work/time" \
        build/bin/sarkelo-cli batch "$work/tasks.csv" >/dev/null 2>"$work/stderr"
    read -r wall user system rss <"$work/time"
    awk -v rows="$rows" -v size="$size" -v wall="$wall" -v user="$user" -v sys="$system" \
        -v rss="$rss" 'BEGIN {
            cpu = user + sys
            printf "%11d rows (%5.0f MB): %6.2f s wall, %6.2f s CPU, %9.0f rows/s by CPU, %9.0f by wall, peak RSS %6d KiB\n",
                rows, size / 1e6, wall, cpu, rows / cpu, rows / wall, rss
        }'
    rm -f "$work/tasks.csv"
done

echo "== where the time goes (each stage adds to the one before; CPU time per row)"
build/bench/cli/cli_batch_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | awk -F, '/_median/ {
        name = $1; gsub(/"/, "", name); sub(/_median/, "", name)
        per[name] = $4 / 200000 * 1e6   # cpu_time in ms for 200,000 rows -> ns per row
        order[++n] = name
    } END {
        previous = 0
        for (i = 1; i <= n; ++i) {
            printf "%-24s %7.0f ns/row  (+%.0f ns)\n", order[i], per[order[i]], per[order[i]] - previous
            previous = per[order[i]]
        }
    }'
