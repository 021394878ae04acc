#!/usr/bin/env python3
"""Compiles the resource source folder into the bundle of one resource module.

The bundle is written as a C++ source that defines the exported byte array
"QsvlResourceBundle"; built into a shared library, it is what the platform's resource
functions (src/platform/resources.cpp) serve from the loaded module. README.md in this
folder describes the source files; the bundle layout is described in resources.cpp.

  compile_resources.py --names TSV [--names TSV ...] --output FILE.cpp
                       [--language HEX] [--strings FILE [--fallback FILE] [--all-names]]
                       [--bitmaps DIR] [--dialogs DIR [--dialogs-fallback DIR]
                        [--dialog-captions FILE] --style-header FILE]
                       [--menus DIR --style-header FILE] [--cursors DIR] [--icons DIR]

Every problem is reported as "file:line: reason" (or "file: reason") and fails the build.
"""

import argparse
import os
import re
import struct
import sys
import zlib

RT_BITMAP = 2
RT_CURSOR = 1
RT_MENU = 4
RT_GROUP_CURSOR = 12
RT_ICON = 3
RT_GROUP_ICON = 14
RT_DIALOG = 5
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
                if not (name.startswith("IDS_") or name.startswith("IDB_") or name.startswith("IDD_")
                        or name.startswith("IDC_")):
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

def png_pixels(path, data, keep_alpha=False):
    """(width, height, rows of (r, g, b)) of an 8-bit, non-interlaced PNG; alpha over white,
    or rows of (r, g, b, alpha) when keep_alpha."""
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
            if keep_alpha:
                pixels.append(tuple(rgb) + (alpha,))
            else:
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


# The colour the driver draws transparently in pictures of 8 bits per pixel or fewer.
TRANSPARENT = (0xCC, 0x00, 0x33)


def png_palette(data):
    """The palette of a palette PNG (colour type 3) as a list of (r, g, b); None for others."""
    pos = 8
    colour = None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR" and len(chunk) == 13:
            colour = chunk[9]
        elif kind == b"PLTE":
            return [tuple(chunk[i:i + 3]) for i in range(0, len(chunk) - 2, 3)] if colour == 3 else None
        elif kind == b"IEND":
            break
    return None


def dib_from_palette(width, height, rows, palette):
    """An 8-bit bottom-up device-independent bitmap with the palette as its colour table."""
    index = {}
    for i, rgb in enumerate(palette):
        index.setdefault(tuple(rgb), i)
    stride = (width + 3) & ~3
    out = bytearray(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, stride * height, 2835, 2835,
                                len(palette), 0))
    for r, g, b in palette:
        out += bytes((b, g, r, 0))
    for y in range(height - 1, -1, -1):
        line = bytes(index[tuple(px)] for px in rows[y])
        out += line + b"\0" * (stride - len(line))
    return bytes(out)


def picture_dib(path, data):
    """A PNG's bitmap: 24 bits per pixel, except a palette PNG whose palette holds the
    transparent colour, which keeps its palette as an 8-bit bitmap (drawn transparently)."""
    width, height, rows = png_pixels(path, data)
    palette = png_palette(data)
    if palette is not None and TRANSPARENT in palette and len(palette) <= 256:
        return dib_from_palette(width, height, rows, palette)
    return dib_from_pixels(width, height, rows)


def dib_from_bmp(path, data):
    """The device-independent bitmap inside a bitmap file (without its 14-byte file header)."""
    if len(data) < 54 or data[:2] != b"BM":
        raise SourceError(f"{path}: not a bitmap file")
    header_size = struct.unpack("<I", data[14:18])[0]
    if header_size != 40:
        raise SourceError(f"{path}: the info header is {header_size} bytes, not 40")
    return bytes(data[14:])


