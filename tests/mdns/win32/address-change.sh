#!/usr/bin/env bash
# Inside a namespace made by netns-run.sh: runs the command (a platform test)
# in the background, and when it has written "ready" into the folder named by
# VENTORA_CHANGE_SIGNAL (as a Windows path) adds a link with 10.78.9.1/24.
# The exit status is the command's.
set -euo pipefail
[ -n "${VENTORA_IN_NETNS:-}" ] || { echo "$0: run me through netns-run.sh" >&2; exit 2; }
dir=$(mktemp -d /tmp/ventora-change.XXXXXX)
trap 'rm -rf "$dir"' EXIT
export VENTORA_CHANGE_SIGNAL="Z:$dir"
"$@" &
pid=$!
for _ in $(seq 600); do
  [ -e "$dir/ready" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -e "$dir/ready" ]; then
  ip link add vchange type veth peer name vchangepeer
  ip link set vchangepeer up
  ip link set vchange multicast on up
  ip addr add 10.78.9.1/24 dev vchange
fi
wait "$pid"
