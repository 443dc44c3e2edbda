#!/usr/bin/python3
"""The stations of the README's first command (tools/run-stations.sh), seen
from the PC's side of tests/net/two-hosts.sh as the Admin Utility sees them:
each station found by DNS-SD or by the broadcast probe is, at the address it
is found at, a station of its own with the name and MAC addresses it was
found under; and one written to and restarted comes back under its new name.
A browser of python3-zeroconf and the self-test's own protocol client do the
looking; nothing of the library is used.

Multicasts and broadcasts: run only through tests/net/two-hosts.sh.
"""

import os
import socket
import sys
import unittest

from zeroconf import ServiceBrowser, Zeroconf

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import ventora_station as vs  # noqa: E402
from advertise_stations_selftest import Watch, wait_for  # noqa: E402
from selftest import Client  # noqa: E402

SERVICE = "_ventora._tcp.local."
PROBE_TARGET = "10.77.0.255"
PASSWORD = b"sesame"


def names(watch):
    """The instance names a browser sees, without the service type."""
    with watch.lock:
        return {n[: -len(SERVICE) - 1] for n in watch.present}


def text_pairs(info):
    """The service text's CODE=value pairs (one TXT string, commas between)."""
    raw = info.text[1:] if info.text else b""
    return dict(p.split("=", 1) for p in raw.decode("utf-8").split(",") if "=" in p and not p.startswith("syDs"))


def read_station(address, port, codes):
    client = Client(port, host=address)
    try:
        assert client.key_exchange() == 0
        return client.read(codes)
    finally:
        client.close()


def mac_text(value):
    return ":".join("%02X" % b for b in value)


def probe():
    """Every answer to one broadcast probe: (address, name, WAN MAC)."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    s.bind(("0.0.0.0", 0))
    s.sendto(bytes([1]) + bytes(115), (PROBE_TARGET, vs.PROBE_PORT))
    s.settimeout(2.0)
    answers = []
    try:
        while True:
            reply, _ = s.recvfrom(4096)
            if len(reply) == vs.PROBE_SIZE and reply[0] == 1 and reply[1] == vs.PROBE_REPLY:
                answers.append((socket.inet_ntoa(reply[44:48]), reply[48:80].split(b"\0")[0].decode(),
                                mac_text(reply[36:42])))
    except socket.timeout:
        pass
    s.close()
    return answers


class RunStationsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.zc = Zeroconf()
        cls.watch = Watch()
        cls.browser = ServiceBrowser(cls.zc, SERVICE, cls.watch)

    @classmethod
    def tearDownClass(cls):
        cls.browser.cancel()
        cls.zc.close()

    def resolve(self, name):
        info = self.zc.get_service_info(SERVICE, "%s.%s" % (name, SERVICE), timeout=5000)
        self.assertIsNotNone(info, name)
        return info

    def test_found_stations_are_the_stations_they_were_found_as(self):
        self.assertTrue(wait_for(lambda: {"Living Room", "Workshop"} <= names(self.watch), 20), names(self.watch))
        found = {}
        for name in ("Living Room", "Workshop"):
            info = self.resolve(name)
            address = socket.inet_ntoa(info.addresses[0])
            pairs = text_pairs(info)
            store = read_station(address, info.port, [b"syNm", b"syAP", b"waMA", b"raMA"])
            self.assertEqual(store[b"syNm"].decode(), name)
            self.assertEqual(mac_text(store[b"waMA"]), pairs["waMA"])
            self.assertEqual(mac_text(store[b"raMA"]), pairs["raMA"])
            self.assertEqual(int.from_bytes(store[b"syAP"], "big"), int(pairs["syAP"]))
            found[name] = (address, info.port, pairs["waMA"])
        answers = probe()
        self.assertEqual([a[1] for a in answers], ["Boathouse"], answers)
        address, name, wan = answers[0]
        store = read_station(address, 5009, [b"syNm", b"waMA", b"syAP"])
        self.assertEqual(store[b"syNm"].decode(), name)
        self.assertEqual(mac_text(store[b"waMA"]), wan)
        self.assertEqual(int.from_bytes(store[b"syAP"], "big"), 1)  # only the older model answers the probe
        found[name] = (address, 5009, wan)
        # Three stations: three places, three WAN MAC addresses.
        self.assertEqual(len({(a, p) for a, p, _ in found.values()}), 3, found)
        self.assertEqual(len({w for _, _, w in found.values()}), 3, found)
        # Models of the three kinds, each at least the software it needs.
        self.assertEqual(read_station(found["Workshop"][0], 5009, [b"syVs"])[b"syVs"], b"5.6")

    def test_renamed_and_restarted_station_comes_back_under_its_new_name(self):
        self.assertTrue(wait_for(lambda: "Workshop" in names(self.watch), 20), names(self.watch))
        info = self.resolve("Workshop")
        client = Client(info.port, host=socket.inet_ntoa(info.addresses[0]))
        try:
            self.assertEqual(client.key_exchange(), 0)
            statuses = client.write([(b"syNm", 2, b"Potting Shed"), (b"acRB", 0, None)])
            self.assertTrue(all(st == 0 for _, st in statuses), statuses)
        finally:
            client.close()
        self.assertTrue(wait_for(lambda: "Potting Shed" in names(self.watch) and "Workshop" not in names(self.watch), 20),
                        names(self.watch))
        pairs = text_pairs(self.resolve("Potting Shed"))
        self.assertEqual(pairs["waMA"], "02:00:5E:20:00:01")


if __name__ == "__main__":
    unittest.main(verbosity=2)
