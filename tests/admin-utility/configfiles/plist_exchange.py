#!/usr/bin/python3
"""Checks a ".baseconfig" file written by the library with plistlib, then
writes one of plistlib's own for the library to read back.

usage: plist_exchange.py OURS THEIRS
"""
import plistlib
import sys


def main():
    ours, theirs = sys.argv[1], sys.argv[2]
    with open(ours, "rb") as f:
        raw = f.read()
    config = plistlib.loads(raw)
    header = config["ORBEL-CONFIG"]
    assert isinstance(header, bytes) and len(header) == 32, header
    assert header.startswith(b"ORBEL-CONFIG\0"), header
    assert "syPW" not in config, "the admin password must not be exported"
    assert config["syNm"] == "Caf\u00e9 <&> Base", config["syNm"]
    assert config["raNm"] == "Ventora Net", config["raNm"]
    assert config["raCh"] == 11, config["raCh"]
    assert config["waIP"] == "10.0.1.7", config["waIP"]
    assert config["raNA"] is False and config["raDS"] is True

    # A file of plistlib's own, with different values and a key order of its
    # own choosing (sorted).
    config["syNm"] = "From plistlib \u00e5"
    config["raCh"] = 6
    config["waIP"] = "192.168.7.9"
    config["raNA"] = True
    text = plistlib.dumps(config, fmt=plistlib.FMT_XML)
    # Our reader expects our own document type: take the line from the file
    # we were given in place of the one plistlib writes.
    our_doctype = next(l for l in raw.split(b"\n") if l.startswith(b"<!DOCTYPE"))
    lines = text.split(b"\n")
    lines = [our_doctype if l.startswith(b"<!DOCTYPE") else l for l in lines]
    with open(theirs, "wb") as f:
        f.write(b"\n".join(lines))


if __name__ == "__main__":
    main()
