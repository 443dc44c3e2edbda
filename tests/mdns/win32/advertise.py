#!/usr/bin/python3
"""Advertises one _ventora._tcp service on 10.77.0.2 (the station of
tests/net/two-hosts.sh) until it is stopped."""

import signal
import socket
import sys
import time

from zeroconf import ServiceInfo, Zeroconf

ADDRESS = "10.77.0.2"


def main():
    instance = sys.argv[1] if len(sys.argv) > 1 else "Ventora Test"
    info = ServiceInfo(
        "_ventora._tcp.local.",
        f"{instance}._ventora._tcp.local.",
        addresses=[socket.inet_aton(ADDRESS)],
        port=5009,
        properties={"syAP": "102"},
        server="ventora-test.local.",
    )
    zc = Zeroconf(interfaces=[ADDRESS])
    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(1))
    zc.register_service(info)
    try:
        while not stop:
            time.sleep(0.2)
    finally:
        zc.unregister_service(info)
        zc.close()


if __name__ == "__main__":
    main()
