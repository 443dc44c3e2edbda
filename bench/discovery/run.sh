#!/usr/bin/env bash
# Discovery benchmark: time from starting a browse to the first resolved
# station, our detector (discovery_bench.exe under Wine) beside
# python3-zeroconf's browser, against one station that python3-zeroconf
# advertises from the other namespace of tests/net/two-hosts.sh (through
# tests/basestation/discovery_net/hostile_link.py, which can also flood).
# Needs root (it makes the namespaces); every packet stays inside them.
#
#   bench/discovery/run.sh [--runs N] [--exe PATH] [--flood NAMES]
#
# Cases, each run N times in turn (ours, then zeroconf) with medians printed:
#   free    nothing else holds UDP 5353 in the PC: the first queries ask for
#           unicast answers
#   shared  another socket holds 5353 (SO_REUSEADDR), so our querier finds the
#           port taken and asks for multicast answers
#   warm    the browse restarted in the same process, its cache warm (taken
#           from the free-port runs)
#   flood   once per side: time to list a new station and memory before a
#           flood of NAMES made-up instance names (default 10000, 0 skips
#           it), right after it and half a minute later
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ "${1:-}" = --inside ]; then
  # In the PC's namespace, with a Wine prefix of its own.
  runs=$2 exe=$3 out=$4 flood=$5
  python=/usr/bin/python3
  ours() { "$root/tools/wine-run.sh" "$exe" 2>/dev/null | tr -d '\r'; }
  theirs() { "$python" "$here/zeroconf_bench.py" 2>/dev/null; }
  record() {  # case side: each "cold|warm MS" line of standard input
    local c=$1 side=$2 kind value
    while read -r kind value; do
      echo "$c $side $kind $value" >>"$out"
    done
  }
  # Wait for the station's advertiser, then start Wine once so that its
  # server and services are up before the first timed run.
  for _ in $(seq 100); do
    (exec 3<>/dev/tcp/10.77.0.2/5390) 2>/dev/null && break
    sleep 0.1
  done
  ours >/dev/null || true
  sleep 2

  run_case() {
    local c=$1 i
    for i in $(seq "$runs"); do
      # Pauses let the responder's one-second multicast rate limit lapse.
      ours | record "$c" ours
      sleep 1.5
      theirs | record "$c" zeroconf
      sleep 1.5
    done
  }
  run_case free
  # Hold 5353 the way another responder on the PC would.
  "$python" -c '
import socket, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("0.0.0.0", 5353))
print("held", flush=True)
time.sleep(3600)' >/dev/null &
  holder=$!
  sleep 0.5
  run_case shared
  kill "$holder" 2>/dev/null || true
  if [ "$flood" -gt 0 ]; then
    "$root/tools/wine-run.sh" "$exe" --flood "$flood" --control 10.77.0.2:5390 2>/dev/null | tr -d '\r' |
      record flood ours
    "$python" "$here/zeroconf_bench.py" --flood "$flood" --control 10.77.0.2:5390 2>/dev/null | record flood zeroconf
  fi
  exit 0
fi

runs=5
flood=10000
exe=$root/build/win/bench/discovery/discovery_bench.exe
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --exe) exe=$2; shift 2 ;;
    --flood) flood=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--exe PATH] [--flood NAMES]" >&2; exit 2 ;;
  esac
done
[ "$(id -u)" = 0 ] || { echo "$0: needs root for the network namespaces" >&2; exit 2; }
[ -f "$exe" ] || { echo "$0: no $exe (build: cmake --build build/win --target discovery_bench)" >&2; exit 2; }

out=$(mktemp /tmp/discovery-bench.XXXXXX)
trap 'rm -f "$out"' EXIT
"$root/tests/net/two-hosts.sh" --station-settle 2 \
  "/usr/bin/python3 $root/tests/basestation/discovery_net/hostile_link.py --interface 10.77.0.2 --control-port 5390 \
     --station 'Bench Station;syAP=102;syDs=Bench;waMA=00:0A:95:00:00:01' >/dev/null 2>&1" \
  bash "$here/run.sh" --inside "$runs" "$exe" "$out" "$flood"

/usr/bin/python3 - "$out" "$runs" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1]) if line.strip()]
runs = int(sys.argv[2])

def times(case, side, kind):
    got = [r[3] for r in rows if r[0] == case and r[1] == side and r[2] == kind]
    ok = [float(v) for v in got if v != "timeout"]
    return ok, runs - len(ok)

