#!/usr/bin/env bash
# The simulated base stations that tools/run.sh shows the Admin Utility, run
# by tests/net/two-hosts.sh in the station's namespace. Each is a station of
# its own, with its own store (tests/simulator/stations), name, addresses and
# model, and takes the password "sesame":
#   10.77.0.2  "Living Room", a Ventora Corvane, found by DNS-SD;
#   10.77.0.4  "Workshop", a Ventora Dravone, found by DNS-SD;
#   10.77.0.3  "Boathouse", an older Ventora that answers only the legacy
#              broadcast probe.
# A station written to and restarted comes back under the name it was given.
# They multicast and answer broadcasts: never run this outside that
# namespace.
set -u
sim=$(cd "$(dirname "$0")/../tests/simulator" && pwd)
link=$(ip -o link show | awk -F': ' '$2 ~ /^vst/ { split($2, a, "@"); print a[1] }')
ip addr add 10.77.0.3/24 dev "$link"
ip addr add 10.77.0.4/24 dev "$link"
# Replies to the probe leave from the probe station's own address.
ip route replace 10.77.0.0/24 dev "$link" src 10.77.0.3
station() {
  /usr/bin/python3 "$sim/ventora_station.py" --fixture "$sim/stations/$1.json" --host "$2" --port 5009 \
    --control-port "$3" --set refuse_after_restart=0 --set announce_after_restart=true "${@:4}" \
    </dev/null >/dev/null 2>&1 &
}
station living-room 10.77.0.2 5391 --advertise
station workshop 10.77.0.4 5393 --advertise
station boathouse 10.77.0.3 5392 --probe
wait
