#!/usr/bin/env python3
"""Draws the plain setting pictures of resources/bitmaps as PNG files.

The pictures show a sheet (portrait 40 x 56 or landscape 56 x 40 pixels on a 64 x 64 grey
field) with the finishing or layout the setting chooses: binding edges, staples, punch
holes, pages per sheet, poster tiles and booklets. Small palette pictures of 13 x 13 pixels,
transparent where they have the colour (204, 0, 51), go with
them: the check boxes of the option list (7001 off, 7002 off and greyed, 7003 on, 7004 on and
greyed) and, for the string modules (subfolder string_module), the tray orientation marks
(6193 a portrait page, 6194 a landscape page). They were drawn once with this script; a
picture made by hand may replace any of them (the compiler reads any 8-bit PNG).

  draw_pictures.py OUTPUT_FOLDER
"""

import os
import re
import struct
import sys
import zlib

SIZE = 64
FIELD = (192, 192, 192)
PAPER = (255, 255, 255)
INK = (0, 0, 0)
MARK = (0, 64, 160)
# Drawn transparently by the driver in palette pictures.
TRANSPARENT = (0xCC, 0x00, 0x33)

NAMES = [
    "IDB_CHANGE",
    "IDB_E_BOO_AL_P", "IDB_E_BOO_AR_P", "IDB_E_BOO_AT_L",
    "IDB_E_DUP_L_L", "IDB_E_DUP_L_P", "IDB_E_DUP_R_L", "IDB_E_DUP_R_P", "IDB_E_DUP_T_L", "IDB_E_DUP_T_P",
    "IDB_E_LAY_16A_L", "IDB_E_LAY_16A_P", "IDB_E_LAY_2A_L", "IDB_E_LAY_2A_P", "IDB_E_LAY_2B_P",
    "IDB_E_LAY_4A_L", "IDB_E_LAY_4A_P", "IDB_E_LAY_4C_L", "IDB_E_LAY_4C_P", "IDB_E_LAY_9A_L", "IDB_E_LAY_9A_P",
    "IDB_E_POS_2_L", "IDB_E_POS_2_P", "IDB_E_POS_4_L", "IDB_E_POS_4_P", "IDB_E_POS_9_L", "IDB_E_POS_9_P",
    "IDB_E_PUN_L_L", "IDB_E_PUN_L_P", "IDB_E_PUN_R_L", "IDB_E_PUN_R_P", "IDB_E_PUN_T_L", "IDB_E_PUN_T_P",
    "IDB_E_STP_1L_L", "IDB_E_STP_1L_P", "IDB_E_STP_1R_L", "IDB_E_STP_1R_P", "IDB_E_STP_2L_L", "IDB_E_STP_2L_P",
    "IDB_E_STP_2M_L", "IDB_E_STP_2M_P", "IDB_E_STP_2R_L", "IDB_E_STP_2R_P", "IDB_E_STP_2T_L", "IDB_E_STP_2T_P",
]


# Small pictures named by their resource id: {id: (drawing, subfolder)}.
SMALL = 13
SMALL_PICTURES = {
    "7001": ("check off", ""), "7002": ("check off grey", ""), "7003": ("check on", ""),
    "7004": ("check on grey", ""), "6193": ("portrait", "string_module"), "6194": ("landscape", "string_module"),
}


