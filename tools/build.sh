#!/usr/bin/env bash
# Configures and builds the project in build/; extra arguments are passed to the build.
set -euo pipefail
cd "$(dirname "$0")/.."

werror=OFF
[ "${CI:-}" = true ] && werror=ON
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSARKELO_WERROR="$werror" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    "${launcher[@]}" >/dev/null
cmake --build build -j "$(nproc)" "$@"
