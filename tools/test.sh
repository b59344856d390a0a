#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh test
# The format check takes a second; where clang-format is missing CI still runs it.
if command -v clang-format >/dev/null; then
    tools/format.sh --check
fi
tools/build.sh
# Less the round trips through LibreOffice Calc, which CI runs after this.
ctest --test-dir build --output-on-failure -j "$(nproc)" -LE calc
