#!/usr/bin/env python3
"""The resource compiler: what it refuses in a source, and the bundle it writes.

  compile_resources_test.py SOURCE_ROOT
"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
COMPILER = os.path.join(ROOT, "resources", "compile_resources.py")
NAMES = """setting_id\tname_key\tmodel_value\tflag\tname\tstored_value
0\t0\t41\t0\tIDS_PAPERSIZE_A4\t0
0\t0\t42\t0\tIDS_PAPERSIZE_A5\t0
0\t0\t6045\t0\tIDB_I_POS_4_M_P\t0
"""


def png(width, height, colour_type, rows, palette=None):
    """An 8-bit PNG; rows are lists of channel tuples; filter 1 (sub) on every row."""
    raw = bytearray()
    for row in rows:
        flat = [c for px in row for c in px]
        channels = len(row[0])
        raw.append(1)
        for i, v in enumerate(flat):
            raw.append((v - (flat[i - channels] if i >= channels else 0)) & 0xFF)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    if palette:
        data += chunk(b"PLTE", bytes(c for rgb in palette for c in rgb))
    return data + chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b"")


def parse_bundle(source):
    """{(type, name, language): bytes} of a generated source."""
    numbers = re.search(r"\{(.*)\}", source, re.S).group(1)
    bundle = bytes(int(n) for n in re.findall(r"\d+", numbers))
    assert bundle[:8] == b"QSVLRES1"
    total, count = struct.unpack("<II", bundle[8:16])
    assert total == len(bundle)
    out = {}
    for i in range(count):
        t, n, lang, _, offset, size = struct.unpack("<IIHHII", bundle[16 + 20 * i:36 + 20 * i])
        assert offset % 4 == 0
        out[(t, n, lang)] = bundle[offset:offset + size]
    return out


class CompilerTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = self.folder.name
        self.names = self.write("names.tsv", NAMES)

    def tearDown(self):
        self.folder.cleanup()

    def write(self, name, text, binary=False):
        path = os.path.join(self.dir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb" if binary else "w", encoding=None if binary else "utf-8") as f:
            f.write(text)
        return path

    def run_compiler(self, *args):
        output = os.path.join(self.dir, "out.cpp")
        result = subprocess.run([sys.executable, COMPILER, "--names", self.names, "--output", output, *args],
                                capture_output=True, text=True)
        source = None
        if result.returncode == 0:
            with open(output, encoding="ascii") as f:
                source = f.read()
        return result.returncode, result.stderr, source

    def test_refused_strings_name_file_line_and_reason(self):
        cases = [
            ('IDS_NOT_A_NAME = "x"\n', r"strings\.txt:1: IDS_NOT_A_NAME is not a name"),
            ('\n# c\nIDS_PAPERSIZE_A4 = x\n', r"strings\.txt:3: expected NAME"),
            ('IDS_PAPERSIZE_A4 = "a"\nIDS_PAPERSIZE_A4 = "b"\n', r":2: string IDS_PAPERSIZE_A4 was given before, at line 1"),
            ('41 = "a"\n', r":1: id 41 has the name IDS_PAPERSIZE_A4; use the name"),
            ('70000 = "a"\n', r":1: string id 70000 is outside 1-65535"),
            ('0 = "a"\n', r"outside 1-65535"),
            ('IDS_PAPERSIZE_A4 = "a"b"\n', r"a quote inside the text"),
            ('IDS_PAPERSIZE_A4 = "a\\q"\n', r"unknown escape \\q"),
            ('IDS_PAPERSIZE_A4 = "a\\u12"\n', r"four hexadecimal digits"),
            ('IDS_PAPERSIZE_A4 = "' + "x" * 4097 + '"\n', r"longer than 4096"),
            ('foo = "a"\n', r"neither an IDS_ name nor a string id"),
        ]
        for text, pattern in cases:
            with self.subTest(text=text[:40]):
                strings = self.write("strings.txt", text)
                code, err, _ = self.run_compiler("--strings", strings)
                self.assertEqual(code, 1)
                self.assertRegex(err, pattern)

    def test_every_name_needs_a_text_unless_the_fallback_has_it(self):
        part = self.write("de.txt", 'IDS_PAPERSIZE_A4 = "A4 (DIN)"\n')
        code, err, _ = self.run_compiler("--strings", part, "--all-names")
        self.assertEqual(code, 1)
        self.assertIn("no text for 1 names: IDS_PAPERSIZE_A5", err)
        base = self.write("us.txt", 'IDS_PAPERSIZE_A4 = "A4"\nIDS_PAPERSIZE_A5 = "A5"\n7 = "seven"\n')
        code, err, source = self.run_compiler("--strings", part, "--fallback", base, "--all-names", "--language", "0407")
        self.assertEqual(code, 0, err)
        bundle = parse_bundle(source)
        # Ids 7, 41 and 42 lie in blocks 1 and 3 of 16 counted strings each.
        self.assertEqual(sorted(bundle), [(6, 1, 0x0407), (6, 3, 0x0407)])

        def strings(block):
            data, out, at = bundle[(6, block, 0x0407)], [], 0
            for _ in range(16):
                n = struct.unpack("<H", data[at:at + 2])[0]
                out.append(data[at + 2:at + 2 + 2 * n].decode("utf-16-le"))
                at += 2 + 2 * n
            self.assertEqual(at, len(data))
            return out
        self.assertEqual(strings(1)[7], "seven")
        self.assertEqual(strings(3)[9], "A4 (DIN)", "the language's own text wins")
        self.assertEqual(strings(3)[10], "A5", "the fallback fills the gap")
        self.assertEqual(strings(3)[0], "")

    def test_escapes_and_non_bmp_characters(self):
        strings = self.write("s.txt", 'IDS_PAPERSIZE_A4 = " a\\"b\\\\c\\n\\u00e9 \U0001F600 "\n')
        code, err, source = self.run_compiler("--strings", strings, "--language", "0409")
        self.assertEqual(code, 0, err)
        data = parse_bundle(source)[(6, 3, 0x0409)]
        at = 0
        for _ in range(9):
            at += 2 + 2 * struct.unpack("<H", data[at:at + 2])[0]
        n = struct.unpack("<H", data[at:at + 2])[0]
        self.assertEqual(data[at + 2:at + 2 + 2 * n].decode("utf-16-le"), ' a"b\\c\n\u00e9 \U0001F600 ')
        self.assertEqual(n, 12, "a character outside the basic plane counts two")

    def test_pictures_become_bottom_up_24_bit_bitmaps(self):
        red, green, blue, white = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)
        cases = [
            ("rgb", png(2, 2, 2, [[red, green], [blue, white]])),
            ("palette", png(2, 2, 3, [[(0,), (1,)], [(2,), (3,)]], palette=[red, green, blue, white])),
            ("alpha", png(2, 2, 6, [[red + (255,), green + (255,)], [blue + (255,), (0, 0, 0, 0)]])),
        ]
        for label, data in cases:
            with self.subTest(label):
                folder = os.path.join(self.dir, label)
                self.write(os.path.join(label, "IDB_I_POS_4_M_P.png"), data, binary=True)
                code, err, source = self.run_compiler("--bitmaps", folder)
                self.assertEqual(code, 0, err)
                dib = parse_bundle(source)[(2, 6045, 0)]
                size, width, height, planes, bits, compression = struct.unpack("<IiiHHI", dib[:20])
                self.assertEqual((size, width, height, planes, bits, compression), (40, 2, 2, 1, 24, 0))
                # Rows of 8 bytes (6 padded to 4), the bottom row first, each pixel blue-green-red;
                # a transparent pixel is laid over white.
                self.assertEqual(dib[40:48], bytes([255, 0, 0, 255, 255, 255, 0, 0]))
                self.assertEqual(dib[48:56], bytes([0, 0, 255, 0, 255, 0, 0, 0]))

    def test_pictures_without_a_name_are_named_by_their_id(self):
        data = png(1, 1, 2, [[(1, 2, 3)]])
        folder = os.path.join(self.dir, "numbered")
        self.write(os.path.join("numbered", "7001.png"), data, binary=True)
        self.write(os.path.join("numbered", "IDB_I_POS_4_M_P.png"), data, binary=True)
        self.write(os.path.join("numbered", "sub", "7002.png"), data, binary=True)
        code, err, source = self.run_compiler("--bitmaps", folder)
        self.assertEqual(code, 0, err)
        self.assertEqual({n for t, n, _ in parse_bundle(source) if t == 2}, {7001, 6045}, "subfolders are not read")
        cases = [
            ("6045.png", r"bitmap 6045 has a name: write it as IDB_I_POS_4_M_P\.png"),
            ("0.png", r"bitmap id 0 is out of range"),
            ("65536.png", r"bitmap id 65536 is out of range"),
        ]
        for i, (name, pattern) in enumerate(cases):
            with self.subTest(name=name):
                bad = os.path.join(self.dir, f"badid{i}")
                self.write(os.path.join(f"badid{i}", name), data, binary=True)
                code, err, _ = self.run_compiler("--bitmaps", bad)
                self.assertEqual(code, 1)
                self.assertRegex(err, pattern)

    def test_a_palette_picture_with_the_transparent_colour_stays_8_bit(self):
        key, ink = (0xCC, 0x00, 0x33), (0, 0, 0)
        folder = os.path.join(self.dir, "keyed")
        self.write(os.path.join("keyed", "7001.png"), png(2, 1, 3, [[(0,), (1,)]], palette=[key, ink]), binary=True)
        code, err, source = self.run_compiler("--bitmaps", folder)
        self.assertEqual(code, 0, err)
        dib = parse_bundle(source)[(2, 7001, 0)]
        size, width, height, planes, bits, compression = struct.unpack("<IiiHHI", dib[:20])
        self.assertEqual((size, width, height, planes, bits, compression), (40, 2, 1, 1, 8, 0))
        self.assertEqual(struct.unpack("<I", dib[32:36])[0], 2, "two colours used")
        self.assertEqual(dib[40:48], bytes([0x33, 0x00, 0xCC, 0, 0, 0, 0, 0]), "the colour table, blue first")
        self.assertEqual(dib[48:52], bytes([0, 1, 0, 0]), "indices, the row padded to 4 bytes")

    def test_refused_pictures(self):
        cases = [
            ("IDB_NOT_KNOWN.png", png(1, 1, 2, [[(1, 2, 3)]]), r"IDB_NOT_KNOWN is not an IDB_ name"),
            ("IDB_I_POS_4_M_P.png", b"GIF89a....", r"not a PNG file"),
            ("IDB_I_POS_4_M_P.png", png(1, 1, 2, [[(1, 2, 3)]])[:40], r"cut short|no IHDR|wrong length|Error"),
            ("IDB_I_POS_4_M_P.bmp", b"BM" + b"\0" * 12 + struct.pack("<I", 108) + b"\0" * 100, r"info header is 108 bytes"),
        ]
        for i, (name, data, pattern) in enumerate(cases):
            with self.subTest(name=name, case=i):
                folder = os.path.join(self.dir, f"bad{i}")
                self.write(os.path.join(f"bad{i}", name), data, binary=True)
                code, err, _ = self.run_compiler("--bitmaps", folder)
                self.assertEqual(code, 1)
                self.assertRegex(err, pattern)

    def check_refused(self, cases, compile_one, prefix):
        """Each (file name, source, error pattern) compiled alone fails with that error."""
        for i, (name, text, pattern) in enumerate(cases):
            with self.subTest(case=i):
                code, err, _ = compile_one(f"{prefix}{i}", name, text)
                self.assertEqual(code, 1)
                self.assertRegex(err, pattern)

    def dialog(self, folder, name, text):
        self.write(os.path.join(folder, name), text)
        header = os.path.join(ROOT, "src", "platform", "include", "platform", "user.h")
        return self.run_compiler("--language", "0409", "--dialogs", os.path.join(self.dir, folder), "--style-header", header)

    def test_dialogs_become_standard_templates(self):
        code, err, source = self.dialog("dlg", "300.dlg", """# two controls