print("Time to the first resolved station, milliseconds, median of %d runs each" % runs)
print("%-34s %10s %10s %8s   %s" % ("case", "ours", "zeroconf", "ratio", "all runs (ours | zeroconf)"))
for label, case, kind in (("free 5353 (unicast answers)", "free", "cold"),
                          ("shared 5353 (multicast answers)", "shared", "cold"),
                          ("restart, warm cache (free 5353)", "free", "warm"),
                          ("restart, warm cache (shared 5353)", "shared", "warm")):
    ours, ours_missed = times(case, "ours", kind)
    theirs, theirs_missed = times(case, "zeroconf", kind)
    mo = statistics.median(ours) if ours else None
    mt = statistics.median(theirs) if theirs else None
    ratio = "%.2f" % (mo / mt) if mo is not None and mt else "-"
    fmt = lambda v: "%.1f" % v if v is not None else "-"
    detail = " ".join("%.0f" % v for v in ours) + " | " + " ".join("%.0f" % v for v in theirs)
    missed = ""
    if ours_missed or theirs_missed:
        missed = "  (timeouts: ours %d, zeroconf %d)" % (ours_missed, theirs_missed)
    print("%-34s %10s %10s %8s   %s%s" % (label, fmt(mo), fmt(mt), ratio, detail, missed))
print("ratio = ours / zeroconf (below 1: ours is faster)")
print()
print("Of that, the start call itself (ours: the first one sets up the client layer and")
print("enumerates interfaces; zeroconf: Zeroconf() and ServiceBrowser construction):")
for case in ("free", "shared"):
    for kind in ("cold-start", "warm-start"):
        ours, _ = times(case, "ours", kind)
        theirs, _ = times(case, "zeroconf", kind)
        if ours and theirs:
            print("  %-6s 5353 %-10s  ours %6.1f ms   zeroconf %6.1f ms"
                  % (case, kind, statistics.median(ours), statistics.median(theirs)))

def after_start(case, side):
    """Per run, the cold time less its start call: the querier's own part."""
    out = []
    cold = None
    for r in rows:
        if r[0] != case or r[1] != side:
            continue
        if r[2] == "cold":
            cold = None if r[3] == "timeout" else float(r[3])
        elif r[2] == "cold-start" and cold is not None:
            out.append(cold - float(r[3]))
            cold = None
    return out

print()
print("Cold, after the start call returned (query, answer, resolution):")
for case in ("free", "shared"):
    ours, theirs = after_start(case, "ours"), after_start(case, "zeroconf")
    if ours and theirs:
        mo, mt = statistics.median(ours), statistics.median(theirs)
        print("  %-6s 5353  ours %6.1f ms   zeroconf %6.1f ms   ratio %s"
              % (case, mo, mt, "%.2f" % (mo / mt) if mt else "-"))

flood = {(r[1], r[2]): r[3] for r in rows if r[0] == "flood"}
if flood:
    print()
    print("Flood of made-up instance names (one run each side):")
    print("%-40s %12s %12s %8s" % ("", "ours", "zeroconf", "ratio"))
    def num(side, key):
        v = flood.get((side, key))
        return None if v in (None, "timeout") else float(v)
    for key, label in (("list-before", "new station listed before, ms"),
                       ("list-after", "new station listed right after, ms"),
                       ("list-settled", "new station listed 30 s after, ms"),
                       ("cpu-flood", "processor seconds, flood and 30 s"),
                       ("close", "closing, ms")):
        o, z = num("ours", key), num("zeroconf", key)
        ratio = "%.2f" % (o / z) if o is not None and z else "-"
        fmt = lambda v: "%.1f" % v if v is not None else "-"
        print("%-40s %12s %12s %8s" % (label, fmt(o), fmt(z), ratio))
    o0, z0 = num("ours", "mb-before"), num("zeroconf", "mb-before")
    print("%-40s %12s %12s" % ("memory before, MB", "%.2f" % o0 if o0 is not None else "-",
                               "%.2f" % z0 if z0 is not None else "-"))
    for key, label in (("mb-after", "memory grown by right after, MB"), ("mb-settled", "memory grown by 30 s after, MB")):
        o, z = num("ours", key), num("zeroconf", key)
        fmt = lambda a, b: "%.2f" % (a - b) if a is not None and b is not None else "-"
        print("%-40s %12s %12s" % (label, fmt(o, o0), fmt(z, z0)))
    print("memory: ours the Wine process's private bytes, zeroconf the interpreter's anonymous resident memory")
PY
