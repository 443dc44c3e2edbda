#!/usr/bin/env bash
# Runs setup_assistant_bench under Wine in the PC's namespace of
# tests/net/two-hosts.sh, with a private display, beside a simulated new
# station in the station's namespace (tools/run-new-station.sh):
#   bench/setup-assistant/run.sh build/win/bench/setup-assistant/setup_assistant_bench.exe [SPEEDUP]
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$here/../..
exe=$(readlink -f "$1")
shift
exec "$root/tests/net/two-hosts.sh" --station-settle 2 "$root/tools/run-new-station.sh" \
  env VENTORA_IN_NETNS=1 "$root/tests/net/netns-run.sh" --display -- \
  "$root/tools/wine-run.sh" "$exe" "$@"
