#!/usr/bin/env bash
# Installs what is missing, builds, and runs the Ventora Admin Utility under
# Wine in a network namespace of its own, beside simulated base stations in a
# neighbouring namespace (tests/net/two-hosts.sh, tools/run-stations.sh) that
# advertise themselves with DNS-SD and answer the broadcast probe. With
# --setup-assistant it runs the Ventora Setup Assistant instead, beside one
# simulated new (unconfigured) station (tools/run-new-station.sh). Nothing
# reaches the machine's own networks. Run as root on Debian 12.
#
#   run.sh [--setup-assistant] [--no-build] [--exe PROGRAM] [--screenshot FILE]
#       With a usable $DISPLAY the program shows there until its window is
#       closed. Without one it runs on a private Xvfb display: once the
#       stations are listed a screenshot goes to FILE (default
#       build/admin-utility.png, or build/setup-assistant.png) and the
#       program is closed.
#   run.sh [--setup-assistant] --check FILE [--no-build] [--exe PROGRAM]
#       Non-interactive, always on a private display: start, wait for the
#       window, screenshot to FILE, close the program, and fail unless it
#       ended cleanly (exit code 0). The Setup Assistant asks before it
#       quits: --closer names the helper that closes it as its user would
#       (default: the build's close_program.exe).
#
# Namespaces, Wine servers, displays and stations are removed at exit,
# however it ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# ---- Inside the PC's namespace (started by the outer part below) ----------
if [ "${1:-}" = --inside ]; then
  mode=$2 shot=$3 exe=$4 program_kind=$5 closer=${6:-}
  if [ "$program_kind" = setup ]; then
    title="Ventora Setup Assistant" name="the Setup Assistant"
  else
    title="Ventora Admin Utility" name="the Admin Utility"
  fi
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
    echo "run.sh: $name showed no window" >&2
    exit 1
  fi
  if [ $private = 0 ]; then
    echo "run.sh: $name is on display $DISPLAY; close its window to end."
    set +e
    wait "$program"
    rc=$?
    program=
    exit $rc
  fi

  # Give discovery (DNS-SD answers, two probe rounds; the welcome page's
  # detection) time to finish.
  sleep ${VENTORA_RUN_SETTLE:-8}
  import -display "$DISPLAY" -window root "$shot"
  echo "run.sh: screenshot in $shot"
  if [ "$program_kind" = setup ]; then
    # The close box, and Yes to "Are you sure you want to cancel?".
    wine-run.sh "$closer" "$title" 60 </dev/null >/dev/null 2>&1 || true
  else
    # A polite close: WM_CLOSE to the program's windows, as the close box does.
    wine taskkill /im VentoraAdminUtility.exe >/dev/null 2>&1 || true
  fi
  for _ in $(seq 300); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program" 2>/dev/null; then
    echo "run.sh: $name did not end when closed" >&2
    exit 1
  fi
  set +e
  wait "$program"
  rc=$?
  program=
  if [ $rc != 0 ]; then
    echo "run.sh: $name ended with status $rc" >&2
    exit 1
  fi
  echo "run.sh: $name started, showed its window and ended cleanly."
  exit 0
fi

# ---- Outer part ------------------------------------------------------------
mode=interactive
shot=
build=1
exe=
closer=
program_kind=admin
while [ $# -gt 0 ]; do
  case $1 in
    --setup-assistant) program_kind=setup; shift ;;
    --check) mode=check; shot=$2; shift 2 ;;
    --screenshot) shot=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    --exe) exe=$2; shift 2 ;;
    --closer) closer=$2; shift 2 ;;
    *) echo "usage: $0 [--setup-assistant] [--check FILE | --screenshot FILE] [--no-build] [--exe PROGRAM]" >&2
       exit 2 ;;
  esac
done
if [ $program_kind = setup ]; then
  : "${shot:=$root/build/setup-assistant.png}"
  : "${exe:=$root/build/win/setup-assistant/main/VentoraSetupAssistant.exe}"
  : "${closer:=$root/build/win/tests/setup-assistant/app/close_program.exe}"
  stations=$root/tools/run-new-station.sh
else
  : "${shot:=$root/build/admin-utility.png}"
  : "${exe:=$root/build/win/admin-utility/main/VentoraAdminUtility.exe}"
  stations=$root/tools/run-stations.sh
fi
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
if [ $program_kind = setup ] && [ ! -f "$closer" ]; then
  echo "run.sh: no close_program.exe at $closer" >&2
  exit 1
fi
mkdir -p "$(dirname "$shot")"
shot=$(cd "$(dirname "$shot")" && pwd)/$(basename "$shot")

exec "$root/tests/net/two-hosts.sh" --station-settle 2 "$stations" \
  env VENTORA_IN_NETNS=1 "$root/tests/net/netns-run.sh" -- \
  "$root/tools/run.sh" --inside "$mode" "$shot" "$exe" "$program_kind" "$closer"