DIALOG 1 2 100 50
STYLE WS_POPUP | WS_CAPTION
CAPTION "A \\"b\\""
FONT 8 "MS Shell Dlg"
CONTROL "&OK" IDOK Button BS_DEFPUSHBUTTON | WS_TABSTOP 10 20 40 14
CONTROL "x" -1 msctls_trackbar32 NOT WS_VISIBLE | 0x10 5 6 7 8 WS_EX_CLIENTEDGE
""")
        self.assertEqual(code, 0, err)
        body = parse_bundle(source)[(5, 300, 0x0409)]
        style, ex, count, x, y, cx, cy = struct.unpack("<IIHhhhh", body[:18])
        self.assertEqual(style, 0x80000000 | 0x00C00000 | 0x40)  # DS_SETFONT from FONT
        self.assertEqual((ex, count, x, y, cx, cy), (0, 2, 1, 2, 100, 50))
        pos = 18
        self.assertEqual(body[pos:pos + 4], b"\0\0\0\0")  # no menu, the dialog class
        pos += 4
        caption = 'A "b"'.encode("utf-16-le") + b"\0\0"
        self.assertEqual(body[pos:pos + len(caption)], caption)
        pos += len(caption)
        face = "MS Shell Dlg".encode("utf-16-le") + b"\0\0"
        self.assertEqual(body[pos:pos + 2 + len(face)], struct.pack("<H", 8) + face)
        pos += 2 + len(face)
        pos = (pos + 3) & ~3
        style, ex, x, y, cx, cy, control_id = struct.unpack("<IIhhhhH", body[pos:pos + 18])
        self.assertEqual(style, 0x40000000 | 0x10000000 | 0x00010000 | 1)
        self.assertEqual((x, y, cx, cy, control_id), (10, 20, 40, 14, 1))
        self.assertEqual(body[pos + 18:pos + 22], struct.pack("<HH", 0xFFFF, 0x80))
        pos += 22 + len("&OK".encode("utf-16-le")) + 2 + 2
        pos = (pos + 3) & ~3
        style, ex, x, y, cx, cy, control_id = struct.unpack("<IIhhhhH", body[pos:pos + 18])
        self.assertEqual(style, 0x40000000 | 0x10, "NOT WS_VISIBLE hides the control")
        self.assertEqual((ex, control_id), (0x200, 0xFFFF))
        trackbar = "msctls_trackbar32".encode("utf-16-le") + b"\0\0"
        self.assertEqual(body[pos + 18:pos + 18 + len(trackbar)], trackbar)

    def test_a_language_takes_the_dialogs_it_lacks_from_the_fallback_folder(self):
        self.write(os.path.join("own", "300.dlg"), 'DIALOG 0 0 10 10\nCAPTION "eigen"\n')
        self.write(os.path.join("base", "300.dlg"), 'DIALOG 0 0 10 10\nCAPTION "own"\n')
        self.write(os.path.join("base", "301.dlg"), 'DIALOG 0 0 20 20\nCAPTION "base"\n')
        header = os.path.join(ROOT, "src", "platform", "include", "platform", "user.h")
        code, err, source = self.run_compiler("--language", "0407", "--dialogs", os.path.join(self.dir, "own"),
                                              "--dialogs-fallback", os.path.join(self.dir, "base"),
                                              "--style-header", header)
        self.assertEqual(code, 0, err)
        bundle = parse_bundle(source)
        self.assertEqual(sorted(n for (t, n, _) in bundle if t == 5), [300, 301])
        self.assertIn("eigen".encode("utf-16-le"), bundle[(5, 300, 0x0407)])
        self.assertIn("base".encode("utf-16-le"), bundle[(5, 301, 0x0407)])

    def test_refused_dialogs(self):
        cases = [
            ("IDD_UNKNOWN.dlg", "DIALOG 0 0 1 1\n", r"IDD_UNKNOWN is neither"),
            ("7.dlg", "STYLE WS_POPUP\n", r"no DIALOG statement"),
            ("7.dlg", "DIALOG 0 0 1 1\nSTYLE WS_NOSUCH\n", r"7.dlg:2: WS_NOSUCH is no style name"),
            ("7.dlg", "DIALOG 0 0 1 1\nCONTROL \"x\" 1 Button 0 1 2 3\n", r"7.dlg:2: expected a value"),
            ("7.dlg", "DIALOG 0 0 1 99999\n", r"99999 is out of range"),
            ("7.dlg", "DIALOG 0 0 1 1\nCAPTION \"open\n", r"unterminated text"),
            ("7.dlg", "DIALOG 0 0 1 1\nMENU 4\n", r"unknown statement MENU"),
            ("7.dlg", "DIALOG 0 0 1 1 5\n", r"unexpected 5"),
        ]
        self.check_refused(cases, self.dialog, "bad")

    BASE_TEMPLATE = """DIALOG 0 0 120 60
