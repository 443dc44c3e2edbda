#!/usr/bin/python3
"""The station's answer to the legacy UDP probe, read back byte by byte with
an independent client. The probe is a broadcast, so this runs only through
tests/net/netns-run.sh (a loopback-only namespace of its own)."""

import os
import select
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import ventora_station as vs  # noqa: E402

FIXTURE = os.path.join(HERE, "fixture-store.json")
BROADCAST = "127.255.255.255"
REQUEST = bytes([1]) + bytes(115)


def client():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    s.bind(("0.0.0.0", 0))
    s.settimeout(1.0)
    return s


def replies(s, request=REQUEST, port=vs.PROBE_PORT, quiet=0.5):
    s.sendto(request, (BROADCAST, port))
    got = []
    s.settimeout(quiet)
    while True:
        try:
            got.append(s.recvfrom(4096)[0])
        except socket.timeout:
            return got


class ProbeTest(unittest.TestCase):
    def setUp(self):
        self.st = vs.Station(FIXTURE, port=0)
        self.st.start()
        self.addCleanup(self.st.stop)
        self.st.answer_probe()
        self.c = client()
        self.addCleanup(self.c.close)

    def set(self, **switches):
        self.st.reset(switches)

    def test_reply_layout(self):
        self.set(probe_uptime=0x01020304)
        got = replies(self.c)
        self.assertEqual(len(got), 1)
        r = got[0]
        self.assertEqual(len(r), 116)
        self.assertEqual(r[0:2], b"\x01\x81")
        self.assertEqual(struct.unpack(">H", r[2:4])[0], 260)  # syFl of the fixture
        self.assertEqual(r[4:24], bytes(20))
        self.assertEqual(r[24:30].hex(), "0016cb0a0b0c")  # wireless
        self.assertEqual(r[30:36].hex(), "0016cb0a0b0e")  # LAN
        self.assertEqual(r[36:42].hex(), "0016cb0a0b0d")  # WAN
        self.assertEqual(r[44:48], socket.inet_aton("127.0.0.1"))
        self.assertEqual(r[48:80], b"Garden Station".ljust(32, b"\0"))
        self.assertEqual(r[80:84], bytes([1, 2, 3, 4]))
        # 33 bytes of description: the field is full, with no terminator.
        self.assertEqual(r[84:116], b"Second floor, behind the bookcas")
        self.assertEqual([e["event"] for e in self.st.events], ["probe"])

    def test_only_the_request_is_answered(self):
        for request in (REQUEST[:115], REQUEST + b"\0", b"\x01\x81" + bytes(114), b"\x02" + bytes(115), b""):
            with self.subTest(size=len(request), head=request[:2].hex()):
                self.assertEqual(replies(self.c, request, quiet=0.2), [])
        self.assertEqual({e["event"] for e in self.st.events}, {"probe-ignored"})

    def test_a_request_waiting_at_a_reset_is_answered_but_not_logged_after_it(self):
        # The probe loop waits for the lock while the request waits in the
        # station's socket: it reached the station as it was.
        with self.st.lock:
            self.c.sendto(REQUEST, (BROADCAST, vs.PROBE_PORT))
            deadline = time.monotonic() + 10
            while not select.select([self.st.probe_socket], [], [], 0.05)[0]:
                self.assertLess(time.monotonic(), deadline, "the request never reached the station")
            self.set()
        self.assertEqual(len(self.c.recvfrom(4096)[0]), 116)
        self.assertEqual(self.st.events, [])

    def test_switches(self):
        self.set(probe_silent=True)
        self.assertEqual(replies(self.c), [])
        self.set(probe_size=60)
        self.assertEqual([len(r) for r in replies(self.c)], [60])
        self.set(probe_size=130)
        got = replies(self.c)
        self.assertEqual([len(r) for r in got], [130])
        self.assertEqual(got[0][116:], bytes(14))
        self.set(probe_kind=0)
        self.assertEqual(replies(self.c)[0][1], 0)
        self.set(probe_extra=["0181", "ff" * 116])
        self.assertEqual([r[:2].hex() for r in replies(self.c)], ["0181", "0181", "ffff"])
        self.set(probe_flood=5)
        got = replies(self.c)
        self.assertEqual(len(got), 6)
        self.assertEqual(len({r[36:42] for r in got}), 6)
        self.assertEqual(got[3][48:80].rstrip(b"\0"), b"Flood 2")


class CommandLineTest(unittest.TestCase):
    def test_probe_without_dns_sd(self):
        work = tempfile.mkdtemp()
        ports = os.path.join(work, "ports")
        p = subprocess.Popen([sys.executable, os.path.join(HERE, "ventora_station.py"), "--port", "0",
                              "--probe", "--port-file", ports], stdout=subprocess.DEVNULL)
        self.addCleanup(p.wait)
        self.addCleanup(p.terminate)
        deadline = time.monotonic() + 10
        while not os.path.exists(ports) and time.monotonic() < deadline:
            time.sleep(0.05)
        c = client()
        self.addCleanup(c.close)
        got = replies(c)
        self.assertEqual(len(got), 1)
        self.assertEqual(got[0][48:62], b"Garden Station")
        # Nothing answers multicast DNS: its port is free.
        m = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.addCleanup(m.close)
        m.bind(("0.0.0.0", 5353))


if __name__ == "__main__":
    if not os.environ.get("VENTORA_IN_NETNS"):
        sys.exit("probe_selftest.py broadcasts: run it through tests/net/netns-run.sh")
    unittest.main()
