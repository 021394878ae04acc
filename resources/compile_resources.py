#!/usr/bin/env python3
"""Compiles the resource source folder into the bundle of one resource module.

The bundle is written as a C++ source that defines the exported byte array
"QsvlResourceBundle"; built into a shared library, it is what the platform's resource
functions (src/platform/resources.cpp) serve from the loaded module. README.md in this
folder describes the source files; the bundle layout is described in resources.cpp.

  compile_resources.py --names TSV [--names TSV ...] --output FILE.cpp
                       [--language HEX] [--strings FILE [--fallback FILE] [--all-names]]
                       [--bitmaps DIR]

Every problem is reported as "file:line: reason" (or "file: reason") and fails the build.
"""

import argparse
import os
import struct
import sys
import zlib

RT_BITMAP = 2
RT_STRING = 6
MAX_STRING = 4096  # UTF-16 units of one string; longer texts are refused


class SourceError(Exception):
    pass


def read_names(paths):
    """IDS_ and IDB_ names of the name tables with their resource ids (model value column)."""
    names = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            header = f.readline().rstrip("\n").split("\t")
            name_col = header.index("name")
            value_col = header.index("model_value")
            for line_no, line in enumerate(f, 2):
                cells = line.rstrip("\n").split("\t")
                if len(cells) <= max(name_col, value_col):
                    continue
                name = cells[name_col]
                if not (name.startswith("IDS_") or name.startswith("IDB_")):
                    continue
                value = int(cells[value_col])
                if names.get(name, value) != value:
                    raise SourceError(f"{path}:{line_no}: {name} names two ids ({names[name]} and {value})")
                names[name] = value
    return names


def unescape(text, where):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        if i + 1 >= len(text):
            raise SourceError(f"{where}: a backslash ends the text")
        e = text[i + 1]
        if e in "\\\"":
            out.append(e)
            i += 2
        elif e == "n":
            out.append("\n")
            i += 2
        elif e == "t":
            out.append("\t")
            i += 2
        elif e == "u":
            digits = text[i + 2:i + 6]
            if len(digits) != 4 or any(d not in "0123456789abcdefABCDEF" for d in digits):
                raise SourceError(f"{where}: \\u needs four hexadecimal digits")
            out.append(chr(int(digits, 16)))
            i += 6
        else:
            raise SourceError(f"{where}: unknown escape \\{e}")
    return "".join(out)


def read_strings(path, names):
    """{id: text} of a strings file; the set of IDS_ names it used."""
    strings = {}
    used_names = set()
    origin = {}
    ids_by_number = {v: k for k, v in names.items() if k.startswith("IDS_")}
    with open(path, encoding="utf-8") as f:
        for line_no, raw in enumerate(f, 1):
            where = f"{path}:{line_no}"
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            key, sep, rest = line.partition("=")
            key = key.strip()
            rest = rest.strip()
            if not sep or len(rest) < 2 or rest[0] != '"' or rest[-1] != '"':
                raise SourceError(f'{where}: expected NAME = "text"')
            body = rest[1:-1]
            # An unescaped quote inside the text would hide a second string on the line.
            j = 0
            while j < len(body):
                if body[j] == "\\":
                    j += 2
                    continue
                if body[j] == '"':
                    raise SourceError(f"{where}: a quote inside the text must be written \\\"")
                j += 1
            text = unescape(body, where)
            if key.startswith("IDS_"):
                if key not in names:
                    raise SourceError(f"{where}: {key} is not a name of the resource-name table")
                number = names[key]
                used_names.add(key)
            elif key.isdigit():
                number = int(key)
                if number < 1 or number > 0xFFFF:
                    raise SourceError(f"{where}: string id {key} is outside 1-65535")
                if number in ids_by_number:
                    raise SourceError(f"{where}: id {number} has the name {ids_by_number[number]}; use the name")
            else:
                raise SourceError(f"{where}: {key} is neither an IDS_ name nor a string id")
            units = len(text.encode("utf-16-le")) // 2
            if units > MAX_STRING:
                raise SourceError(f"{where}: the text is longer than {MAX_STRING} characters")
            if number in strings:
                raise SourceError(f"{where}: string {key} was given before, at line {origin[number]}")
            strings[number] = text
            origin[number] = line_no
    return strings, used_names


# ---- Pictures ---------------------------------------------------------------------------

