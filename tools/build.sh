#!/usr/bin/env bash
# Configures and builds the project in build/; extra arguments are passed to the build.
set -euo pipefail
cd "$(dirname "$0")/.."

werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSARKELO_WERROR="$werror" >/dev/null
cmake --build build "$@"
