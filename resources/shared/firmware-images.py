#!/usr/bin/python3
"""Gathers the base-station software that both programs carry as built-in
images, one per model, into the build's folder, with the resource script
fragment that names them (FirmwareImages.rc).

    firmware-images.py none OUTPUT_DIR
        No built-in software: the programs say so where they would offer it.
    firmware-images.py folder SOURCE_DIR OUTPUT_DIR
        The images found in SOURCE_DIR (firmware-zolt.bin,
        firmware-dravone.bin, firmware-corvane.bin; any of them may be
        missing). Each must be a valid headed image for its model.
    firmware-images.py stand-ins OUTPUT_DIR
        Small stand-in images with valid headers and checksums, for builds
        that only ever speak to simulated stations (the tests and the run
        script). They are not a station's software and must never reach one.

The headed format is read here without the library's code, so the library's
check is tried against a second reading of it.
"""
import struct
import sys
import zlib
from pathlib import Path

MAGIC = b"ORBEL-FIRMWARE".ljust(16, b"\0")
HEADER_SIZE = 32
# No station takes a larger image.
MAX_IMAGE_SIZE = 16 * 1024 * 1024
RELEASE = 0x80


def packed_version(major, minor, bugfix, stage=RELEASE, build=0):
    return (major << 24) | (minor << 20) | (bugfix << 16) | (stage << 8) | build


# file name, resource type, model code, stand-in version (the oldest
# firmware each model accepts).
IMAGES = [
    ("firmware-zolt.bin", "VentoraZoltFirmware", 1, packed_version(4, 0, 9)),
    ("firmware-dravone.bin", "VentoraDravoneFirmware", 3, packed_version(5, 6, 0)),
    ("firmware-corvane.bin", "VentoraCorvaneFirmware", 102, packed_version(6, 2, 0)),
]


STAND_IN_MARK = b"Ventora stand-in firmware"


def stand_in(model, version):
    payload = (STAND_IN_MARK.decode("ascii") + " for model %d: built with the "
               "program for simulated stations, not a station's software.\n" % model).encode("ascii")
    body = MAGIC + struct.pack(">IIII", model, version, 0, 0) + payload
    return body + struct.pack(">I", zlib.adler32(body, 1) & 0xFFFFFFFF)


def check_image(path, model):
    """The reason `path` cannot be the built-in image for `model`, or None."""
    size = path.stat().st_size
    if size > MAX_IMAGE_SIZE:
        return "it is larger than any station takes"
    data = path.read_bytes()
    if len(data) < HEADER_SIZE + 4 or data[:16] != MAGIC:
        return "it is not a headed base-station image"
    (stated,) = struct.unpack(">I", data[16:20])
    if stated != model:
        return "it is for model %d, not model %d" % (stated, model)
    if data[HEADER_SIZE:].startswith(STAND_IN_MARK):
        return "it is a stand-in made for simulated stations"
    (checksum,) = struct.unpack(">I", data[-4:])
    if zlib.adler32(data[:-4], 1) & 0xFFFFFFFF != checksum:
        return "its checksum is wrong"
    return None


def write_if_changed(path, data):
    # Unchanged files keep their time stamps, so nothing rebuilds.
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)


def main(argv):
    if len(argv) == 3 and argv[1] in ("none", "stand-ins"):
        kind, source, out = argv[1], None, Path(argv[2])
    elif len(argv) == 4 and argv[1] == "folder":
        kind, source, out = "folder", Path(argv[2]), Path(argv[3])
    else:
        sys.stderr.write(__doc__)
        return 2
    out.mkdir(parents=True, exist_ok=True)

    carried = []
    for name, rc_type, model, version in IMAGES:
        target = out / name
        if kind == "stand-ins":
            write_if_changed(target, stand_in(model, version))
            carried.append((name, rc_type))
        elif kind == "folder" and (source / name).is_file():
            reason = check_image(source / name, model)
            if reason is not None:
                sys.stderr.write("%s cannot be built in: %s\n" % (source / name, reason))
                return 1
            write_if_changed(target, (source / name).read_bytes())
            carried.append((name, rc_type))
        elif target.exists():
            target.unlink()

    lines = ["// Made by resources/shared/firmware-images.py (%s): the built-in" % kind,
             "// base-station software, resource name \"FirmwareImage\", type by model."]
    if kind == "stand-ins":
        lines.append("// STAND-INS for simulated stations only: not a station's software.")
    lines += ['FirmwareImage %s "%s"' % (rc_type, name) for name, rc_type in carried]
    write_if_changed(out / "FirmwareImages.rc", ("\n".join(lines) + "\n").encode("ascii"))
    print(";".join(str(out / name) for name, _ in carried))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
