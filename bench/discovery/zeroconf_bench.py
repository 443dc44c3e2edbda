#!/usr/bin/python3
"""python3-zeroconf's side of the discovery benchmark (driven by run.sh).

Starts a Zeroconf instance on every IPv4 interface (it enumerates them, as
our platform does) and a ServiceBrowser for "_ventora._tcp.local."
and reports the milliseconds until the first instance is resolved (address,
port and text, as our detector lists it): "cold MS". Then cancels the
browser and starts a new one on the same instance, whose cache is now warm:
"warm MS". "cold-start MS" and "warm-start MS": how much of each the
start (Zeroconf and ServiceBrowser construction) took. Multicasts: run.sh runs it inside its own namespaces only.
"""

import argparse
import queue
import sys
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--timeout", type=float, default=15.0)
    args = parser.parse_args()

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
