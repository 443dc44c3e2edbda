#!/usr/bin/env bash
# Two hosts on one machine: network namespaces "pc" and "station" (with
# unique names) joined by a veth pair, 10.77.0.1/24 and 10.77.0.2/24, links
# up with multicast on and a 224.0.0.0/4 route on each. Runs STATION_COMMAND
# (a shell command) in the background in the station, then COMMAND in the pc
# with a Wine prefix of its own whose wineserver starts there. The exit
# status is COMMAND's. Both namespaces and everything started in them are
# removed at exit, whatever happens. With --ipv6 each link also has an IPv6
# address (fd77::1/64 and fd77::2/64) from the start; with --ipv6-only it has
# those alone, no IPv4 address.
#
#   two-hosts.sh [--station-settle SECONDS] [--ipv6 | --ipv6-only] STATION_COMMAND COMMAND [args...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

settle=1
ipv6=0
ipv4=1
while [ $# -gt 0 ]; do
  case $1 in
    --station-settle) settle=$2; shift 2 ;;
    --ipv6) ipv6=1; shift ;;
    --ipv6-only) ipv6=1; ipv4=0; shift ;;
    *) break ;;
  esac
done
[ $# -ge 2 ] || { echo "usage: $0 [--station-settle S] [--ipv6 | --ipv6-only] STATION_COMMAND COMMAND [args...]" >&2; exit 2; }
station_command=$1
shift

tag=$(printf '%04x%04x' $(($$ & 0xffff)) $((RANDOM)))
pc=ventora-pc-$tag
st=ventora-st-$tag
link_pc=vpc$tag
link_st=vst$tag
work=$(mktemp -d /tmp/ventora-two-hosts.XXXXXX)
export WINEPREFIX=$work/wineprefix
export VENTORA_WINEPREFIX=$WINEPREFIX
# The cleanup below does not run when the test is killed outright; the
# server then ends a minute after the test's last program.
export VENTORA_WINESERVER_LINGER=${VENTORA_WINESERVER_LINGER:-60}
export PATH="$here/../../tools:$PATH"

# Each process is checked just before it is signalled: a number listed a
# moment earlier may already belong to a process of another test.
signal_namespace() {
  local ns=$1 sig=$2 p
  for p in /proc/[0-9]*; do
    if [ "$p/ns/net" -ef "/run/netns/$ns" ]; then
      kill "-$sig" "${p#/proc/}" 2>/dev/null || true
    fi
  done
}
kill_namespace_processes() {
  signal_namespace "$1" TERM
  sleep 0.2
  signal_namespace "$1" KILL
}

cleanup() {
  local rc=$?
  set +e
  if ip netns list | grep -qw "$pc"; then
    ip netns exec "$pc" wineserver -k >/dev/null 2>&1
    kill_namespace_processes "$pc"
    ip netns delete "$pc"
  fi
  if ip netns list | grep -qw "$st"; then
    kill_namespace_processes "$st"
    ip netns delete "$st"
  fi
  ip link delete "$link_pc" >/dev/null 2>&1
  rm -rf "$work"
  exit $rc
}
trap cleanup EXIT
# Said aloud: a test whose script is ended by a signal after its program
# passed otherwise fails without a word.
trap 'echo "two-hosts: ended by SIGTERM" >&2; exit 143' TERM
trap 'echo "two-hosts: ended by SIGINT" >&2; exit 130' INT

ip netns add "$pc"
ip netns add "$st"
ip link add "$link_pc" type veth peer name "$link_st"
ip link set "$link_pc" netns "$pc"
ip link set "$link_st" netns "$st"
setup_host() {
  local ns=$1 link=$2 address=$3
  ip -n "$ns" link set lo up
  [ $ipv4 = 1 ] && ip -n "$ns" addr add "$address/24" dev "$link"
  ip -n "$ns" link set "$link" multicast on up
  [ $ipv4 = 1 ] && ip -n "$ns" route add 224.0.0.0/4 dev "$link"
  return 0
}
setup_host "$pc" "$link_pc" 10.77.0.1
setup_host "$st" "$link_st" 10.77.0.2
if [ $ipv6 = 1 ]; then
  ip -n "$pc" -6 addr add fd77::1/64 dev "$link_pc" nodad
  ip -n "$st" -6 addr add fd77::2/64 dev "$link_st" nodad
fi

ip netns exec "$st" sh -c "$station_command" &
sleep "$settle"
set +e
ip netns exec "$pc" "$@"
