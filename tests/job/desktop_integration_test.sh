#!/usr/bin/env bash
# The job window's desktop entry and MIME type, checked with the freedesktop tools themselves:
# each file is valid, and together they make a double-clicked .sarkelo-job open in sarkelo-job.
set -euo pipefail
resources=$1/resources
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

desktop-file-validate "$resources/example.orvenna.SarkeloJob.desktop"
xmllint --noout "$resources/sarkelo-job.xml"

mkdir -p "$work/mime/packages" "$work/applications"
cp "$resources/sarkelo-job.xml" "$work/mime/packages/"
# The database tool reports what it cannot use on stderr and still exits 0.
# Searched where the tool looks, so that its note about the search path stays quiet.
complaints=$(XDG_DATA_DIRS="$work" XDG_DATA_HOME="$work" update-mime-database "$work/mime" 2>&1)
if [ -n "$complaints" ]; then
    echo "update-mime-database: $complaints" >&2
    exit 1
fi
grep -qx '50:application/x-sarkelo-job:\*\.sarkelo-job' "$work/mime/globs2" \
    || { echo "the glob of .sarkelo-job is not in the database" >&2; exit 1; }
grep -q 'application/x-sarkelo-job' "$work/mime/types" \
    || { echo "the type is not in the database" >&2; exit 1; }

desktop-file-install --dir="$work/applications" "$resources/example.orvenna.SarkeloJob.desktop"
update-desktop-database "$work/applications"
grep -qx 'application/x-sarkelo-job=example.orvenna.SarkeloJob.desktop;' "$work/applications/mimeinfo.cache" \
    || { echo "no desktop entry opens the type:" >&2; cat "$work/applications/mimeinfo.cache" >&2; exit 1; }
echo "desktop entry and MIME type: valid and connected"
