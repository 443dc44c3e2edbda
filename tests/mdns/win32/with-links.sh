#!/usr/bin/env bash
# Inside a namespace made by netns-run.sh: adds COUNT links with multicast on
# (vlink0 10.78.0.1/24, vlink1 10.78.1.1/24, ...), tells the test program how
# many through VENTORA_TEST_LINKS, and runs the command. Each link is one end
# of a veth pair whose other end stays in the namespace without an address
# (there is no dummy driver here). The links die with the namespace.
#
#   with-links.sh COUNT command [args...]
set -euo pipefail
[ -n "${VENTORA_IN_NETNS:-}" ] || { echo "$0: run me through netns-run.sh" >&2; exit 2; }
count=$1
shift
for i in $(seq 0 $((count - 1))); do
  ip link add "vlink$i" type veth peer name "vpeer$i"
  ip link set "vpeer$i" up
  ip link set "vlink$i" multicast on up
  ip addr add "10.78.$i.1/24" dev "vlink$i"
done
export VENTORA_TEST_LINKS=$count
exec "$@"
