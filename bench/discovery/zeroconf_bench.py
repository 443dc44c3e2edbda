#!/usr/bin/python3
"""python3-zeroconf's side of the discovery benchmark (driven by run.sh).

Starts a Zeroconf instance on every IPv4 interface (it enumerates them, as
our platform does) and a ServiceBrowser for "_ventora._tcp.local."
and reports the milliseconds until the first instance is resolved (address,
port and text, as our detector lists it): "cold MS". Then cancels the
browser and starts a new one on the same instance, whose cache is now warm:
"warm MS". "cold-start MS" and "warm-start MS": how much of each the
start (Zeroconf and ServiceBrowser construction) took. With --flood, the
flood case (see run_flood). Multicasts: run.sh runs it inside its own
namespaces only.
"""

import argparse
import queue
import socket
import sys
import threading
import time

from zeroconf import IPVersion, ServiceBrowser, ServiceStateChange, Zeroconf

SERVICE_TYPE = "_ventora._tcp.local."


def time_to_first_station(zc, timeout):
    """(zc, milliseconds from the browser's start to the first resolved
    instance or None, milliseconds the start itself took). `zc` is a Zeroconf
    instance or, for the cold case, a function that makes one (timed too: it
    is part of starting a browse, as setting up the client layer is of ours)."""
    found = queue.Queue()

    def on_change(zeroconf, service_type, name, state_change):
        if state_change is ServiceStateChange.Added:
            found.put(name)

    start = time.monotonic()
    if callable(zc):
        zc = zc()
    browser = ServiceBrowser(zc, SERVICE_TYPE, handlers=[on_change])
    started = (time.monotonic() - start) * 1000.0
    deadline = start + timeout
    try:
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return zc, None, started
            try:
                name = found.get(timeout=left)
            except queue.Empty:
                return zc, None, started
            info = zc.get_service_info(SERVICE_TYPE, name, timeout=max(1, int((deadline - time.monotonic()) * 1000)))
            if info is not None and info.addresses and info.port:
                return zc, (time.monotonic() - start) * 1000.0, started
    finally:
        browser.cancel()


def control(host_port, line):
    """One command to the station side's control port (hostile_link.py)."""
    host, port = host_port.rsplit(":", 1)
    with socket.create_connection((host, int(port)), timeout=60) as s:
        s.sendall((line + "\n").encode())
        reply = b""
        while True:
            chunk = s.recv(4096)
            if not chunk:
                return reply.decode("utf-8", "replace")
            reply += chunk


def private_megabytes():
    """The process's resident memory less what it shares with others."""
    fields = {}
    with open("/proc/self/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            fields[key] = value.split()
    return (int(fields["RssAnon"][0])) / 1024.0


def run_flood(count, control_port, timeout):
    """The flood case, as discovery_bench.exe --flood runs it: a new station
    listed (added, then resolved) before, right after and half a minute after
    a flood of `count` made-up names; memory each time, then processor time
    and how long closing takes."""
    added = {}
    lock = threading.Lock()

    def on_change(zeroconf, service_type, name, state_change):
        if state_change is ServiceStateChange.Added:
            with lock:
                added[name] = time.monotonic()

    zc = Zeroconf(ip_version=IPVersion.V4Only)
    browser = ServiceBrowser(zc, SERVICE_TYPE, handlers=[on_change])

    def listed(label, deadline):
        name = "%s.%s" % (label, SERVICE_TYPE)
        while time.monotonic() < deadline:
            with lock:
                seen = name in added
            if seen:
                info = zc.get_service_info(SERVICE_TYPE, name, timeout=max(1, int((deadline - time.monotonic()) * 1000)))
                if info is not None and info.addresses and info.port:
                    return True
            time.sleep(0.001)
        return False

    listed("Bench Station", time.monotonic() + timeout)
    time.sleep(1)
    rc = 0

    def step(what, label):
        nonlocal rc
        start = time.monotonic()
        ok = "ok " in control(control_port, "addfast %s;syAP=102" % label)
        if ok and listed(label, start + timeout):
            print("list-%s %.1f" % (what, (time.monotonic() - start) * 1000.0), flush=True)
        else:
            print("list-%s timeout" % what, flush=True)
            rc = 2
        print("mb-%s %.2f" % (what, private_megabytes()), flush=True)

    step("before", "Probe Before")
    cpu = time.process_time()
    control(control_port, "flood %d 200 50" % count)
    step("after", "Probe After")
    time.sleep(30)
    step("settled", "Probe Settled")
    print("cpu-flood %.2f" % (time.process_time() - cpu), flush=True)
    for label in ("Probe Before", "Probe After", "Probe Settled"):
        control(control_port, "leave " + label)
    closing = time.monotonic()
    browser.cancel()
    zc.close()
    print("close %.1f" % ((time.monotonic() - closing) * 1000.0), flush=True)
    return rc


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--timeout", type=float, default=15.0)
    parser.add_argument("--flood", type=int, default=0, help="the flood case with this many names")
    parser.add_argument("--control", help="HOST:PORT of the station side's control port")
    args = parser.parse_args()
    if args.flood:
        return run_flood(args.flood, args.control, args.timeout)

    zc, cold, cold_start = time_to_first_station(
        lambda: Zeroconf(ip_version=IPVersion.V4Only), args.timeout)
    rc = 0
    try:
        if cold is None:
            print("cold timeout", flush=True)
            return 2
        print("cold %.1f" % cold, flush=True)
        print("cold-start %.1f" % cold_start, flush=True)
        _, warm, warm_start = time_to_first_station(zc, args.timeout)
        if warm is None:
            print("warm timeout", flush=True)
            rc = 2
        else:
            print("warm %.1f" % warm, flush=True)
            print("warm-start %.1f" % warm_start, flush=True)
    finally:
        zc.close()
    return rc


if __name__ == "__main__":
    sys.exit(main())
