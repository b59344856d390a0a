#!/usr/bin/env bash
# Formats every C++ file of the project with the repository's .clang-format.
#   tools/format.sh            rewrites the files in place
#   tools/format.sh --check    changes nothing; fails naming each file that differs
# Files are those git tracks plus new ones it does not ignore, so a file is checked before its
# first commit.
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
case "${1:-}" in
"") ;;
--check) check=true ;;
*) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

if ! command -v clang-format >/dev/null; then
    echo "$0: clang-format is not installed (tools/deps.sh proof installs it)" >&2
    exit 2
fi

mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard \
    -- '*.cpp' '*.h' '*.hpp' '*.cc' '*.cxx' '*.hh')
# A tracked file deleted in the work tree is still listed: skip it.
present=()
for file in "${files[@]}"; do
    [ -f "$file" ] && present+=("$file")
done
[ ${#present[@]} -eq 0 ] && exit 0

if ! $check; then
    clang-format -i "${present[@]}"
    exit 0
fi

# One clang-format run for all files keeps the check well under a second; its diagnostics name
# each file that differs.
report=$(clang-format --dry-run --Werror "${present[@]}" 2>&1) && exit 0
mapfile -t differing < <(sed -nE 's/^(.+):[0-9]+:[0-9]+: error: .*/\1/p' <<<"$report" | sort -u)
if [ ${#differing[@]} -eq 0 ]; then
    echo "$report" >&2 # clang-format failed for another reason: show it whole
    exit 1
fi
{
    echo "These files are not formatted as .clang-format asks:"
    printf '    %s\n' "${differing[@]}"
    echo "Run tools/format.sh to format them, then commit the result."
} >&2
exit 1
