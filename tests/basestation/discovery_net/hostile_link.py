#!/usr/bin/python3
"""The station side of the discovery tests on a crowded or hostile link.

Runs the project's advertiser (tests/simulator/ventora_advertise.py) with
its control port and adds what a crowd of stations, a station that dies and
a third host that lies or floods do:

    many PREFIX COUNT;CODE=value;...   COUNT stations "PREFIX 000"... at once
    leavemany PREFIX FROM TO           goodbyes of stations FROM..TO-1
    goodbye NAME;NAME;...              the goodbyes of stations that left said
                                       again, from the station's address
    addfast NAME;CODE=value;...        a station announced at once, unprobed
    addttl NAME SECONDS;CODE=value;... a station whose address and service
                                       records live SECONDS
    kill NAME                          the station stops answering, no goodbye
    clear                              goodbyes of every station
    spoof NAME                         from the third address: a pointer to
                                       "NAME\\0x" of the type and one to NAME
                                       of another type, each then with TTL 0;
                                       then a goodbye for NAME itself, a
                                       pointer to NAME in capitals and a
                                       goodbye for that; the pointer to NAME
                                       word for word, then a goodbye for it
                                       and a pointer in capitals; and a
                                       pointer of the type with the
                                       cache-flush bit set
    flood COUNT RATE PER               COUNT made-up instance names from the
                                       third address, PER to a packet, RATE
                                       packets a second
    fakes COUNT RATE [answering]       COUNT made-up stations, each described
                                       whole (pointer, service, text, address;
                                       75-minute lifetimes) in one packet from
                                       the third address, RATE a second, once;
                                       answering: all of them once more after
                                       that, as stations answering a question
    twin WHO KIND NAME;CODE=value;...  from the station's address (WHO a) or
                                       the third (b), a station NAME whose
                                       host is twin-WHO.local: its whole
                                       description (KIND all), or its service
                                       (srv), text (txt) or address (a)
                                       record alone, cache-flush set

The third address (the interface address + 1) is added to the interface at
start. Everything multicasts: run it only in a namespace that the caller made
(tests/net/two-hosts.sh).

    hostile_link.py --interface 10.77.0.2 --control-port 5390
"""

import argparse
import asyncio
import ipaddress
import os
import random
import signal
import socket
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "simulator"))
import ventora_advertise as adv_mod  # noqa: E402
from zeroconf import ServiceInfo  # noqa: E402

SERVICE_TYPE = adv_mod.SERVICE_TYPE


def encode_name(labels):
    out = b""
    for label in labels:
        out += bytes([len(label)]) + label
    return out + b"\0"


def service_labels(instance=None, service=(b"_ventora", b"_tcp", b"local")):
    return ([instance] if instance is not None else []) + list(service)


def record(owner, rrtype, ttl, rdata, flush=False):
    return owner + struct.pack(">HHIH", rrtype, 0x8001 if flush else 1, ttl, len(rdata)) + rdata


def response(records):
    return struct.pack(">HHHHHH", 0, 0x8400, 0, len(records), 0, 0) + b"".join(records)


def station_records(name, host, address, text, ttl=4500, host_ttl=120):
    """PTR, SRV, TXT and A of one station (owner names uncompressed)."""
    instance = encode_name(service_labels(name.encode("utf-8")))
    target = encode_name([host.encode("ascii"), b"local"])
    return {
        "ptr": record(encode_name(service_labels()), 12, ttl, instance),
        "srv": record(instance, 33, host_ttl, struct.pack(">HHH", 0, 0, 5009) + target, True),
        "txt": record(instance, 16, ttl, adv_mod.txt_record(text), True),
        "a": record(target, 1, host_ttl, socket.inet_aton(address), True),
    }


def ptr_packet(targets, ttl, flush=False):
    """A response holding one PTR of the service type per target name."""
    owner = encode_name(service_labels())
    answers = b""
    for target in targets:
        rdata = encode_name(target)
        answers += owner + struct.pack(">HHIH", 12, 0x8001 if flush else 1, ttl, len(rdata)) + rdata
    return struct.pack(">HHHHHH", 0, 0x8400, 0, len(targets), 0, 0) + answers


