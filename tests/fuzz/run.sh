#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, starting from its seed corpus. Fails on the first
# property violation, crash or hang; the input that caused it is kept and its path printed.
# Usage: tests/fuzz/run.sh BUILD_DIR/tests/fuzz [SCALE]  (SCALE multiplies the time budgets)
set -euo pipefail
bin=${1:?usage: $0 BUILD_DIR/tests/fuzz [SCALE]}
scale=${2:-1}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/sarkelo-fuzz.XXXXXX)

# Target, seconds (about three minutes in all), longest input; the longest runs first, so that
# the targets, run as many at once as there are cores, end together.
targets=(eventsequence_fuzz:70:1024 numbertext_fuzz:40:4096 jobfile_fuzz:20:8192
         csvbatch_fuzz:20:4096 jobeval_fuzz:15:512)

fuzz_one() {
    local target=$1 seconds=$2 length=$3
    mkdir -p "$work/$target"
    # Memory growth is a fault as much as a crash: an input that makes a reader ask for one huge
    # block at once, or hold gigabytes, fails the run with that input kept. The process bound
    # leaves room for the sanitizer's own quarantine, which alone holds up to 256 MB.
    local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -malloc_limit_mb=256
                   -max_len="$length" -print_final_stats=1 -artifact_prefix="$work/$target-")
    [ -f "$here/${target%_fuzz}.dict" ] && options+=(-dict="$here/${target%_fuzz}.dict")
    "$bin/$target" "${options[@]}" "$work/$target" "$here/corpus/$target" >"$work/$target.log" 2>&1
}

for entry in "${targets[@]}"; do
    IFS=: read -r target _ _ <<<"$entry"
    if [ ! -x "$bin/$target" ]; then
        echo "missing fuzz target $bin/$target" >&2
        exit 1
    fi
done

declare -A running=()
failed=()
# Waits for one target to end and records it when it failed.
reap() {
    local pid=0 status=0
    wait -n -p pid || status=$?
    [ "$status" -eq 0 ] || failed+=("${running[$pid]}")
    unset "running[$pid]"
}
for entry in "${targets[@]}"; do
    IFS=: read -r target seconds length <<<"$entry"
    seconds=$((seconds * scale))
    while [ ${#running[@]} -ge "$(nproc)" ]; do reap; done
    echo "== fuzzing $target for $seconds s"
    fuzz_one "$target" "$seconds" "$length" &
    running[$!]=$target
done
while [ ${#running[@]} -gt 0 ]; do reap; done

for entry in "${targets[@]}"; do
    IFS=: read -r target _ _ <<<"$entry"
    echo "== $target"
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$work/$target.log" || true
done
if [ ${#failed[@]} -gt 0 ]; then
    for target in "${failed[@]}"; do
        tail -n 60 "$work/$target.log"
        echo "$target failed; inputs that failed: $(ls "$work"/"$target"-* 2>/dev/null)" >&2
    done
    exit 1
fi
rm -rf "$work"
