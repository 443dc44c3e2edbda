#!/usr/bin/python3
"""Simulated Ventora base station: the peer of the configuration protocol.

It is written from the wire format alone and shares no code with the library,
so that a misreading on either side shows up as a failing exchange rather than
as two copies of the same mistake.

It serves the configuration port (TCP, 5009 by default) and, optionally, a
plain-text control port through which tests reset it, change its switches and
read back its property store and its event log.
"""

import argparse
import hashlib
import json
import os
import secrets
import select
import signal
import socket
import struct
import sys
import threading
import time
import zlib

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

# ---------------------------------------------------------------------------
# Constants of the protocol.

MAGIC = b"vcpp"
HEADER_SIZE = 128
ELEMENT_SIZE = 12
STREAMED = 0xFFFFFFFF

CMD_FIRMWARE = 3
CMD_UPLOAD = 4
CMD_READ = 20
CMD_WRITE = 21
CMD_KEY_EXCHANGE = 23

KX_BODY_SIZE = 304

# The password scrambler's table.
SCRAMBLE_TABLE = bytes([
    0x84, 0xF9, 0x3C, 0x9E, 0x5D, 0x25, 0x4C, 0x86,
    0x1B, 0x2C, 0x5A, 0x11, 0x13, 0xC4, 0x34, 0x1F,
])

# Diffie-Hellman group: the 1024-bit MODP group of RFC 2409 (second Oakley
# group), generator 2.
DH_PRIME = int(
    "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD1"
    "29024E088A67CC74020BBEA63B139B22514A08798E3404DD"
    "EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245"
    "E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED"
    "EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE65381"
    "FFFFFFFFFFFFFFFF", 16)
DH_GENERATOR = 2

# Value-less elements that make the station do something.
ACTIONS = {b"acFN", b"acRB", b"acRN", b"lebl", b"lebs"}

# Statuses the station answers with.
ST_BAD_REQUEST = -2
ST_BAD_PARAM = -4
ST_BAD_CHECKSUM = -6
ST_NOT_HANDLED = -7
ST_UNKNOWN_PROPERTY = -10
ST_BAD_SIZE = -15
ST_BAD_PASSWORD = -16
ST_INCORRECT_FIRMWARE = -29

# The legacy probe: one 116-byte layout for request and reply, UDP port 192.
PROBE_PORT = 192
PROBE_SIZE = 116
PROBE_REQUEST = 0x00
PROBE_REPLY = 0x81

MAX_VALUE = 4 * 1024 * 1024     # largest element value the station accepts
BIG_VALUE = 1024 * 1024         # each extra value of an oversized reply
EXTRA_CODE = b"xtra"            # the code of the elements a station adds to a reply
MAX_UPLOAD = 16 * 1024 * 1024   # largest upload body
BIG_PIECE = 256 * 1024          # encrypted pieces past this are decrypted as they arrive


def adler32(data):
    return zlib.adler32(data, 1) & 0xFFFFFFFF


def scramble(data):
    return bytes(b ^ SCRAMBLE_TABLE[i % 16] ^ ((i + 0x55) & 0xFF) for i, b in enumerate(data))


def code_text(code):
    """Four-character code as 8 hex digits (codes may hold blanks)."""
    return code.hex()


def code_label(code):
    try:
        return code.decode("ascii")
    except UnicodeDecodeError:
        return code.hex()


