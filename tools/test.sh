#!/usr/bin/env bash
# Installs what is missing, builds both sides and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start=$(date +%s)
jobs=${VENTORA_JOBS:-$(nproc)}
work=$(mktemp -d "${TMPDIR:-/tmp}/ventora-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

bash "$root/tools/setup.sh" packages
# Only the Windows side needs the cross-built dependencies and the Wine
# prefix template: they are made while the host side builds.
bash "$root/tools/setup.sh" deps >"$work/setup.log" 2>&1 &
setup=$!
built=0
bash "$root/tools/build.sh" host || built=1
wait $setup || built=1
cat "$work/setup.log" >&2
if [ $built != 0 ]; then
  echo "test.sh: the setup or the host side's build failed" >&2
  exit 1
fi
bash "$root/tools/build.sh" win
echo "test.sh: setup and builds $(( $(date +%s) - start )) s"

export VENTORA_WINEPREFIX=$root/build/wineprefix
status=0
# The host tests run beside the Windows ones: both mostly wait (on Wine's
# server, simulated stations, timers and displays) rather than compute.
(cd "$root/build/host" && ctest -j"$jobs" --output-on-failure) >"$work/host.log" 2>&1 &
host=$!
# Windows tests get a display of their own: without one, Wine's desktop
# process sometimes fails to start under load and then no window can be made.
WINEPREFIX=$VENTORA_WINEPREFIX wineserver -k >/dev/null 2>&1 || true
. "$root/tools/xvfb.sh"
start_xvfb
# Eight Windows tests at once keep fewer than two of eight cores busy: twice
# as many run at once as there are cores.
(cd "$root/build/win" && ctest -j"$((2 * jobs))" --output-on-failure) || status=1
WINEPREFIX=$VENTORA_WINEPREFIX wineserver -k >/dev/null 2>&1 || true
kill "$XVFB_PID" 2>/dev/null || true
wait $host || status=1
echo "test.sh: the host side's tests"
cat "$work/host.log"

echo "test.sh: $(( $(date +%s) - start )) s"
exit $status
