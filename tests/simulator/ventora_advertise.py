#!/usr/bin/python3
"""DNS-SD advertisement of simulated Ventora base stations.

Each station is advertised as an instance of "_ventora._tcp" in "local."
with its whole service text in one TXT string, as a station does: pairs
"CODE=value" joined by ",", a backslash before every "," or "\\" inside a
value. Stations come and go, change their name or their text on command.

This multicasts: run it only inside a network namespace that the caller
created (tests/net/netns-run.sh).

    ventora_advertise.py --interface 10.77.0.2 \\
        --station 'Den;syAP=102;syDs=Upstairs, left;waMA=00:0A:95:00:00:01'

Commands on standard input, one per line, each answered on standard output
with "ok ..." or "error ..." (or, with --control-port, one command per TCP
connection to that port on the interface address, answered on it):

    add NAME;CODE=value;...      advertise one more station
    leave NAME                   goodbye (records sent again with TTL 0)
    rename OLD NEW               goodbye for OLD, then NEW with the same text
    text NAME;CODE=value;...     replace the station's text (new TXT record)
    list                         the advertised names, one "station" line each
    quit
"""

import argparse
import signal
import socket
import sys
import threading

from zeroconf import IPVersion, ServiceInfo, Zeroconf

SERVICE_TYPE = "_ventora._tcp.local."
DEFAULT_PORT = 5009

# The keys a station puts into its text, in its order.
TEXT_KEYS = ("syAP", "syDs", "syFl", "waMA", "laMA", "raMA", "laIP")


def escape_value(value):
    return value.replace("\\", "\\\\").replace(",", "\\,")


def service_text(pairs):
    """The station's text from (code, value) pairs."""
    return ",".join("%s=%s" % (code, escape_value(value)) for code, value in pairs)


def txt_record(text):
    """One TXT string holding the whole text (wire form: length, bytes)."""
    data = text.encode("utf-8")
    if len(data) > 255:
        raise ValueError("service text of %d bytes does not fit one TXT string" % len(data))
    return bytes([len(data)]) + data


def parse_station(spec):
    """'NAME;CODE=value;...' -> (name, [(code, value), ...]). Values may hold
    commas; ";" separates pairs on the command line only."""
    parts = spec.split(";")
    name = parts[0]
    if not name:
        raise ValueError("station without a name")
    pairs = []
    for p in parts[1:]:
        if not p:
            continue
        code, sep, value = p.partition("=")
        if not sep:
            raise ValueError("pair without '=': %r" % p)
        pairs.append((code, value))
    return name, pairs


def host_label(name):
    label = "".join(c if c.isalnum() else "-" for c in name.encode("ascii", "replace").decode()).strip("-")
    return (label or "station")[:40]


def address_family(address):
    return socket.AF_INET6 if ":" in address else socket.AF_INET


