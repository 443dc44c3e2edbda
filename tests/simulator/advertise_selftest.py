#!/usr/bin/python3
"""The station's multicast-DNS announcement, seen by a browser in the same
network namespace. Multicasts, so it runs only through tests/net/netns-run.sh."""

import os
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import ventora_station as vs  # noqa: E402


class AdvertiseTest(unittest.TestCase):
    def test_browser_resolves_the_station(self):
        from zeroconf import ServiceBrowser, Zeroconf
        st = vs.Station(os.path.join(HERE, "fixture-store.json"), port=0)
        st.start()
        self.addCleanup(st.stop)
        st.advertise()
        zc = Zeroconf(interfaces=["127.0.0.1"])
        self.addCleanup(zc.close)
        found = []

        class Listener:
            def add_service(self, z, type_, name):
                found.append(name)

            def update_service(self, z, type_, name):
                pass

            def remove_service(self, z, type_, name):
                pass

        ServiceBrowser(zc, "_ventora._tcp.local.", Listener())
        deadline = time.monotonic() + 10
        while not found and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(found, ["Garden Station._ventora._tcp.local."])
        info = zc.get_service_info("_ventora._tcp.local.", found[0], timeout=5000)
        self.assertIsNotNone(info)
        self.assertEqual(info.port, st.port)
        self.assertEqual(info.parsed_addresses(), ["127.0.0.1"])
        self.assertEqual(info.text[1:], b"syAP=102,syFl=104,raMA=00:16:CB:0A:0B:0C,laMA=00:16:CB:0A:0B:0E,"
                                        b"waMA=00:16:CB:0A:0B:0D,syDs=Second floor\\, behind the bookcase")


if __name__ == "__main__":
    if not os.environ.get("VENTORA_IN_NETNS"):
        sys.exit("advertise_selftest.py multicasts: run it through tests/net/netns-run.sh")
    unittest.main()