def read_bitmaps(folder, names):
    """{id: DIB bytes} of the pictures in the folder (subfolders are not read), each named
    IDB_NAME.png or .bmp, or by its decimal id when the resource-name table has no IDB_ name
    for it (the pictures the driver loads by number)."""
    bitmaps = {}
    named = {v: k for k, v in names.items() if k.startswith("IDB_")}
    for entry in sorted(os.listdir(folder)):
        path = os.path.join(folder, entry)
        stem, ext = os.path.splitext(entry)
        ext = ext.lower()
        if ext not in (".png", ".bmp"):
            continue
        if stem.isdigit():
            number = resource_number(path, stem, names, "bitmap")
            if number in named:
                raise SourceError(f"{path}: bitmap {number} has a name: write it as {named[number]}{ext}")
        elif stem in names and stem.startswith("IDB_"):
            number = names[stem]
        else:
            raise SourceError(f"{path}: {stem} is not an IDB_ name of the resource-name table")
        if number in bitmaps:
            raise SourceError(f"{path}: {stem} has a picture twice")
        with open(path, "rb") as f:
            data = f.read()
        bitmaps[number] = dib_from_bmp(path, data) if ext == ".bmp" else picture_dib(path, data)
    return bitmaps


# ---- Dialog templates ---------------------------------------------------------------------
#
# One file per dialog, named by its resource name (an IDD_ name of the name tables, or a
# decimal id). Statements, one per line, '#' starting a comment:
#   DIALOG x y cx cy            the dialog's place and client size in dialog units
#   STYLE expr / EXSTYLE expr   styles: names of the window system's header, numbers, '|', NOT name
#   CAPTION "text"              FONT points "face"              CLASS "name"
#   CONTROL "text" id class style x y cx cy [exstyle]
# A control id is a number, IDOK-style name or a name of the tables; a control class is one of
# the predefined ones (Button, Edit, Static, ListBox, ScrollBar, ComboBox) or any class name.
# Controls are children and visible unless their style says NOT WS_VISIBLE. The template is
# written in Windows' standard form (DLGTEMPLATE and its DLGITEMTEMPLATEs).

PREDEFINED_CLASSES = {"button": 0x80, "edit": 0x81, "static": 0x82, "listbox": 0x83, "scrollbar": 0x84, "combobox": 0x85}


def read_style_names(paths):
    """Numeric #define constants of the window system's headers (one path or a list): style,
    id and message names of the standard and the common controls."""
    names = {}
    pattern = re.compile(r"^#define\s+([A-Z][A-Z0-9_]*)\s+\(?(-?(?:0x[0-9A-Fa-f]+|[0-9]+))L?\)?\s*$")
    for path in [paths] if isinstance(paths, str) else paths:
        with open(path, encoding="utf-8") as f:
            for line in f:
                m = pattern.match(line.strip())
                if m:
                    names[m.group(1)] = int(m.group(2), 0)
    return names


def dialog_tokens(line, where):
    tokens = []
    i = 0
    while i < len(line):
        c = line[i]
        if c.isspace():
            i += 1
        elif c == "#":
            break
        elif c == '"':
            j = i + 1
            text = []
            while j < len(line) and line[j] != '"':
                if line[j] == "\\" and j + 1 < len(line):
                    text.append(line[j:j + 2])
                    j += 2
                else:
                    text.append(line[j])
                    j += 1
            if j >= len(line):
                raise SourceError(f"{where}: unterminated text")
            tokens.append(("text", unescape("".join(text), where)))
            i = j + 1
        elif c == "|":
            tokens.append(("bar", "|"))
            i += 1
        else:
            j = i
            while j < len(line) and not line[j].isspace() and line[j] not in '|"#':
                j += 1
            tokens.append(("word", line[i:j]))
            i = j
    return tokens


