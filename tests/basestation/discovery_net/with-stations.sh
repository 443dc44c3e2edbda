#!/usr/bin/env bash
# Inside a namespace made by netns-run.sh (the PC): makes a second namespace
# (the stations' side) joined to this one by a veth pair, 10.77.0.1/24 here
# and 10.77.0.2/24 there, starts ventora_advertise.py there with the
# stations given, and runs the command here with
# VENTORA_ADVERTISER=10.77.0.2:PORT (the advertiser's TCP control port).
# Both namespaces die with their processes.
#
#   with-stations.sh [--station SPEC]... -- command [args...]
set -euo pipefail
[ -n "${VENTORA_IN_NETNS:-}" ] || { echo "$0: run me through netns-run.sh" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
advertiser_script=$here/../../simulator/ventora_advertise.py
stations=()
while [ $# -gt 0 ]; do
  case $1 in
    --station) stations+=(--station "$2"); shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done

work=$(mktemp -d /tmp/ventora-stations.XXXXXX)
holder=
advertiser=
cleanup() {
  local rc=$?
  if [ -n "$advertiser" ]; then kill "$advertiser" 2>/dev/null; wait "$advertiser" 2>/dev/null; fi
  if [ -n "$holder" ]; then kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null; fi
  if [ $rc -ne 0 ] && [ -f "$work/advertiser.out" ]; then
    echo "advertiser output:" >&2
    tail -n 30 "$work/advertiser.out" >&2
  fi
  rm -rf "$work"
  exit $rc
}
trap cleanup EXIT

# The stations' namespace lives as long as this holder process.
unshare --net -- sleep 100000 &
holder=$!
for _ in $(seq 100); do
  [ "$(readlink /proc/$holder/ns/net 2>/dev/null)" != "$(readlink /proc/self/ns/net)" ] && break
  sleep 0.02
done
station_ns=/proc/$holder/ns/net

ip link add v-pc type veth peer name v-st netns "$holder"
ip addr add 10.77.0.1/24 dev v-pc
ip link set v-pc multicast on up
nsenter --net="$station_ns" sh -e -c '
  ip link set lo up
  ip addr add 10.77.0.2/24 dev v-st
  ip link set v-st multicast on up
  ip route add 224.0.0.0/4 dev v-st'

nsenter --net="$station_ns" /usr/bin/python3 "$advertiser_script" --interface 10.77.0.2 --control-port 0 \
  "${stations[@]}" >"$work/advertiser.out" 2>&1 &
advertiser=$!
port=
for _ in $(seq 400); do
  port=$(sed -n 's/^ready \([0-9]*\)$/\1/p' "$work/advertiser.out")
  [ -n "$port" ] && break
  kill -0 "$advertiser" 2>/dev/null || { echo "the advertiser did not start" >&2; exit 1; }
  sleep 0.05
done
[ -n "$port" ] || { echo "the advertiser did not get ready" >&2; exit 1; }

export VENTORA_ADVERTISER=10.77.0.2:$port
set +e
"$@"
