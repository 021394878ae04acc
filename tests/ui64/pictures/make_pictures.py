#!/usr/bin/env python3
"""Writes the small bitmap files of the settings-picture tests (run once; the files are the
source). All are 8 x 8 with a colour table of four entries:
  0 the transparent colour 0x3300CC (red 0xCC, blue 0x33)
  1 red   2 white   3 (0xAE, 0, 0x33), which a red offset of 30 turns into 0x3300CC

9901 8 bits:  a transparent ring two pixels wide around a red square, white at (3, 3) and
              colour 3 at (4, 4)
9903 the same picture run-length encoded (runs on even rows, literal pixels on odd ones)
9902 4 bits:  white, the two top-left pixels 0x3300CC, a red square from (2, 2) to (5, 5)
9904 the same picture run-length encoded
9906 the same picture with its rows top-down
9905 8 bits run-length encoded with a run past the end of its row
9907 4 bits run-length encoded with a delta out of the bitmap

9908.png is not written here: a 64 x 64 RGB picture (a grey field, a white sheet with a
dark edge and a blue binding edge), which the compiler keeps at 24 bits.
"""
import struct

TABLE = [(0xCC, 0x00, 0x33), (255, 0, 0), (255, 255, 255), (0xAE, 0x00, 0x33)]


def ring_picture():
    rows = []
    for y in range(8):
        row = []
        for x in range(8):
            if x in (0, 1, 6, 7) or y in (0, 1, 6, 7):
                row.append(0)
            elif (x, y) == (3, 3):
                row.append(2)
            elif (x, y) == (4, 4):
                row.append(3)
            else:
                row.append(1)
        rows.append(row)
    return rows


def white_picture():
    rows = []
    for y in range(8):
        row = []
        for x in range(8):
            if y == 0 and x in (0, 1):
                row.append(0)
            elif 2 <= x <= 5 and 2 <= y <= 5:
                row.append(1)
            else:
                row.append(2)
        rows.append(row)
    return rows


def plain_bits(rows, bits, top_down=False):
    out = bytearray()
    for row in (rows if top_down else reversed(rows)):
        line = bytearray()
        if bits == 8:
            line += bytes(row)
        else:
            for i in range(0, len(row), 2):
                line.append((row[i] << 4) | row[i + 1])
        while len(line) % 4:
            line.append(0)
        out += line
    return bytes(out)


def runs(row):
    out = []
    for v in row:
        if out and out[-1][0] == v and out[-1][1] < 255:
            out[-1][1] += 1
        else:
            out.append([v, 1])
    return out


def rle_bits(rows, bits):
    out = bytearray()
    for n, row in enumerate(reversed(rows)):
        if n % 2 == 1:  # literal pixels
            out += bytes((0, len(row)))
            if bits == 8:
                data = bytes(row)
            else:
                data = bytes((row[i] << 4) | (row[i + 1] if i + 1 < len(row) else 0) for i in range(0, len(row), 2))
            out += data
            if len(data) % 2:
                out.append(0)
        else:
            for v, count in runs(row):
                out += bytes((count, v if bits == 8 else (v << 4) | v))
        out += b"\0\0"
    out += b"\0\1"
    return bytes(out)


def bmp(path, bits, compression, data, top_down=False):
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in TABLE)
    info = struct.pack("<IiiHHIIiiII", 40, 8, -8 if top_down else 8, 1, bits, compression, len(data), 0, 0, 4, 0)
    offset = 14 + len(info) + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    with open(path, "wb") as f:
        f.write(header + info + table + data)


bmp("9901.bmp", 8, 0, plain_bits(ring_picture(), 8))
bmp("9903.bmp", 8, 1, rle_bits(ring_picture(), 8))
bmp("9902.bmp", 4, 0, plain_bits(white_picture(), 4))
bmp("9904.bmp", 4, 2, rle_bits(white_picture(), 4))
bmp("9906.bmp", 4, 0, plain_bits(white_picture(), 4, top_down=True), top_down=True)
bmp("9905.bmp", 8, 1, bytes((9, 1, 0, 1)))
bmp("9907.bmp", 4, 2, bytes((8, 0x22, 0, 2, 9, 0, 0, 1)))