class DialogSource:
    def __init__(self, tokens, where, styles, names):
        self.tokens = tokens
        self.pos = 0
        self.where = where
        self.styles = styles
        self.names = names

    def done(self):
        return self.pos >= len(self.tokens)

    def take(self, kind):
        if self.done() or self.tokens[self.pos][0] != kind:
            raise SourceError(f"{self.where}: expected {'a quoted text' if kind == 'text' else 'a value'}")
        self.pos += 1
        return self.tokens[self.pos - 1][1]

    def number(self, low=-32768, high=32767):
        word = self.take("word")
        try:
            value = int(word, 0)
        except ValueError:
            raise SourceError(f"{self.where}: {word} is not a number")
        if value < low or value > high:
            raise SourceError(f"{self.where}: {word} is out of range")
        return value

    def style(self):
        """name | name | NOT name ... : (bits to set, bits to clear)."""
        on, off = 0, 0
        while True:
            negate = False
            word = self.take("word")
            if word == "NOT":
                negate = True
                word = self.take("word")
            if word in self.styles:
                value = self.styles[word]
            else:
                try:
                    value = int(word, 0)
                except ValueError:
                    raise SourceError(f"{self.where}: {word} is no style name")
            value &= 0xFFFFFFFF
            if negate:
                off |= value
            else:
                on |= value
            if self.done() or self.tokens[self.pos][0] != "bar":
                return on, off
            self.pos += 1

    def control_id(self):
        word = self.take("word")
        if word in self.styles and word.startswith("ID"):
            return self.styles[word] & 0xFFFF
        if word in self.names:
            return self.names[word]
        try:
            value = int(word, 0)
        except ValueError:
            raise SourceError(f"{self.where}: {word} is no control id")
        if value < -1 or value > 0xFFFF:
            raise SourceError(f"{self.where}: control id {word} is out of range")
        return value & 0xFFFF


def utf16z(text):
    return text.encode("utf-16-le") + b"\0\0"


def parse_dialog(path, styles, names):
    """The statements of one dialog source: a dict with the dialog's rectangle, styles,
    caption, font, class and its controls, each [text, id, class, style, exstyle, geometry]."""
    dialog = None
    style, exstyle = (0x80000000 | 0x00C00000 | 0x00080000 | 0x80, 0)  # popup, caption, system menu, modal frame
    caption, font, cls = "", None, None
    controls = []
    with open(path, encoding="utf-8") as f:
        for line_no, line in enumerate(f, 1):
            where = f"{path}:{line_no}"
            tokens = dialog_tokens(line, where)
            if not tokens:
                continue
            src = DialogSource(tokens[1:], where, styles, names)
            keyword = tokens[0][1] if tokens[0][0] == "word" else ""
            if keyword == "DIALOG":
                if dialog is not None:
                    raise SourceError(f"{where}: a second DIALOG statement")
                dialog = tuple(src.number() for _ in range(4))
            elif keyword == "STYLE":
                on, off = src.style()
                style = on & ~off
            elif keyword == "EXSTYLE":
                on, off = src.style()
                exstyle = on & ~off
            elif keyword == "CAPTION":
                caption = src.take("text")
            elif keyword == "CLASS":
                cls = src.take("text")
            elif keyword == "FONT":
                font = (src.number(1, 0x7FFF), src.take("text"))
            elif keyword == "CONTROL":
                text = src.take("text")
                control_id = src.control_id()
                control_class = src.take("word") if src.tokens[src.pos][0] == "word" else src.take("text")
                on, off = src.style()
                geometry = tuple(src.number() for _ in range(4))
                ex = (0, 0)
                if not src.done():
                    ex = src.style()
                visible = 0x10000000
                control_style = ((on | 0x40000000 | visible) & ~off) & 0xFFFFFFFF
                controls.append([text, control_id, control_class, control_style, ex[0] & ~ex[1], geometry])
                src.pos = len(src.tokens)
            else:
                raise SourceError(f"{where}: unknown statement {tokens[0][1]}")
            if not src.done():
                raise SourceError(f"{where}: unexpected {src.tokens[src.pos][1]}")
    if dialog is None:
        raise SourceError(f"{path}: no DIALOG statement")
    if len(controls) > 0xFFFF:
        raise SourceError(f"{path}: too many controls")
    return {"rect": dialog, "style": style, "exstyle": exstyle, "caption": caption, "font": font, "class": cls,
            "controls": controls}