class Canvas:
    def __init__(self, size=SIZE, field=FIELD):
        self.size = size
        self.pixels = [[field] * size for _ in range(size)]

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.size, y1)):
            for x in range(max(0, x0), min(self.size, x1)):
                self.pixels[y][x] = colour

    def frame(self, x0, y0, x1, y1, colour):
        self.rect(x0, y0, x1, y0 + 1, colour)
        self.rect(x0, y1 - 1, x1, y1, colour)
        self.rect(x0, y0, x0 + 1, y1, colour)
        self.rect(x1 - 1, y0, x1, y1, colour)

    def disc(self, cx, cy, r, colour):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r and 0 <= x < self.size and 0 <= y < self.size:
                    self.pixels[y][x] = colour

    def png(self):
        raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in self.pixels)
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.size, self.size, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))

    def palette_png(self):
        """A palette PNG whose palette also holds the transparent colour, so that the resource
        compiler keeps it as an 8-bit picture."""
        palette = [TRANSPARENT]
        for row in self.pixels:
            for px in row:
                if px not in palette:
                    palette.append(px)
        raw = b"".join(b"\0" + bytes(palette.index(px) for px in row) for row in self.pixels)
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.size, self.size, 8, 3, 0, 0, 0))
                + chunk(b"PLTE", bytes(c for rgb in palette for c in rgb))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def sheet(c, landscape):
    w, h = (56, 40) if landscape else (40, 56)
    x0, y0 = (SIZE - w) // 2, (SIZE - h) // 2
    c.rect(x0, y0, x0 + w, y0 + h, PAPER)
    c.frame(x0, y0, x0 + w, y0 + h, INK)
    return x0, y0, x0 + w, y0 + h


def grid(c, box, cols, rows, colour):
    x0, y0, x1, y1 = box
    for i in range(1, cols):
        x = x0 + (x1 - x0) * i // cols
        c.rect(x, y0, x + 1, y1, colour)
    for j in range(1, rows):
        y = y0 + (y1 - y0) * j // rows
        c.rect(x0, y, x1, y + 1, colour)