CAPTION "{caption}"
FONT 8 "MS Shell Dlg"
CONTROL "{label}" 3365 Static SS_LEFT 7 7 60 8
CONTROL "" 2036 ComboBox CBS_DROPDOWNLIST | WS_TABSTOP 7 17 60 50
CONTROL "{ok}" IDOK Button BS_DEFPUSHBUTTON | WS_TABSTOP 63 40 50 14
"""

    def captioned(self, folder, captions, own=None):
        """Compiles 300.dlg of base/ (and own/300.dlg or 301.dlg when given) with the caption file."""
        base = os.path.join(folder, "base")
        self.write(os.path.join(base, "300.dlg"), self.BASE_TEMPLATE.format(caption="Basic", label="Preset:", ok="OK"))
        mine = os.path.join(folder, "own")
        os.makedirs(os.path.join(self.dir, mine), exist_ok=True)
        if own is not None:
            self.write(os.path.join(mine, own[0]), own[1])
        path = self.write(os.path.join(folder, "captions.txt"), captions)
        header = os.path.join(ROOT, "src", "platform", "include", "platform", "user.h")
        return self.run_compiler("--language", "0407", "--dialogs", os.path.join(self.dir, mine), "--dialogs-fallback",
                                 os.path.join(self.dir, base), "--dialog-captions", path, "--style-header", header)

    def test_captions_are_laid_over_the_fallback_templates(self):
        code, err, source = self.captioned("cap", """# German