def png_pixels(path, data):
    """(width, height, rows of (r, g, b)) of an 8-bit, non-interlaced PNG; alpha over white."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SourceError(f"{path}: not a PNG file")
    pos = 8
    header = None
    palette = None
    idat = bytearray()
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if len(chunk) != length:
            raise SourceError(f"{path}: chunk {kind!r} is cut short")
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"PLTE":
            palette = [tuple(chunk[i:i + 3]) for i in range(0, len(chunk) - 2, 3)]
        elif kind == b"IDAT":
            idat += chunk
        elif kind == b"IEND":
            break
    if header is None:
        raise SourceError(f"{path}: no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise SourceError(f"{path}: only 8-bit, non-interlaced PNG files are read (depth {depth}, colour type {colour})")
    if width < 1 or height < 1 or width > 4096 or height > 4096:
        raise SourceError(f"{path}: size {width} x {height} is outside 1-4096")
    raw = zlib.decompress(bytes(idat))
    stride = width * channels
    if len(raw) != (stride + 1) * height:
        raise SourceError(f"{path}: the image data has the wrong length")
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 0xFF
            elif kind != 0:
                raise SourceError(f"{path}: unknown row filter {kind}")
        previous = line
        pixels = []
        for x in range(width):
            v = line[x * channels:(x + 1) * channels]
            if colour == 0:
                rgb, alpha = (v[0], v[0], v[0]), 255
            elif colour == 2:
                rgb, alpha = tuple(v), 255
            elif colour == 3:
                if palette is None or v[0] >= len(palette):
                    raise SourceError(f"{path}: a palette index has no colour")
                rgb, alpha = palette[v[0]], 255
            elif colour == 4:
                rgb, alpha = (v[0], v[0], v[0]), v[1]
            else:
                rgb, alpha = tuple(v[:3]), v[3]
            pixels.append(tuple((ch * alpha + 255 * (255 - alpha)) // 255 for ch in rgb))
        rows.append(pixels)
    return width, height, rows


def dib_from_pixels(width, height, rows):
    """A 24-bit bottom-up device-independent bitmap: info header and rows."""
    stride = (width * 3 + 3) & ~3
    out = bytearray(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, stride * height, 2835, 2835, 0, 0))
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for r, g, b in rows[y]:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        out += line
    return bytes(out)


def dib_from_bmp(path, data):
    """The device-independent bitmap inside a bitmap file (without its 14-byte file header)."""
    if len(data) < 54 or data[:2] != b"BM":
        raise SourceError(f"{path}: not a bitmap file")
    header_size = struct.unpack("<I", data[14:18])[0]
    if header_size != 40:
        raise SourceError(f"{path}: the info header is {header_size} bytes, not 40")
    return bytes(data[14:])


def read_bitmaps(folder, names):
    """{id: DIB bytes} of the pictures in the folder, each named IDB_NAME.png or .bmp."""
    bitmaps = {}
    for entry in sorted(os.listdir(folder)):
        path = os.path.join(folder, entry)
        stem, ext = os.path.splitext(entry)
        ext = ext.lower()
        if ext not in (".png", ".bmp"):
            continue
        if stem not in names or not stem.startswith("IDB_"):
            raise SourceError(f"{path}: {stem} is not an IDB_ name of the resource-name table")
        number = names[stem]
        if number in bitmaps:
            raise SourceError(f"{path}: {stem} has a picture twice")
        with open(path, "rb") as f:
            data = f.read()
        bitmaps[number] = dib_from_bmp(path, data) if ext == ".bmp" else dib_from_pixels(*png_pixels(path, data))
    return bitmaps


# ---- The bundle -------------------------------------------------------------------------

def string_blocks(strings):
    """RT_STRING blocks: block (id / 16) + 1 holds 16 counted UTF-16 strings."""
    blocks = {}
    for number, text in strings.items():
        blocks.setdefault((number >> 4) + 1, [""] * 16)[number & 15] = text
    out = {}
    for block, texts in blocks.items():
        data = bytearray()
        for text in texts:
            encoded = text.encode("utf-16-le")
            data += struct.pack("<H", len(encoded) // 2) + encoded
        out[block] = bytes(data)
    return out


def build_bundle(resources):
    """resources: list of (type id, name id, language, bytes)."""
    resources = sorted(resources, key=lambda r: (r[0], r[1], r[2]))
    offset = 16 + 20 * len(resources)
    index = bytearray()
    data = bytearray()
    for type_id, name_id, language, body in resources:
        while (offset + len(data)) % 4:
            data += b"\0"
        index += struct.pack("<IIHHII", type_id, name_id, language, 0, offset + len(data), len(body))
        data += body
    total = offset + len(data)
    return b"QSVLRES1" + struct.pack("<II", total, len(resources)) + bytes(index) + bytes(data)


def write_source(path, bundle, origin):
    lines = [
        f"// Generated by resources/compile_resources.py from {origin}; do not edit.",
        "// The module's resource bundle, served by the platform's resource functions.",
        f"extern \"C\" __attribute__((visibility(\"default\"), used, aligned(16))) const unsigned char QsvlResourceBundle[{len(bundle)}] = {{",
    ]
    for i in range(0, len(bundle), 24):
        lines.append("    " + ",".join(str(b) for b in bundle[i:i + 24]) + ",")
    lines.append("};")
    text = "\n".join(lines) + "\n"
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="ascii") as f:
        f.write(text)
    os.replace(temporary, path)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--names", action="append", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--language", default="0")
    parser.add_argument("--strings")
    parser.add_argument("--fallback")
    parser.add_argument("--all-names", action="store_true",
                        help="every IDS_ name of the tables must have a text")
    parser.add_argument("--bitmaps")
    args = parser.parse_args(argv)
    try:
        names = read_names(args.names)
        language = int(args.language, 16)
        if language < 0 or language > 0xFFFF:
            raise SourceError(f"language {args.language} is not a 16-bit language id")
        resources = []
        origin = []
        if args.strings:
            strings, used = read_strings(args.strings, names)
            origin.append(os.path.basename(args.strings))
            if args.fallback:
                base, used_base = read_strings(args.fallback, names)
                for number, text in base.items():
                    strings.setdefault(number, text)
                used |= used_base
            if args.all_names:
                missing = sorted(n for n in names if n.startswith("IDS_") and n not in used)
                if missing:
                    raise SourceError(f"{args.strings}: no text for {len(missing)} names: {', '.join(missing[:8])}"
                                      + (" ..." if len(missing) > 8 else ""))
            for block, body in string_blocks(strings).items():
                resources.append((RT_STRING, block, language, body))
        if args.bitmaps:
            origin.append(os.path.basename(os.path.normpath(args.bitmaps)) + "/")
            for number, body in read_bitmaps(args.bitmaps, names).items():
                resources.append((RT_BITMAP, number, 0, body))
        write_source(args.output, build_bundle(resources), " and ".join(origin) or "nothing")
    except (SourceError, OSError, ValueError, zlib.error) as e:
        print(f"compile_resources: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
