#!/usr/bin/python3
"""Draws the Setup Assistant's artwork when the build is configured.

Everything here is our own: three header pictures (the left banner and the
top strip of the wizard, with the page area behind the pages), the twelve
frames of the progress strip, the welcome picture and the program's icons.
Nothing is read from anywhere; the pictures are computed.

Usage: make-artwork.py OUTPUT_DIR
Writes header-neutral.bmp, header-compact.bmp, header-large.bmp,
progress-00.bmp ... progress-11.bmp, welcome.bmp, congrats-music.bmp,
congrats-printers.bmp, assistant.ico and assistant-small.ico. Files whose bytes would not change are left alone, so
that the resources are not rebuilt on every configure.
"""
import hashlib
import math
import os
import struct
import sys

# The header picture covers the sheet from its top-left corner: the banner
# is 181 pixels wide, the top strip 29 pixels high; the rest lies behind the
# pages. It is drawn for 96 DPI and scaled by the program for other DPIs.
HEADER_W, HEADER_H = 640, 400
BANNER_W, STRIP_H = 181, 29

# Our palette: deep teal to sea blue, with a warm accent.
TEAL = (18, 92, 110)
SEA = (38, 140, 168)
FOAM = (214, 238, 242)
ACCENT = (244, 163, 64)
WHITE = (255, 255, 255)
MAGENTA = (255, 0, 255)
SHEET_GREY = (0xF2, 0xF2, 0xF2)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


class Canvas:
    def __init__(self, w, h, fill=(255, 255, 255)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def get(self, x, y):
        return tuple(self.px[y * self.w + x])

    def blend(self, x, y, colour, alpha):
        if 0 <= x < self.w and 0 <= y < self.h and alpha > 0:
            p = self.px[y * self.w + x]
            for i in range(3):
                p[i] = int(round(p[i] + (colour[i] - p[i]) * min(1.0, alpha)))

    def shape(self, inside, colour, box, alpha=1.0, samples=4):
        """Fills the pixels of `box` that `inside(x, y)` covers, anti-aliased
        by supersampling."""
        x0, y0, x1, y1 = box
        step = 1.0 / samples
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if inside(x + (sx + 0.5) * step, y + (sy + 0.5) * step):
                            hits += 1
                if hits:
                    self.blend(x, y, colour, alpha * hits / (samples * samples))

    def circle(self, cx, cy, r, colour, alpha=1.0):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour,
                   (cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1), alpha)

    def rounded(self, x0, y0, x1, y1, r, colour, alpha=1.0):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        self.shape(inside, colour, (x0 - 1, y0 - 1, x1 + 1, y1 + 1), alpha)

    def arc(self, cx, cy, r, width, a0, a1, colour, alpha=1.0):
        """A ring segment between angles a0 and a1 (degrees, 0 = right,
        counter-clockwise as seen on screen)."""
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if abs(d - r) > width / 2:
                return False
            a = math.degrees(math.atan2(cy - y, x - cx))
            return a0 <= a <= a1
        self.shape(inside, colour, (cx - r - width, cy - r - width, cx + r + width, cy + r + width), alpha)

    def bmp24(self):
        row = (self.w * 3 + 3) & ~3
        data = bytearray()
        for y in range(self.h - 1, -1, -1):
            line = bytearray()
            for x in range(self.w):
                r, g, b = self.px[y * self.w + x]
                line += bytes((b, g, r))
            line += b"\0" * (row - len(line))
            data += line
        header = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(data), 0, 0, 14 + len(header)) + header + bytes(data)


def waves(c, cx, cy, radii, colour, alpha, width=5):
    for r in radii:
        c.arc(cx, cy, r, width, 35, 145, colour, alpha)


def draw_station(c, model, cx, base_y):
    """A base station standing on `base_y`, centred on `cx`: the compact
    model is a low rounded square, the larger one a tall rounded tower."""
    if model == "compact":
        w, h, r = 54, 54, 14
    else:
        w, h, r = 60, 92, 26
    x0, y0 = cx - w / 2, base_y - h
    c.rounded(x0 + 3, y0 + 4, x0 + w + 3, base_y + 4, r, (0, 0, 0), 0.18)  # shadow
    c.rounded(x0, y0, x0 + w, base_y, r, WHITE)
    c.rounded(x0 + 4, y0 + 4, x0 + w - 4, y0 + h * 0.45, r - 4, FOAM, 0.8)
    c.circle(cx, base_y - 10, 3, ACCENT)  # the status light
    waves(c, cx, y0 - 4, (16, 28, 40), WHITE, 0.85)


def header(model):
    c = Canvas(HEADER_W, HEADER_H)
    # Banner: a vertical gradient, a few soft bubbles, the picture.
    for y in range(HEADER_H):
        colour = mix(TEAL, SEA, y / HEADER_H)
        for x in range(BANNER_W):
            c.px[y * c.w + x] = list(mix(colour, TEAL, x / BANNER_W * 0.25))
    for (bx, by, br, a) in ((30, 340, 46, 0.10), (150, 60, 30, 0.08), (120, 250, 60, 0.07)):
        c.circle(bx, by, br, WHITE, a)
    if model == "neutral":
        waves(c, BANNER_W / 2, 200, (14, 32, 50, 68), WHITE, 0.9, width=6)
        c.circle(BANNER_W / 2, 200, 7, ACCENT)
    else:
        draw_station(c, model, BANNER_W / 2, 230)
    # Top strip: the sheet's own grey (the step title sits on it in that
    # colour) with a thin accent line along its foot.
    for y in range(STRIP_H):
        for x in range(BANNER_W, HEADER_W):
            c.px[y * c.w + x] = list(SHEET_GREY)
    for x in range(BANNER_W, HEADER_W):
        c.px[(STRIP_H - 2) * c.w + x] = list(mix(SEA, FOAM, (x - BANNER_W) / (HEADER_W - BANNER_W)))
    # Behind the pages: white with a faint ring in the far corner, pale
    # enough for text on top of it.
    waves(c, HEADER_W - 60, HEADER_H - 30, (40, 70, 100), FOAM, 0.55, width=10)
    return c


