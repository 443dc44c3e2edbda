#!/usr/bin/env bash
# The namespace helper gives a loopback-only network, a multicast route on lo,
# a Wine that runs inside it, and a display when asked.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:-}

out=$("$here/netns-run.sh" -- ip -o link show)
links=$(printf '%s\n' "$out" | awk -F': ' '{print $2}' | tr '\n' ' ')
[ "$links" = "lo " ] || { echo "expected only lo, got: $links" >&2; exit 1; }

route=$("$here/netns-run.sh" -- ip route show table all 224.0.0.0/4)
printf '%s\n' "$route" | grep -q 'dev lo' || { echo "no multicast route: $route" >&2; exit 1; }

if [ -n "$exe" ] && [ -f "$exe" ]; then
  "$here/netns-run.sh" --display -- wine-run.sh "$exe" --gtest_brief=1 | tail -n 3
fi
echo "netns helper ok"
