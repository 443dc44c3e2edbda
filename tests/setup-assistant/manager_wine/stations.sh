#!/usr/bin/env bash
# In the station's namespace of tests/net/two-hosts.sh: simulated stations on
# 10.77.0.2, each announced with DNS-SD and restarting at once after a write.
#   stations.sh FIXTURE:PORT:CONTROL-PORT ...   (fixtures in this folder)
here=$(cd "$(dirname "$0")" && pwd)
for station in "$@"; do
  IFS=: read -r fixture port control <<<"$station"
  /usr/bin/python3 "$here/../../simulator/ventora_station.py" --host 10.77.0.2 --port "$port" \
    --control-port "$control" --fixture "$here/$fixture" --advertise --set refuse_after_restart=0 &
done
wait
