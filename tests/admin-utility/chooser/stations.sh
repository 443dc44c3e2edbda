#!/usr/bin/env bash
# The station side of the chooser's end-to-end test, run by two-hosts.sh in
# the station's namespace:
#   10.77.0.2  simulated stations advertised with DNS-SD (control 5390) and
#              one configuration station that serves them all (control 5391);
#   10.77.0.3  a station that answers only the legacy probe (control 5392).
# The namespace's own route takes 10.77.0.3 as its source, so the probe
# answer comes from the probe station's address; the advertiser and the
# configuration station are bound to 10.77.0.2.
set -u
sim=$(cd "$(dirname "$0")/../../simulator" && pwd)
link=$(ip -o link show | awk -F': ' '$2 ~ /^vst/ { split($2, a, "@"); print a[1] }')
ip addr add 10.77.0.3/24 dev "$link"
ip route replace 10.77.0.0/24 dev "$link" src 10.77.0.3
/usr/bin/python3 "$sim/ventora_advertise.py" --interface 10.77.0.2 --port 5009 --control-port 5390 &
/usr/bin/python3 "$sim/ventora_station.py" --host 10.77.0.2 --port 5009 --control-port 5391 &
/usr/bin/python3 "$sim/ventora_station.py" --host 10.77.0.3 --port 5009 --control-port 5392 --probe &
wait
