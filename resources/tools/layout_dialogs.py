#!/usr/bin/env python3
"""Lays out the dialog templates of the pages and dialogs of the PageTable.

Run once to write resources/dialogs/us/<page id>.dlg for every page of pages.tsv whose
template does not exist yet (--force rewrites them, except the hand-kept ones named in
KEEP); the written templates are the source from then on and may be edited by hand.

    resources/tools/layout_dialogs.py [--force] [--base-x 6 --base-y 13]

Each control row of controls.tsv is placed in its page with a class and style that fit its
kind. The layout flows blocks top to bottom in columns: a label above the control it names,
a spin bar or slider beside its buddy edit, a group box around the rows it holds (rows that
carry the group's name, or the radio buttons right after it, else the following rows of the
same prefix), the dialog buttons (OK, Cancel, Help) in a row at the bottom right. Value
controls are indented by LOCK_ROOM so that the 20 x 20 lock picture the refresh places 20
pixels left of a control lies in free space. Pictures whose size is fixed in pixels (the
printer picture, the preset icon lists) are converted with the dialog base units of the
dialog font (--base-x, --base-y: the platform's "MS Shell Dlg" 8 pt).
"""
import argparse
import csv
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TABLES = os.path.join(ROOT, "src", "code64", "common", "settings", "tables")
OUT = os.path.join(ROOT, "resources", "dialogs", "us")

KEEP = {4006}  # hand-written templates the tool never rewrites

MARGIN = 7
LOCK_ROOM = 14       # dialog units left of a value control: >= 20 pixels at base x 6
COLUMN_GAP = 8
ROW_GAP = 3
TARGET_HEIGHT = 280  # column height the flow aims at
TEXT_KINDS = {1, 5, 6, 44, 45, 46, 64, 65, 83, 101, 102}
DIALOG_BUTTON_IDS = {1: "OK", 2: "Cancel", 9: "Help"}

# Pictures given in pixels: (width, height). The printer picture covers the click areas of
# the tray and output maps (up to x 151, y 111); the option picture is drawn to its right.
PIXEL_SIZES = {
    2067: (160, 120), 3482: (160, 120),   # printer pictures
    3203: (56, 120), 3483: (56, 120),     # option pictures beside them
    2039: (120, 100),                     # the large settings preview
}
PRESET_CELL = (108, 107)                  # cells of the preset icon lists (kind 50)
DEFAULT_PICTURE = (32, 32)

WORDS = sorted("""paper size media type source tray preset name print scale copies color colour
output orientation margin stamp char image cover mark chapter default init utility version
maintenance change save user code quality mode smoothing dithering resolution brightness
contrast saturation balance duplex staple punch fold booklet binding position page date form
str font edge corner crops first simplex creep inside outside range face back width length
height unit sort action free input status list option total ram sub extension extensions
printer preview centering copy protect pattern density angle space text line photo overlay
address remote command hidden func password network key authentication limitation
folding rotation direction illustration portrait landscape post group setting layout nup
device ttf substitution table icm intent glay gray program black enhance increase bold auto
cor delete add new read file refer mid files master two part owner time job info lock
number count login account bin sheet set top bottom left right center select all none
entry inch mm point reverse folder path interleave separator half jog offset shift no""".split(),
               key=len, reverse=True)


def read_tsv(name):
    with open(os.path.join(TABLES, name), encoding="utf-8") as f:
        return list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))


def split_word(token):
    """A run of capitals as readable words: PAPERSIZE -> paper size."""
    low = token.lower()
    if not low.isalpha():
        return [low]
    out = []
    i = 0
    while i < len(low):
        for w in WORDS:
            if low.startswith(w, i):
                out.append(w)
                i += len(w)
                break
        else:
            return [low]
    return out


def caption(tokens):
    words = []
    for t in tokens:
        words.extend(split_word(t))
    text = " ".join(w for w in words if w)
    return text[:1].upper() + text[1:] if text else ""