class HostileLink:
    def __init__(self, adv, third_address):
        self.adv = adv
        self.third = third_address
        self.sock = self._sender(third_address)
        self.station_sock = self._sender(adv.address)
        self.departed = {}  # name -> ServiceInfo of a station that said goodbye

    @staticmethod
    def _sender(address):
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, 255)
        sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(address))
        sock.bind((address, 0))
        return sock

    def send(self, packet, sock=None):
        (sock or self.sock).sendto(packet, ("224.0.0.251", 5353))

    def fakes(self, count, rate, rounds=1):
        tag = "%08x" % random.getrandbits(32)
        start = time.monotonic()
        for i in range(count * rounds):
            name = "fake-%s-%d" % (tag, i % count)
            records = station_records(name, name, self.third, "syAP=102", ttl=4500, host_ttl=4500)
            self.send(response([records[k] for k in ("ptr", "srv", "txt", "a")]))
            delay = start + (i + 1) / float(rate) - time.monotonic()
            if delay > 0:
                time.sleep(delay)
        return "%d stations, %.1f s" % (count, time.monotonic() - start)

    def twin(self, who, kind, name, pairs):
        address, sock = (self.adv.address, self.station_sock) if who == "a" else (self.third, self.sock)
        records = station_records(name, "twin-" + who, address, adv_mod.service_text(pairs))
        kinds = ("ptr", "srv", "txt", "a") if kind == "all" else (kind,)
        self.send(response([records[k] for k in kinds]), sock)

    def _run(self, coro):
        return asyncio.run_coroutine_threadsafe(coro, self.adv.zc.loop).result(60)

    def _info(self, name, pairs, host_ttl=None):
        self.adv.serial += 1
        server = "%s-%d.local." % (adv_mod.host_label(name), self.adv.serial)
        kwargs = {}
        if host_ttl is not None:
            kwargs["host_ttl"] = host_ttl
        return ServiceInfo(SERVICE_TYPE, "%s.%s" % (name, SERVICE_TYPE),
                           addresses=[socket.inet_aton(self.adv.address)], port=self.adv.port,
                           properties=adv_mod.txt_record(adv_mod.service_text(pairs)), server=server, **kwargs)

    def _register(self, infos):
        async def go():
            tasks = [await self.adv.zc.async_register_service(i, cooperating_responders=True) for i in infos]
            await asyncio.gather(*tasks)
        self._run(go())

    def many(self, prefix, count, pairs):
        with self.adv.lock:
            infos = [self._info("%s %03d" % (prefix, i), pairs) for i in range(count)]
        self._register(infos)
        with self.adv.lock:
            for info in infos:
                name = info.name[:-len(SERVICE_TYPE) - 1]
                self.adv.infos[name] = info
                self.adv.pairs[name] = list(pairs)

    def leave_many(self, prefix, first, last):
        with self.adv.lock:
            infos = [self.adv.infos.pop("%s %03d" % (prefix, i)) for i in range(first, last)]
            for info in infos:
                name = info.name[:-len(SERVICE_TYPE) - 1]
                self.adv.pairs.pop(name, None)
                self.departed[name] = info

        async def go():
            tasks = [await self.adv.zc.async_unregister_service(i) for i in infos]
            await asyncio.gather(*tasks)
        self._run(go())

    def goodbye_again(self, names):
        """The goodbye packet each station sent as it left (every record with
        a lifetime of 0), once more."""
        with self.adv.lock:
            infos = [self.departed[name] for name in names]

        async def go():
            for info in infos:
                self.adv.zc.async_send(self.adv.zc.generate_service_broadcast(info, 0))
        self._run(go())

    def clear(self):
        with self.adv.lock:
            infos = list(self.adv.infos.values())
            self.adv.infos.clear()
            self.adv.pairs.clear()
            self.departed.clear()

        async def go():
            tasks = [await self.adv.zc.async_unregister_service(i) for i in infos]
            await asyncio.gather(*tasks)
        self._run(go())

    def add_fast(self, name, pairs):
        """Announced at once, without probing; the command does not wait
        for the repeats of the announcement."""
        with self.adv.lock:
            info = self._info(name, pairs)
            self.adv.infos[name] = info
            self.adv.pairs[name] = list(pairs)

        async def go():
            await self.adv.zc.async_register_service(info, cooperating_responders=True)
        self._run(go())

    def add_ttl(self, name, ttl, pairs):
        with self.adv.lock:
            info = self._info(name, pairs, host_ttl=ttl)
        self._register([info])
        with self.adv.lock:
            self.adv.infos[name] = info
            self.adv.pairs[name] = list(pairs)

    def kill(self, name):
        with self.adv.lock:
            info = self.adv.infos.pop(name)
            self.adv.pairs.pop(name)

        async def go():
            self.adv.zc.registry.async_remove(info)
        self._run(go())

    def spoof(self, name):
        label = name.encode("utf-8")
        for target in (service_labels(label + b"\0x"), service_labels(label, (b"_other", b"_tcp", b"local"))):
            self.send(ptr_packet([target], 4500))
            time.sleep(0.2)
            self.send(ptr_packet([target], 0))
            time.sleep(0.2)
        self.send(ptr_packet([service_labels(label)], 0))
        time.sleep(0.2)
        capitals = service_labels(name.upper().encode("utf-8"))
        for ttl in (4500, 0):
            self.send(ptr_packet([capitals], ttl))
            time.sleep(0.2)
        # As if it held the station's pointer too: a copy first.
        for target, ttl in ((service_labels(label), 4500), (service_labels(label), 0), (capitals, 4500)):
            self.send(ptr_packet([target], ttl))
            time.sleep(0.2)
        self.send(ptr_packet([service_labels(b"spoof-flush")], 4500, flush=True))

    def flood(self, count, rate, per):
        tag = "%08x" % random.getrandbits(32)
        sent = 0
        start = time.monotonic()
        packets = 0
        while sent < count:
            n = min(per, count - sent)
            targets = [service_labels(("made-up-%s-%d" % (tag, sent + i)).encode()) for i in range(n)]
            self.send(ptr_packet(targets, 4500))
            sent += n
            packets += 1
            delay = start + packets / float(rate) - time.monotonic()
            if delay > 0:
                time.sleep(delay)
        return "%d names in %d packets, %.1f s" % (sent, packets, time.monotonic() - start)