class Advertiser:
    """Speaks over the family of its address alone: an IPv6 address makes a
    station that is heard over IPv6 and nothing else."""

    def __init__(self, address, port=DEFAULT_PORT, interfaces=None):
        self.address = address
        self.family = address_family(address)
        self.port = port
        self.lock = threading.Lock()
        version = IPVersion.V6Only if self.family == socket.AF_INET6 else IPVersion.V4Only
        self.zc = Zeroconf(interfaces=interfaces or [address], ip_version=version)
        self.infos = {}    # name -> ServiceInfo
        self.pairs = {}    # name -> pairs
        self.serial = 0

    def _info(self, name, pairs, server=None):
        if server is None:
            self.serial += 1
            server = "%s-%d.local." % (host_label(name), self.serial)
        return ServiceInfo(
            SERVICE_TYPE,
            "%s.%s" % (name, SERVICE_TYPE),
            addresses=[socket.inet_pton(self.family, self.address)],
            port=self.port,
            properties=txt_record(service_text(pairs)),
            server=server,
        )

    def add(self, name, pairs):
        with self.lock:
            if name in self.infos:
                raise ValueError("%s is already advertised" % name)
            info = self._info(name, pairs)
            # Our names are unique by construction; a conflict means a test
            # left something behind, and renaming would hide that.
            self.zc.register_service(info, allow_name_change=False)
            self.infos[name] = info
            self.pairs[name] = list(pairs)

    def leave(self, name):
        with self.lock:
            info = self.infos.pop(name)
            self.pairs.pop(name)
            self.zc.unregister_service(info)

    def rename(self, old, new):
        with self.lock:
            pairs = self.pairs[old]
        self.leave(old)
        self.add(new, pairs)

    def set_text(self, name, pairs):
        with self.lock:
            old = self.infos[name]
            info = self._info(name, pairs, server=old.server)
            self.zc.update_service(info)
            self.infos[name] = info
            self.pairs[name] = list(pairs)

    def names(self):
        with self.lock:
            return sorted(self.infos)

    def close(self):
        with self.lock:
            infos = list(self.infos.values())
            self.infos.clear()
        for info in infos:
            self.zc.unregister_service(info)
        self.zc.close()


def run_command(adv, line):
    """One command line -> its reply lines."""
    cmd, _, arg = line.partition(" ")
    try:
        out = []
        if cmd == "add":
            adv.add(*parse_station(arg))
        elif cmd == "leave":
            adv.leave(arg)
        elif cmd == "rename":
            old, new = arg.split(" ", 1)
            adv.rename(old, new)
        elif cmd == "text":
            adv.set_text(*parse_station(arg))
        elif cmd == "list":
            out = ["station " + n for n in adv.names()]
        elif cmd == "quit":
            return ["ok quit"]
        else:
            raise ValueError("unknown command %s" % cmd)
        return out + ["ok " + line]
    except Exception as e:  # a bad command must not end the stations
        return ["error %s: %s" % (line, e)]


def serve_commands(adv, infile, outfile):
    def say(line):
        outfile.write(line + "\n")
        outfile.flush()

    say("ready")
    for line in infile:
        line = line.strip()
        if not line:
            continue
        for reply in run_command(adv, line):
            say(reply)
        if line == "quit":
            return


def serve_control_port(adv, port, outfile):
    """Commands over TCP on the advertised address, for a test program in
    another namespace: one line per connection, the replies, then close."""
    srv = socket.socket(adv.family, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind((adv.address, port))
    srv.listen(4)
    outfile.write("ready %d\n" % srv.getsockname()[1])
    outfile.flush()
    while True:
        conn, _ = srv.accept()
        with conn:
            data = b""
            while not data.endswith(b"\n") and len(data) < 4096:
                chunk = conn.recv(4096)
                if not chunk:
                    break
                data += chunk
            line = data.decode("utf-8", "replace").strip()
            replies = run_command(adv, line) if line else ["error empty command"]
            conn.sendall(("\n".join(replies) + "\n").encode("utf-8"))
        if line == "quit":
            srv.close()
            return


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--interface", required=True, help="IPv4 or IPv6 address to advertise and to multicast on")
    ap.add_argument("--port", type=int, default=DEFAULT_PORT, help="service port (the configuration port)")
    ap.add_argument("--station", action="append", default=[], metavar="NAME;CODE=value;...",
                    help="a station to advertise at start (repeat for several)")
    ap.add_argument("--control-port", type=int, default=None,
                    help="take commands over TCP on this port of the interface address instead of stdin")
    args = ap.parse_args(argv)
    # A test that stops us with SIGTERM still gets the goodbyes.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    adv = Advertiser(args.interface, args.port)
    try:
        for spec in args.station:
            adv.add(*parse_station(spec))
        if args.control_port is not None:
            serve_control_port(adv, args.control_port, sys.stdout)
        else:
            serve_commands(adv, sys.stdin, sys.stdout)
    finally:
        adv.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
