#!/usr/bin/env bash
# Start-up of the job analysis window against the calculator's, both from process start to their
# first frame and exit (the first-paint probe of bench/startup preloaded into each), offscreen and
# under Xvfb, in the same run since the machine is shared and noisy. Target: the job window within
# 1.5 times the calculator. Usage: bench/job_startup.sh [RUNS]   (default 15)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}

tools/deps.sh proof >/dev/null
tools/build.sh >/dev/null

root=$PWD
calculator=$root/build/bin/sarkelo
jobWindow=$root/build/bin/sarkelo-job
probe=$root/build/bench/startup/libsarkelo_firstpaint.so
work=$(mktemp -d /tmp/sarkelo-job-bench.XXXXXX)
export XDG_RUNTIME_DIR=$work/runtime XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {
    local platform=$1
    local job=(env QT_QPA_PLATFORM="$platform" LD_PRELOAD="$probe" "$jobWindow")
    local calc=(env QT_QPA_PLATFORM="$platform" LD_PRELOAD="$probe" "$calculator")
    # One checked run of each first: a program that never paints would stall the timing runs.
    timeout 30 "${job[@]}" >/dev/null 2>&1
    timeout 30 "${calc[@]}" >/dev/null 2>&1
    hyperfine -N --style none --warmup 3 --runs "$runs" --export-csv "$work/times.csv" \
        "${job[*]}" "${calc[*]}" >/dev/null 2>&1 || { echo "hyperfine failed on $platform" >&2; return 1; }
    local jobTime calcTime jobRss calcRss
    jobTime=$(awk -F, 'NR == 2 { print $4 * 1000 }' "$work/times.csv")
    calcTime=$(awk -F, 'NR == 3 { print $4 * 1000 }' "$work/times.csv")
    jobRss=$(for _ in $(seq "$runs"); do
        /usr/bin/time -f %M -o "$work/rss" "${job[@]}" 2>/dev/null && cat "$work/rss"
    done | median)
    calcRss=$(for _ in $(seq "$runs"); do
        /usr/bin/time -f %M -o "$work/rss" "${calc[@]}" 2>/dev/null && cat "$work/rss"
    done | median)
    printf '%-9s first frame and exit: job %7.1f ms vs calculator %7.1f ms = %s (target < 1.5) | peak RSS: %6d KiB vs %6d KiB = %s\n' \
        "$platform" "$jobTime" "$calcTime" "$(ratio "$jobTime" "$calcTime")" \
        "$jobRss" "$calcRss" "$(ratio "$jobRss" "$calcRss")"
}

echo "== start-up, medians of $runs runs: sarkelo-job vs sarkelo"
measure offscreen
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
until [ -e "/tmp/.X11-unix/X${display#:}" ]; do sleep 0.05; done
DISPLAY=$display measure xcb
