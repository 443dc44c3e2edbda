#!/usr/bin/env bash
# Inside a namespace made by netns-run.sh: python3-zeroconf advertises a
# service and looks for ours while the test program runs.
#
#   with-zeroconf.sh wine-run.sh program [args...]
set -uo pipefail
[ -n "${VENTORA_IN_NETNS:-}" ] || { echo "$0: run me through netns-run.sh" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp)
/usr/bin/python3 "$here/zeroconf_peer.py" advertise &
advertiser=$!
/usr/bin/python3 "$here/zeroconf_peer.py" find 120 >"$out" 2>&1 &
finder=$!
VENTORA_ZEROCONF_PEER=1 "$@"
rc=$?
wait "$finder"
found=$?
kill "$advertiser" 2>/dev/null
wait "$advertiser" 2>/dev/null
echo "zeroconf: $(cat "$out")"
rm -f "$out"
if [ $found -ne 0 ]; then
  echo "python3-zeroconf did not resolve our service" >&2
  [ $rc -eq 0 ] && rc=1
fi
exit $rc