def encode_dialog(d):
    """Windows' standard template form (DLGTEMPLATE and its DLGITEMTEMPLATEs) of a parsed dialog."""
    style, font, cls = d["style"], d["font"], d["class"]
    if font is not None:
        style |= 0x40  # DS_SETFONT
    else:
        style &= ~0x40
    x, y, cx, cy = d["rect"]
    controls = d["controls"]
    body = bytearray(struct.pack("<IIHhhhh", style & 0xFFFFFFFF, d["exstyle"] & 0xFFFFFFFF, len(controls), x, y, cx, cy))
    body += b"\0\0"  # no menu
    body += utf16z(cls) if cls else b"\0\0"
    body += utf16z(d["caption"])
    if font is not None:
        body += struct.pack("<H", font[0]) + utf16z(font[1])
    for text, control_id, control_class, control_style, ex, (x, y, cx, cy) in controls:
        while len(body) % 4:
            body += b"\0"
        body += struct.pack("<IIhhhhH", control_style, ex & 0xFFFFFFFF, x, y, cx, cy, control_id)
        ordinal = PREDEFINED_CLASSES.get(control_class.lower())
        body += struct.pack("<HH", 0xFFFF, ordinal) if ordinal else utf16z(control_class)
        body += utf16z(text)
        body += b"\0\0"  # no creation data
    return bytes(body)


def read_captions(path, styles, names):
    """{(template id, control id or None for the dialog's own caption): (text, where)} of a
    caption file: one line a caption, `TEMPLATE CAPTION "text"` or `TEMPLATE CONTROL-ID "text"`,
    the template a decimal id or an IDD_ name, the control id as in a dialog source."""
    captions = {}
    with open(path, encoding="utf-8") as f:
        for line_no, line in enumerate(f, 1):
            where = f"{path}:{line_no}"
            tokens = dialog_tokens(line, where)
            if not tokens:
                continue
            if len(tokens) != 3 or tokens[0][0] != "word" or tokens[1][0] != "word" or tokens[2][0] != "text":
                raise SourceError(f"{where}: expected TEMPLATE CAPTION \"text\" or TEMPLATE CONTROL-ID \"text\"")
            template = resource_number(where, tokens[0][1], names, "dialog", "IDD_")
            if tokens[1][1] == "CAPTION":
                control = None
            else:
                control = DialogSource([tokens[1]], where, styles, names).control_id()
            key = (template, control)
            if key in captions:
                raise SourceError(f"{where}: the caption of {tokens[0][1]} {tokens[1][1]} was given before, at line "
                                  f"{captions[key][1].rsplit(':', 1)[1]}")
            captions[key] = (tokens[2][1], where)
    return captions


def apply_captions(dialogs, captions):
    """Lays each caption over its parsed dialog. A template or control the dialogs do not
    have, or a control id the template holds more than once, fails: a caption never goes
    stale silently."""
    for (template, control), (text, where) in captions.items():
        d = dialogs.get(template)
        if d is None:
            raise SourceError(f"{where}: no dialog template {template}")
        if control is None:
            d["caption"] = text
            continue
        matches = [c for c in d["controls"] if c[1] == control]
        if not matches:
            raise SourceError(f"{where}: dialog template {template} has no control {control}")
        if len(matches) > 1:
            raise SourceError(f"{where}: dialog template {template} has {len(matches)} controls {control}")
        matches[0][0] = text


