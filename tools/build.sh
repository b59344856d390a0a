#!/usr/bin/env bash
# Configures and builds the project in build/; extra arguments are passed to the build.
set -euo pipefail
cd "$(dirname "$0")/.."

werror=OFF
# CI reads no debug information from this build (the sanitizer build, with line tables, is the
# one whose reports name lines), and a build without it takes a third less time.
flags="-O2 -g -DNDEBUG"
if [ "${CI:-}" = true ]; then
    werror=ON
    flags="-O2 -DNDEBUG"
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSARKELO_WERROR="$werror" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    "${launcher[@]}" >/dev/null
cmake --build build -j "$(nproc)" "$@"
