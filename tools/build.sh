#!/usr/bin/env bash
# Configures and builds both sides: the Windows programs and tests (MinGW,
# run under Wine) and the portable modules on the host (clang, sanitizers,
# fuzzers).
#   build.sh [win|host]   one side alone
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sides=${1:-win host}
case $sides in
  "win host" | win | host) ;;
  *) echo "usage: build.sh [win|host]" >&2; exit 2 ;;
esac
# Several checkouts building on one machine may ask for fewer jobs each.
jobs=${VENTORA_JOBS:-$(nproc)}

# Several checkouts of the tree build the same sources; ccache, when a
# developer has it, lets them share the work. CI has none and builds plainly.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=$root
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

for side in $sides; do
  if [ $side = win ]; then
    # This tree serves the tests and the run script, which speak only to
    # simulated stations: its programs carry stand-in base-station software,
    # which must never reach a real station. A build for real stations names
    # a folder of real images instead (-DVENTORA_FIRMWARE_DIR=...) or carries
    # none.
    if [ ! -f "$root/build/win/build.ninja" ] ||
       ! grep -q '^VENTORA_STAND_IN_FIRMWARE:BOOL=ON$' "$root/build/win/CMakeCache.txt"; then
      cmake -S "$root" -B "$root/build/win" -G Ninja "${launcher[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake" -DVENTORA_STAND_IN_FIRMWARE=ON >/dev/null
    fi
    echo "build: the programs in build/win carry stand-in base-station software, for simulated stations only"
  elif [ ! -f "$root/build/host/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/host" -G Ninja "${launcher[@]}" >/dev/null
  fi
  cmake --build "$root/build/$side" -j"$jobs"
done