def resource_number(path, stem, names, kind, prefix=None):
    """The id of a resource source named by a decimal id or by a name of the resource-name
    table (with the given prefix when one is required)."""
    if stem.isdigit():
        number = int(stem)
    elif stem in names and (prefix is None or stem.startswith(prefix)):
        number = names[stem]
    else:
        what = f"an {prefix} name" if prefix else "a name"
        raise SourceError(f"{path}: {stem} is neither {what} of the resource-name table nor a number")
    if number < 1 or number > 0xFFFF:
        raise SourceError(f"{path}: {kind} id {number} is out of range")
    return number


def read_sources(folder, extension, kind, names, read_one, prefix=None):
    """{id: read_one(path)} of the sources in the folder with the extension, each named by a
    decimal id or a name of the resource-name table (with the prefix, when one is given)."""
    out = {}
    for entry in sorted(os.listdir(folder)):
        path = os.path.join(folder, entry)
        stem, ext = os.path.splitext(entry)
        if ext.lower() != extension:
            continue
        number = resource_number(path, stem, names, kind, prefix)
        if number in out:
            raise SourceError(f"{path}: {kind} {number} is given twice")
        out[number] = read_one(path)
    return out


def parse_dialogs(folder, styles, names):
    """{id: parsed dialog} of the dialog sources in the folder."""
    return read_sources(folder, ".dlg", "dialog", names, lambda path: parse_dialog(path, styles, names), "IDD_")

# ---- Menus -----------------------------------------------------------------------------

MENU_OPTIONS = {"CHECKED": 0x0008, "GRAYED": 0x0001, "INACTIVE": 0x0002, "MENUBREAK": 0x0040,
                "MENUBARBREAK": 0x0020, "HELP": 0x4000}
MF_POPUP = 0x0010
MF_END = 0x0080
MF_SEPARATOR = 0x0800


def read_menu(path, styles, names):
    """The standard menu template of one menu source: MENUITEM "text" id [options],
    SEPARATOR, and POPUP "text" [options] ... END blocks, nested."""
    root = []
    stack = [root]
    with open(path, encoding="utf-8") as f:
        for line_no, line in enumerate(f, 1):
            where = f"{path}:{line_no}"
            tokens = dialog_tokens(line, where)
            if not tokens:
                continue
            keyword = tokens[0][1] if tokens[0][0] == "word" else ""
            src = DialogSource(tokens[1:], where, styles, names)
            if keyword == "MENUITEM":
                text = src.take("text")
                item_id = src.control_id()
                options = 0
                while not src.done():
                    word = src.take("word")
                    if word not in MENU_OPTIONS:
                        raise SourceError(f"{where}: unknown menu option {word}")
                    options |= MENU_OPTIONS[word]
                stack[-1].append((options, item_id, text, None))
            elif keyword == "SEPARATOR":
                stack[-1].append((MF_SEPARATOR, 0, "", None))
            elif keyword == "POPUP":
                text = src.take("text")
                options = MF_POPUP
                while not src.done():
                    word = src.take("word")
                    if word not in MENU_OPTIONS:
                        raise SourceError(f"{where}: unknown menu option {word}")
                    options |= MENU_OPTIONS[word]
                children = []
                stack[-1].append((options, 0, text, children))
                stack.append(children)
                if len(stack) > 16:
                    raise SourceError(f"{where}: popups nested too deeply")
            elif keyword == "END":
                if len(stack) == 1:
                    raise SourceError(f"{where}: END without POPUP")
                if not stack[-1]:
                    raise SourceError(f"{where}: an empty POPUP")
                stack.pop()
            else:
                raise SourceError(f"{where}: unknown statement {tokens[0][1]}")
            if not src.done():
                raise SourceError(f"{where}: unexpected {src.tokens[src.pos][1]}")
    if len(stack) != 1:
        raise SourceError(f"{path}: a POPUP is not closed by END")
    if not root:
        raise SourceError(f"{path}: no menu items")

    def level(items):
        out = bytearray()
        for i, (options, item_id, text, children) in enumerate(items):
            if i + 1 == len(items):
                options |= MF_END
            out += struct.pack("<H", options)
            if children is None:
                out += struct.pack("<H", item_id)
            out += utf16z(text)
            if children is not None:
                out += level(children)
        return out

    return b"\0\0\0\0" + bytes(level(root))  # header: version 0, no offset