def progress_frame(i):
    c = Canvas(20, 20, (242, 242, 242))
    for k in range(12):
        a = math.radians(90 - k * 30)
        x, y = 10 + 7 * math.cos(a), 10 - 7 * math.sin(a)
        age = (i - k) % 12
        colour = mix(ACCENT if age == 0 else SEA, (242, 242, 242), age / 12.0)
        c.circle(x, y, 1.9 if age else 2.3, colour)
    return c


def welcome():
    c = Canvas(64, 64, MAGENTA)
    c.circle(32, 32, 30, SEA)
    c.circle(32, 32, 26, TEAL)
    waves(c, 32, 44, (8, 16, 24), WHITE, 1.0, width=4)
    c.circle(32, 44, 4, ACCENT)
    # Magenta is the transparent colour: keep the edge pixels pure, never a
    # mix of magenta and the picture.
    for p in c.px:
        if p[0] > 200 and p[2] > 200 and p[1] < 140:
            p[:] = list(MAGENTA)
    return c


def keep_magenta_pure(c):
    # Magenta is the transparent colour: edge pixels are either magenta or
    # the picture, never a mix.
    for p in c.px:
        if p[0] > 200 and p[2] > 200 and p[1] < 140:
            p[:] = list(MAGENTA)


def congrats_music():
    """A disc with a note on it: the congratulations page's music picture."""
    c = Canvas(64, 64, MAGENTA)
    c.circle(32, 32, 30, SEA)
    c.circle(32, 32, 26, FOAM)
    c.circle(27, 42, 6, TEAL)
    c.rounded(31, 16, 34, 42, 1, TEAL)
    c.rounded(31, 16, 44, 20, 1.5, TEAL)
    c.circle(44, 22, 2, ACCENT)
    keep_magenta_pure(c)
    return c


def congrats_printers():
    """A printer with a sheet coming out: the congratulations page's printer picture."""
    c = Canvas(64, 64, MAGENTA)
    c.circle(32, 32, 30, SEA)
    c.circle(32, 32, 26, FOAM)
    c.rounded(22, 14, 42, 28, 1, WHITE)
    c.rounded(14, 24, 50, 42, 4, TEAL)
    c.rounded(22, 36, 42, 50, 1, WHITE)
    c.circle(45, 29, 1.8, ACCENT)
    keep_magenta_pure(c)
    return c


def icon_image(size):
    """32-bit BGRA with alpha, bottom-up, plus the AND mask, as in an .ico."""
    scale = size / 32.0
    c = Canvas(size, size, (0, 0, 0))
    cover = Canvas(size, size, (0, 0, 0))  # red channel used as coverage
    c.circle(16 * scale, 16 * scale, 15 * scale, SEA)
    c.circle(16 * scale, 16 * scale, 12.5 * scale, TEAL)
    cover.circle(16 * scale, 16 * scale, 15 * scale, (255, 255, 255))
    waves(c, 16 * scale, 22 * scale, (5 * scale, 10 * scale), WHITE, 1.0, width=max(1.6, 2.6 * scale))
    c.circle(16 * scale, 22 * scale, 2.4 * scale, ACCENT)
    pixels = bytearray()
    for y in range(size - 1, -1, -1):
        for x in range(size):
            r, g, b = c.get(x, y)
            a = cover.get(x, y)[0]
            if a:
                # Undo the blend against black so colour and alpha agree.
                r, g, b = (min(255, v * 255 // a) for v in (r, g, b))
            pixels += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray(mask_row)
        for x in range(size):
            if cover.get(x, y)[0] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(pixels) + bytes(mask)


def ico(sizes):
    images = [icon_image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, img in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    return out + b"".join(images)


def write(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


OUTPUTS = (["header-%s.bmp" % n for n in ("neutral", "compact", "large")] +
           ["progress-%02d.bmp" % i for i in range(12)] +
           ["welcome.bmp", "congrats-music.bmp", "congrats-printers.bmp", "assistant.ico", "assistant-small.ico"])


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    # Drawing takes seconds: skip it when this script drew everything there
    # already.
    with open(os.path.abspath(__file__), "rb") as f:
        stamp = hashlib.sha256(f.read()).hexdigest()
    stamp_path = os.path.join(out, "artwork.stamp")
    try:
        with open(stamp_path) as f:
            if f.read() == stamp and all(os.path.exists(os.path.join(out, n)) for n in OUTPUTS):
                return
    except OSError:
        pass
    for name, model in (("neutral", "neutral"), ("compact", "compact"), ("large", "large")):
        write(os.path.join(out, "header-%s.bmp" % name), header(model).bmp24())
    for i in range(12):
        write(os.path.join(out, "progress-%02d.bmp" % i), progress_frame(i).bmp24())
    write(os.path.join(out, "welcome.bmp"), welcome().bmp24())
    write(os.path.join(out, "congrats-music.bmp"), congrats_music().bmp24())
    write(os.path.join(out, "congrats-printers.bmp"), congrats_printers().bmp24())
    write(os.path.join(out, "assistant.ico"), ico([32, 16]))
    write(os.path.join(out, "assistant-small.ico"), ico([16]))
    write(stamp_path, stamp.encode())


if __name__ == "__main__":
    main()
