#!/usr/bin/env bash
# Runs a command beside a simulated base station on 127.0.0.1.
#   with-station.sh [STATION-OPTION... --] COMMAND [ARGS...]
# The station listens on free ports; the command finds them in
# VENTORA_STATION_PORT and VENTORA_STATION_CONTROL_PORT, and the station's
# JSON-lines log in VENTORA_STATION_LOG. A Windows test run through Wine sees
# the same environment. Among the options, "--name NAME" puts them in
# VENTORA_<NAME>_PORT, ..._CONTROL_PORT and ..._LOG instead, so that one
# with-station.sh inside another gives the command two stations, each with
# its own store.
set -u
here=$(cd "$(dirname "$0")" && pwd)
station_args=()
name=STATION
if [ "${1:-}" != "" ] && [ "${1#--}" != "$1" ]; then
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    if [ "$1" = --name ]; then
      name=$2
      shift 2
      continue
    fi
    station_args+=("$1")
    shift
  done
  shift
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/ventora-station.XXXXXX")
/usr/bin/python3 "$here/ventora_station.py" --port 0 --control-port 0 \
  --port-file "$work/ports" --log "$work/station.jsonl" "${station_args[@]}" >"$work/station.out" 2>&1 &
station=$!
cleanup() {
  kill "$station" 2>/dev/null
  wait "$station" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A loaded machine can take many seconds to start Python and the station:
# the wait ends once the station says its ports, and only its bound is
# generous.
for _ in $(seq 2400); do
  [ -f "$work/ports" ] && break
  if ! kill -0 "$station" 2>/dev/null; then
    echo "with-station: the station did not start" >&2
    cat "$work/station.out" >&2
    exit 1
  fi
  sleep 0.05
done
if [ ! -f "$work/ports" ]; then
  echo "with-station: no port file" >&2
  exit 1
fi
read -r port control <"$work/ports"
export "VENTORA_${name}_PORT=$port" "VENTORA_${name}_CONTROL_PORT=$control"
export "VENTORA_${name}_LOG=$work/station.jsonl"
"$@"
status=$?
if [ $status -ne 0 ]; then
  echo "with-station: station output:" >&2
  tail -n 50 "$work/station.out" >&2
fi
exit $status
