#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the project's own sources as build/
# compiles them (run tools/build.sh first: it writes build/compile_commands.json).
#   tools/tidy.sh              every source of the project
#   tools/tidy.sh FILE...      those files only; a header is checked through the sources that
#                              include it
#   tools/tidy.sh --since REV  the sources that changed since REV, with every header they read
#                              (from the build's own dependency records), and a rotating quarter
#                              of the rest; everything when the checks or the top-level build
#                              changed, a folder's every file when its CMakeLists.txt did
# Fails when clang-tidy warns anywhere in the project's own code.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
db=build/compile_commands.json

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

# The sources whose text, or the text of any project header they read, changed since $1. The
# build's dependency records name every header a source read, through other headers too, so a
# change deep in a header reaches each source that sees it.
changed_sources() {
    local since=$1 list
    list=$(mktemp)
    { git diff --name-only "$since" -- && git ls-files --others --exclude-standard; } \
        | sort -u >"$list"
    # A folder's CMakeLists.txt sets how its targets compile, and what it exports reaches the
    # sources that read its headers: count every file of that folder as changed.
    local folder
    for folder in $(sed -nE 's|^(.+)/CMakeLists\.txt$|\1|p' "$list"); do
        git ls-files -- "$folder" >>"$list"
    done
    sort -u -o "$list" "$list"
    # A change to the checks, to this script or to how the whole build compiles can change any
    # finding.
    if grep -qE '^(\.clang-tidy|tools/tidy\.sh|CMakeLists\.txt|cmake/.*)$' "$list"; then
        printf '%s\n' "${known[@]}"
    else
        # `ninja -t deps` lists each object with the files it read, its source first; paths are
        # relative to build/ or absolute.
        (cd build && ninja -t deps) | awk -v root="$root/" -v list="$list" '
            BEGIN { while ((getline line < list) > 0) changed[line] = 1 }
            function project(path) {
                sub(/^\.\.\//, "", path)
                if (index(path, root) == 1) path = substr(path, length(root) + 1)
                return path
            }
            /^[^ ]/ { source = ""; next }
            /^    / {
                path = project(substr($0, 5))
                if (source == "") { source = path; seen[source] = 1 }
                if (path in changed) hit[source] = 1
            }
            END {
                for (s in hit) print root s
                # A source the build has not recorded yet counts as changed.
                while ((getline line < list) > 0) if (line ~ /\.(cpp|cc|cxx)$/ && !(line in seen)) print root line
            }'
    fi
    rm -f "$list"
}

sources=()
if [ $# -eq 0 ]; then
    sources=("${known[@]}")
elif [ "$1" = --since ]; then
    since=${2:?"usage: $0 --since REV"}
    declare -A picked=()
    while IFS= read -r file; do
        [ -n "${in_db[$file]:-}" ] && picked[$file]=1
    done < <(changed_sources "$since")
    # Every run also checks a quarter of the unchanged sources, a different quarter as the history
    # grows, so that the whole tree keeps being checked without every run paying for all of it.
    turn=$(($(git rev-list --count --first-parent HEAD) % 4))
    index=0
    rotated=0
    for file in "${known[@]}"; do
        if [ -z "${picked[$file]:-}" ] && [ $((index % 4)) -eq "$turn" ]; then
            picked[$file]=1
            rotated=$((rotated + 1))
        fi
        index=$((index + 1))
    done
    sources=("${!picked[@]}")
    echo "clang-tidy: $((${#sources[@]} - rotated)) sources changed since $since, $rotated more in" \
        "this run's turn, of ${#known[@]}"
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
[ ${#sources[@]} -eq 0 ] && { echo "$0: no sources to check" >&2; exit 2; }

# One clang-tidy per source, as many at once as there are cores; each writes its findings to a
# file of its own so that they are shown whole, not interleaved.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export out header_filter
tidy_one() {
    local report
    report="$out/$(printf '%s' "$1" | tr '/' '_')"
    if clang-tidy -p build --quiet --header-filter="$header_filter" "$1" >"$report.log" 2>&1 \
        && ! grep -qE ': (warning|error): ' "$report.log"; then
        rm -f "$report.log"
    fi
}
export -f tidy_one
printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c 'tidy_one "$1"' _ || true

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