300 CAPTION "Allgemein"   # Basic
300 3365 "Voreinstellung:"
300 IDOK "Übernehmen"
""")
        self.assertEqual(code, 0, err)
        # The same template as one written with those texts: only the texts changed.
        code, err, expected = self.dialog("whole", "300.dlg", self.BASE_TEMPLATE.format(
            caption="Allgemein", label="Voreinstellung:", ok="Übernehmen"))
        self.assertEqual(code, 0, err)
        self.assertEqual(parse_bundle(source)[(5, 300, 0x0407)], parse_bundle(expected)[(5, 300, 0x0409)])
        # A control the file leaves out keeps the fallback's text; a language's own template
        # takes the captions too.
        code, err, source = self.captioned("part", '300 IDOK "Ja"\n301 5 "eigen"\n',
                                           own=("301.dlg", 'DIALOG 0 0 10 10\nCONTROL "own" 5 Static 0 1 1 5 5\n'))
        self.assertEqual(code, 0, err)
        bundle = parse_bundle(source)
        self.assertIn("Preset:".encode("utf-16-le"), bundle[(5, 300, 0x0407)])
        self.assertIn("Ja".encode("utf-16-le"), bundle[(5, 300, 0x0407)])
        self.assertIn("eigen".encode("utf-16-le"), bundle[(5, 301, 0x0407)])
        self.assertNotIn("own".encode("utf-16-le"), bundle[(5, 301, 0x0407)])

    def test_a_caption_that_names_nothing_fails_the_build(self):
        cases = [
            ('999 3365 "x"\n', r"captions\.txt:1: no dialog template 999"),
            ('\n300 4242 "x"\n', r"captions\.txt:2: dialog template 300 has no control 4242"),
            ('300 IDCANCEL "x"\n', r"dialog template 300 has no control 2"),
            ('300 3365 "a"\n300 3365 "b"\n', r":2: the caption of 300 3365 was given before, at line 1"),
            ('300 CAPTION "a"\n300 CAPTION "b"\n', r":2: the caption of 300 CAPTION was given before"),
            ('300 3365 x\n', r":1: expected TEMPLATE CAPTION"),
            ('300 "x"\n', r":1: expected TEMPLATE CAPTION"),
            ('300 3365 "x" 4\n', r":1: expected TEMPLATE CAPTION"),
            ('IDD_NOSUCH 3365 "x"\n', r"IDD_NOSUCH is neither"),
            ('300 IDC_NOSUCH "x"\n', r"IDC_NOSUCH is no control id"),
            ('300 3365 "open\n', r"unterminated text"),
        ]
        for i, (text, pattern) in enumerate(cases):
            with self.subTest(case=i):
                code, err, _ = self.captioned(f"bad{i}", text)
                self.assertEqual(code, 1)
                self.assertRegex(err, pattern)
        # A template with two controls of one id cannot say which one a caption means.
        code, err, _ = self.captioned("twice", '301 7 "x"\n', own=(
            "301.dlg", 'DIALOG 0 0 10 10\nCONTROL "a" 7 Static 0 1 1 5 5\nCONTROL "b" 7 Static 0 1 8 5 5\n'))
        self.assertEqual(code, 1)
        self.assertRegex(err, r"dialog template 301 has 2 controls 7")
        code, err, _ = self.run_compiler("--dialog-captions", os.path.join(self.dir, "cap.txt"))
        self.assertEqual(code, 1)
        self.assertRegex(err, r"--dialog-captions needs --dialogs")

    def menu(self, folder, name, text):
        self.write(os.path.join(folder, name), text)
        header = os.path.join(ROOT, "src", "platform", "include", "platform", "user.h")
        return self.run_compiler("--language", "0409", "--menus", os.path.join(self.dir, folder), "--style-header", header)

    def test_menus_become_standard_templates(self):
        code, err, source = self.menu("mnu", "400.menu", """# a popup with a nested popup
