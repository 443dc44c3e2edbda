#!/usr/bin/python3
"""Self-tests of the simulated base station, through a tiny client of its own.

The client below frames, scrambles and encrypts by itself (only the two
protocol constants come from the station module), so each switch of the
station is exercised over a real TCP connection on 127.0.0.1.
"""

import hashlib
import json
import os
import re
import secrets
import select
import socket
import struct
import sys
import tempfile
import time
import unittest
import zlib

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import ventora_station as vs  # noqa: E402

SOURCE_DIR = os.environ.get("VENTORA_SOURCE_DIR", os.path.normpath(os.path.join(HERE, "..", "..")))
FIXTURE = os.path.join(HERE, "fixture-store.json")
PASSWORD = b"sesame"


class Closed(Exception):
    pass


class Client:
    """Just enough of a protocol client to drive the station."""

    def __init__(self, port, timeout=5.0, host="127.0.0.1"):
        self.s = socket.create_connection((host, port), timeout=timeout)
        self.out_key = self.in_key = None

    def close(self):
        self.s.close()

    # Counter mode where every call is one run: the key stream of a partial
    # last block is thrown away.
    def _crypt(self, state, data):
        if state is None or not data:
            return data
        ecb, ctr = state["ecb"], state["ctr"]
        blocks = (len(data) + 15) // 16
        stream = b"".join(ecb.update(((ctr + i) & ((1 << 128) - 1)).to_bytes(16, "big")) for i in range(blocks))
        state["ctr"] = (ctr + blocks) & ((1 << 128) - 1)
        return bytes(a ^ b for a, b in zip(data, stream))

    def send(self, *pieces):
        self.s.sendall(b"".join(self._crypt(self.out_key, p) for p in pieces))

    def recv(self, n):
        data = b""
        while len(data) < n:
            chunk = self.s.recv(n - len(data))
            if not chunk:
                raise Closed()
            data += chunk
        return self._crypt(self.in_key, data)

    @staticmethod
    def scramble(data):
        out = bytearray(data)
        for i in range(len(out)):
            out[i] ^= vs.SCRAMBLE_TABLE[i & 15] ^ ((i + 0x55) & 0xFF)
        return bytes(out)

    def header(self, command, body=b"", size=None, password=PASSWORD, flags=0):
        size = len(body) if size is None else size
        h = bytearray(128)
        h[0:4] = b"vcpp"
        h[4:8] = (1).to_bytes(4, "big")
        h[12:16] = (1 if size == 0xFFFFFFFF else zlib.adler32(body)).to_bytes(4, "big")
        h[16:20] = size.to_bytes(4, "big")
        h[20:24] = flags.to_bytes(4, "big")
        h[28:32] = command.to_bytes(4, "big")
        h[48:80] = self.scramble(password[:32].ljust(32, b"\0"))
        h[8:12] = zlib.adler32(bytes(h)).to_bytes(4, "big")
        return bytes(h)

    def reply(self):
        h = self.recv(128)
        stored = int.from_bytes(h[8:12], "big")
        if zlib.adler32(h[:8] + bytes(4) + h[12:]) != stored:
            return "bad-checksum", h
        return int.from_bytes(h[32:36], "big", signed=True), h

    def key_exchange(self):
        priv_a, priv_b = secrets.randbits(256), secrets.randbits(256)
        ctr_out, ctr_in = os.urandom(16), os.urandom(16)
        body = bytearray(304)
        body[0] = 1
        body[16:144] = pow(2, priv_a, vs.DH_PRIME).to_bytes(128, "big")
        body[144:160] = ctr_out
        body[160:288] = pow(2, priv_b, vs.DH_PRIME).to_bytes(128, "big")
        body[288:304] = ctr_in
        self.send(self.header(23, bytes(body), password=b"", flags=4), bytes(body))
        status, h = self.reply()
        if status != 0:
            return status
        rb = self.recv(int.from_bytes(h[16:20], "big"))
        assert zlib.adler32(rb) == int.from_bytes(h[12:16], "big")

        def derive(peer, priv, ctr):
            z = pow(int.from_bytes(peer, "big"), priv, vs.DH_PRIME)
            key = hashlib.sha1(z.to_bytes((z.bit_length() + 7) // 8, "big")).digest()[:16]
            return {"ecb": Cipher(algorithms.AES(key), modes.ECB()).encryptor(), "ctr": int.from_bytes(ctr, "big")}

        self.out_key = derive(rb[16:144], priv_a, ctr_out)
        self.in_key = derive(rb[160:288], priv_b, ctr_in)
        return 0

    def read(self, codes, password=PASSWORD):
        body = b"".join(struct.pack(">4sII", c, 2 if c.startswith(b"sy") else 0, 0) for c in codes)
        self.send(self.header(20, body, password=password), body)
        status, _ = self.reply()
        if status != 0:
            return status
        values = {}
        while True:
            code, flags, size = struct.unpack(">4sII", self.recv(12))
            if code == bytes(4) or flags & 1:
                assert size == 4
                st = struct.unpack(">i", self.recv(4))[0]
                if code == bytes(4):
                    return values
                values[code] = st
                continue
            value = self.recv(size) if size else b""
            values[code] = self.scramble(value) if flags & 2 else value

    def write(self, elements, password=PASSWORD, one_piece=False):
        """elements: list of (code, flags, value or None)."""
        self.send(self.header(21, size=0xFFFFFFFF, password=password))
        status, _ = self.reply()
        if status != 0:
            return status
        pieces = []
        for code, flags, value in elements:
            value = value or b""
            pieces.append(struct.pack(">4sII", code, flags, len(value)))
            if value:
                pieces.append(self.scramble(value) if flags & 2 else value)
        if one_piece:
            # The mistake the station must notice: terminator header and status
            # encrypted as one run.
            pieces.append(struct.pack(">IIIi", 0, 0, 4, 0))
        else:
            pieces += [struct.pack(">III", 0, 0, 4), struct.pack(">i", 0)]
        self.send(*pieces)
        statuses = []
        while True:
            code, flags, size = struct.unpack(">4sII", self.recv(12))
            assert size == 4
            st = struct.unpack(">i", self.recv(4))[0]
            if code == bytes(4):
                return statuses
            statuses.append((code, st))

    def upload(self, command, body, password=PASSWORD):
        self.send(self.header(command, body, password=password), body)
        return self.reply()[0]


class ControlClient:
    def __init__(self, port):
        self.port = port

    def call(self, line):
        with socket.create_connection(("127.0.0.1", self.port), timeout=5) as s:
            s.sendall((line + "\n").encode())
            data = b""
            while not data.endswith(b"end\n"):
                chunk = s.recv(65536)
                if not chunk:
                    break
                data += chunk
        lines = data.decode().splitlines()
        assert lines and lines[-1] == "end", lines
        return lines[:-1]


class StationTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.logdir = tempfile.mkdtemp()
        cls.log = os.path.join(cls.logdir, "station.jsonl")
        cls.st = vs.Station(FIXTURE, port=0, control_port=0, log_path=cls.log)
        cls.st.start()
        cls.control = ControlClient(cls.st.control_port)
        with open(FIXTURE) as f:
            doc = json.load(f)
        cls.fixture = {k.encode("latin-1"): vs.decode_value(v) for k, v in doc["properties"].items()}

    @classmethod
    def tearDownClass(cls):
        cls.st.stop()

    def setUp(self):
        self.assertEqual(self.control.call("reset refuse_after_restart=1"), ["ok"])

    def connect(self, encrypted=True):
        c = Client(self.st.port)
        self.addCleanup(c.close)
        if encrypted:
            self.assertEqual(c.key_exchange(), 0)
        return c

    def events(self, kind=None):
        out = [e for e in self.st.events if kind is None or e["event"] == kind]
        return out

    def test_read_encrypted_and_plain_give_the_store(self):
        codes = list(self.fixture) + [b"zzzz"]
        for encrypted in (True, False):
            with self.subTest(encrypted=encrypted):
                values = self.connect(encrypted).read(codes)
                self.assertEqual(values.pop(b"zzzz"), vs.ST_UNKNOWN_PROPERTY)
                self.assertEqual(values, self.fixture)

    def test_write_stores_values_logs_them_and_restarts(self):
        c = self.connect()
        statuses = c.write([(b"syNm", 2, b"Porch"), (b"raCh", 0, b"\0\0\0\x0b"), (b"syPR", 2, b""),
                            (b"acFN", 0, None), (b"acRB", 0, None)])
        self.assertEqual([s for _, s in statuses], [0] * 5)
        store = dict(line.split() for line in self.control.call("store"))
        self.assertEqual(bytes.fromhex(store[b"syNm".hex()]), b"Porch")
        self.assertEqual(store[b"syPR".hex()], "-")
        self.assertEqual(bytes.fromhex(store[b"raCh".hex()]), b"\0\0\0\x0b")
        sets = [(e["code"], e["size"]) for e in self.events("set")]
        self.assertEqual(sets, [("syNm", 5), ("raCh", 4), ("syPR", 0)])
        self.assertEqual([e["code"] for e in self.events("action")], ["acFN", "acRB"])
        with open(self.log) as f:
            logged = [json.loads(line) for line in f]
        self.assertIn("set", [e["event"] for e in logged])
        c.close()
        # After the restart the station refuses connections for a while.
        deadline = time.monotonic() + 2
        while not self.events("restart") and time.monotonic() < deadline:
            time.sleep(0.01)
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.1", self.st.port), timeout=1).close()
        # ... and listens again once the pause is over.
        deadline = time.monotonic() + 10
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.st.port), timeout=1).close()
                break
            except ConnectionRefusedError:
                self.assertLess(time.monotonic(), deadline, "the station never listened again")
                time.sleep(0.05)
        self.connect().close()
        self.assertIn("write-done elements=5", "\n".join(self.control.call("log")))

    def test_a_connection_made_before_a_reset_stays_out_of_what_it_begins(self):
        # A client that connected before the reset, while the station had not
        # yet taken the connection in (the accept loop waits for the lock),
        # is served by the station as it was: nothing it does reaches the log
        # or the store the reset made.
        with self.st.lock:
            early = Client(self.st.port)
            self.addCleanup(early.close)
            deadline = time.monotonic() + 10
            while not select.select([self.st.listener], [], [], 0.05)[0]:
                self.assertLess(time.monotonic(), deadline, "the connection never reached the backlog")
            self.st.reset({})
        self.assertEqual(early.key_exchange(), 0)
        self.assertEqual(early.write([(b"syNm", 2, b"Before"), (b"lebl", 0, None)]), [(b"syNm", 0), (b"lebl", 0)])
        self.assertEqual(self.events(), [])
        self.assertEqual(self.connect().read([b"syNm"]), {b"syNm": self.fixture[b"syNm"]})
        self.assertEqual([e["event"] for e in self.events()], ["connect", "kx", "request"])

    def test_miscut_piece_is_noticed(self):
        c = self.connect()
        with self.assertRaises((Closed, ConnectionError)):
            c.write([(b"lebl", 0, None)], one_piece=True)
        self.assertEqual(len(self.events("error")), 1)
        self.assertNotIn("action", [e["event"] for e in self.events()])

    def test_switches(self):
        def kx_refused(status):
            self.control.call("reset kx_status=%d" % status)
            c = Client(self.st.port)
            self.addCleanup(c.close)
            self.assertEqual(c.key_exchange(), status)
            # The connection stays usable in plain.
            self.assertEqual(c.read([b"syNm"]), {b"syNm": self.fixture[b"syNm"]})

        kx_refused(-7)
        kx_refused(-16)

        self.control.call("reset")
        self.assertEqual(self.connect().read([b"syNm"], password=b"wrong"), -16)
        self.assertEqual(self.connect(False).write([(b"lebl", 0, None)], password=b"sesam"), -16)

        self.control.call("reset corrupt_checksum=[20]")
        c = self.connect()  # the key exchange reply is untouched
        body = struct.pack(">4sII", b"syNm", 0, 0)
        c.send(c.header(20, body), body)
        self.assertEqual(c.reply()[0], "bad-checksum")

        self.control.call("reset close_mid_write=2")
        with self.assertRaises((Closed, ConnectionError)):
            self.connect().write([(b"syNm", 2, b"a"), (b"syLo", 2, b"b"), (b"syCt", 2, b"c")])
        self.assertEqual([e["elements"] for e in self.events("closed-mid-write")], [2])
        self.assertEqual(self.events("set"), [])

        self.control.call("reset stall=[21] stall_seconds=5")
        c = Client(self.st.port, timeout=0.5)
        self.addCleanup(c.close)
        with self.assertRaises(socket.timeout):
            c.write([(b"lebl", 0, None)])

        self.control.call("reset reject_firmware=true")
        image = os.urandom(1000)
        self.assertEqual(self.connect().upload(3, image), -29)
        self.assertEqual(self.connect().upload(4, image), 0)
        uploads = self.events("upload")
        self.assertEqual([(u["command"], u["status"]) for u in uploads], [(3, -29), (4, 0)])
        self.assertEqual(uploads[1]["sha1"], hashlib.sha1(image).hexdigest())

        self.control.call('reset element_status={"%s":-22}' % b"lebs".hex())
        self.assertEqual(self.connect().write([(b"lebl", 0, None), (b"lebs", 0, None)]),
                         [(b"lebl", 0), (b"lebs", -22)])
        # A refused element takes no effect; the others do.
        self.assertEqual([e["code"] for e in self.events("action")], ["lebl"])
        self.assertEqual([e["code"] for e in self.events("refused")], ["lebs"])
        self.control.call('reset element_status={"%s":-5}' % b"syNm".hex())
        self.connect().write([(b"syNm", 2, b"Refused"), (b"syLo", 2, b"Cellar")])
        values = self.connect().read([b"syNm", b"syLo"])
        self.assertEqual(values, {b"syNm": b"Garden Station", b"syLo": b"Cellar"})
        # A switch changed in place: the store and what was written stay.
        self.assertEqual(self.control.call("switch element_status={}"), ["ok"])
        self.connect().write([(b"syNm", 2, b"Taken")])
        self.assertEqual(self.connect().read([b"syNm", b"syLo"]), {b"syNm": b"Taken", b"syLo": b"Cellar"})

        # A request refused in its reply header takes no effect.
        self.control.call('reset header_status={"21":-6950,"3":-6951}')
        self.assertEqual(self.connect().write([(b"syNm", 2, b"Refused"), (b"acRB", 0, None)]), -6950)
        self.assertEqual(self.connect().upload(3, os.urandom(100)), -6951)
        self.assertEqual(self.connect().read([b"syNm"]), {b"syNm": self.fixture[b"syNm"]})
        self.assertEqual([e for e in self.events() if e["event"] in ("set", "action", "upload")], [])

        # With the password in the store, a write that sets it changes it.
        self.control.call("reset password_in_store=true")
        self.connect().write([(b"syPW", 2, b"new secret"), (b"syLo", 2, b"Loft")])
        self.assertEqual(self.connect().read([b"syLo"]), vs.ST_BAD_PASSWORD)
        self.assertEqual(self.connect().read([b"syLo"], password=b"new secret"), {b"syLo": b"Loft"})

        # A station that stops taking the body in: the sender's writes stall
        # once the buffers are full, and nothing is uploaded.
        self.control.call('reset stop_reading={"4":65536} stall_seconds=3')
        c = Client(self.st.port, timeout=1)
        self.addCleanup(c.close)
        image = bytes(32 * 1024 * 1024)
        with self.assertRaises(socket.timeout):
            c.send(c.header(4, image), image)
        self.assertEqual([e["taken"] for e in self.events("stop-reading")], [65536])
        self.assertEqual(self.events("upload"), [])

        self.control.call('reset announce_size={"%s":2147483647} stall_seconds=1' % b"syNm".hex())
        c = self.connect()
        body = struct.pack(">4sII", b"syNm", 2, 0)
        c.send(c.header(20, body), body)
        self.assertEqual(c.reply()[0], 0)
        self.assertEqual(struct.unpack(">4sII", c.recv(12)), (b"syNm", 2, 2147483647))

    def test_replies_without_end_too_large_or_trickled(self):
        name = self.fixture[b"syNm"]

        def ask(c):
            body = struct.pack(">4sII", b"syNm", 0, 0)
            c.send(c.header(20, body), body)
            self.assertEqual(c.reply()[0], 0)
            self.assertEqual(struct.unpack(">4sII", c.recv(12)), (b"syNm", 0, len(name)))
            self.assertEqual(c.recv(len(name)), name)

        # The value asked for, then elements for as long as the reader reads.
        self.control.call("reset endless_reply=true")
        c = self.connect(False)
        ask(c)
        for n in range(5000):
            self.assertEqual(struct.unpack(">4sII", c.recv(12)), (vs.EXTRA_CODE, 0, 4))
            self.assertEqual(struct.unpack(">I", c.recv(4))[0], n)
        c.close()

        # In a write's reply: the elements' statuses, then statuses of 0 for
        # as long as the writer reads.
        self.control.call("reset endless_reply=true")
        c = self.connect(False)
        c.send(c.header(21, size=0xFFFFFFFF))
        self.assertEqual(c.reply()[0], 0)
        c.send(struct.pack(">4sII", b"lebl", 0, 0), struct.pack(">III", 0, 0, 4), struct.pack(">i", 0))
        self.assertEqual(struct.unpack(">4sIIi", c.recv(12) + c.recv(4)), (b"lebl", 0, 4, 0))
        for _ in range(5000):
            self.assertEqual(struct.unpack(">4sIIi", c.recv(12) + c.recv(4)), (vs.EXTRA_CODE, 0, 4, 0))
        c.close()

        self.control.call("reset oversized_reply=3")
        values = self.connect(False).read([b"syNm"])
        self.assertEqual(values, {b"syNm": name, vs.EXTRA_CODE: bytes([2]) * vs.BIG_VALUE})
        self.assertEqual([e["values"] for e in self.events("oversized")], [3])

        # The reply's header comes at once, its elements a byte at a time.
        self.control.call('reset trickle={"20":0.02}')
        c = self.connect(False)
        start = time.monotonic()
        ask(c)
        self.assertGreaterEqual(time.monotonic() - start, (12 + len(name) - 1) * 0.02)
        self.assertEqual([e["seconds"] for e in self.events("trickle")], [0.02])

    def test_an_event_log_of_many_entries(self):
        for entries, under in ((9500, True), (10000, False)):
            with self.subTest(entries=entries):
                self.control.call("reset event_log=%d" % entries)
                log = self.connect().read([b"evtL"])[b"evtL"]
                self.assertEqual(len(log) < 1024 * 1024, under)
                lines = re.findall(rb"<string>([^<]*)</string>", log)
                self.assertEqual(len(lines), entries)
                self.assertEqual(lines[-1].split(b",")[0], time.strftime(
                    "%Y-%m-%d %H:%M:%S", time.gmtime(1715904000 + 7 * (entries - 1))).encode())
                self.assertTrue(lines[-1].endswith(b"entry %05d" % (entries - 1)))

    def test_bad_requests_are_answered_with_their_status(self):
        c = self.connect(False)
        body = struct.pack(">4sII", b"syNm", 0, 0)
        h = bytearray(c.header(20, body))
        h[12] ^= 1  # body checksum
        h[8:12] = bytes(4)
        h[8:12] = zlib.adler32(bytes(h)).to_bytes(4, "big")
        c.send(bytes(h), body)
        self.assertEqual(c.reply()[0], -6)
        self.assertEqual(self.connect(False).upload(9, b"x"), -7)

    def test_control_port_changes_the_store(self):
        self.control.call("set %s %s" % (b"syNm".hex(), b"Shed".hex()))
        self.control.call("set %s -" % b"syLo".hex())
        self.control.call("del %s" % b"syCt".hex())
        values = self.connect().read([b"syNm", b"syLo", b"syCt"])
        self.assertEqual(values, {b"syNm": b"Shed", b"syLo": b"", b"syCt": vs.ST_UNKNOWN_PROPERTY})


    def test_a_fixture_of_differences_and_the_key_of_the_stored_phrase(self):
        folder = tempfile.mkdtemp()
        path = os.path.join(folder, "small.json")
        with open(path, "w") as f:
            json.dump({"extends": os.path.relpath(FIXTURE, folder), "password": "opensesame",
                       "properties": {"syNm": {"text": "Shed"}, "raNm": {"text": "IEEE"},
                                      "raCr": {"text": "password"}},
                       "remove": ["syLo"]}, f)
        self.assertEqual(self.control.call("reset fixture=\"%s\"" % path), ["ok"])
        values = self.connect().read([b"syNm", b"syCt", b"syLo"], password=b"opensesame")
        self.assertEqual(values, {b"syNm": b"Shed", b"syCt": self.fixture[b"syCt"], b"syLo": vs.ST_UNKNOWN_PROPERTY})
        # The pass phrase "password" on the network "IEEE": the published
        # example of the 802.11 pass-phrase mapping.
        self.assertEqual(self.control.call("wpa-key"),
                         ["f42c6fc52df0ebef9ebb4b90b38a5f902e83fe1b135a70e23aed762e9710a12e"])
        # The next reset without the switch is the station's own store again.
        self.control.call("reset")
        self.assertEqual(self.connect().read([b"syNm"]), {b"syNm": self.fixture[b"syNm"]})

