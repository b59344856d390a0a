#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the project's own sources as build/
# compiles them (run tools/build.sh first: it writes build/compile_commands.json).
#   tools/tidy.sh              every source of the project
#   tools/tidy.sh FILE...      those files only; a header is checked through the sources that
#                              include it
#   tools/tidy.sh --changed    the sources not yet checked clean as they are now, and a rotating
#                              eighth of the rest
# Fails when clang-tidy warns anywhere in the project's own code. Each source found clean is
# recorded in .ci/tidy-clean by its fingerprint (tools/tidyprint.py: the source with every header
# it reads, its flags, the checks and clang-tidy's version), so that --changed, which CI runs,
# skips what a run before it found clean: commit the record with the sources it vouches for.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
db=build/compile_commands.json
record=.ci/tidy-clean

if ! command -v clang-tidy >/dev/null; then
    echo "$0: clang-tidy is not installed (tools/deps.sh lint installs it)" >&2
    exit 2
fi
if [ ! -f "$db" ]; then
    echo "$0: $db is missing: run tools/build.sh first" >&2
    exit 2
fi

# Diagnostics from the project's own folders only (a new top-level folder joins this list): not
# Qt's or GoogleTest's headers, nor the code that moc and rcc generate in build/.
folders='engine|output|common|ui|cli|tests|bench|tools'
header_filter="^$root/($folders)/"

# The database as CMake writes it has one "file" line per translation unit.
mapfile -t known < <(sed -nE 's/^ *"file": "(.*)",?$/\1/p' "$db" \
    | grep -E "^$root/($folders)/" | sort -u)
# A set of them to look a named file up in: `printf | grep -q` would fail now and then under
# pipefail, when grep stops reading before printf has written all of them.
declare -A in_db=()
for file in "${known[@]}"; do
    in_db[$file]=1
done

prints=$(mktemp)
out=$(mktemp -d)
trap 'rm -rf "$out" "$prints"' EXIT

sources=()
if [ $# -eq 0 ]; then
    sources=("${known[@]}")
elif [ "$1" = --changed ]; then
    tools/tidyprint.py "$root" "$db" "${known[@]}" >"$prints"
    declare -A clean=()
    if [ -f "$record" ]; then
        while read -r print path; do
            clean[$path]=$print
        done <"$record"
    fi
    # Every run also checks an eighth of the sources already found clean, a different eighth as
    # the history grows, so that the whole tree keeps being checked without every run paying
    # for all of it: a source costs 15 to 40 s of CPU.
    shares=8
    turn=$(($(git rev-list --count --first-parent HEAD) % shares))
    index=0
    changed=0
    while read -r print path; do
        if [ "${clean[$path]:-}" != "$print" ]; then
            sources+=("$root/$path")
            changed=$((changed + 1))
        elif [ $((index % shares)) -eq "$turn" ]; then
            sources+=("$root/$path")
        fi
        index=$((index + 1))
    done <"$prints"
    echo "clang-tidy: $changed sources not yet checked clean as they are, $((${#sources[@]} - changed))" \
        "more in this run's turn, of ${#known[@]}"
else
    for argument in "$@"; do
        file=$(realpath -m -- "$argument")
        case "$file" in
        *.cpp | *.cc | *.cxx)
            if [ -z "${in_db[$file]:-}" ]; then
                echo "$0: $argument is not in $db: add it to a target and run tools/build.sh" >&2
                exit 2
            fi
            sources+=("$file")
            ;;
        *.h | *.hpp | *.hh)
            name=$(basename -- "$file")
            mapfile -t includers < <(grep -lE "^#include [\"<]([^\">]*/)?${name//./\\.}[\">]" \
                -- "${known[@]}" || true)
            if [ ${#includers[@]} -eq 0 ]; then
                echo "$0: no source in $db includes $argument" >&2
                exit 2
            fi
            sources+=("${includers[@]}")
            ;;
        *)
            echo "$0: $argument is not a C++ file" >&2
            exit 2
            ;;
        esac
    done
    mapfile -t sources < <(printf '%s\n' "${sources[@]}" | sort -u)
fi
if [ ${#sources[@]} -eq 0 ]; then
    echo "clang-tidy: nothing to check"
    exit 0
fi
# The fingerprints of what is checked, taken before clang-tidy runs.
[ -s "$prints" ] || tools/tidyprint.py "$root" "$db" "${sources[@]}" >"$prints"

# One clang-tidy per source, as many at once as there are cores; each writes its findings to a
# file of its own so that they are shown whole, not interleaved.
export out header_filter
tidy_one() {
    local report
    report="$out/$(printf '%s' "$1" | tr '/' '_')"
    if clang-tidy -p build --quiet --header-filter="$header_filter" "$1" >"$report.log" 2>&1 \
        && ! grep -qE ': (warning|error): ' "$report.log"; then
        rm -f "$report.log"
        : >"$report.clean"
    fi
}
export -f tidy_one
printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c 'tidy_one "$1"' _ || true

# The record keeps a line for every source of the build: the fingerprint checked clean now, or
# the one recorded before.
declare -A recorded=()
if [ -f "$record" ]; then
    while read -r print path; do
        recorded[$path]=$print
    done <"$record"
fi
while read -r print path; do
    if [ -e "$out/$(printf '%s' "$root/$path" | tr '/' '_').clean" ]; then
        recorded[$path]=$print
    fi
done <"$prints"
next=$(mktemp "$record.XXXXXX")
for file in "${known[@]}"; do
    path=${file#"$root/"}
    if [ -n "${recorded[$path]:-}" ]; then
        printf '%s %s\n' "${recorded[$path]}" "$path"
    fi
done >"$next"
mv "$next" "$record"

failed=0
for log in "$out"/*.log; do
    [ -e "$log" ] || continue
    failed=$((failed + 1))
    # clang-tidy's own count of what it found adds nothing to the findings themselves.
    grep -vE '^[0-9]+ (warning|error)s? (and [0-9]+ (warning|error)s? )?generated\.$' "$log" || true
done
if [ "$failed" -gt 0 ]; then
    echo "clang-tidy: $failed of ${#sources[@]} sources have findings; fix them (a NOLINT names" \
        "its reason)" >&2
    exit 1
fi
echo "clang-tidy: ${#sources[@]} sources clean"
