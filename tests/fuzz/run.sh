#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, starting from its seed corpus. Fails on the first
# property violation, crash or hang; the input that caused it is kept and its path printed.
# Usage: tests/fuzz/run.sh BUILD_DIR/tests/fuzz [SCALE]  (SCALE multiplies the time budgets)
set -euo pipefail
bin=${1:?usage: $0 BUILD_DIR/tests/fuzz [SCALE]}
scale=${2:-1}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/sarkelo-fuzz.XXXXXX)

# Target, seconds (about three minutes in all), longest input.
targets=(numbertext_fuzz:40:4096 eventsequence_fuzz:70:1024 jobfile_fuzz:20:8192 jobeval_fuzz:15:512
         csvbatch_fuzz:20:4096)

for entry in "${targets[@]}"; do
    IFS=: read -r target seconds length <<<"$entry"
    seconds=$((seconds * scale))
    if [ ! -x "$bin/$target" ]; then
        echo "missing fuzz target $bin/$target" >&2
        exit 1
    fi
    mkdir -p "$work/$target"
    # Memory growth is a fault as much as a crash: an input that makes a reader ask for one huge
    # block at once, or hold gigabytes, fails the run with that input kept. The process bound
    # leaves room for the sanitizer's own quarantine, which alone holds up to 256 MB.
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -malloc_limit_mb=256
             -max_len="$length" -print_final_stats=1 -artifact_prefix="$work/$target-")
    [ -f "$here/${target%_fuzz}.dict" ] && options+=(-dict="$here/${target%_fuzz}.dict")
    echo "== fuzzing $target for $seconds s"
    if ! "$bin/$target" "${options[@]}" "$work/$target" "$here/corpus/$target" \
        >"$work/$target.log" 2>&1; then
        tail -n 60 "$work/$target.log"
        echo "$target failed; inputs that failed: $(ls "$work"/"$target"-* 2>/dev/null)" >&2
        exit 1
    fi
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$work/$target.log" || true
done
rm -rf "$work"