def name_number_pairs(arg):
    """'NAME NUMBER;CODE=value;...' -> (NAME, NUMBER, pairs)."""
    head, _, rest = arg.partition(";")
    name, number = head.rsplit(" ", 1)
    _, pairs = adv_mod.parse_station("x;" + rest)
    return name, int(number), pairs


def add_third_address(address):
    """The interface address + 1, added beside it; the address itself when
    that cannot be done."""
    third = str(ipaddress.IPv4Address(address) + 1)
    out = subprocess.run(["ip", "-o", "-4", "addr", "show"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        fields = line.split()
        if "%s/" % address in line:
            prefix = [f for f in fields if f.startswith(address + "/")][0].split("/")[1]
            done = subprocess.run(["ip", "addr", "add", "%s/%s" % (third, prefix), "dev", fields[1]])
            if done.returncode == 0:
                return third
    return address


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--interface", required=True)
    ap.add_argument("--control-port", type=int, required=True)
    ap.add_argument("--station", action="append", default=[], metavar="NAME;CODE=value;...",
                    help="a station to advertise at start (repeat for several)")
    args = ap.parse_args(argv)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    third = add_third_address(args.interface)
    adv = adv_mod.Advertiser(args.interface)
    link = HostileLink(adv, third)
    for station in args.station:
        adv.add(*adv_mod.parse_station(station))
    base = adv_mod.run_command

    def run(adv_, line):
        cmd, _, arg = line.partition(" ")
        try:
            if cmd == "many":
                link.many(*name_number_pairs(arg))
            elif cmd == "leavemany":
                prefix, first, last = arg.rsplit(" ", 2)
                link.leave_many(prefix, int(first), int(last))
            elif cmd == "goodbye":
                link.goodbye_again(arg.split(";"))
            elif cmd == "addttl":
                link.add_ttl(*name_number_pairs(arg))
            elif cmd == "addfast":
                link.add_fast(*adv_mod.parse_station(arg))
            elif cmd == "kill":
                link.kill(arg)
            elif cmd == "clear":
                link.clear()
            elif cmd == "spoof":
                link.spoof(arg)
            elif cmd == "flood":
                count, rate, per = (int(v) for v in arg.split())
                return ["flood " + link.flood(count, rate, per), "ok " + line]
            elif cmd == "fakes":
                words = arg.split()
                rounds = 2 if words[2:] == ["answering"] else 1
                return ["fakes " + link.fakes(int(words[0]), int(words[1]), rounds), "ok " + line]
            elif cmd == "leave":
                # Remembered, so that its goodbye can be said again.
                with adv_.lock:
                    info = adv_.infos.get(arg)
                if info is not None:
                    link.departed[arg] = info
                return base(adv_, line)
            elif cmd == "twin":
                who, kind, rest = arg.split(" ", 2)
                link.twin(who, kind, *adv_mod.parse_station(rest))
            else:
                return base(adv_, line)
            return ["ok " + line]
        except Exception as e:  # a bad command must not end the link
            return ["error %s: %s" % (line, e)]

    adv_mod.run_command = run
    try:
        adv_mod.serve_control_port(adv, args.control_port, sys.stdout)
    finally:
        adv.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