class Counter:
    """One direction of the encrypted stream: AES-128 in counter mode where
    every write or read is its own run, so a piece of n bytes consumes
    ceil(n / 16) counter values and the unused key stream is dropped."""

    def __init__(self, key, counter):
        self._key = key
        self._counter = int.from_bytes(counter, "big")

    def run(self, n):
        """The cipher for a piece of n bytes, which may be fed in parts: the
        key stream of one run does not depend on where its input is cut."""
        # OpenSSL's counter mode steps the whole 16-byte block as one
        # big-endian number, wrapping at 2**128, which is the run described
        # above; starting a fresh run per piece drops the unused key stream.
        run = Cipher(algorithms.AES(self._key), modes.CTR(self._counter.to_bytes(16, "big"))).encryptor()
        self._counter = (self._counter + (n + 15) // 16) % (1 << 128)
        return run

    def piece(self, data):
        if not data:
            return b""
        run = self.run(len(data))
        return run.update(data) + run.finalize()


def build_header(command, status, body=b"", body_size=None, corrupt=False):
    if body_size is None:
        body_size = len(body)
    h = bytearray(HEADER_SIZE)
    h[0:4] = MAGIC
    struct.pack_into(">IIIIIIIi", h, 4, 1, 0, 1 if body_size == STREAMED else adler32(body),
                     body_size, 0, 0, command, status)
    h[48:80] = scramble(bytes(32))
    struct.pack_into(">I", h, 8, adler32(bytes(h)))
    if corrupt:
        h[8] ^= 0x5A
    return bytes(h)


class ProtocolError(Exception):
    pass


class PeerClosed(Exception):
    pass


# ---------------------------------------------------------------------------
# Configuration and state.

DEFAULTS = {
    "password": "",
    "password_in_store": False,  # the password asked for is the stored "syPW", so a write that sets it changes it
    "fixture": None,            # another store file in place of the one the station started with
    "kx_status": 0,             # nonzero: answer the key exchange with it
    "corrupt_checksum": [],     # commands whose reply header checksum is spoiled
    "close_mid_write": -1,      # close after this many elements of a write
    "stall": [],                # commands that are never answered
    "stall_seconds": 120,
    "reply_delay": {},          # command (decimal text) -> seconds before it is answered
    "hold_body": [],            # commands whose body is never read (the sender's writes stall)
    "stop_reading": {},         # command (decimal text) -> body bytes taken in before reading stops
    "reject_firmware": False,   # answer command 3 with -29
    "refuse_after_restart": 2.0,  # seconds without a listener after "acRB"
    "vanish_after_restart": False,  # after "acRB": a goodbye, and no listener until the next reset
    "announce_after_restart": False,  # after "acRB": announced again under the name and text now stored
    "element_status": {},       # code hex -> status in the write reply; a refused element takes no effect
    "header_status": {},        # command (decimal text) -> status in its reply header; the request takes no effect
    "announce_size": {},        # code hex -> size announced in a read reply
    "repeat_value": {},         # code hex -> times its value is sent in a read reply
    "read_terminator_status": 0,
    "endless_reply": False,     # after the values asked for (or a write's statuses), elements without end
    "oversized_reply": 0,       # this many more values of BIG_VALUE bytes before the terminator
    "event_log": 0,             # entries of the event log ("evtL") laid into the store at reset; 0: as stored
    "trickle": {},              # command (decimal text) -> seconds between the bytes of its reply's elements
                                # (an upload's: of its reply header)
    "probe_silent": False,      # hear the probe but never answer it
    "probe_size": None,         # cut or zero-pad each reply to this many bytes
    "probe_kind": PROBE_REPLY,  # byte 1 of each reply
    "probe_flood": 0,           # this many more replies, each a station of its own
    "probe_extra": [],          # raw datagrams (hex) sent after the reply
    "probe_uptime": None,       # hundredths of a second; default: since start
}


def load_fixture(path, depth=0):
    """Property store from JSON: code -> {"text"|"hex"|"u8"|"u16"|"u32": value}.

    A fixture may name another one under "extends" (relative to its own
    folder): it then holds only what differs, its "properties" over the
    other's and its "remove" list of codes taken out."""
    with open(path, "r", encoding="utf-8") as f:
        doc = json.load(f)
    password, store = "", {}
    if "extends" in doc:
        if depth > 8:
            raise ValueError("fixtures extend each other too deeply")
        base = os.path.join(os.path.dirname(os.path.abspath(path)), doc["extends"])
        password, store = load_fixture(base, depth + 1)
    for name in doc.get("remove", []):
        store.pop(name.encode("latin-1"), None)
    for name, entry in doc.get("properties", {}).items():
        code = name.encode("latin-1")
        if len(code) != 4:
            raise ValueError("bad code %r" % name)
        store[code] = decode_value(entry)
    return doc.get("password", password), store


EVENT_LOG_LINE = 109  # bytes of each entry of a generated event log, markup included


def event_log(entries):
    """An event log of that many entries as the station keeps it: a property
    list whose "entries" are "date time,level,facility,code,text" lines, each
    EVENT_LOG_LINE bytes long, so that 9,500 of them stay under a mebibyte
    and 10,000 pass it."""
    lines = []
    start = 1715904000  # 2024-05-17 00:00:00 UTC
    for i in range(entries):
        when = time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(start + 7 * i))
        client = "02:00:00:%02X:%02X:%02X" % ((i >> 16) & 0xFF, (i >> 8) & 0xFF, i & 0xFF)
        line = "\t<string>%s,%d,%d,%03d,Wireless client %s joined PorchNet, entry %05d</string>\n" % (
            when, i % 8, 1 + i % 4, i % 1000, client, i % 100000)
        assert len(line) == EVENT_LOG_LINE
        lines.append(line)
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            "<key>entries</key>\n<array>\n" + "".join(lines) + "</array>\n</dict>\n</plist>\n").encode("ascii")


def decode_value(entry):
    if "text" in entry:
        return entry["text"].encode("utf-8")
    if "hex" in entry:
        return bytes.fromhex(entry["hex"])
    for key, width in (("u8", 1), ("u16", 2), ("u32", 4)):
        if key in entry:
            return int(entry[key]).to_bytes(width, "big")
    raise ValueError("bad value %r" % entry)


