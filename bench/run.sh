#!/usr/bin/env bash
# Builds the project and runs the benchmarks; prints each figure and its ratio to the baseline
# measured in the same run, since the machine is shared and noisy: the calculator's start-up
# against a bare window's, the job window's against the calculator's. Tests never time anything;
# this script does. Usage: bench/run.sh [RUNS]   (RUNS per start-up measurement, default 15)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}

tools/deps.sh proof >/dev/null
tools/build.sh >/dev/null

root=$PWD
bin=$root/build/bin/sarkelo
jobWindow=$root/build/bin/sarkelo-job
bare=$root/build/bench/startup/sarkelo_bare_window
probe=$root/build/bench/startup/libsarkelo_firstpaint.so
work=$(mktemp -d /tmp/sarkelo-bench.XXXXXX)
# Settings, recent files and recovery copies of this run alone: the job window reads them at start.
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

# Median peak resident memory of RUNS runs of a command, in KiB.
peak_rss() {
    for _ in $(seq "$runs"); do
        /usr/bin/time -f %M -o "$work/rss" "$@" 2>/dev/null && cat "$work/rss"
    done | median
}

# The calculator, the baseline and the job window, each from process start to its first frame and
# exit, with the first-paint probe preloaded into each, timed in one hyperfine run so that the
# ratios compare like with like. Prints the medians and the ratios: the calculator against the
# bare window, the job window against the calculator.
startup() {
    local platform=$1
    local log=$work/widgets.log
    rm -f "$log"
    # One checked run of each first: a program that never paints would stall the timing runs.
    timeout 30 env QT_QPA_PLATFORM="$platform" SARKELO_FIRSTPAINT_LOG="$log" LD_PRELOAD="$probe" "$bin" 2>/dev/null
    local widgets
    widgets=$(head -n 1 "$log")
    local real=(env QT_QPA_PLATFORM="$platform" LD_PRELOAD="$probe" "$bin")
    local base=(env QT_QPA_PLATFORM="$platform" LD_PRELOAD="$probe" "$bare" "$widgets")
    local job=(env QT_QPA_PLATFORM="$platform" LD_PRELOAD="$probe" "$jobWindow")
    timeout 30 "${job[@]}" >/dev/null 2>&1

    hyperfine -N --style none --warmup 3 --runs "$runs" --export-csv "$work/times.csv" \
        "${real[*]}" "${base[*]}" "${job[*]}" >/dev/null 2>&1 || { echo "hyperfine failed on $platform" >&2; return 1; }
    # Columns: command,mean,stddev,median,user,system,min,max (seconds).
    local realTime baseTime jobTime
    realTime=$(awk -F, 'NR == 2 { print $4 * 1000 }' "$work/times.csv")
    baseTime=$(awk -F, 'NR == 3 { print $4 * 1000 }' "$work/times.csv")
    jobTime=$(awk -F, 'NR == 4 { print $4 * 1000 }' "$work/times.csv")
    # The processor time (user and system, means), which a loaded machine stretches far less than
    # the wall time.
    local realCpu baseCpu jobCpu
    realCpu=$(awk -F, 'NR == 2 { print ($5 + $6) * 1000 }' "$work/times.csv")
    baseCpu=$(awk -F, 'NR == 3 { print ($5 + $6) * 1000 }' "$work/times.csv")
    jobCpu=$(awk -F, 'NR == 4 { print ($5 + $6) * 1000 }' "$work/times.csv")

    local realRss baseRss jobRss
    realRss=$(peak_rss "${real[@]}")
    baseRss=$(peak_rss "${base[@]}")
    jobRss=$(peak_rss "${job[@]}")

    printf '%-9s calculator, %4s widgets | first frame and exit: %7.1f ms vs bare %7.1f ms = %s (target <= 1.25) | CPU %6.1f ms vs %6.1f ms = %s | peak RSS: %6d KiB vs %6d KiB = %s (target <= 1.2)\n' \
        "$platform" "$widgets" "$realTime" "$baseTime" "$(ratio "$realTime" "$baseTime")" \
        "$realCpu" "$baseCpu" "$(ratio "$realCpu" "$baseCpu")" \
        "$realRss" "$baseRss" "$(ratio "$realRss" "$baseRss")"
    printf '%-9s job window              | first frame and exit: %7.1f ms vs calculator %7.1f ms = %s (target < 1.5) | CPU %6.1f ms vs %6.1f ms = %s | peak RSS: %6d KiB vs %6d KiB = %s\n' \
        "$platform" "$jobTime" "$realTime" "$(ratio "$jobTime" "$realTime")" \
        "$jobCpu" "$realCpu" "$(ratio "$jobCpu" "$realCpu")" \
        "$jobRss" "$realRss" "$(ratio "$jobRss" "$realRss")"
}

echo "== start-up, medians of $runs runs: calculator vs bare Qt window with as many widgets; job window vs calculator"
echo "   load average before: $(cut -d ' ' -f 1-3 /proc/loadavg) on $(nproc) cores"
startup offscreen

display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
until [ -e "/tmp/.X11-unix/X${display#:}" ]; do sleep 0.05; done
DISPLAY=$display startup xcb
echo "   load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"

# Google Benchmark programs: the engine's events, the job evaluation, the windows' load and print.
for program in "$root"/build/bench/engine_bench "$root"/build/bench/job_bench \
    "$root"/build/bench/windows/window_bench "$root"/build/bench/windows/photos_bench; do
    echo "== $(basename "$program"), medians of 5 repetitions"
    "$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_min_time=0.1 2>/dev/null | grep -E '_median' || true
done
