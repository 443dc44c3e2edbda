#!/usr/bin/env bash
# Runs protocol_bench (or any command) beside the simulated station and the
# plain TCP sink, all on 127.0.0.1:
#   bench/protocol/run.sh build/bench/bench/protocol/protocol_bench
#   bench/protocol/run.sh tools/wine-run.sh build/win/bench/protocol/protocol_bench.exe
# The sink's port is in VENTORA_SINK_PORT; the station's as with-station.sh sets them.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/ventora-sink.XXXXXX")
/usr/bin/python3 "$here/tcp_sink.py" --port-file "$work/port" >"$work/sink.out" 2>&1 &
sink=$!
cleanup() {
  kill "$sink" 2>/dev/null
  wait "$sink" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 200); do
  [ -f "$work/port" ] && break
  sleep 0.05
done
if [ ! -f "$work/port" ]; then
  echo "run.sh: the sink did not start" >&2
  cat "$work/sink.out" >&2
  exit 1
fi
read -r port <"$work/port"
export VENTORA_SINK_PORT=$port
"$here/../../tests/simulator/with-station.sh" "$@"
