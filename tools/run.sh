#!/usr/bin/env bash
# Installs what is missing, builds, and runs the Ventora Admin Utility under
# Wine in a network namespace of its own, beside simulated base stations in a
# neighbouring namespace (tests/net/two-hosts.sh, tools/run-stations.sh) that
# advertise themselves with DNS-SD and answer the broadcast probe. Nothing
# reaches the machine's own networks. Run as root on Debian 12.
#
#   run.sh [--no-build] [--exe PROGRAM] [--screenshot FILE]
#       With a usable $DISPLAY the program shows there until its window is
#       closed. Without one it runs on a private Xvfb display: once the
#       stations are listed a screenshot goes to FILE (default
#       build/admin-utility.png) and the program is closed.
#   run.sh --check FILE [--no-build] [--exe PROGRAM]
#       Non-interactive, always on a private display: start, wait for the
#       window, screenshot to FILE, close the program, and fail unless it
#       ended cleanly (exit code 0).
#
# Namespaces, Wine servers, displays and stations are removed at exit,
# however it ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
title="Ventora Admin Utility"

# ---- Inside the PC's namespace (started by the outer part below) ----------
if [ "${1:-}" = --inside ]; then
  mode=$2 shot=$3 exe=$4
  xvfb_pid=
  program=
  finish() {
    local rc=$?
    set +e
    [ -n "$program" ] && kill "$program" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    exit $rc
  }
  trap finish EXIT
  trap 'exit 130' INT TERM

  # The chooser's probe goes to 255.255.255.255: send it over the link to
  # the stations (a host route; a default route would also take the
  # multicast-DNS sockets' way and Wine then hears no answers).
  link=$(ip -o link show | awk -F': ' '$2 ~ /^vpc/ { split($2, a, "@"); print a[1] }')
  [ -n "$link" ] && ip route replace 255.255.255.255/32 dev "$link"

  private=0
  if [ "$mode" = check ] || [ -z "${DISPLAY:-}" ] || ! xwininfo -root >/dev/null 2>&1; then
    . "$root/tools/xvfb.sh"
    start_xvfb
    xvfb_pid=$XVFB_PID
    private=1
  fi

  wine-run.sh "$exe" </dev/null &
  program=$!
  if ! "$root/tests/net/wait-window.sh" "$title" 180; then
    echo "run.sh: the Admin Utility showed no window" >&2
    exit 1
  fi
  if [ $private = 0 ]; then
    echo "run.sh: the Admin Utility is on display $DISPLAY; close its window to end."
    set +e
    wait "$program"
    rc=$?
    program=
    exit $rc
  fi

  # Give discovery (DNS-SD answers, two probe rounds) time to fill the list.
  sleep ${VENTORA_RUN_SETTLE:-8}
  import -display "$DISPLAY" -window root "$shot"
  echo "run.sh: screenshot in $shot"
  # A polite close: WM_CLOSE to the program's windows, as the close box does.
  wine taskkill /im VentoraAdminUtility.exe >/dev/null 2>&1 || true
  for _ in $(seq 300); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program" 2>/dev/null; then
    echo "run.sh: the Admin Utility did not end when closed" >&2
    exit 1
  fi
  set +e
  wait "$program"
  rc=$?
  program=
  if [ $rc != 0 ]; then
    echo "run.sh: the Admin Utility ended with status $rc" >&2
    exit 1
  fi
  echo "run.sh: the Admin Utility started, showed its window and ended cleanly."
  exit 0
fi

# ---- Outer part ------------------------------------------------------------
mode=interactive
shot=$root/build/admin-utility.png
build=1
exe=$root/build/win/admin-utility/main/VentoraAdminUtility.exe
while [ $# -gt 0 ]; do
  case $1 in
    --check) mode=check; shot=$2; shift 2 ;;
    --screenshot) shot=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    --exe) exe=$2; shift 2 ;;
    *) echo "usage: $0 [--check FILE | --screenshot FILE] [--no-build] [--exe PROGRAM]" >&2; exit 2 ;;
  esac
done
if [ "$(id -u)" != 0 ]; then
  echo "run.sh: run as root (it installs packages and makes network namespaces)" >&2
  exit 1
fi
if [ $build = 1 ]; then
  bash "$root/tools/setup.sh"
  bash "$root/tools/build.sh"
fi
if [ ! -f "$exe" ]; then
  echo "run.sh: no program at $exe" >&2
  exit 1
fi
mkdir -p "$(dirname "$shot")"
shot=$(cd "$(dirname "$shot")" && pwd)/$(basename "$shot")

exec "$root/tests/net/two-hosts.sh" --station-settle 2 "$root/tools/run-stations.sh" \
  env VENTORA_IN_NETNS=1 "$root/tests/net/netns-run.sh" -- \
  "$root/tools/run.sh" --inside "$mode" "$shot" "$exe"
