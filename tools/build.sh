#!/usr/bin/env bash
# Configures and builds both sides: the Windows programs and tests (MinGW,
# run under Wine) and the portable modules on the host (clang, sanitizers,
# fuzzers).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

# Several checkouts of the tree build the same sources; ccache, when a
# developer has it, lets them share the work. CI has none and builds plainly.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=$root
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

if [ ! -f "$root/build/win/build.ninja" ]; then
  cmake -S "$root" -B "$root/build/win" -G Ninja "${launcher[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake" >/dev/null
fi
if [ ! -f "$root/build/host/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/host" -G Ninja "${launcher[@]}" >/dev/null
fi
cmake --build "$root/build/win" -j"$jobs"
cmake --build "$root/build/host" -j"$jobs"
