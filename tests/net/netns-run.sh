#!/usr/bin/env bash
# Runs a command inside a fresh network namespace of its own (loopback only,
# multicast routed on lo), with a Wine prefix of its own whose wineserver
# starts inside the namespace, and optionally a private Xvfb display.
#
#   netns-run.sh [--display] [--screenshot FILE] -- command [args...]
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
while [ $# -gt 0 ]; do
  case $1 in
    --display) display=1; shift ;;
    --screenshot) display=1; screenshot=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--display] [--screenshot FILE] -- command" >&2; exit 2; }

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

# Every process still in this namespace (but this script): a program or a
# wineserver that started late would otherwise outlive the test and keep
# its output pipe open.
namespace_pids() {
  local ns p pid
  ns=$(readlink /proc/$$/ns/net)
  for p in /proc/[0-9]*; do
    pid=${p#/proc/}
    [ "$pid" = "$$" ] && continue
    [ "$(readlink "$p/ns/net" 2>/dev/null)" = "$ns" ] && echo "$pid"
  done
}

cleanup() {
  local rc=$?
  if [ -n "$screenshot" ] && [ -n "${DISPLAY:-}" ]; then
    import -display "$DISPLAY" -window root "$screenshot" 2>/dev/null || true
  fi
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  local pids
  pids=$(namespace_pids)
  if [ -n "$pids" ]; then
    kill $pids 2>/dev/null || true
    sleep 0.3
    pids=$(namespace_pids)
    [ -n "$pids" ] && kill -9 $pids 2>/dev/null || true
  fi
  rm -rf "$work"
  exit $rc
}
trap cleanup EXIT
trap "exit 143" INT TERM

if [ $display = 1 ]; then
  . "$here/../../tools/xvfb.sh"
  start_xvfb
  xvfb_pid=$XVFB_PID
fi

export PATH="$here/../../tools:$PATH"
set +e
"$@"