def read_menus(folder, style_header, names):
    """{id: template bytes} of the menu sources in the folder, each named ID.menu or NAME.menu."""
    styles = read_style_names(style_header)
    return read_sources(folder, ".menu", "menu", names, lambda path: read_menu(path, styles, names))

# ---- Cursors ------------------------------------------------------------------------------
#
# One file per cursor, ID.cursor or NAME.cursor, with two statements:
#   IMAGE file.png      the picture (beside the source), at most 256 x 256; alpha below 128 is
#                       transparent
#   HOTSPOT x y         the point of the picture that is the pointer's position

def cursor_image(path, width, height, rows, hot_x, hot_y):
    """The RT_CURSOR data: the hot spot, then the picture as an icon image."""
    return struct.pack("<HH", hot_x, hot_y) + icon_image(width, height, rows)


def read_cursor(path):
    image, hot = None, None
    with open(path, encoding="utf-8") as f:
        for line_no, line in enumerate(f, 1):
            where = f"{path}:{line_no}"
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "IMAGE" and len(words) == 2:
                image = os.path.join(os.path.dirname(path), words[1])
            elif words[0] == "HOTSPOT" and len(words) == 3:
                try:
                    hot = (int(words[1]), int(words[2]))
                except ValueError:
                    raise SourceError(f"{where}: the hot spot is not two numbers")
            else:
                raise SourceError(f"{where}: expected IMAGE file or HOTSPOT x y")
    if image is None or hot is None:
        raise SourceError(f"{path}: a cursor needs IMAGE and HOTSPOT")
    with open(image, "rb") as f:
        width, height, rows = png_pixels(image, f.read(), keep_alpha=True)
    if width > 256 or height > 256:
        raise SourceError(f"{image}: a cursor is at most 256 x 256")
    if not (0 <= hot[0] < width and 0 <= hot[1] < height):
        raise SourceError(f"{path}: the hot spot lies outside the {width} x {height} picture")
    return width, height, cursor_image(path, width, height, rows, *hot)


def read_cursors(folder, names):
    """[(RT_CURSOR, id, data), (RT_GROUP_CURSOR, id, directory)] of the cursor sources; each
    cursor's one image has the cursor's id."""
    out = []
    for number, (width, height, data) in read_sources(folder, ".cursor", "cursor", names, read_cursor).items():
        directory = struct.pack("<HHH", 0, 2, 1) + struct.pack("<HHHHIH", width, height * 2, 1, 32, len(data), number)
        out.append((RT_CURSOR, number, data))
        out.append((RT_GROUP_CURSOR, number, directory))
    return out

# ---- Icons --------------------------------------------------------------------------------
#
# One file per icon, ID.icon or NAME.icon, with one statement:
#   IMAGE file.png      the picture (beside the source), at most 256 x 256; alpha below 128 is
#                       transparent

def icon_image(width, height, rows):
    """The RT_ICON data: a 32-bit image over a 1-bit mask (the header gives twice the height)."""
    mask_stride = ((width + 31) // 32) * 4
    out = bytearray(struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, (width * 4 + mask_stride) * height,
                                0, 0, 0, 0))
    for y in range(height - 1, -1, -1):
        for r, g, b, a in rows[y]:
            out += bytes((b, g, r, 0)) if a >= 128 else b"\0\0\0\0"
    for y in range(height - 1, -1, -1):
        line = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(rows[y]):
            if a < 128:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def read_icon(path):
    image = None
    with open(path, encoding="utf-8") as f:
        for line_no, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "IMAGE" and len(words) == 2:
                image = os.path.join(os.path.dirname(path), words[1])
            else:
                raise SourceError(f"{path}:{line_no}: expected IMAGE file")
    if image is None:
        raise SourceError(f"{path}: an icon needs IMAGE")
    with open(image, "rb") as f:
        width, height, rows = png_pixels(image, f.read(), keep_alpha=True)
    if width > 256 or height > 256:
        raise SourceError(f"{image}: an icon is at most 256 x 256")
    return width, height, icon_image(width, height, rows)


