#!/usr/bin/env bash
# Captures what an independent responder (Debian's python3-zeroconf) sends for
# a _ventora._tcp service: its probes, announcements, a unicast answer to a
# one-shot query and the goodbye. Everything runs inside a network namespace
# that this script creates (loopback only), so nothing leaves the machine.
#
#   capture-fixtures.sh [output-dir]     (default: tests/data/mdns)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../data/mdns}
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ -z "${VENTORA_CAPTURE_NETNS:-}" ]; then
  exec unshare --net -- env VENTORA_CAPTURE_NETNS=1 "$0" "$out"
fi
ip link set lo up
ip link set lo multicast on
ip route add 224.0.0.0/4 dev lo
exec /usr/bin/python3 "$here/capture_fixtures.py" "$out"