TYPE_TOKENS = {"STATIC", "CHOICE", "EDIT", "SPIN", "BUTTON", "BMP", "GROUP", "SCROLLBAR", "RADIO",
               "CHECK", "LIST", "ICONLIST", "COMBO", "COMMBO", "TREE", "STATUS", "TAB"}


def name_parts(name):
    """(prefix tokens, type token, rest tokens) of a QXD_IDC_ name."""
    tokens = name.split("_")[2:] if name.startswith("QXD_IDC_") else name.split("_")[1:]
    for i, t in enumerate(tokens):
        if t in TYPE_TOKENS:
            return tokens[:i], t, tokens[i + 1:]
    return tokens[:1], "", tokens[1:]


def compact(tokens):
    return "".join(tokens)


class Row:
    def __init__(self, d, names, radio_names):
        self.page = int(d["page_id"])
        self.index = int(d["index"])
        self.id = int(d["control_id"])
        self.kind = int(d["kind"])
        self.companion = int(d["companion"])
        self.link = int(d["link"])
        self.item = int(d["item_id"]) if d["item_id"] else 0
        self.name = names.get(int(d["name_key"]), "QXD_ITEM_%d" % self.id)
        self.prefix, self.type, self.rest = name_parts(self.name)
        self.radio_name = radio_names.get(self.id)
        self.x = self.y = self.w = self.h = 0


def is_dialog_button(row):
    return row.kind in (21, 24) and (row.id in DIALOG_BUTTON_IDS or
                                     re.search(r"_(OK|CANCEL|HELP|CLOSE)$", row.name) is not None)