def draw(name):
    c = Canvas()
    if name == "IDB_CHANGE":
        # Two arrows, one over the other, pointing opposite ways.
        c.rect(14, 22, 46, 26, MARK)
        for i in range(8):
            c.rect(46 + i - 8, 24 - (8 - i), 47 + i - 8, 24 + (8 - i), MARK)
        c.rect(18, 38, 50, 42, MARK)
        for i in range(8):
            c.rect(18 - i + 8 - 1, 40 - (8 - i), 18 - i + 8, 40 + (8 - i), MARK)
        return c
    m = re.match(r"IDB_E_([A-Z]+)_([0-9A-Z]+)_([PL])$", name)
    kind, detail, orient = m.groups()
    box = sheet(c, orient == "L")
    x0, y0, x1, y1 = box
    if kind == "DUP":
        edge = {"L": (x0, y0, x0 + 4, y1), "R": (x1 - 4, y0, x1, y1), "T": (x0, y0, x1, y0 + 4)}[detail]
        c.rect(*edge, MARK)
    elif kind == "PUN":
        mid_x, mid_y = (x0 + x1) // 2, (y0 + y1) // 2
        spots = {"L": [(x0 + 5, mid_y - 8), (x0 + 5, mid_y + 8)], "R": [(x1 - 6, mid_y - 8), (x1 - 6, mid_y + 8)],
                 "T": [(mid_x - 8, y0 + 5), (mid_x + 8, y0 + 5)]}[detail]
        for x, y in spots:
            c.disc(x, y, 2, INK)
    elif kind == "STP":
        mid_x, mid_y = (x0 + x1) // 2, (y0 + y1) // 2
        bars = {"1L": [(x0 + 3, y0 + 3, x0 + 10, y0 + 5)], "1R": [(x1 - 10, y0 + 3, x1 - 3, y0 + 5)],
                "2L": [(x0 + 3, mid_y - 12, x0 + 5, mid_y - 5), (x0 + 3, mid_y + 5, x0 + 5, mid_y + 12)],
                "2R": [(x1 - 5, mid_y - 12, x1 - 3, mid_y - 5), (x1 - 5, mid_y + 5, x1 - 3, mid_y + 12)],
                "2T": [(mid_x - 12, y0 + 3, mid_x - 5, y0 + 5), (mid_x + 5, y0 + 3, mid_x + 12, y0 + 5)],
                "2M": [(mid_x - 1, mid_y - 12, mid_x + 1, mid_y - 5), (mid_x - 1, mid_y + 5, mid_x + 1, mid_y + 12)]}[detail]
        if detail == "2M":
            c.rect(mid_x, y0, mid_x + 1, y1, INK)
        for bar in bars:
            c.rect(*bar, MARK)
    elif kind == "LAY":
        count = int(detail[:-1])
        wide = orient == "L"
        cols, rows = {2: (2, 1) if wide else (1, 2), 4: (2, 2), 9: (3, 3), 16: (4, 4)}[count]
        grid(c, box, cols, rows, INK)
        # The variant letter moves the first page's marker: A from the top left, B from the
        # top right, C down the first column.
        first = {"A": (0, 0), "B": (cols - 1, 0), "C": (0, 0)}[detail[-1]]
        second = {"A": (1 % cols, 0 if cols > 1 else 1), "B": (max(cols - 2, 0), 0 if cols > 1 else 1),
                  "C": (0, 1 % rows)}[detail[-1]]
        for n, (cx, cy) in enumerate((first, second)):
            cw, ch = (x1 - x0) // cols, (y1 - y0) // rows
            px, py = x0 + cx * cw + cw // 2, y0 + cy * ch + ch // 2
            c.disc(px, py, 2 if n == 0 else 1, MARK)
    elif kind == "POS":
        count = int(detail)
        wide = orient == "L"
        cols, rows = {2: (2, 1) if wide else (1, 2), 4: (2, 2), 9: (3, 3)}[count]
        grid(c, box, cols, rows, MARK)
        c.disc((x0 + x1) // 2, (y0 + y1) // 2, 6, INK)
    elif kind == "BOO":
        if detail == "AT":
            c.rect(x0, (y0 + y1) // 2, x1, (y0 + y1) // 2 + 1, INK)
            c.rect(x0, y0, x1, y0 + 3, MARK)
        else:
            c.rect((x0 + x1) // 2, y0, (x0 + x1) // 2 + 1, y1, INK)
            edge = (x0, y0, x0 + 3, y1) if detail == "AL" else (x1 - 3, y0, x1, y1)
            c.rect(*edge, MARK)
    return c


def draw_small(kind):
    """A check box (a framed white square, a tick when on; grey when greyed) or a page mark
    (a framed white page, taller than wide for portrait) on a transparent field."""
    c = Canvas(SMALL, TRANSPARENT)
    if kind.startswith("check"):
        grey = kind.endswith("grey")
        edge, inside, tick = ((160, 160, 160), (240, 240, 240), (128, 128, 128)) if grey else \
            ((96, 96, 96), PAPER, INK)
        c.rect(0, 0, SMALL, SMALL, inside)
        c.frame(0, 0, SMALL, SMALL, edge)
        if " on" in kind:
            # A tick: down from (3, 6) to (5, 8), then up to (9, 4), two pixels thick.
            for i, (x, y) in enumerate([(3, 6), (4, 7), (5, 8), (6, 7), (7, 6), (8, 5), (9, 4)]):
                c.rect(x, y, x + 1, y + 2, tick)
        return c
    x0, y0, x1, y1 = (3, 0, 10, SMALL) if kind == "portrait" else (0, 3, SMALL, 10)
    c.rect(x0, y0, x1, y1, PAPER)
    c.frame(x0, y0, x1, y1, INK)
    # Lines of text along the page's width.
    for y in range(y0 + 2, y1 - 2, 2):
        c.rect(x0 + 2, y, x1 - 2, y + 1, MARK)
    return c


def main(argv):
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    os.makedirs(argv[0], exist_ok=True)
    for name in NAMES:
        with open(os.path.join(argv[0], name + ".png"), "wb") as f:
            f.write(draw(name).png())
    for name, (kind, folder) in SMALL_PICTURES.items():
        os.makedirs(os.path.join(argv[0], folder), exist_ok=True)
        with open(os.path.join(argv[0], folder, name + ".png"), "wb") as f:
            f.write(draw_small(kind).palette_png())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
