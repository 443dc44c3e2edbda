#!/usr/bin/env bash
# The simulated base station that `tools/run.sh --setup-assistant` shows the
# Setup Assistant, run by tests/net/two-hosts.sh in the station's namespace:
# a new (unconfigured) Ventora Corvane on 10.77.0.2, advertised with DNS-SD,
# factory password "tinsel", back at once after a restart. It multicasts:
# never run this outside that namespace.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
exec /usr/bin/python3 "$root/tests/simulator/ventora_station.py" --host 10.77.0.2 --port 5009 --control-port 5391 \
  --fixture "$root/tests/setup-assistant/manager_wine/new-station.json" --advertise \
  --set refuse_after_restart=0 </dev/null >/dev/null 2>&1
