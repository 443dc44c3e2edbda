#!/usr/bin/python3
"""Writes the small firmware images that the Admin Utility carries as its
built-in software, one per model: the real images are not part of this
source tree. Each is a valid headed image (magic, model code, packed
version, flags, payload, trailing Adler-32), made here without the
library's code so that the library's check is tried against a second
reading of the format.

    make-firmware-images.py OUTPUT_DIR
"""
import struct
import sys
import zlib
from pathlib import Path

MAGIC = b"ORBEL-FIRMWARE".ljust(16, b"\0")
RELEASE = 0x80


def packed_version(major, minor, bugfix, stage=RELEASE, build=0):
    return (major << 24) | (minor << 20) | (bugfix << 16) | (stage << 8) | build


# file name, model code, version: the oldest firmware each model accepts.
IMAGES = [
    ("firmware-zolt.bin", 1, packed_version(4, 0, 9)),
    ("firmware-dravone.bin", 3, packed_version(5, 6, 0)),
    ("firmware-corvane.bin", 102, packed_version(6, 2, 0)),
]


def image(model, version):
    payload = ("Ventora stand-in firmware for model %d: built with the "
               "program, not a station's software.\n" % model).encode("ascii")
    body = MAGIC + struct.pack(">IIII", model, version, 0, 0) + payload
    return body + struct.pack(">I", zlib.adler32(body, 1) & 0xFFFFFFFF)


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, model, version in IMAGES:
        data = image(model, version)
        path = out / name
        # Unchanged images keep their time stamps, so nothing rebuilds.
        if not path.exists() or path.read_bytes() != data:
            path.write_bytes(data)


if __name__ == "__main__":
    main()
