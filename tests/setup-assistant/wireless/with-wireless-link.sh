#!/usr/bin/env bash
# Inside a namespace of netns-run.sh: gives the namespace two adapters for
# the layer's IP check, which finds the wireless adapter by the interface's
# GUID: wl0 with an address, and its veth peer wl0peer without one. The
# pair is joined only to itself; nothing leaves the namespace. Then runs the
# command.
set -euo pipefail
ip link add wl0 type veth peer name wl0peer
ip addr add 10.99.0.2/24 dev wl0
ip link set wl0 up
exec "$@"