def px_to_dlu(px, base, unit):
    # The smallest number of dialog units that is at least px pixels.
    return -(-px * unit // base)


class Layout:
    def __init__(self, base_x, base_y):
        self.bx, self.by = base_x, base_y

    def dx(self, px):
        return px_to_dlu(px, self.bx, 4)

    def dy(self, py):
        return px_to_dlu(py, self.by, 8)

    def text_width(self, text):
        return max(24, len(text) * 4 + 4)

    def size(self, row, content):
        """Width and height of one control in dialog units."""
        k = row.kind
        if k in TEXT_KINDS:
            return content, 8
        if k in (2, 3):
            if row.id in PIXEL_SIZES:
                w, h = PIXEL_SIZES[row.id]
            else:
                w, h = DEFAULT_PICTURE
            return self.dx(w), self.dy(h)
        if k in (21, 24):
            return min(content, max(50, self.text_width(row.text) + 8)), 14
        if k in (22, 41):
            return content, 10
        if k == 42:
            return content, 48
        if k == 47:
            return content, 56
        if k == 49:
            return content, 100
        if k == 50:
            w, h = PRESET_CELL
            return self.dx(2 * w + 20), self.dy(h + 20)
        if k in (43, 48):
            return content, 14
        if k in (61, 62):
            return content, 12
        if k == 63:
            return 50, 12
        if k in (23, 81):
            return 10, 12
        if k in (82, 84, 85):
            return content - 56, 11
        if k == 104:
            return content, 80
        if k == 105:
            return max(content, 260), 140
        return content, 10


def control_text(row, labels):
    if row.id in DIALOG_BUTTON_IDS and row.kind in (21, 24):
        return DIALOG_BUTTON_IDS[row.id]
    m = re.search(r"_(OK|CANCEL|HELP|CLOSE)$", row.name)
    if m and row.kind in (21, 24):
        return {"OK": "OK", "CANCEL": "Cancel", "HELP": "Help", "CLOSE": "Close"}[m.group(1)]
    if row.kind == 41 and row.radio_name:
        parts = row.radio_name.split("_RADIO_")
        return caption(parts[-1].split("_"))
    if row.kind in (2, 3, 23, 42, 43, 47, 48, 49, 50, 61, 62, 63, 81, 82, 84, 85, 104, 105):
        return ""
    text = caption(row.rest) or caption(row.prefix)
    if row.id in labels and text:
        return text + ":"
    if row.kind in (21, 24) and text and row.rest[-1:] != ["DEFAULT"]:
        return text + "..."
    if row.kind in (21, 24) and row.rest[-1:] == ["DEFAULT"]:
        return "Defaults"
    return text


def style_of(row, first_radio):
    k = row.kind
    if k in TEXT_KINDS:
        return "Static", "SS_LEFT | SS_NOTIFY"
    if k in (2, 3):
        return "Static", "SS_OWNERDRAW | SS_NOTIFY"
    if k == 4:
        return "Button", "BS_GROUPBOX"
    if k in (21, 24):
        return "Button", "BS_OWNERDRAW | WS_TABSTOP"
    if k == 22:
        return "Button", "BS_AUTOCHECKBOX | WS_TABSTOP"
    if k == 41:
        return "Button", "BS_AUTORADIOBUTTON" + (" | WS_GROUP | WS_TABSTOP" if first_radio else "")
    if k == 42:
        return "ListBox", "LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP"
    if k in (47, 49):
        return "ListBox", ("LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | "
                           "WS_VSCROLL | WS_BORDER | WS_TABSTOP")
    if k == 50:
        return "ListBox", ("LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_MULTICOLUMN | "
                           "LBS_NOINTEGRALHEIGHT | WS_HSCROLL | WS_BORDER | WS_TABSTOP")
    if k == 43:
        return "ComboBox", "CBS_DROPDOWNLIST | WS_TABSTOP"
    if k == 48:
        return "ComboBox", "CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_TABSTOP"
    if k == 61:
        return "Edit", "ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP"
    if k == 62:
        return "Edit", "ES_AUTOHSCROLL | ES_PASSWORD | WS_BORDER | WS_TABSTOP"
    if k == 63:
        return "Edit", "ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP"
    if k in (23, 81):
        return "ScrollBar", "SBS_VERT"
    if k in (82, 84):
        return "ScrollBar", "SBS_HORZ | WS_TABSTOP"
    if k == 85:
        return "msctls_trackbar32", "TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP"
    if k == 104:
        return "SysTabControl32", "WS_TABSTOP"
    if k == 105:
        return "SysTreeView32", "TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP"
    raise SystemExit(f"control {row.name} ({row.id}) of page {row.page}: no class for kind {k}")


COMBO_DROP = 90
CONTENT = 120  # width of a column's controls, lock room not counted  # dialog units of a combo box's list below its field


class Block:
    """Controls placed together: a main control with a label above, attachments to its right,
    or a group box around member blocks."""

    def __init__(self, main):
        self.main = main
        self.label = None
        self.beside = []
        self.members = []  # blocks inside a group box
        self.w = self.h = 0

    def rows(self):
        out = [self.main]
        if self.label:
            out.insert(0, self.label)
        out += self.beside
        for m in self.members:
            out += m.rows()
        return out


def measure(block, lay, content):
    """Sizes of the rows of a block; returns the block's width and height (lock room included)."""
    if block.main.kind == 4:
        inner_w = content - 12
        h = 11
        w = 0
        for m in block.members:
            mw, mh = measure(m, lay, inner_w - LOCK_ROOM)
            w = max(w, mw)
            h += mh + ROW_GAP
        block.main.w = max(w + 12, content)
        block.main.h = max(h + 4, 22)
        block.w, block.h = block.main.w, block.main.h
        return block.w, block.h
    main = block.main
    main.w, main.h = lay.size(main, content)
    w = main.w
    for b in block.beside:
        b.w, b.h = lay.size(b, content)
        w += 2 + b.w
    h = main.h
    if block.label:
        block.label.w, block.label.h = max(w, min(content, lay.text_width(block.label.text))), 8
        h += 10
    block.w = LOCK_ROOM + max(w, block.label.w if block.label else 0)
    block.h = h
    return block.w, block.h


def place(block, x, y):
    if block.main.kind == 4:
        block.main.x, block.main.y = x, y
        cy = y + 11
        for m in block.members:
            place(m, x + 6, cy)
            cy += m.h + ROW_GAP
        return
    cx = x + LOCK_ROOM
    cy = y
    if block.label:
        block.label.x, block.label.y = cx, cy
        cy += 10
    block.main.x, block.main.y = cx, cy
    bx = cx + block.main.w + 2
    for b in block.beside:
        b.x, b.y = bx, cy
        bx += b.w + 2


def build_blocks(rows):
    by_id = {r.id: r for r in rows}
    used = set()
    # Labels: the companion of a control, or a STATIC row of the same rest name as a control.
    label_of = {}
    labels = set()
    for r in rows:
        if r.companion and r.companion in by_id and by_id[r.companion].kind in TEXT_KINDS:
            if r.companion not in labels and r.kind not in TEXT_KINDS and r.kind != 4:
                label_of[r.id] = by_id[r.companion]
                labels.add(r.companion)
    def key(r):
        return compact(r.rest).rstrip("0123456789")

    statics = {}
    for r in rows:
        if r.kind in TEXT_KINDS and r.type == "STATIC" and r.id not in labels:
            statics.setdefault(key(r), r)
    for r in rows:
        if r.id in label_of or r.kind in TEXT_KINDS or r.kind in (2, 3, 4, 21, 24, 23, 81, 82, 84):
            continue
        s = statics.get(key(r))
        if s is None or s.id in labels or s.index > r.index:
            # Else the nearest static before the control whose name begins the control's:
            # STATIC_LENGTH labels EDIT_LENGTH_MM.
            s = None
            for o in rows:
                if (o.kind in TEXT_KINDS and o.type == "STATIC" and o.id not in labels and o.index < r.index
                        and len(key(o)) >= 3 and key(r).startswith(key(o)) and (s is None or o.index > s.index)):
                    s = o
        if s is not None:
            label_of[r.id] = s
            labels.add(s.id)
    # Spin bars, sliders and scroll bars sit beside the control they are linked to.
    beside_of = {}
    for r in rows:
        if r.kind in (23, 81, 82, 84, 85) and r.link in by_id and by_id[r.link].kind not in (4,):
            beside_of.setdefault(r.link, []).append(r)
    # The option picture is drawn to the right of the printer picture.
    for printer, option in ((2067, 3203), (3482, 3483)):
        if printer in by_id and option in by_id:
            beside_of.setdefault(printer, []).append(by_id[option])
    attached = {b.id for lst in beside_of.values() for b in lst} | labels

    blocks = {}
    for r in rows:
        if r.id in attached:
            continue
        b = Block(r)
        b.label = label_of.get(r.id)
        b.beside = beside_of.get(r.id, [])
        blocks[r.id] = b

    # Radio lists stay together: every radio of a list follows its first.
    radio_lists = {}
    for r in rows:
        if r.kind == 41:
            radio_lists.setdefault(r.name, []).append(r)

    # Group boxes take their members.
    member_of = {}
    order = [r for r in rows if r.id in blocks]
    for i, r in enumerate(order):
        if r.kind != 4:
            continue
        suffix = compact(r.rest)
        prefix = compact(r.prefix)
        members = []
        if len(suffix) >= 4:
            for o in order:
                if o is r or o.id in member_of or o.kind == 4 or is_dialog_button(o):
                    continue
                if suffix in compact(o.prefix + [o.type] + o.rest) and compact(o.prefix) == prefix:
                    members.append(o)
        j = i + 1
        while j < len(order) and order[j].kind in (41, 2) and order[j].id not in member_of:
            if order[j].kind == 41 or not members:
                if order[j] not in members:
                    members.append(order[j])
            j += 1
        if not members:
            j = i + 1
            while (j < len(order) and order[j].kind != 4 and order[j].id not in member_of
                   and not is_dialog_button(order[j]) and compact(order[j].prefix) == prefix and len(members) < 10):
                members.append(order[j])
                j += 1
        # Whole radio lists join.
        for m in list(members):
            if m.kind == 41:
                for o in radio_lists[m.name]:
                    if o not in members and o.id in blocks and o.id not in member_of:
                        members.append(o)
        members.sort(key=lambda m: m.index)
        for m in members:
            member_of[m.id] = r.id
        blocks[r.id].members = [blocks[m.id] for m in members]

    flow = [blocks[r.id] for r in order if r.id not in member_of and not is_dialog_button(r)]
    buttons = [r for r in order if is_dialog_button(r) and r.id not in member_of]
    return flow, buttons, labels


def layout_page(page, rows, lay, page_size=None):
    """Places the rows; returns (width, height) of the page's client area."""
    flow, buttons, labels = build_blocks(rows)
    first_radio = set()
    seen = set()
    for r in rows:
        r.text = control_text(r, labels)
        if r.kind == 41 and r.name not in seen:
            seen.add(r.name)
            first_radio.add(r.id)
    for r in rows:
        r.cls, r.style = style_of(r, r.id in first_radio)
    content = CONTENT
    for b in flow:
        measure(b, lay, content)
    # Columns: blocks in order, a new column when the target height is passed.
    columns = [[]]
    height = 0
    for b in flow:
        if columns[-1] and height + b.h > TARGET_HEIGHT:
            columns.append([])
            height = 0
        columns[-1].append(b)
        height += b.h + ROW_GAP
    x = MARGIN
    bottom = MARGIN
    for col in columns:
        y = MARGIN
        width = max((b.w for b in col), default=0)
        for b in col:
            if b.main.kind == 4:
                b.main.w = width  # group boxes fill their column
            place(b, x, y)
            y += b.h + ROW_GAP
        bottom = max(bottom, y)
        x += width + COLUMN_GAP
    right = x - COLUMN_GAP + MARGIN
    # Dialog buttons in a row at the bottom right.
    button_rows = list(buttons)
    if page["flags"] & 0x4 and not any(b.id == 1 for b in buttons) and not page["file"]:
        button_rows.append(("OK", 1, "BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP"))
    if page["flags"] & 0x4 and not any(b.id == 2 for b in buttons) and not page["file"]:
        button_rows.append(("Cancel", 2, "BS_PUSHBUTTON | WS_TABSTOP"))
    width = right
    height = bottom + (4 + 14 + MARGIN if button_rows else MARGIN - ROW_GAP)
    if page_size:
        width, height = max(width, page_size[0]), max(height, page_size[1])
    width = max(width, MARGIN * 2 + len(button_rows) * 54)
    extra = []
    bx = width - MARGIN
    for b in reversed(button_rows):
        bx -= 50
        if isinstance(b, Row):
            b.x, b.y, b.w, b.h = bx, height - MARGIN - 14, 50, 14
        else:
            extra.append((b[0], b[1], b[2], bx, height - MARGIN - 14))
        bx -= 4
    return width, height, list(reversed(extra))


# The old-style file dialog's controls where the platform's own template has them; the
# driver's command buttons (new, read, delete) below the network button.
FILE_DIALOG = {
    1090: ("File &name:", "Static", "SS_LEFT", 6, 6, 76, 9),
    1152: ("", "Edit", "ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP", 6, 16, 90, 12),
    1120: ("", "ListBox", "LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP", 6, 32, 90, 68),
    1088: ("", "Static", "SS_LEFT | SS_NOPREFIX", 110, 18, 96, 9),
    1121: ("", "ListBox", "LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP", 110, 32, 92, 68),
    1089: ("List files of &type:", "Static", "SS_LEFT", 6, 104, 90, 9),
    1136: ("", "ComboBox", "CBS_DROPDOWNLIST | WS_TABSTOP", 6, 114, 90, 36),
    1091: ("Dri&ves:", "Static", "SS_LEFT", 110, 104, 92, 9),
    1137: ("", "ComboBox", "CBS_DROPDOWNLIST | WS_TABSTOP", 110, 114, 92, 68),
    1: ("OK", "Button", "BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP", 208, 6, 50, 14),
    2: ("Cancel", "Button", "BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP", 208, 24, 50, 14),
    1037: ("Net&work...", "Button", "BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP", 208, 114, 50, 14),
    5001: ("&New", "Button", "BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP", 208, 46, 50, 14),
    5002: ("&Read", "Button", "BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP", 208, 64, 50, 14),
    5003: ("&Delete", "Button", "BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP", 208, 82, 50, 14),
}


def layout_file_dialog(rows):
    for r in rows:
        r.text, r.cls, r.style, r.x, r.y, r.w, r.h = FILE_DIALOG[r.id]
    return 264, 134, []


def page_style(page):
    if page["flags"] & 0x23 and not page["flags"] & 0x4:
        return "DS_SETFONT | WS_CHILD | WS_CAPTION | WS_DISABLED"
    return "DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU"


def write_page(page, rows, size, extra):
    lines = [
        f"# {page['name']} ({page['id']}): {len(rows)} controls of the page table. Laid out by",
        "# resources/tools/layout_dialogs.py; edit here from now on.",
        f"DIALOG 0 0 {size[0]} {size[1]}",
        f"STYLE {page_style(page)}",
        f"CAPTION \"{page['caption']}\"",
        "FONT 8 \"MS Shell Dlg\"",
    ]
    # Group boxes come after the controls they hold: a click inside a group box reaches the
    # control under it by the Z order alone, whatever the window system's hit testing does.
    for r in sorted(rows, key=lambda r: (r.kind == 4, r.y, r.x, r.index)):
        h = r.h + COMBO_DROP if r.kind in (43, 48) and not page["file"] else r.h
        text = r.text.replace("\\", "\\\\").replace('"', '\\"')
        comment = f"  # {r.name}" if not r.name.startswith("QXD_ITEM_") else ""
        lines.append(f"CONTROL \"{text}\" {r.id} {r.cls} {r.style} {r.x} {r.y} {r.w} {h}{comment}")
    for text, cid, style, x, y in extra:
        lines.append(f"CONTROL \"{text}\" {'IDOK' if cid == 1 else 'IDCANCEL'} Button {style} {x} {y} 50 14")
    path = os.path.join(OUT, f"{page['id']}.dlg")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def page_caption(name):
    tokens = name.split("_")
    for lead in ("QXD", "IDD", "DIALOG", "DLG"):
        if tokens and tokens[0] == lead:
            tokens = tokens[1:]
    return caption(tokens)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--force", action="store_true")
    parser.add_argument("--base-x", type=int, default=7)
    parser.add_argument("--base-y", type=int, default=13)
    args = parser.parse_args(argv)
    lay = Layout(args.base_x, args.base_y)
    names = {int(r["key"]): r["name"] for r in read_tsv("value_names.tsv")}
    radio_names = {}
    for r in read_tsv("symbols.tsv") + read_tsv("resource_names.tsv"):
        if "_RADIO_" in r["name"]:
            # A radio button's value is its control id.
            radio_names.setdefault(int(r["model_value"]), r["name"])
    pages = []
    for p in read_tsv("pages.tsv"):
        flags = int(p["flags"], 0)
        pages.append({"id": int(p["page_id"]), "name": p["name"], "flags": flags,
                      "file": bool(flags & 0xFF00), "caption": page_caption(p["name"])})
    rows = [Row(d, names, radio_names) for d in read_tsv("controls.tsv")]
    by_page = {}
    for r in rows:
        by_page.setdefault(r.page, []).append(r)
    # Property pages of the sheets (document, device, the nested sheet of user sub-dialogs) share one size: the largest any of them needs.
    sheet_pages = [p for p in pages if p["flags"] & 0x23 and not p["flags"] & 0x4]
    common = (0, 0)
    for p in sheet_pages:
        w, h, _ = layout_page(p, by_page[p["id"]], lay)
        common = (max(common[0], w), max(common[1], h))
    for p in pages:
        if p["id"] in KEEP:
            continue
        path = os.path.join(OUT, f"{p['id']}.dlg")
        if os.path.exists(path) and not args.force:
            continue
        size = common if p in sheet_pages else None
        if p["file"]:
            w, h, extra = layout_file_dialog(by_page[p["id"]])
        else:
            w, h, extra = layout_page(p, by_page[p["id"]], lay, size)
        write_page(p, by_page[p["id"]], (w, h), extra)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
