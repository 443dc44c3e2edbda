#!/usr/bin/env bash
# Runs config_window_bench under Wine in a namespace of its own, with a
# private display and the simulated station beside it:
#   bench/config-window/run.sh build/win/bench/config-window/config_window_bench.exe [ROUNDS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$here/../..
exe=$1
shift
exec "$root/tests/net/netns-run.sh" --display -- "$root/tests/simulator/with-station.sh" -- \
  "$root/tools/wine-run.sh" "$exe" "$@"
