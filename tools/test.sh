#!/usr/bin/env bash
# Installs what is missing, builds both sides and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start=$(date +%s)
jobs=${VENTORA_JOBS:-$(nproc)}
work=$(mktemp -d "${TMPDIR:-/tmp}/ventora-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
elapsed() { echo "$(( $(date +%s) - start )) s"; }
# Gives a process and all it started the priority `niceness`.
renice_tree() {
  local p
  for p in $(pgrep -P "$1"); do renice_tree "$p" "$2"; done
  renice -n "$2" -p "$1" >/dev/null 2>&1 || true
}

bash "$root/tools/setup.sh" packages

# Two roads side by side. The Windows side's (the cross-built dependencies
# and the Wine prefix template, its build, then its tests) is the longer,
# so the host side's (its build, then its tests) goes beside it at a lower
# priority while the Windows side builds, taking what processor time that
# leaves, and at the same priority once the Windows tests run: they mostly
# wait on Wine, stations and timers, and a machine busy with other work
# would otherwise leave the host side next to nothing.
(
  # The road itself is lowered, not each step on it: a step it starts after
  # renice_tree has raised it (its tests, when its build outlasts the
  # Windows side's) then runs at the raised priority too.
  renice -n "$(( $(nice) + 10 ))" -p "$BASHPID" >/dev/null 2>&1 || true
  status=0
  if bash "$root/tools/build.sh" host; then
    echo "test.sh: the host side built at $(elapsed)"
    (cd "$root/build/host" && ctest -j"$jobs" --output-on-failure) || status=1
    echo "test.sh: the host side's tests ended at $(elapsed)"
  else
    echo "test.sh: the host side's build failed"
    status=1
  fi
  exit $status
) >"$work/host.log" 2>&1 &
host=$!

status=0
if bash "$root/tools/setup.sh" deps && bash "$root/tools/build.sh" win; then
  echo "test.sh: setup and the Windows side's build $(elapsed)"
  renice_tree $host "$(nice)"
  export VENTORA_WINEPREFIX=$root/build/wineprefix
  # Windows tests get a display of their own: without one, Wine's desktop
  # process sometimes fails to start under load and then no window can be
  # made.
  WINEPREFIX=$VENTORA_WINEPREFIX wineserver -k >/dev/null 2>&1 || true
  . "$root/tools/xvfb.sh"
  start_xvfb
  # Eight Windows tests at once keep fewer than two of eight cores busy:
  # twice as many run at once as there are cores.
  (cd "$root/build/win" && ctest -j"$((2 * jobs))" --output-on-failure) || status=1
  WINEPREFIX=$VENTORA_WINEPREFIX wineserver -k >/dev/null 2>&1 || true
  kill "$XVFB_PID" 2>/dev/null || true
  echo "test.sh: the Windows side's tests ended at $(elapsed)"
else
  echo "test.sh: the setup or the Windows side's build failed" >&2
  status=1
fi
wait $host || status=1
echo "test.sh: the host side (its build, then its tests)"
cat "$work/host.log"

echo "test.sh: $(elapsed)"
exit $status
