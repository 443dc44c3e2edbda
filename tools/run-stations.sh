#!/usr/bin/env bash
# The simulated base stations that tools/run.sh shows the Admin Utility, run
# by tests/net/two-hosts.sh in the station's namespace:
#   10.77.0.2  two stations advertised with DNS-SD, served by one
#              configuration station (password "sesame");
#   10.77.0.3  a station that answers only the legacy broadcast probe.
# They multicast and answer broadcasts: never run this outside that
# namespace.
set -u
sim=$(cd "$(dirname "$0")/../tests/simulator" && pwd)
link=$(ip -o link show | awk -F': ' '$2 ~ /^vst/ { split($2, a, "@"); print a[1] }')
ip addr add 10.77.0.3/24 dev "$link"
# Replies to the probe leave from the probe station's own address.
ip route replace 10.77.0.0/24 dev "$link" src 10.77.0.3
/usr/bin/python3 "$sim/ventora_advertise.py" --interface 10.77.0.2 --port 5009 --control-port 5390 \
  --station 'Living Room;syAP=102;syDs=Ground floor, by the window;waMA=02:00:5E:10:00:01;laMA=02:00:5E:10:00:02;raMA=02:00:5E:10:00:03' \
  --station 'Workshop;syAP=3;syDs=Garden shed;waMA=02:00:5E:20:00:01;laMA=02:00:5E:20:00:02;raMA=02:00:5E:20:00:03' \
  </dev/null >/dev/null 2>&1 &
/usr/bin/python3 "$sim/ventora_station.py" --host 10.77.0.2 --port 5009 --control-port 5391 \
  --set refuse_after_restart=0 </dev/null >/dev/null 2>&1 &
/usr/bin/python3 "$sim/ventora_station.py" --host 10.77.0.3 --port 5009 --control-port 5392 --probe \
  --set refuse_after_restart=0 </dev/null >/dev/null 2>&1 &
wait