def read_icons(folder, names):
    """[(RT_ICON, id, data), (RT_GROUP_ICON, id, directory)] of the icon sources; each icon's
    one image has the icon's id."""
    out = []
    for number, (width, height, data) in read_sources(folder, ".icon", "icon", names, read_icon).items():
        directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHIH", width & 0xFF, height & 0xFF, 0, 0, 1, 32,
                                                               len(data), number)
        out.append((RT_ICON, number, data))
        out.append((RT_GROUP_ICON, number, directory))
    return out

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
    parser.add_argument("--bitmaps", action="append", default=[])
    parser.add_argument("--dialogs")
    parser.add_argument("--dialogs-fallback",
                        help="a folder whose dialogs complete --dialogs: those the first has not")
    parser.add_argument("--dialog-captions",
                        help="a caption file laid over the dialogs (TEMPLATE CONTROL-ID \"text\" lines)")
    parser.add_argument("--menus")
    parser.add_argument("--cursors")
    parser.add_argument("--icons")
    parser.add_argument("--style-header", action="append",
                        help="a header of the window system, for style and id names (repeatable)")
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
        # Several folders add up (a language's own pictures beside the shared ones); a picture
        # given in two of them would leave one of them unseen.
        pictures = {}
        for folder in args.bitmaps:
            origin.append(os.path.basename(os.path.normpath(folder)) + "/")
            for number, body in read_bitmaps(folder, names).items():
                if number in pictures:
                    raise SourceError(f"{folder}: bitmap {number} is also in {pictures[number][0]}")
                pictures[number] = (folder, body)
        for number, (_, body) in sorted(pictures.items()):
            resources.append((RT_BITMAP, number, 0, body))
        if args.dialogs:
            if not args.style_header:
                raise SourceError("--dialogs needs --style-header")
            origin.append(os.path.basename(os.path.normpath(args.dialogs)) + "/")
            styles = read_style_names(args.style_header)
            dialogs = parse_dialogs(args.dialogs, styles, names)
            if args.dialogs_fallback:
                origin.append(os.path.basename(os.path.normpath(args.dialogs_fallback)) + "/")
                for number, parsed in parse_dialogs(args.dialogs_fallback, styles, names).items():
                    dialogs.setdefault(number, parsed)
            if args.dialog_captions:
                # The language's captions over the templates: the layout stays in one place.
                origin.append(os.path.basename(args.dialog_captions))
                apply_captions(dialogs, read_captions(args.dialog_captions, styles, names))
            for number, parsed in sorted(dialogs.items()):
                resources.append((RT_DIALOG, number, language, encode_dialog(parsed)))
        elif args.dialog_captions:
            raise SourceError("--dialog-captions needs --dialogs")
        if args.menus:
            if not args.style_header:
                raise SourceError("--menus needs --style-header")
            origin.append(os.path.basename(os.path.normpath(args.menus)) + "/")
            for number, body in read_menus(args.menus, args.style_header, names).items():
                resources.append((RT_MENU, number, language, body))
        if args.cursors:
            origin.append(os.path.basename(os.path.normpath(args.cursors)) + "/")
            for kind, number, body in read_cursors(args.cursors, names):
                resources.append((kind, number, language, body))
        if args.icons:
            origin.append(os.path.basename(os.path.normpath(args.icons)) + "/")
            for kind, number, body in read_icons(args.icons, names):
                resources.append((kind, number, language, body))
        write_source(args.output, build_bundle(resources), " and ".join(origin) or "nothing")
    except (SourceError, OSError, ValueError, zlib.error) as e:
        print(f"compile_resources: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
