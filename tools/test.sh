#!/usr/bin/env bash
# Installs what is missing, builds both sides and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start=$(date +%s)

bash "$root/tools/setup.sh"
bash "$root/tools/build.sh"

export VENTORA_WINEPREFIX=$root/build/wineprefix
jobs=$(nproc)
status=0
(cd "$root/build/host" && ctest -j"$jobs" --output-on-failure) || status=1
(cd "$root/build/win" && ctest -j"$jobs" --output-on-failure) || status=1
WINEPREFIX=$VENTORA_WINEPREFIX wineserver -k >/dev/null 2>&1 || true

echo "test.sh: $(( $(date +%s) - start )) s"
exit $status