class ConstantsTest(unittest.TestCase):
    """The library defines the protocol's constants once, the station once;
    they must agree."""

    def array(self, text, name):
        m = re.search(re.escape(name) + r"\s*\[[^\]]*\]\s*=\s*\{([^}]*)\}", text)
        self.assertIsNotNone(m, name)
        return bytes(int(x, 16) for x in re.findall(r"0x([0-9A-Fa-f]{2})", m.group(1)))

    def test_library_constants_match(self):
        path = os.path.join(SOURCE_DIR, "basestation", "core", "ConfigMessage.cpp")
        if not os.path.exists(path):
            self.skipTest("library constants not present")
        with open(path) as f:
            text = f.read()
        self.assertEqual(self.array(text, "kScrambleTable"), vs.SCRAMBLE_TABLE)
        self.assertEqual(self.array(text, "kDiffieHellmanPrime"), vs.DH_PRIME.to_bytes(128, "big"))

    def test_prime_is_a_safe_prime(self):
        def probable_prime(n):
            for a in (2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37):
                d, r = n - 1, 0
                while d % 2 == 0:
                    d //= 2
                    r += 1
                x = pow(a, d, n)
                if x in (1, n - 1):
                    continue
                for _ in range(r - 1):
                    x = pow(x, 2, n)
                    if x == n - 1:
                        break
                else:
                    return False
            return True
        self.assertEqual(vs.DH_PRIME.bit_length(), 1024)
        self.assertTrue(probable_prime(vs.DH_PRIME))
        self.assertTrue(probable_prime((vs.DH_PRIME - 1) // 2))


if __name__ == "__main__":
    unittest.main()
