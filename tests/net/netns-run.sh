#!/usr/bin/env bash
# Runs a command inside a fresh network namespace of its own (loopback only,
# multicast routed on lo), with a Wine prefix of its own whose wineserver
# starts inside the namespace, and optionally a private Xvfb display.
#
#   netns-run.sh [--display] [--screenshot FILE] [--dpi N] -- command [args...]
#
# --dpi sets the prefix's logical DPI (LogPixels: 96 is 100 %, 144 is 150 %)
# before the command runs.
#
# Everything that multicasts or broadcasts runs through this or a sibling
# helper: nothing leaves the namespace.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${VENTORA_IN_NETNS:-}" ]; then
  exec unshare --net -- env VENTORA_IN_NETNS=1 "$0" "$@"
fi

display=0
screenshot=
dpi=
while [ $# -gt 0 ]; do
  case $1 in
    --display) display=1; shift ;;
    --screenshot) display=1; screenshot=$2; shift 2 ;;
    --dpi) dpi=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--display] [--screenshot FILE] [--dpi N] -- command" >&2; exit 2; }

ip link set lo up
ip link set lo multicast on
ip route add 224.0.0.0/4 dev lo 2>/dev/null || true

work=$(mktemp -d /tmp/ventora-netns.XXXXXX)
export WINEPREFIX=$work/wineprefix
export VENTORA_WINEPREFIX=$WINEPREFIX
# The cleanup below does not run when the test is killed outright; the
# server then ends a minute after the test's last program.
export VENTORA_WINESERVER_LINGER=${VENTORA_WINESERVER_LINGER:-60}
xvfb_pid=

# Signals every process still in this namespace (but this script): a
# program or a wineserver that started late would otherwise outlive the test
# and keep its output pipe open. Each process is checked just before it is
# signalled, with the shell's own tests: a scan that forks (readlink per
# process) takes seconds on a busy machine, long enough for a listed process
# to end and its number to go to a process of another test, which then got
# the signal. Succeeds when it found any.
signal_namespace() {
  local sig=$1 p left=1
  for p in /proc/[0-9]*; do
    [ "${p#/proc/}" = "$$" ] && continue
    if [ "$p/ns/net" -ef "/proc/$$/ns/net" ]; then
      kill "-$sig" "${p#/proc/}" 2>/dev/null || true
      left=0
    fi
  done
  return $left
}

cleanup() {
  local rc=$?
  if [ -n "$screenshot" ] && [ -n "${DISPLAY:-}" ]; then
    import -display "$DISPLAY" -window root "$screenshot" 2>/dev/null || true
  fi
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  if signal_namespace TERM; then
    sleep 0.3
    signal_namespace KILL || true
  fi
  rm -rf "$work"
  exit $rc
}
trap cleanup EXIT
# Said aloud: a test ended by a signal otherwise fails without a word.
trap 'echo "netns-run: ended by SIGTERM" >&2; exit 143' TERM
trap 'echo "netns-run: ended by SIGINT" >&2; exit 130' INT

if [ $display = 1 ]; then
  . "$here/../../tools/xvfb.sh"
  start_xvfb
  xvfb_pid=$XVFB_PID
fi

export PATH="$here/../../tools:$PATH"
if [ -n "$dpi" ]; then
  wine-run.sh reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 </dev/null
fi
set +e
"$@"
