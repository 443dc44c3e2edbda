#!/usr/bin/python3
"""Draws the configuration window's pictures as icon files: the three station
models (128 x 82, for the summary page) and the Ethernet connectors (48 x 48,
for the Internet connection warning). Run it again after changing a drawing;
the icons it writes are kept in the repository beside it.

Shapes are drawn by testing each pixel's sample points against simple
figures (rounded boxes, ellipses), four by four for smooth edges."""

import os
import struct
import sys


def rounded_box(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def render(width, height, layers):
    """layers: (test, colour function (x, y) -> (r, g, b)) painted in order."""
    pixels = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    x, y = px + (sx + 0.5) / 4, py + (sy + 0.5) / 4
                    colour = None
                    for test, paint in layers:
                        if test(x, y):
                            colour = paint(x, y)
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            a = acc[3] / 16
            if acc[3]:
                row.append((int(acc[0] / acc[3]), int(acc[1] / acc[3]), int(acc[2] / acc[3]), int(a * 255)))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def shade(top, bottom, y0, y1):
    def paint(x, y):
        t = min(max((y - y0) / max(y1 - y0, 1), 0), 1)
        return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
    return paint


def flat(colour):
    return lambda x, y: colour


def write_icon(path, pixels):
    height = len(pixels)
    width = len(pixels[0])
    xor = bytearray()
    for row in reversed(pixels):
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    mask_stride = ((width + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + bytes(xor) + bytes(mask)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1) + entry + image)


WHITE_TOP, WHITE_BOTTOM = (250, 250, 252), (196, 200, 208)
EDGE = (120, 126, 136)
LIGHT = (80, 200, 90)


def model_zolt():
    # A round dome on a narrow foot.
    return render(128, 82, [
        (ellipse(64, 72, 34, 6), flat((170, 174, 182))),
        (ellipse(64, 46, 46, 30), flat(EDGE)),
        (ellipse(64, 46, 45, 29), shade(WHITE_TOP, WHITE_BOTTOM, 17, 75)),
        (ellipse(64, 40, 30, 14), shade((255, 255, 255), (226, 230, 236), 26, 54)),
        (ellipse(64, 62, 2.2, 2.2), flat(LIGHT)),
    ])


def model_dravone():
    # A flat square box, seen from the front, on a short base.
    return render(128, 82, [
        (rounded_box(30, 70, 98, 78, 3), flat((170, 174, 182))),
        (rounded_box(22, 8, 106, 72, 10), flat(EDGE)),
        (rounded_box(23, 9, 105, 71, 9), shade(WHITE_TOP, WHITE_BOTTOM, 9, 71)),
        (rounded_box(30, 16, 98, 30, 6), flat((232, 236, 242))),
        (ellipse(64, 60, 2.2, 2.2), flat(LIGHT)),
    ])


def model_corvane():
    # A small plug-in unit: a tall rounded block.
    return render(128, 82, [
        (rounded_box(44, 4, 84, 80, 12), flat(EDGE)),
        (rounded_box(45, 5, 83, 79, 11), shade(WHITE_TOP, WHITE_BOTTOM, 5, 79)),
        (rounded_box(52, 14, 76, 24, 5), flat((232, 236, 242))),
        (ellipse(64, 68, 2.2, 2.2), flat(LIGHT)),
    ])


def connector(accent):
    # The socket of an Ethernet port with a coloured surround.
    socket = rounded_box(10, 12, 38, 38, 2)
    latch = rounded_box(18, 34, 30, 42, 1)
    return render(48, 48, [
        (rounded_box(2, 4, 46, 46, 6), flat(accent)),
        (rounded_box(5, 7, 43, 43, 4), flat((236, 238, 242))),
        (lambda x, y: socket(x, y) or latch(x, y), flat((40, 44, 52))),
        (lambda x, y: 12 <= x <= 36 and 14 <= y <= 18 and int(x - 12) % 3 != 2, flat((212, 170, 60))),
    ])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    write_icon(os.path.join(out, "ModelZolt.ico"), model_zolt())
    write_icon(os.path.join(out, "ModelDravone.ico"), model_dravone())
    write_icon(os.path.join(out, "ModelCorvane.ico"), model_corvane())
    write_icon(os.path.join(out, "EthernetPort.ico"), connector((120, 126, 136)))
    write_icon(os.path.join(out, "ConnectorWAN.ico"), connector((60, 120, 200)))
    write_icon(os.path.join(out, "ConnectorLAN.ico"), connector((230, 150, 40)))


if __name__ == "__main__":
    main()
