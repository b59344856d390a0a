#!/usr/bin/env bash
# Builds the project and runs the benchmarks; prints each figure and its ratio to the baseline
# measured in the same run, since the machine is shared and noisy. Tests never time anything;
# this script does. Usage: bench/run.sh [RUNS]   (RUNS per start-up measurement, default 15)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}

tools/deps.sh proof >/dev/null
tools/build.sh >/dev/null

root=$PWD
bin=$root/build/bin/sarkelo
bare=$root/build/bench/startup/sarkelo_bare_window
probe=$root/build/bench/startup/libsarkelo_firstpaint.so
work=$(mktemp -d /tmp/sarkelo-bench.XXXXXX)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The calculator and the baseline, each from process start to its first frame and exit, with the
# first-paint probe preloaded into both. Prints the medians and the ratios.
startup() {
    local platform=$1
    local log=$work/widgets.log
    rm -f "$log"
    # One checked run first: a program that never paints would stall the timing runs.
    timeout 30 env QT_QPA_PLATFORM="$platform" SARKELO_FIRSTPAINT_LOG="$log" LD_PRELOAD="$probe" "$bin" 2>/dev/null
    local widgets
    widgets=$(head -n 1 "$log")
    local real=(env QT_QPA_PLATFORM="$platform" LD_PRELOAD="$probe" "$bin")
    local base=(env QT_QPA_PLATFORM="$platform" LD_PRELOAD="$probe" "$bare" "$widgets")

    hyperfine -N --style none --warmup 3 --runs "$runs" --export-csv "$work/times.csv" \
        "${real[*]}" "${base[*]}" >/dev/null 2>&1 || { echo "hyperfine failed on $platform" >&2; return 1; }
    # Columns: command,mean,stddev,median,user,system,min,max (seconds).
    local realTime baseTime
    realTime=$(awk -F, 'NR == 2 { print $4 * 1000 }' "$work/times.csv")
    baseTime=$(awk -F, 'NR == 3 { print $4 * 1000 }' "$work/times.csv")

    local realRss baseRss
    realRss=$(for _ in $(seq "$runs"); do
        /usr/bin/time -f %M -o "$work/rss" "${real[@]}" 2>/dev/null && cat "$work/rss"
    done | median)
    baseRss=$(for _ in $(seq "$runs"); do
        /usr/bin/time -f %M -o "$work/rss" "${base[@]}" 2>/dev/null && cat "$work/rss"
    done | median)

    printf '%-9s %4s widgets | first frame and exit: %7.1f ms vs %7.1f ms = %s (target <= 1.25) | peak RSS: %6d KiB vs %6d KiB = %s (target <= 1.2)\n' \
        "$platform" "$widgets" "$realTime" "$baseTime" "$(ratio "$realTime" "$baseTime")" \
        "$realRss" "$baseRss" "$(ratio "$realRss" "$baseRss")"
}

echo "== start-up, medians of $runs runs: calculator vs bare Qt window with as many widgets"
startup offscreen

display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
until [ -e "/tmp/.X11-unix/X${display#:}" ]; do sleep 0.05; done
DISPLAY=$display startup xcb

# Google Benchmark programs: the engine's events, the job evaluation, the windows' load and print.
for program in "$root"/build/bench/engine_bench "$root"/build/bench/job_bench \
    "$root"/build/bench/windows/window_bench; do
    echo "== $(basename "$program"), medians of 5 repetitions"
    "$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_min_time=0.1 2>/dev/null | grep -E '_median' || true
done
