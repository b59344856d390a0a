#!/usr/bin/env bash
# Records main's HEAD as the landed main that CI proved green, in .ci/landed, and commits it.
# Run it first in a session whose previous stop landed (`issues stops` says so): CI then checks
# with clang-tidy only what changed since, and a rotating share of the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! git diff --quiet HEAD -- || [ -n "$(git ls-files --others --exclude-standard)" ]; then
    echo "$0: the tree has uncommitted changes; run this on the landed main as it came" >&2
    exit 2
fi
git rev-parse HEAD >.ci/landed
git add .ci/landed
git commit -q -m "CI's landed main is $(git rev-parse --short HEAD)" -- .ci/landed
echo "landed main: $(cat .ci/landed)"
