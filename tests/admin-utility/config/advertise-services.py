#!/usr/bin/python3
"""Services of the kinds the port-mapping browser looks for, advertised with
DNS-SD from 10.77.0.2 (the station side of tests/net/two-hosts.sh):

    "attic web" and "Kitchen Web"   _http._tcp   ports 8080 and 80
    "Den Shell"                     _ssh._tcp    port 22

One command per TCP connection to 10.77.0.2:5393, answered with "ok ..." or
"error ...": "leave NAME" says goodbye for one service.

This multicasts: run it only inside a network namespace that the caller
created.
"""

import signal
import socket
import socketserver
import threading
import time

from zeroconf import IPVersion, ServiceInfo, Zeroconf

ADDRESS = "10.77.0.2"
CONTROL_PORT = 5393
SERVICES = [
    ("attic web", "_http._tcp.local.", 8080),
    ("Kitchen Web", "_http._tcp.local.", 80),
    ("Den Shell", "_ssh._tcp.local.", 22),
]


def main():
    zc = Zeroconf(interfaces=[ADDRESS], ip_version=IPVersion.V4Only)
    infos = {}
    lock = threading.Lock()
    for serial, (name, kind, port) in enumerate(SERVICES):
        info = ServiceInfo(kind, "%s.%s" % (name, kind), addresses=[socket.inet_aton(ADDRESS)], port=port,
                           properties={}, server="host-%d.local." % serial)
        zc.register_service(info, allow_name_change=False)
        infos[name] = info

    class Control(socketserver.StreamRequestHandler):
        def handle(self):
            line = self.rfile.readline().decode("utf-8", "replace").strip()
            command, _, name = line.partition(" ")
            with lock:
                info = infos.pop(name, None) if command == "leave" else None
            if info is None:
                self.wfile.write(("error %s\n" % line).encode())
                return
            zc.unregister_service(info)
            self.wfile.write(("ok %s\n" % line).encode())

    socketserver.TCPServer.allow_reuse_address = True
    server = socketserver.ThreadingTCPServer((ADDRESS, CONTROL_PORT), Control)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(1))
    try:
        while not stop:
            time.sleep(0.2)
    finally:
        server.shutdown()
        with lock:
            left = list(infos.values())
        for info in left:
            zc.unregister_service(info)
        zc.close()


if __name__ == "__main__":
    main()
