#!/usr/bin/python3
"""Checks our property-list XML and "plxz" container against Python's plistlib,
an implementation that shares no code with ours.

  check_interop.py TOOL WORKDIR

TOOL is the plistxml_interop program:
  TOOL dump FILE [compressed]   prints the canonical form of what our reader made
  TOOL write DIR                writes our own cases as NAME.plist, NAME.plxz and
                                NAME.json (canonical form of the value in memory)
  TOOL roundtrip IN OUT         reads IN and writes it again as OUT

Canonical form: ["b", 0|1], ["i", n], ["s", utf8-hex], ["d", hex],
["t", "YYYY-MM-DDTHH:MM:SSZ"], ["a", [...]], ["D", [[key-utf8-hex, v], ...]].
"""
import datetime
import json
import os
import plistlib
import shutil
import subprocess
import sys
import zlib

OUR_DOCTYPE = ('<!DOCTYPE plist SYSTEM '
               '"http://www.orbel.com/DTDs/PropertyList-1.0.dtd">')
HEADER = ('<?xml version="1.0" encoding="UTF-8"?>\n' + OUR_DOCTYPE + '\n'
          '<plist version="1.0">\n')

failures = []
passed = 0


def check(ok, what):
    global passed
    if ok:
        passed += 1
    else:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def canon(v):
    if isinstance(v, bool):
        return ["b", int(v)]
    if isinstance(v, int):
        return ["i", v]
    if isinstance(v, str):
        return ["s", v.encode("utf-8").hex()]
    if isinstance(v, (bytes, bytearray)):
        return ["d", bytes(v).hex()]
    if isinstance(v, datetime.datetime):
        return ["t", "%04d-%02d-%02dT%02d:%02d:%02dZ" % (
            v.year, v.month, v.day, v.hour, v.minute, v.second)]
    if isinstance(v, list):
        return ["a", [canon(x) for x in v]]
    if isinstance(v, dict):
        return ["D", sorted([k.encode("utf-8").hex(), canon(x)]
                            for k, x in v.items())]
    raise TypeError(type(v))


def normalise(c):
    """Sorts dictionary entries of a canonical form that came from our tool."""
    kind, value = c
    if kind == "a":
        return ["a", [normalise(x) for x in value]]
    if kind == "D":
        return ["D", sorted([k, normalise(x)] for k, x in value)]
    return [kind, value]


def with_our_doctype(document):
    """plistlib writes a DOCTYPE of its own; swap the whole line for ours."""
    lines = document.split(b"\n")
    for i, line in enumerate(lines):
        if line.startswith(b"<!DOCTYPE"):
            lines[i] = OUR_DOCTYPE.encode("ascii")
    return b"\n".join(lines)


def container(document):
    return b"plxz" + len(document).to_bytes(4, "big") + zlib.compress(document, 9)


def open_container(blob):
    if blob[:4] != b"plxz":
        raise ValueError("magic")
    length = int.from_bytes(blob[4:8], "big")
    payload = zlib.decompress(blob[8:])
    if len(payload) != length:
        raise ValueError("declared %d, holds %d" % (length, len(payload)))
    return payload


def xmllint_accepts(path):
    r = subprocess.run(["xmllint", "--noout", "--nonet", path],
                       capture_output=True, text=True)
    return r.returncode == 0, r.stderr