class Station:
    def __init__(self, fixture, port=5009, control_port=None, log_path=None, host="127.0.0.1", config=None):
        self.fixture = fixture
        self.host = host
        self.port = port
        self.control_port = control_port
        self.log_path = log_path
        self.lock = threading.RLock()
        self.config = {}
        self.store = {}
        self.events = []
        self.listener = None
        self.control = None
        self.refuse_until = 0.0
        # Counts resets: what a connection begun before a reset does once
        # it ends (the pause after a restart) belongs to the station as it
        # was, not to the one the reset made.
        self.generation = 0
        self.stopping = False
        self.threads = []
        self.probe_socket = None
        # Probe requests that were waiting at a reset, with the generation
        # they reached.
        self.probe_waiting = []
        self.started = time.monotonic()
        self.reset(config or {})

    # -- state --------------------------------------------------------------
    def reset(self, overrides):
        with self.lock:
            for k in overrides:
                if k not in DEFAULTS:
                    raise ValueError("unknown switch %s" % k)
            password, store = load_fixture(overrides.get("fixture") or self.fixture)
            cfg = json.loads(json.dumps(DEFAULTS))
            cfg["password"] = password
            for k, v in overrides.items():
                cfg[k] = v
            self.config = cfg
            if cfg["event_log"]:
                store[b"evtL"] = event_log(int(cfg["event_log"]))
            self.store = store
            # A connection the client made before this reset may still wait
            # in the backlog: it is taken in now, as the station it reached,
            # so that nothing it does shows in the log the reset begins.
            self._accept_waiting()
            self._take_waiting_probes()
            self.events = []
            self.refuse_until = 0.0
            self.generation += 1
            if self.log_path:
                open(self.log_path, "w").close()
        if getattr(self, "withdrawn", False):
            self.withdrawn = False
            self.zeroconf.register_service(self.service)
        if self.listener is None and self.port:
            self._ensure_listener()

    def switch(self, overrides):
        """Changes switches and keeps the store, the password and the log."""
        with self.lock:
            for k in overrides:
                if k not in DEFAULTS or k == "fixture":
                    raise ValueError("unknown switch %s" % k)
            self.config.update(overrides)

    def event(self, kind, generation=None, **fields):
        """Logs an event; one of a connection from before the last reset
        (its generation is older) belongs to the log that reset cleared."""
        rec = {"event": kind}
        rec.update(fields)
        with self.lock:
            if generation is not None and generation != self.generation:
                return
            self.events.append(rec)
            if self.log_path:
                with open(self.log_path, "a", encoding="utf-8") as f:
                    f.write(json.dumps(rec) + "\n")

    def cfg(self, key):
        with self.lock:
            return self.config[key]

    # -- serving ------------------------------------------------------------
    def _listen(self, port, blocking=True):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind((self.host, port))
        s.listen(16)
        s.setblocking(blocking)
        return s

    def start(self):
        # A fixed port is already listened on since the first reset.
        if self.listener is None:
            self.listener = self._listen(self.port, blocking=False)
        self.port = self.listener.getsockname()[1]
        t = threading.Thread(target=self._accept_loop, daemon=True)
        t.start()
        self.threads.append(t)
        if self.control_port is not None:
            self.control = self._listen(self.control_port)
            self.control_port = self.control.getsockname()[1]
            t = threading.Thread(target=self._control_loop, daemon=True)
            t.start()
            self.threads.append(t)

    def service_text(self):
        """The DNS-SD service text: one TXT string of CODE=value pairs joined
        by commas, a backslash escaping a comma or backslash in a value."""
        with self.lock:
            store = dict(self.store)
        pairs = []

        def esc(text):
            return text.replace("\\", "\\\\").replace(",", "\\,")

        if b"syAP" in store:
            pairs.append("syAP=%d" % int.from_bytes(store[b"syAP"], "big"))
        if b"syFl" in store:
            pairs.append("syFl=%X" % int.from_bytes(store[b"syFl"], "big"))
        for code in (b"raMA", b"laMA", b"waMA"):
            if len(store.get(code, b"")) == 6:
                pairs.append("%s=%s" % (code.decode(), ":".join("%02X" % b for b in store[code])))
        if b"syDs" in store:
            pairs.append("syDs=" + esc(store[b"syDs"].decode("utf-8", "replace")))
        return ",".join(pairs).encode("utf-8")[:255]

    def advertise(self, interface_address=None):
        """Announces the station as "<syNm>._ventora._tcp.local." with multicast
        DNS. Multicasts: only ever inside a network namespace of its own."""
        from zeroconf import Zeroconf
        address = interface_address or self.host
        self.zeroconf = Zeroconf(interfaces=[address])
        self.service = self._service_info(socket.inet_aton(address))
        self.zeroconf.register_service(self.service)

    def _service_info(self, address):
        """The announcement of what the store holds now, at `address` (4 bytes)."""
        from zeroconf import ServiceInfo
        with self.lock:
            name = self.store.get(b"syNm", b"Ventora Station").decode("utf-8", "replace") or "Ventora Station"
        text = self.service_text()
        # A host name of each station's own: stations that shared one would
        # share its addresses, and a browser could reach one for another.
        server = "ventora-%s.local." % socket.inet_ntoa(address).replace(".", "-")
        return ServiceInfo("_ventora._tcp.local.", "%s._ventora._tcp.local." % name, addresses=[address],
                           port=self.port, properties=bytes([len(text)]) + text, server=server)

    # -- legacy probe -------------------------------------------------------
    def probe_reply(self, serial=None):
        """The probe reply from the property store: state flags (syFl), the
        three MACs, own address, name, uptime, description. serial makes a
        flood station of its own (its own WAN MAC and name)."""
        with self.lock:
            store = dict(self.store)
            uptime = self.config["probe_uptime"]
        if uptime is None:
            uptime = int((time.monotonic() - self.started) * 100)
        r = bytearray(PROBE_SIZE)
        r[0] = 1
        r[1] = int(self.cfg("probe_kind")) & 0xFF
        struct.pack_into(">H", r, 2, int.from_bytes(store.get(b"syFl", b"\0"), "big") & 0xFFFF)
        for off, code in ((24, b"raMA"), (30, b"laMA"), (36, b"waMA")):
            mac = store.get(code, b"")
            if len(mac) == 6:
                r[off:off + 6] = mac
        r[44:48] = socket.inet_aton(self.host if self.host != "0.0.0.0" else "127.0.0.1")
        name = store.get(b"syNm", b"")
        if serial is not None:
            name = b"Flood %d" % serial
            struct.pack_into(">HI", r, 36, 0x02FF, serial)
        # Texts fill their 32 bytes; one of 32 or more has no terminator.
        r[48:80] = name[:32].ljust(32, b"\0")
        struct.pack_into(">I", r, 80, uptime & 0xFFFFFFFF)
        r[84:116] = store.get(b"syDs", b"")[:32].ljust(32, b"\0")
        size = self.cfg("probe_size")
        if size is not None:
            r = r[:size].ljust(size, b"\0")
        return bytes(r)

    def answer_probe(self, host="0.0.0.0", port=PROBE_PORT):
        """Answers the probe on UDP. Bound to every address so that a
        broadcast reaches it: only ever inside a network namespace."""
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind((host, port))
        self.probe_socket = s
        self.probe_port = s.getsockname()[1]
        t = threading.Thread(target=self._probe_loop, daemon=True)
        t.start()
        self.threads.append(t)

    def _take_waiting_probes(self):
        """Takes in the probe requests waiting at a reset: they reached the
        station as it was, and are answered as such."""
        with self.lock:
            while self.probe_socket is not None:
                try:
                    data, sender = self.probe_socket.recvfrom(2048, socket.MSG_DONTWAIT)
                except (OSError, ValueError):
                    return
                self.probe_waiting.append((data, sender, self.generation))

    def _probe_loop(self):
        s = self.probe_socket
        while not self.stopping:
            with self.lock:
                waiting = self.probe_waiting.pop(0) if self.probe_waiting else None
            if waiting is None:
                try:
                    ready, _, _ = select.select([s], [], [], 0.05)
                    if not ready:
                        continue
                    # Read under the lock, so that it belongs to one side
                    # of any reset; never waits there.
                    with self.lock:
                        waiting = s.recvfrom(2048, socket.MSG_DONTWAIT) + (self.generation,)
                except BlockingIOError:
                    continue  # a reset took it in meanwhile
                except (OSError, ValueError):
                    return
            data, sender, generation = waiting
            if len(data) != PROBE_SIZE or data[0] != 1 or data[1] != PROBE_REQUEST:
                self.event("probe-ignored", generation, size=len(data), sender="%s:%d" % sender)
                continue
            self.event("probe", generation, sender="%s:%d" % sender)
            if self.cfg("probe_silent"):
                continue
            try:
                s.sendto(self.probe_reply(), sender)
                for i in range(int(self.cfg("probe_flood"))):
                    s.sendto(self.probe_reply(serial=i), sender)
                    # Paced a little, so that a loopback receiver's queue is
                    # not what limits the count that arrives.
                    time.sleep(0.0005)
                for extra in self.cfg("probe_extra"):
                    s.sendto(bytes.fromhex(extra), sender)
            except OSError as e:
                self.event("probe-error", generation, text=str(e))

    def stop(self):
        if self.probe_socket is not None:
            try:
                self.probe_socket.close()
            except OSError:
                pass
        if getattr(self, "zeroconf", None) is not None:
            self.zeroconf.unregister_all_services()
            self.zeroconf.close()
            self.zeroconf = None
        self.stopping = True
        for s in (self.listener, self.control):
            if s is not None:
                try:
                    s.close()
                except OSError:
                    pass

    def _announce_again(self):
        """A station that restarts comes back under what it stores now: a
        new name is a new instance (the old one says goodbye), a new text
        replaces the old."""
        zc, service = getattr(self, "zeroconf", None), getattr(self, "service", None)
        if zc is None or service is None or getattr(self, "withdrawn", False):
            return
        zc.unregister_service(service)
        address = service.addresses[0] if service.addresses else socket.inet_aton(self.host)
        self.service = self._service_info(address)
        zc.register_service(self.service)
        self.event("announced", name=self.service.name)

    def _withdraw(self):
        zc, service = getattr(self, "zeroconf", None), getattr(self, "service", None)
        if zc is not None and service is not None and not getattr(self, "withdrawn", False):
            self.withdrawn = True
            zc.unregister_service(service)

    def _refuse_for(self, seconds, generation=None):
        with self.lock:
            if generation is not None and generation != self.generation:
                return
            self.refuse_until = time.monotonic() + seconds
            lst, self.listener = self.listener, None
        if lst is not None:
            try:
                lst.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            lst.close()

    def _ensure_listener(self):
        """Listens again once a restart's pause is over; the listener or None."""
        with self.lock:
            if self.listener is None and time.monotonic() >= self.refuse_until and not self.stopping:
                try:
                    # Accepted under the lock, which must never wait there.
                    self.listener = self._listen(self.port, blocking=False)
                except OSError:
                    pass
            return self.listener

    def _accept_loop(self):
        while not self.stopping:
            lst = self._ensure_listener()
            if lst is None:
                time.sleep(0.02)
                continue
            try:
                ready, _, _ = select.select([lst], [], [], 0.05)
            except (OSError, ValueError):
                continue
            if ready:
                self._accept_waiting()

    def _accept_waiting(self):
        """Serves every connection waiting in the backlog, each as a
        connection to the station of the generation that takes it in."""
        with self.lock:
            while self.listener is not None:
                try:
                    conn, _ = self.listener.accept()
                except (OSError, ValueError):
                    return
                conn.setblocking(True)
                t = threading.Thread(target=self._serve, args=(conn, self.generation), daemon=True)
                t.start()

    def _serve(self, conn, generation):
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        c = Connection(self, conn, generation)
        try:
            c.run()
        except PeerClosed:
            pass
        except ProtocolError as e:
            c.event("error", text=str(e))
        except OSError as e:
            c.event("socket-error", text=str(e))
        finally:
            # The station goes away before the client sees the connection end,
            # so that a client connecting again right after finds it gone.
            # The restart is logged once the listener is gone: whoever sees
            # it and connects is refused, not taken into a dying backlog.
            if c.restart:
                # A pause of 0 means the station keeps listening: closing and
                # reopening the listener would still leave a short window in
                # which a prompt reconnect is refused.
                pause = float(self.cfg("refuse_after_restart"))
                if self.cfg("vanish_after_restart"):
                    # A station that never comes back: it says goodbye and
                    # answers nobody until the next reset.
                    pause = 1e9
                    self._withdraw()
                if pause > 0:
                    # The client may already have its whole reply and have
                    # reset the station for its next test.
                    self._refuse_for(pause, generation)
                c.event("restart")
                if self.cfg("announce_after_restart") and not self.cfg("vanish_after_restart") and \
                        generation == self.generation:
                    self._announce_again()
            try:
                conn.close()
            except OSError:
                pass

    # -- control port -------------------------------------------------------
    def _control_loop(self):
        while not self.stopping:
            try:
                conn, _ = self.control.accept()
            except OSError:
                return
            try:
                self._control(conn)
            except Exception as e:  # a bad control line must not kill the station
                try:
                    conn.sendall(("error %s\nend\n" % e).encode())
                except OSError:
                    pass
            finally:
                conn.close()

    def _control(self, conn):
        data = b""
        while not data.endswith(b"\n"):
            chunk = conn.recv(65536)
            if not chunk:
                break
            data += chunk
        words = data.decode("utf-8").split()
        if not words:
            raise ValueError("empty command")
        out = []
        cmd = words[0]
        if cmd == "reset":
            # reset key=json-value ...
            self.reset(switches_of(words[1:]))
            out.append("ok")
        elif cmd == "switch":
            # switch key=json-value ...: the store and the log stay
            self.switch(switches_of(words[1:]))
            out.append("ok")
        elif cmd == "set":
            # set CODEHEX VALUEHEX|-
            with self.lock:
                self.store[bytes.fromhex(words[1])] = b"" if words[2] == "-" else bytes.fromhex(words[2])
            out.append("ok")
        elif cmd == "del":
            with self.lock:
                self.store.pop(bytes.fromhex(words[1]), None)
            out.append("ok")
        elif cmd == "store":
            with self.lock:
                for code, value in self.store.items():
                    out.append("%s %s" % (code_text(code), value.hex() or "-"))
        elif cmd == "log":
            with self.lock:
                for e in self.events:
                    out.append(event_line(e))
        elif cmd == "port":
            out.append(str(self.port))
        elif cmd == "wpa-key":
            # The WPA Personal key that the stored pass phrase ("raCr") and
            # network name ("raNm") make: what a written key should be.
            with self.lock:
                phrase = self.store.get(b"raCr", b"")
                name = self.store.get(b"raNm", b"")
            out.append(hashlib.pbkdf2_hmac("sha1", phrase, name, 4096, 32).hex())
        else:
            raise ValueError("unknown command %s" % cmd)
        out.append("end")
        conn.sendall(("\n".join(out) + "\n").encode())


