#!/usr/bin/python3
"""Checks ventora_advertise.py with an independent browser (python3-zeroconf)
in the same namespace: several stations with their texts in one TXT string,
a goodbye, a rename and a text change.

Multicasts: run only through tests/net/netns-run.sh.
"""

import os
import socket
import subprocess
import sys
import threading
import time
import unittest

from zeroconf import IPVersion, ServiceBrowser, ServiceListener, Zeroconf

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from ventora_advertise import SERVICE_TYPE, service_text  # noqa: E402

ADDRESS = "127.0.0.1"
PY = "/usr/bin/python3"


class Watch(ServiceListener):
    def __init__(self):
        self.lock = threading.Lock()
        self.present = set()
        self.log = []

    def add_service(self, zc, type_, name):
        with self.lock:
            self.present.add(name)
            self.log.append(("add", name))

    def remove_service(self, zc, type_, name):
        with self.lock:
            self.present.discard(name)
            self.log.append(("remove", name))

    def update_service(self, zc, type_, name):
        with self.lock:
            self.log.append(("update", name))


def wait_for(predicate, seconds=8.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.05)
    return predicate()


def full(name):
    return "%s.%s" % (name, SERVICE_TYPE)


class Advertisement(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.zc = Zeroconf(interfaces=[ADDRESS], ip_version=IPVersion.V4Only)
        cls.watch = Watch()
        cls.browser = ServiceBrowser(cls.zc, SERVICE_TYPE, cls.watch)

    @classmethod
    def tearDownClass(cls):
        cls.browser.cancel()
        cls.zc.close()

    def text_of(self, name):
        info = self.zc.get_service_info(SERVICE_TYPE, full(name), timeout=3000)
        return None if info is None else (info.text, info.port, info.parsed_addresses())

    def wait_text(self, name, raw):
        # Read through the cache, which the station's announcements refresh.
        def match():
            info = self.zc.get_service_info(SERVICE_TYPE, full(name), timeout=500)
            return info is not None and info.text == raw
        return wait_for(match)

    def start(self, *stations):
        args = [PY, os.path.join(HERE, "ventora_advertise.py"), "--interface", ADDRESS]
        for s in stations:
            args += ["--station", s]
        p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.addCleanup(self.stop, p)
        self.assertEqual(p.stdout.readline().strip(), "ready")
        return p

    def stop(self, p):
        if p.poll() is None:
            try:
                p.stdin.write("quit\n")
                p.stdin.flush()
                p.wait(timeout=10)
            except (OSError, subprocess.TimeoutExpired):
                p.kill()
                p.wait()
        for f in (p.stdin, p.stdout):
            try:
                f.close()
            except OSError:
                pass

    def command(self, p, line):
        p.stdin.write(line + "\n")
        p.stdin.flush()
        reply = p.stdout.readline().strip()
        self.assertEqual(reply, "ok " + line)

    def test_text_form(self):
        self.assertEqual(service_text([("syAP", "102"), ("syDs", "Kitchen, upstairs"), ("syDs", "a\\b")]),
                         "syAP=102,syDs=Kitchen\\, upstairs,syDs=a\\\\b")

    def test_commands_over_the_control_port(self):
        p = subprocess.Popen([PY, os.path.join(HERE, "ventora_advertise.py"), "--interface", ADDRESS,
                              "--control-port", "0"], stdout=subprocess.PIPE, text=True)
        self.addCleanup(lambda: (p.poll() is None and p.kill(), p.wait(), p.stdout.close()))
        ready = p.stdout.readline().split()
        self.assertEqual(ready[0], "ready")

        def command(line):
            with socket.create_connection((ADDRESS, int(ready[1])), timeout=20) as s:
                s.sendall((line + "\n").encode())
                reply = b""
                while True:
                    chunk = s.recv(4096)
                    if not chunk:
                        return reply.decode()
                    reply += chunk

        self.assertEqual(command("add Porch;syAP=3;syDs=Out, front"), "ok add Porch;syAP=3;syDs=Out, front\n")
        porch = b"syAP=3,syDs=Out\\, front"
        self.assertTrue(self.wait_text("Porch", bytes([len(porch)]) + porch))
        self.assertEqual(command("list"), "station Porch\nok list\n")
        self.assertTrue(command("leave Nobody").startswith("error leave Nobody"))
        self.assertEqual(command("quit"), "ok quit\n")
        p.wait(timeout=10)
        self.assertTrue(wait_for(lambda: full("Porch") not in self.watch.present), self.watch.log)

    def test_stations_come_change_and_go(self):
        den_text = "syAP=102,syDs=Upstairs\\, left,syFl=80,waMA=00:0A:95:00:00:01"
        p = self.start("Den;syAP=102;syDs=Upstairs, left;syFl=80;waMA=00:0A:95:00:00:01",
                       "Hall;syAP=3;waMA=00:0A:95:00:00:02",
                       "Attic;syAP=1;syDs=Dusty")
        self.assertTrue(wait_for(lambda: {full("Den"), full("Hall"), full("Attic")} <= self.watch.present),
                        self.watch.log)
        # The whole text in one TXT string.
        den = self.text_of("Den")
        self.assertIsNotNone(den)
        self.assertEqual(den[0], bytes([len(den_text)]) + den_text.encode())
        self.assertEqual(den[1], 5009)
        self.assertEqual(den[2], [ADDRESS])

        self.command(p, "leave Hall")
        self.assertTrue(wait_for(lambda: full("Hall") not in self.watch.present), self.watch.log)

        self.command(p, "rename Den Study")
        self.assertTrue(wait_for(lambda: full("Study") in self.watch.present and
                                 full("Den") not in self.watch.present), self.watch.log)
        self.assertTrue(self.wait_text("Study", bytes([len(den_text)]) + den_text.encode()))

        new_text = "syAP=3,syDs=Swept"
        self.command(p, "text Attic;syAP=3;syDs=Swept")
        self.assertTrue(self.wait_text("Attic", bytes([len(new_text)]) + new_text.encode()))

        self.command(p, "add Loft;syAP=102")
        self.assertTrue(wait_for(lambda: full("Loft") in self.watch.present), self.watch.log)
        p.stdin.write("list\n")
        p.stdin.flush()
        listed = [p.stdout.readline().strip() for _ in range(4)]
        self.assertEqual(listed, ["station Attic", "station Loft", "station Study", "ok list"])

        # A bad command is refused and the stations stay.
        p.stdin.write("leave Nobody\n")
        p.stdin.flush()
        self.assertTrue(p.stdout.readline().startswith("error leave Nobody"))

        # Quitting says goodbye for every station.
        self.stop(p)
        self.assertTrue(wait_for(lambda: not (self.watch.present & {full("Attic"), full("Loft"), full("Study")})),
                        self.watch.log)


if __name__ == "__main__":
    if not os.environ.get("VENTORA_IN_NETNS"):
        sys.exit("run me through tests/net/netns-run.sh: I multicast")
    unittest.main()