POPUP "&File"
    MENUITEM "&Open" 101
    SEPARATOR
    POPUP "&Recent" GRAYED
        MENUITEM "One" IDOK CHECKED
    END
END
MENUITEM "E&xit" 0x67 INACTIVE
""")
        self.assertEqual(code, 0, err)
        body = parse_bundle(source)[(4, 400, 0x0409)]

        def z(text):
            return text.encode("utf-16-le") + b"\0\0"
        expected = (b"\0\0\0\0"
                    + struct.pack("<H", 0x10) + z("&File")
                    + struct.pack("<HH", 0, 101) + z("&Open")
                    + struct.pack("<HH", 0x800, 0) + z("")
                    + struct.pack("<H", 0x10 | 0x01 | 0x80) + z("&Recent")
                    + struct.pack("<HH", 0x08 | 0x80, 1) + z("One")
                    + struct.pack("<HH", 0x02 | 0x80, 0x67) + z("E&xit"))
        self.assertEqual(body, expected)

    def test_refused_menus(self):
        cases = [
            ("IDM_UNKNOWN.menu", "MENUITEM \"a\" 1\n", r"IDM_UNKNOWN is neither"),
            ("8.menu", "", r"no menu items"),
            ("8.menu", "POPUP \"a\"\nMENUITEM \"b\" 2\n", r"not closed by END"),
            ("8.menu", "END\n", r"8.menu:1: END without POPUP"),
            ("8.menu", "POPUP \"a\"\nEND\n", r"8.menu:2: an empty POPUP"),
            ("8.menu", "MENUITEM \"a\" 1 BOLD\n", r"8.menu:1: unknown menu option BOLD"),
            ("8.menu", "MENUITEM \"a\" 70000\n", r"out of range"),
            ("8.menu", "ITEM \"a\" 1\n", r"unknown statement ITEM"),
        ]
        self.check_refused(cases, self.menu, "badm")

    def test_cursors_become_an_image_and_a_directory(self):
        # 2 x 2: opaque red, transparent; transparent, opaque white.
        rows = [[(255, 0, 0, 255), (9, 9, 9, 0)], [(0, 0, 0, 10), (255, 255, 255, 200)]]
        self.write("cur/pic.png", png(2, 2, 6, rows), binary=True)
        self.write("cur/77.cursor", "# a test cursor\nIMAGE pic.png\nHOTSPOT 1 0\n")
        code, err, source = self.run_compiler("--language", "0409", "--cursors", os.path.join(self.dir, "cur"))
        self.assertEqual(code, 0, err)
        bundle = parse_bundle(source)
        image = bundle[(1, 77, 0x0409)]
        self.assertEqual(struct.unpack("<HH", image[:4]), (1, 0))
        size, width, height, planes, bits = struct.unpack("<IiiHH", image[4:20])
        self.assertEqual((size, width, height, planes, bits), (40, 2, 4, 1, 32))
        pixels = image[44:44 + 16]
        self.assertEqual(pixels, bytes((0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0)), "bottom row first")
        mask = image[60:]
        self.assertEqual(mask, bytes((0x80, 0, 0, 0, 0x40, 0, 0, 0)), "a set bit is transparent")
        directory = bundle[(12, 77, 0x0409)]
        self.assertEqual(directory, struct.pack("<HHHHHHHIH", 0, 2, 1, 2, 4, 1, 32, len(image), 77))

    def test_refused_cursors(self):
        self.write("pics/p.png", png(2, 2, 2, [[(0, 0, 0)] * 2] * 2), binary=True)
        cases = [
            ("NOPE.cursor", "IMAGE p.png\nHOTSPOT 0 0\n", r"NOPE is neither"),
            ("5.cursor", "IMAGE p.png\n", r"needs IMAGE and HOTSPOT"),
            ("5.cursor", "IMAGE p.png\nHOTSPOT 2 0\n", r"outside the 2 x 2 picture"),
            ("5.cursor", "IMAGE p.png\nHOTSPOT a b\n", r"5.cursor:2: the hot spot is not two numbers"),
            ("5.cursor", "PICTURE p.png\n", r"5.cursor:1: expected IMAGE"),
        ]

        def cursor(folder, name, text):
            with open(os.path.join(self.dir, "pics", "p.png"), "rb") as f:
                self.write(os.path.join(folder, "p.png"), f.read(), binary=True)
            self.write(os.path.join(folder, name), text)
            return self.run_compiler("--cursors", os.path.join(self.dir, folder))
        self.check_refused(cases, cursor, "badc")

    def test_the_project_sources_compile(self):
        tables = os.path.join(ROOT, "src", "code64", "common", "settings", "tables")
        self.names = os.path.join(tables, "resource_names.tsv")
        us = os.path.join(ROOT, "resources", "strings", "us.txt")
        code, err, _ = self.run_compiler("--names", os.path.join(tables, "symbols.tsv"), "--strings", us, "--all-names")
        self.assertEqual(code, 0, err)
        code, err, source = self.run_compiler("--cursors", os.path.join(ROOT, "resources", "cursors"))
        self.assertEqual(code, 0, err)
        bundle = parse_bundle(source)
        self.assertEqual({(t, n) for t, n, _ in bundle}, {(1, 8000), (12, 8000), (1, 8001), (12, 8001)},
                         "the hand and pressed-hand cursors")
        # Each folder holds only pictures whose ids the driver's ranges give its module: the
        # string modules 6001-6228, 6239-6400, 7955-7972, 7983-7999, 8101-8169, 8184-8212; the
        # bitmap module the other ids of 6001-10000.
        string_ranges = [(6001, 6228), (6239, 6400), (7955, 7972), (7983, 7999), (8101, 8169), (8184, 8212)]
        def in_string_module(n):
            return any(low <= n <= high for low, high in string_ranges)
        symbols = os.path.join(tables, "symbols.tsv")
        code, err, source = self.run_compiler("--names", symbols, "--bitmaps", os.path.join(ROOT, "resources", "bitmaps"))
        self.assertEqual(code, 0, err)
        pictures = {n for t, n, _ in parse_bundle(source) if t == 2}
        # The check marks of the option list and the lock mark.
        self.assertTrue({7001, 7002, 7003, 7004, 7006} <= pictures)
        self.assertEqual({n for n in pictures if 6001 <= n <= 10000 and in_string_module(n)}, set())
        shared = os.path.join(ROOT, "resources", "bitmaps", "string_module")
        for language in ("us", "gm"):
            code, err, source = self.run_compiler("--names", symbols, "--bitmaps", shared,
                                                  "--bitmaps", os.path.join(shared, language))
            self.assertEqual(code, 0, err)
            pictures = {n for t, n, _ in parse_bundle(source) if t == 2}
            # The tray orientation marks and the rows of the drawn lists, each its picture with
            # the language's words: pages per sheet, binding edges of both orientations, staples
            # and punch holes among them.
            self.assertTrue({6193, 6194, 6169, 6184, 6388, 6389, 6390, 6391, 6239, 6249, 6263, 6291} <= pictures,
                            language)
            self.assertEqual({n for n in pictures if not in_string_module(n)}, set())

    def test_a_picture_in_two_folders_is_refused(self):
        """Folders given together add up; one picture in two of them would leave one unseen."""
        picture = png(2, 2, 2, [[(0, 0, 0)] * 2] * 2)
        for folder in ("shared", "own"):
            self.write(os.path.join(folder, "7001.png"), picture, binary=True)
        code, err, _ = self.run_compiler("--bitmaps", os.path.join(self.dir, "shared"),
                                         "--bitmaps", os.path.join(self.dir, "own"))
        self.assertNotEqual(code, 0)
        self.assertIn("bitmap 7001 is also in", err)

    def test_the_german_captions_cover_every_english_text(self):
        """Every template of dialogs/us that the German module takes from there has a German
        text for its caption and for each control with a text, and the module compiles."""
        dialogs = os.path.join(ROOT, "resources", "dialogs")
        with open(os.path.join(dialogs, "gm", "captions.txt"), encoding="utf-8") as f:
            given = {tuple(line.split()[:2]) for line in f if line.strip() and not line.startswith("#")}
        missing = []
        for entry in sorted(os.listdir(os.path.join(dialogs, "us"))):
            stem, ext = os.path.splitext(entry)
            if ext != ".dlg" or os.path.exists(os.path.join(dialogs, "gm", entry)):
                continue
            with open(os.path.join(dialogs, "us", entry), encoding="utf-8") as f:
                for line in f:
                    caption = re.match(r'CAPTION "(.+)"', line)
                    control = re.match(r'CONTROL "(.+?)" (\S+) ', line)
                    if caption and (stem, "CAPTION") not in given:
                        missing.append(f"{stem} CAPTION ({caption.group(1)})")
                    if control and (stem, control.group(2)) not in given:
                        missing.append(f"{stem} {control.group(2)} ({control.group(1)})")
        self.assertEqual(missing, [], "English texts without a German caption")
        tables = os.path.join(ROOT, "src", "code64", "common", "settings", "tables")
        self.names = os.path.join(tables, "resource_names.tsv")
        include = os.path.join(ROOT, "src", "platform", "include", "platform")
        code, err, source = self.run_compiler(
            "--names", os.path.join(tables, "symbols.tsv"), "--language", "0407",
            "--dialogs", os.path.join(dialogs, "gm"), "--dialogs-fallback", os.path.join(dialogs, "us"),
            "--dialog-captions", os.path.join(dialogs, "gm", "captions.txt"),
            *[a for h in ("user.h", "commctrl_bars.h", "commctrl_views.h") for a in ("--style-header", os.path.join(include, h))])
        self.assertEqual(code, 0, err)
        bundle = parse_bundle(source)
        self.assertIn("Papierformat:".encode("utf-16-le"), bundle[(5, 1002, 0x0407)])
        self.assertNotIn("Paper size:".encode("utf-16-le"), bundle[(5, 1002, 0x0407)])


def access_key(text):
    """The letter a text underlines (after a single "&"), in upper case, or None."""
    i = 0
    while i < len(text) - 1:
        if text[i] == "&":
            if text[i + 1] == "&":
                i += 2
                continue
            return text[i + 1].upper()
        i += 1
    return None


class TemplateTextTest(unittest.TestCase):
    """Rules every dialog template keeps in both languages."""

    def templates(self):
        """(language, template, [(control id, text)]) of every English template, and of the
        German one laid over it by the German captions."""
        dialogs = os.path.join(ROOT, "resources", "dialogs")
        german = {}
        with open(os.path.join(dialogs, "gm", "captions.txt"), encoding="utf-8") as f:
            for line in f:
                m = re.match(r'(\S+) (\S+) "((?:[^"\\]|\\.)*)"', line)
                if m and not line.startswith("#"):
                    german[(m.group(1), m.group(2))] = m.group(3)
        for entry in sorted(os.listdir(os.path.join(dialogs, "us"))):
            stem, ext = os.path.splitext(entry)
            if ext != ".dlg":
                continue
            with open(os.path.join(dialogs, "us", entry), encoding="utf-8") as f:
                controls = [(m.group(2), m.group(1)) for m in (re.match(r'CONTROL "(.*?)" (\S+) ', line) for line in f) if m]
            yield "us", stem, controls
            yield "gm", stem, [(cid, german.get((stem, cid), text)) for cid, text in controls]

    def test_one_access_key_per_letter_in_each_template(self):
        """Two controls of one dialog that underline the same letter cannot both be reached
        with it (a file dialog's "File name" and "New" both on N)."""
        twice = []
        for language, stem, controls in self.templates():
            keys = {}
            for cid, text in controls:
                key = access_key(text)
                if key is None:
                    continue
                if key in keys:
                    twice.append(f"{language} {stem}: {keys[key]!r} and {text!r} on {key}")
                keys.setdefault(key, text)
        self.assertEqual(twice, [])

    def test_the_english_texts_use_one_spelling(self):
        """English says "Colour", so it says "Grey" and "Centre" too, in every string, template
        and menu."""
        american = re.compile(r"\b(gray|grays|grayed|color|colors|colored|center|centered|centering)\b", re.I)
        found = []
        resources = os.path.join(ROOT, "resources")
        texts = []
        with open(os.path.join(resources, "strings", "us.txt"), encoding="utf-8") as f:
            texts += [("us.txt", m.group(1)) for m in (re.search(r'= "(.*)"$', line.rstrip("\n")) for line in f) if m]
        for folder in ("dialogs", "menus"):
            base = os.path.join(resources, folder, "us")
            for entry in sorted(os.listdir(base)):
                with open(os.path.join(base, entry), encoding="utf-8") as f:
                    for line in f:
                        texts += [(entry, t) for t in re.findall(r'"((?:[^"\\]|\\.)*)"', line.split("#")[0])]
        for where, text in texts:
            for word in american.findall(text):
                found.append(f"{where}: {word} in {text!r}")
        self.assertEqual(found, [])


if __name__ == "__main__":
    unittest.main()
