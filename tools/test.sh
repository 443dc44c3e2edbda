#!/usr/bin/env bash
# Installs what is missing, builds both sides and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start=$(date +%s)

bash "$root/tools/setup.sh"
bash "$root/tools/build.sh"

export VENTORA_WINEPREFIX=$root/build/wineprefix
jobs=${VENTORA_JOBS:-$(nproc)}
status=0
(cd "$root/build/host" && ctest -j"$jobs" --output-on-failure) || status=1
# Windows tests get a display of their own: without one, Wine's desktop
# process sometimes fails to start under load and then no window can be made.
WINEPREFIX=$VENTORA_WINEPREFIX wineserver -k >/dev/null 2>&1 || true
. "$root/tools/xvfb.sh"
start_xvfb
(cd "$root/build/win" && ctest -j"$jobs" --output-on-failure) || status=1
WINEPREFIX=$VENTORA_WINEPREFIX wineserver -k >/dev/null 2>&1 || true
kill "$XVFB_PID" 2>/dev/null || true

echo "test.sh: $(( $(date +%s) - start )) s"
exit $status