def switches_of(words):
    """key=json-value words as a dictionary of switches."""
    overrides = {}
    for w in words:
        k, _, v = w.partition("=")
        overrides[k] = json.loads(v)
    return overrides


def event_line(e):
    """One event as words, for clients that would rather not parse JSON."""
    words = [e["event"]]
    for k, v in e.items():
        if k != "event":
            words.append("%s=%s" % (k, str(v).replace(" ", "_") if v != "" else "-"))
    return " ".join(words)


class Connection:
    def __init__(self, station, sock, generation):
        self.st = station
        self.sock = sock
        self.generation = generation
        self.buf = bytearray()
        self.recv_calls = 0
        self.rx = None
        self.tx = None
        self.out = []
        self.restart = False
        self.pace = 0.0  # seconds between the bytes sent; 0: all at once

    def event(self, kind, **fields):
        self.st.event(kind, self.generation, **fields)

    # -- byte level ---------------------------------------------------------
    def _fill(self, n):
        while len(self.buf) < n:
            chunk = self.sock.recv(max(65536, n - len(self.buf)))
            self.recv_calls += 1
            if not chunk:
                raise PeerClosed()
            self.buf += chunk

    def read_piece(self, n, allow_eof=False):
        """Reads one piece of the stream: n bytes decrypted as one run."""
        if allow_eof and not self.buf:
            chunk = self.sock.recv(65536)
            self.recv_calls += 1
            if not chunk:
                raise PeerClosed()
            self.buf += chunk
        if self.rx is not None and n > BIG_PIECE:
            return self._read_big_piece(n)
        self._fill(n)
        data = bytes(self.buf[:n])
        del self.buf[:n]
        return self.rx.piece(data) if self.rx else data

    def _read_big_piece(self, n):
        """An encrypted upload body, decrypted while the rest comes in."""
        run = self.rx.run(n)
        got = min(len(self.buf), n)
        out = [run.update(bytes(self.buf[:got]))]
        del self.buf[:got]
        while got < n:
            chunk = self.sock.recv(max(65536, n - got))
            self.recv_calls += 1
            if not chunk:
                raise PeerClosed()
            take = chunk[:n - got]
            out.append(run.update(take))
            got += len(take)
            self.buf += chunk[len(take):]
        out.append(run.finalize())
        return b"".join(out)

    def put(self, data):
        """Queues one piece for the peer, encrypted as one run."""
        self.out.append(self.tx.piece(data) if self.tx else data)

    def flush(self):
        if not self.out:
            return
        data = b"".join(self.out)
        self.out = []
        if self.pace <= 0:
            self.sock.sendall(data)
            return
        # A byte at a time, for as long as the peer stays (a closed peer ends
        # it with an error) and the station runs.
        for i in range(len(data)):
            if self.st.stopping:
                raise PeerClosed()
            self.sock.sendall(data[i:i + 1])
            time.sleep(self.pace)

    def paced(self, command):
        """The reply's elements go out at the pace the trickle switch sets."""
        seconds = float(self.st.cfg("trickle").get(str(command), 0))
        if seconds > 0:
            self.event("trickle", command=command, seconds=seconds)
        self.pace = seconds

    # -- messages -----------------------------------------------------------
    def reply(self, command, status, body=b"", body_size=None):
        corrupt = command in self.st.cfg("corrupt_checksum")
        self.put(build_header(command, status, body, body_size, corrupt))
        if body:
            self.put(body)
        self.flush()

    def element(self, code, flags, value):
        self.put(struct.pack(">4sII", code, flags, len(value)))
        if value:
            self.put(value)

    def status_element(self, code, status):
        self.put(struct.pack(">4sII", code, 1 if code != bytes(4) else 0, 4))
        self.put(struct.pack(">i", status))

    def run(self):
        self.event("connect")
        while True:
            head = self.read_piece(HEADER_SIZE, allow_eof=True)
            self.request(head)

    def request(self, head):
        if head[0:4] != MAGIC:
            self.reply(0, ST_BAD_REQUEST)
            raise ProtocolError("bad magic %s" % head[0:4].hex())
        stored = struct.unpack_from(">I", head, 8)[0]
        zeroed = head[:8] + bytes(4) + head[12:]
        if adler32(zeroed) != stored:
            self.reply(0, ST_BAD_CHECKSUM)
            raise ProtocolError("bad header checksum")
        version, _, body_sum, body_size, flags, reserved, command, status = struct.unpack_from(">IIIIIIIi", head, 4)
        password = scramble(head[48:80]).rstrip(b"\0")
        if version != 1:
            self.reply(command, ST_BAD_REQUEST)
            raise ProtocolError("bad version %d" % version)
        if body_size == STREAMED:
            if body_sum != 1:
                self.reply(command, ST_BAD_CHECKSUM)
                raise ProtocolError("streamed request with body checksum %08x" % body_sum)
            body = None
        else:
            if command in self.st.cfg("hold_body") and body_size:
                self.event("hold", command=command, size=body_size)
                self.hold()
                raise PeerClosed()
            stop_after = self.st.cfg("stop_reading").get(str(command))
            if stop_after is not None and body_size:
                self.take_raw(min(int(stop_after), body_size))
                self.event("stop-reading", command=command, size=body_size, taken=int(stop_after))
                self.hold()
                raise PeerClosed()
            if body_size > MAX_UPLOAD:
                self.reply(command, ST_BAD_SIZE)
                raise ProtocolError("body of %d bytes" % body_size)
            body = self.read_piece(body_size) if body_size else b""
            if adler32(body) != body_sum:
                self.reply(command, ST_BAD_CHECKSUM)
                self.event("request", command=command, status=ST_BAD_CHECKSUM)
                raise ProtocolError("bad body checksum")

        if command in self.st.cfg("stall"):
            self.event("stall", command=command)
            self.stall()
            raise PeerClosed()
        delay = float(self.st.cfg("reply_delay").get(str(command), 0))
        if delay > 0:
            self.event("delay", command=command, seconds=delay)
            if not self.pause(delay):
                self.event("gone", command=command)
                raise PeerClosed()

        if command == CMD_KEY_EXCHANGE:
            return self.key_exchange(flags, body)
        if command not in (CMD_READ, CMD_WRITE, CMD_FIRMWARE, CMD_UPLOAD):
            self.event("request", command=command, status=ST_NOT_HANDLED)
            self.reply(command, ST_NOT_HANDLED)
            return
        if self.st.cfg("password_in_store"):
            with self.st.lock:
                expected = self.st.store.get(b"syPW", b"")[:32]
        else:
            expected = self.st.cfg("password").encode("utf-8")[:32]
        if password != expected:
            self.event("request", command=command, status=ST_BAD_PASSWORD)
            self.reply(command, ST_BAD_PASSWORD)
            if body is None:
                raise PeerClosed()  # the streamed body is not worth reading
            return
        refused = int(self.st.cfg("header_status").get(str(command), 0))
        if refused:
            # The whole request refused: nothing of it takes effect, and a
            # streamed body that would follow is not waited for.
            self.event("request", command=command, status=refused)
            self.reply(command, refused)
            raise PeerClosed()
        if command == CMD_READ:
            self.read_properties(body)
        elif command == CMD_WRITE:
            if body is not None:
                self.reply(command, ST_BAD_REQUEST)
                raise ProtocolError("write request with a whole body")
            self.write_properties()
        else:
            self.upload(command, body)

    def stall(self):
        deadline = time.monotonic() + float(self.st.cfg("stall_seconds"))
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.sock], [], [], 0.1)
            if ready and not self.sock.recv(65536):
                return

    def pause(self, seconds):
        """Waits without taking any bytes in; False when the peer went away."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.sock], [], [], 0.05)
            if ready:
                try:
                    if not self.sock.recv(1, socket.MSG_PEEK):
                        return False
                except OSError:
                    return False
                time.sleep(0.05)
        return True

    def take_raw(self, n):
        """Takes n bytes of the stream in and drops them (nothing decrypted)."""
        take = min(n, len(self.buf))
        del self.buf[:take]
        n -= take
        while n > 0:
            chunk = self.sock.recv(min(n, 65536))
            self.recv_calls += 1
            if not chunk:
                raise PeerClosed()
            n -= len(chunk)

    def hold(self):
        """Takes nothing in for stall_seconds, so that the sender's writes stall."""
        deadline = time.monotonic() + float(self.st.cfg("stall_seconds"))
        while time.monotonic() < deadline and not self.st.stopping:
            time.sleep(0.05)

    # -- commands -----------------------------------------------------------
    def key_exchange(self, flags, body):
        status = int(self.st.cfg("kx_status"))
        if self.rx is not None:
            self.event("kx", status=ST_BAD_REQUEST)
            self.reply(CMD_KEY_EXCHANGE, ST_BAD_REQUEST)
            raise ProtocolError("second key exchange on one connection")
        if status:
            self.event("kx", status=status)
            self.reply(CMD_KEY_EXCHANGE, status)
            return
        if body is None or len(body) != KX_BODY_SIZE or body[0] != 1:
            self.event("kx", status=ST_BAD_PARAM)
            self.reply(CMD_KEY_EXCHANGE, ST_BAD_PARAM)
            raise ProtocolError("bad key-exchange body")
        peer_a = int.from_bytes(body[16:144], "big")
        peer_b = int.from_bytes(body[160:288], "big")
        for y in (peer_a, peer_b):
            if not 1 < y < DH_PRIME - 1:
                self.event("kx", status=ST_BAD_PARAM)
                self.reply(CMD_KEY_EXCHANGE, ST_BAD_PARAM)
                raise ProtocolError("bad public value")
        priv_a = secrets.randbits(512) | 1
        priv_b = secrets.randbits(512) | 1
        reply = bytearray(KX_BODY_SIZE)
        reply[0] = 1
        reply[16:144] = pow(DH_GENERATOR, priv_a, DH_PRIME).to_bytes(128, "big")
        reply[160:288] = pow(DH_GENERATOR, priv_b, DH_PRIME).to_bytes(128, "big")

        def key(peer, priv):
            z = pow(peer, priv, DH_PRIME)
            return hashlib.sha1(z.to_bytes(max(1, (z.bit_length() + 7) // 8), "big")).digest()[:16]

        # Events are logged before the reply, so a client that has its answer
        # finds the event in the log.
        self.event("kx", status=0, header_flags=flags)
        self.reply(CMD_KEY_EXCHANGE, 0, bytes(reply))
        # The client's outgoing direction is our incoming one.
        self.rx = Counter(key(peer_a, priv_a), body[144:160])
        self.tx = Counter(key(peer_b, priv_b), body[288:304])

    def read_properties(self, body):
        if len(body) % ELEMENT_SIZE:
            self.reply(CMD_READ, ST_BAD_SIZE)
            raise ProtocolError("read request of %d bytes" % len(body))
        self.event("request", command=CMD_READ, status=0, count=len(body) // ELEMENT_SIZE)
        self.reply(CMD_READ, 0, body_size=STREAMED)
        self.paced(CMD_READ)
        with self.st.lock:
            store = dict(self.st.store)
        announce = {bytes.fromhex(k): v for k, v in self.st.cfg("announce_size").items()}
        repeat = {bytes.fromhex(k): int(v) for k, v in self.st.cfg("repeat_value").items()}
        for off in range(0, len(body), ELEMENT_SIZE):
            code, flags, zero = struct.unpack_from(">4sII", body, off)
            if code in announce:
                # A station that claims a value bigger than anything real.
                self.put(struct.pack(">4sII", code, flags & 2, announce[code] & 0xFFFFFFFF))
                self.flush()
                self.stall()
                raise PeerClosed()
            if code in store:
                value = store[code]
                for _ in range(repeat.get(code, 1)):
                    self.element(code, flags & 2, scramble(value) if flags & 2 else value)
            else:
                self.status_element(code, ST_UNKNOWN_PROPERTY)
        if self.st.cfg("endless_reply"):
            self.endless()
        extra = int(self.st.cfg("oversized_reply"))
        if extra:
            self.event("oversized", values=extra, size=BIG_VALUE)
            for i in range(extra):
                self.element(EXTRA_CODE, 0, bytes([i & 0xFF]) * BIG_VALUE)
                self.flush()
        self.status_element(bytes(4), int(self.st.cfg("read_terminator_status")))
        self.flush()

    def endless(self, statuses=False):
        """Elements after the asked-for values for as long as the peer reads,
        and never a terminator: values numbered from 0, or, in a write's
        reply (statuses), elements that each report success."""
        self.flush()
        self.event("endless")
        n = 0
        while not self.st.stopping:
            for _ in range(256):
                self.element(EXTRA_CODE, 0, struct.pack(">I", 0 if statuses else n & 0xFFFFFFFF))
                n += 1
            self.flush()
        raise PeerClosed()

    def write_properties(self):
        self.event("request", command=CMD_WRITE, status=0)
        self.reply(CMD_WRITE, 0, body_size=STREAMED)
        self.paced(CMD_WRITE)
        self.recv_calls = 0
        if self.buf:
            raise ProtocolError("write elements sent before the reply header was read")
        close_after = int(self.st.cfg("close_mid_write"))
        statuses = {bytes.fromhex(k): v for k, v in self.st.cfg("element_status").items()}
        received = []
        while True:
            if close_after >= 0 and len(received) >= close_after:
                self.event("closed-mid-write", elements=len(received))
                self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                raise PeerClosed()
            code, flags, size = struct.unpack(">4sII", self.read_piece(ELEMENT_SIZE))
            if code == bytes(4):
                if flags != 0 or size != 4:
                    raise ProtocolError("bad terminator flags %d size %d" % (flags, size))
                status = struct.unpack(">i", self.read_piece(4))[0]
                if status != 0:
                    raise ProtocolError("terminator status %d" % status)
                break
            if not all(0x20 <= b < 0x7F for b in code):
                raise ProtocolError("element code %s is not a four-character code" % code.hex())
            if flags not in (0, 2):
                raise ProtocolError("element %s with flags %d" % (code_label(code), flags))
            if size > MAX_VALUE:
                raise ProtocolError("element %s of %d bytes" % (code_label(code), size))
            value = self.read_piece(size) if size else b""
            if flags & 2:
                value = scramble(value)
            received.append((code, flags, value))
        # Nothing takes effect before the whole request has arrived intact.
        self.event("write-done", elements=len(received), recv_calls=self.recv_calls)
        for code, flags, value in received:
            if statuses.get(code, 0) != 0:
                # Refused: the station keeps what it had and does nothing.
                self.event("refused", code=code_label(code), code_hex=code.hex(), status=statuses[code])
                continue
            if code in ACTIONS and not value:
                self.event("action", code=code_label(code), code_hex=code.hex())
                if code == b"acRB":
                    self.restart = True
            else:
                with self.st.lock:
                    # A reset gave the station a new store: a write begun
                    # before it reaches the old one.
                    if self.generation == self.st.generation:
                        self.st.store[code] = value
                self.event("set", code=code_label(code), code_hex=code.hex(), flags=flags,
                              size=len(value), value=value.hex())
        for code, _, _ in received:
            self.put(struct.pack(">4sII", code, 0, 4))
            self.put(struct.pack(">i", statuses.get(code, 0)))
        if self.st.cfg("endless_reply"):
            self.endless(statuses=True)
        self.status_element(bytes(4), 0)
        self.flush()

    def upload(self, command, body):
        status = 0
        if command == CMD_FIRMWARE and self.st.cfg("reject_firmware"):
            status = ST_INCORRECT_FIRMWARE
        self.event("upload", command=command, size=len(body), status=status,
                      sha1=hashlib.sha1(body).hexdigest(), head=body[:16].hex(), tail=body[-8:].hex())
        self.paced(command)
        self.reply(command, status)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--fixture", default=os.path.join(here, "fixture-store.json"))
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=5009)
    ap.add_argument("--control-port", type=int, default=None)
    ap.add_argument("--port-file", help="write 'PORT CONTROLPORT' here once listening")
    ap.add_argument("--log", help="JSON-lines log of every event")
    ap.add_argument("--advertise", action="store_true",
                    help="announce the station with multicast DNS (inside a network namespace only)")
    ap.add_argument("--probe", action="store_true",
                    help="answer the legacy UDP probe (binds every address: inside a network namespace only)")
    ap.add_argument("--probe-port", type=int, default=PROBE_PORT)
    ap.add_argument("--set", action="append", default=[], metavar="SWITCH=JSON",
                    help="a switch, e.g. kx_status=-7, reject_firmware=true, stall=[21]")
    args = ap.parse_args(argv)
    overrides = {}
    for s in args.set:
        k, _, v = s.partition("=")
        overrides[k] = json.loads(v)
    st = Station(args.fixture, args.port, args.control_port, args.log, args.host, overrides)
    st.start()
    if args.advertise:
        st.advertise()
    if args.probe:
        st.answer_probe(port=args.probe_port)
    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write("%d %d\n" % (st.port, st.control_port or 0))
        os.replace(tmp, args.port_file)
    print("station on %s:%d control %s" % (args.host, st.port, st.control_port), flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        while True:
            time.sleep(3600)
    except (KeyboardInterrupt, SystemExit):
        pass
    st.stop()


if __name__ == "__main__":
    sys.exit(main())