def python_cases():
    cases = {
        "nested": {
            "currentProfile": 1,
            "profiles": [
                {"name": "Home", "raNm": "Living room", "raCh": 11,
                 "raWE": b"\x01\x02\x03\x04\x05", "waIn": True},
                {"name": "Office", "raNm": "Desk", "raCh": 6,
                 "lists": [[1, [2, [3, []]]], {"deeper": {"deepest": [False]}}]},
            ],
            "meta": {"made": datetime.datetime(2004, 6, 15, 12, 30, 45)},
        },
        "empty_containers": {"a": [], "d": {}, "s": "", "data": b"",
                             "nested": [[], {}, [[]], {"x": {}}]},
        "empty_dict_root": {},
        "empty_array_root": [],
        "array_root": [1, "two", b"3", True, False],
        "non_ascii": {"Zürich": "Straße", "名前": "日本語のネットワーク",
                      "emoji": "📶 signal", "mixed": "aé中😀"},
        "escaped": {"lt<gt>amp&": "a<b>c&d", "quotes": "\"double\" 'single'",
                    "cdata_end": "]]>", "entity_text": "&amp; &lt;",
                    "white": "  line1\nline2\ttab  ", "only_space": "   "},
        "integers": {"zero": 0, "one": 1, "minus_one": -1,
                     "max": 2147483647, "min": -2147483648,
                     "big": 1000000, "neg": -42},
        "dates": {"epoch2001": datetime.datetime(2001, 1, 1, 0, 0, 0),
                  "y1999": datetime.datetime(1999, 12, 31, 23, 59, 59),
                  "y2038": datetime.datetime(2038, 1, 19, 3, 14, 8),
                  "y9999": datetime.datetime(9999, 12, 31, 23, 59, 59),
                  "y0001": datetime.datetime(1, 1, 1, 0, 0, 0)},
        "booleans": [True, False, {"t": True, "f": False}],
        "deep": None,
    }
    # Every data length around the 54-byte line break and the next one.
    cases["data_lengths"] = {
        "len%03d" % n: bytes((i * 37 + n) & 0xFF for i in range(n))
        for n in list(range(0, 12)) + list(range(50, 60)) + list(range(104, 114))
        + [160, 161, 162, 1000]}
    cases["data_in_array"] = [[bytes(range(n))] for n in (53, 54, 55, 56)]
    deep = "bottom"
    for i in range(60):
        deep = [deep] if i % 2 else {"k": deep}
    cases["deep"] = deep
    return cases


def run(tool, *args):
    return subprocess.run([tool, *args], capture_output=True)


def main():
    tool, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)

    # plistlib writes, we read (plain and in a container), and what we write
    # back is read by plistlib again.
    for name, value in python_cases().items():
        document = with_our_doctype(plistlib.dumps(value))
        path = os.path.join(work, "py_%s.plist" % name)
        with open(path, "wb") as f:
            f.write(document)
        r = run(tool, "dump", path)
        got = normalise(json.loads(r.stdout)) if r.returncode == 0 else r.stdout
        check(got == canon(value), "we read plistlib's %s: %r" % (name, got))

        zpath = os.path.join(work, "py_%s.plxz" % name)
        with open(zpath, "wb") as f:
            f.write(container(document))
        r = run(tool, "dump", zpath, "compressed")
        got = normalise(json.loads(r.stdout)) if r.returncode == 0 else r.stdout
        check(got == canon(value), "we read plistlib's %s in a container" % name)

        back = os.path.join(work, "rt_%s.plist" % name)
        r = run(tool, "roundtrip", path, back)
        check(r.returncode == 0, "round trip of %s: %r" % (name, r.stdout))
        if r.returncode == 0:
            with open(back, "rb") as f:
                again = plistlib.load(f)
            check(canon(again) == canon(value),
                  "plistlib reads our rewrite of %s" % name)

    # We write, plistlib and xmllint read.
    ours = os.path.join(work, "ours")
    os.makedirs(ours)
    r = run(tool, "write", ours)
    check(r.returncode == 0, "tool write: %r" % r.stdout)
    names = sorted(n[:-6] for n in os.listdir(ours) if n.endswith(".plist"))
    check(len(names) > 0, "tool wrote cases")
    for name in names:
        path = os.path.join(ours, name + ".plist")
        with open(path, "rb") as f:
            document = f.read()
        with open(os.path.join(ours, name + ".json")) as f:
            expected = normalise(json.load(f))
        check(document.decode("utf-8").startswith(HEADER),
              "%s starts with our header" % name)
        check(document.endswith(b"</plist>\n"), "%s ends with </plist>" % name)
        try:
            got = canon(plistlib.loads(document))
        except Exception as e:  # plistlib refusing our output is the failure
            got = "plistlib: %s" % e
        check(got == expected, "plistlib reads our %s: %r" % (name, got))
        ok, why = xmllint_accepts(path)
        check(ok, "xmllint accepts our %s: %s" % (name, why))
        with open(os.path.join(ours, name + ".plxz"), "rb") as f:
            blob = f.read()
        try:
            payload = open_container(blob)
        except Exception as e:
            payload = "container: %s" % e
        check(payload == document, "our %s container holds the document" % name)

    print("%d passed, %d failed" % (passed, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
