#!/usr/bin/env python3
"""Draws the setting pictures of the resource modules as PNG files.

Every picture is drawn at the size it is shown at, from simple shapes, in flat colours over
the transparent colour (204, 0, 51), and written as a palette PNG whose palette holds that
colour: the resource compiler keeps such a picture at 8 bits and the driver draws its pixels
of that colour transparently, so a list row's own background (white, highlight or grey)
shows around the picture.

- The pictures of the drawn lists (pages per sheet and their order, posters, binding edges,
  booklets, staple and punch positions) are 16 x 14 pixels, the item picture size of those
  lists: a sheet (portrait 10 x 13, landscape 16 x 10) with what the choice does to it.
- In a string module, each picture of a drawn list is its list row whole: the picture at the
  left and its words after it, in that module's language, 14 pixels high and as wide as the
  words need (the list draws the row's picture and nothing else). The words are set in DejaVu
  Sans at 11 pixels, the size of the sheets' own text, without grey edges (the row's
  background, white, highlight or grey, shows between the strokes), rendered through the
  system's FreeType library; their texts are those of strings/<language>.txt under the
  picture's id. A language's row pictures go to string_module/<language>; the pictures of
  the language-neutral bitmap module stay without words: their drawing alone tells the choice.
- The masking patterns of copy protection (6921 dots, 6922 lines, 6923 waves, 6924 checks) are
  56 x 14 strips of the pattern, each row of their list.
- The check marks of the option list are 13 x 13 (7001 off, 7002 off and greyed, 7003 on,
  7004 on and greyed), as are the tray orientation marks (6193 portrait, 6194 landscape).
- The value pictures beside the page choices (orientation, input and output) are 32 x 32,
  the size of those picture controls.
- The lock mark 7006 fills the client area (18 x 18 inside its border) of the 20 x 20 lock
  picture beside a locked control.
- The quality sets' pictures (6137-6144 for sets 1-8, and their grey forms 6152-6159 that the
  print-quality page's list shows while it is disabled) are 16 x 14, the item picture size of
  that list and of the save dialog's picture list: a sheet with the set's number on a badge
  of the set's own colour.

- The printer picture beside the tray and output choices is composed of layers of 160 x 120
  pixels, each transparent where it adds nothing: the printer with its first tray (6134),
  the second and third trays (6135, 6136), the duplex unit (6145), the mailbox on top (6146)
  and the bypass tray at its right (6148); the model shows the layer of an option only while
  the option is installed. The trays, the output tray, the mailbox bins and the bypass tray
  lie where the printer picture's click areas are. The finisher (6147) stands in the 56 x 120
  picture to the right of it; in the wider printer pictures of the printer view, cover and
  slip-sheet dialogs (220 x 120) its layer 6934 holds it at their right edge.
- The print modes (standard 6303, photo 6305, toner save 6307, desktop publishing 6309,
  drawings 6311) and the two ways of showing the sheets (presets 6313, tabs 6314) are 32 x 32,
  the size of those picture controls; so are the pictures of the picture controls that show
  no setting's value, each the one value of its control's node in the models (ids of the
  bitmap module whose picture-table rows centre them): two colours 6909,
  print balance 6910, speed 6911, fitting Letter pages to A4 6912 and the copy guard 6913; and
  those of the copy-protection and margin dialogs: the printed page 6914, the arrow from it to
  its copy 6915 and the copy that shows the hidden text 6916, the page with its binding margin
  and shift 6917 and the two sides with their margins 6918; the rotation dialog's portrait
  6930 and landscape 6931 pages turned by half a turn and the same pages as they come out
  unturned (6932, 6933; the models show the one or the other as the output is turned or
  not), and the sorting dialog's sets stacked
  straight 6927, every other one turned 6928 and every other one shifted 6929.
- The page of the copy-protection dialog's previews of the printed sheet and of its copy is
  drawn at the size of the page image the previews' drawers paint on: the portrait page 7414
  is 50 x 69, the landscape page 7415 68 x 50, each a framed page whose inside (a pixel in
  from every edge) receives the background pattern and the hidden text.
- The masking patterns of the copy-protection dialog's pattern list (dots 6921, lines 6922,
  waves 6923, checks 6924) are 16 x 14, the item picture size of that list.
- The colours of the copy-protection dialog's colour list are swatches of 16 x 16, the square
  its drawn items give a picture at their left, the colour's name following it: black 7447,
  cyan 7446, magenta 7445 and yellow 7448, each a framed square of the colour the pattern is
  printed in (as the dialog's preview shows it); their greyed forms 7451, 7450, 7449 and 7452,
  shown while the list is disabled, the same colours paled towards grey in a grey frame, so
  that each colour is still told apart.
- The colour-adjustment sample 6925 of the user-quality sheet is 160 x 120, the size of its
  control: a sunny landscape (sky, sun, hills, a house) over a row of the six basic colours
  and a row of greys, every pixel opaque; 6926 is the same in greys, for a printer without
  colour (the monochrome model names it). The driver recolours their colour tables by the brightness, contrast, saturation
  and balance being set, so they must stay palette pictures.
- The sheet preview of the document pages is composed of layers of the printed page's size,
  portrait 50 x 69 and landscape 68 x 50 (the page the stamp and the copy guard are drawn
  over), each transparent where it adds nothing; the picture table centres them all in the
  preview, so they lie over each other. The models show the page of the orientation (6013
  portrait, 6014 landscape) and over it the layers the settings call for: the pages per sheet
  as open numbered cells in their order (the first framed dark, the second light), the poster's sheets with their seams
  over the enlarged page (in colour on the colour copier, in greys on the monochrome printer),
  the binding edge, the booklet's fold and spine, the punch holes and the staples at their
  edge, the printed content's outline shrunk or grown by the zoom, the cover's turned-down
  corner and the slip sheet's tab.

Each picture goes to the module that the driver's picture ranges name for its id: the ids
of the string modules into OUTPUT_FOLDER/string_module (a list row of a language into its
subfolder), the others into OUTPUT_FOLDER. A picture of the folder that this script does not
draw is left alone.

  draw_pictures.py OUTPUT_FOLDER [STRINGS_FOLDER]

STRINGS_FOLDER (default: strings beside OUTPUT_FOLDER) holds us.txt and gm.txt.
"""

import ctypes
import os
import re
import struct
import sys
import zlib

# Drawn transparently by the driver in palette pictures.
TRANSPARENT = (0xCC, 0x00, 0x33)
PAPER = (255, 255, 255)
EDGE = (64, 64, 64)
INK = (32, 32, 32)
BLACK = (0, 0, 0)          # the ticks and the page marks' edges
MARK = (0, 84, 166)        # what the choice adds: binding edges, first cells, poster image
LIGHT = (150, 190, 230)    # the second cell of a page order, lines of text
HOLE = (48, 48, 48)
STAPLE = (40, 40, 40)
GOLD = (196, 150, 40)
STEEL = (110, 110, 120)

# Inclusive id ranges of the string modules; every other picture id of the driver's ranges
# belongs to the bitmap module. The same ranges as the driver's loader.
STRING_MODULE_RANGES = [(6001, 6228), (6239, 6400), (7955, 7972), (7983, 7999), (8101, 8169), (8184, 8212)]

# The pictures of the drawn lists, by id: name (as the resource-name table spells it).
LIST_PICTURES = {
    6169: "IDB_E_LAY_2A_P", 6170: "IDB_E_LAY_2B_P", 6171: "IDB_E_LAY_4A_P", 6173: "IDB_E_LAY_4C_P",
    6175: "IDB_E_LAY_9A_P", 6179: "IDB_E_LAY_16A_P", 6183: "IDB_E_POS_2_P", 6184: "IDB_E_POS_4_P",
    6185: "IDB_E_POS_9_P", 6203: "IDB_E_LAY_2A_L", 6204: "IDB_E_LAY_4A_L", 6206: "IDB_E_LAY_4C_L",
    6208: "IDB_E_LAY_9A_L", 6212: "IDB_E_LAY_16A_L", 6216: "IDB_E_POS_2_L", 6217: "IDB_E_POS_4_L",
    6218: "IDB_E_POS_9_L",
    6388: "IDB_E_DUP_L_P", 6389: "IDB_E_DUP_R_P", 6390: "IDB_E_DUP_T_P", 6391: "IDB_E_BOO_AL_P",
    6239: "IDB_E_BOO_AR_P", 6249: "IDB_E_DUP_L_L", 6250: "IDB_E_DUP_R_L", 6251: "IDB_E_DUP_T_L",
    6252: "IDB_E_BOO_AT_L",
    6259: "IDB_E_STP_1L_P", 6260: "IDB_E_STP_1R_P", 6263: "IDB_E_STP_2L_P", 6264: "IDB_E_STP_2T_P",
    6265: "IDB_E_STP_2R_P", 6266: "IDB_E_STP_2M_L", 6275: "IDB_E_STP_1L_L", 6276: "IDB_E_STP_1R_L",
    6279: "IDB_E_STP_2L_L", 6280: "IDB_E_STP_2T_L", 6281: "IDB_E_STP_2R_L", 6282: "IDB_E_STP_2M_P",
    6291: "IDB_E_PUN_L_P", 6292: "IDB_E_PUN_T_P", 6293: "IDB_E_PUN_R_P", 6297: "IDB_E_PUN_L_L",
    6298: "IDB_E_PUN_T_L", 6299: "IDB_E_PUN_R_L",
}
LIST_SIZE = (16, 14)

# The quality sets' pictures, 16 x 14: set j (0-7) is 6137 + j, and 6152 + j its grey form. The
# resource-name table gives the grey ids the names of the printer picture's paper-path marks,
# which no model shows; a picture of a named id must carry that name.
QUALITY_SET_PICTURES = {6137 + j: "IDB_Q_E_CUS_%d" % (j + 1) for j in range(8)}
QUALITY_SET_GREY_PICTURES = dict(zip(range(6152, 6160), (
    "IDB_M_IN_B_URAP", "IDB_M_OUT_1", "IDB_M_OUT_2", "IDB_M_OUT_3", "IDB_M_OUT_4", "IDB_M_OUT_F", "IDB_M_OUT_S",
    "IDB_M_COVER_1")))
# Each set's badge colour, told apart at a glance: blue, red, green, orange, violet, teal,
# magenta and brown.
QUALITY_SET_COLOURS = [(0, 84, 166), (200, 40, 40), (40, 140, 60), (224, 110, 20), (120, 60, 170),
                       (0, 130, 140), (200, 0, 120), (130, 84, 30)]

# Small pictures named by their id: {id: (drawing, width, height)}.
SMALL_PICTURES = {
    7001: ("check off", 13, 13), 7002: ("check off grey", 13, 13), 7003: ("check on", 13, 13),
    7004: ("check on grey", 13, 13), 6193: ("portrait", 13, 13), 6194: ("landscape", 13, 13),
    7006: ("lock", 18, 18),
    6921: ("mask dots", 56, 14), 6922: ("mask lines", 56, 14), 6923: ("mask waves", 56, 14),
    6924: ("mask checks", 56, 14),
}
# The small pictures that the resource-name table names (written under their names).
SMALL_PICTURE_NAMES = {
    6921: "IDB_ILLEGALCOPY_MASK_DOTS", 6922: "IDB_ILLEGALCOPY_MASK_LINES", 6923: "IDB_ILLEGALCOPY_MASK_WAVES",
    6924: "IDB_ILLEGALCOPY_MASK_CHECKS",
}

# The swatches of the copy-protection colours: {id: (colour, greyed)}. The colours are those
# the dialog's preview prints the pattern in.
COLOUR_SWATCHES = {
    7447: ((0, 0, 0), False), 7446: ((0, 255, 255), False), 7445: ((255, 0, 255), False),
    7448: ((255, 255, 0), False),
    7451: ((0, 0, 0), True), 7450: ((0, 255, 255), True), 7449: ((255, 0, 255), True),
    7452: ((255, 255, 0), True),
}
SWATCH_SIZE = (16, 16)

# Pictures of the value pictures beside the page choices, 32 x 32, named by the
# resource-name table: {id: (name, drawing)}.
MARK_PICTURES = {
    6002: ("IDB_D_PORT", "portrait"), 6003: ("IDB_D_LAND", "landscape"),
    6167: ("IDB_INPUT", "input"), 6168: ("IDB_OUTPUT", "output"),
    6005: ("IDB_BC_C", "colour"), 6006: ("IDB_BC_B", "black"),
    6007: ("IDB_E_SIZE_ORI", "document"), 6009: ("IDB_E_SIZE_PRI", "print"),
    6011: ("IDB_ARR_PRE", "arrow"),
}
MARK_SIZE = (32, 32)

# Layers of the printer picture (160 x 120) and the unit beside it (56 x 120), by id.
PRINTER_PICTURES = {
    6134: ("IDB_M_BASE_URAP", "base"), 6135: ("IDB_M_TRAY2_URAP", "tray2"),
    6136: ("IDB_M_TRAY3_URAP", "tray3"), 6145: ("IDB_M_DUPLEX_URAP", "duplex"),
    6146: ("IDB_M_MAIL_URAP", "mailbox"), 6148: ("IDB_M_BYPASS_URAP", "bypass"),
}
PRINTER_SIZE = (160, 120)
EXTENSION_PICTURES = {6147: ("IDB_M_FIN_URAP", "finisher")}
EXTENSION_SIZE = (56, 120)
# The finisher as a layer of the wider printer pictures of the printer view, cover and
# slip-sheet dialogs (220 x 120, the size of those controls): the finisher's picture at their
# right edge, beside the printer's layers.
BESIDE_PICTURES = {6934: ("IDB_M_FIN_BESIDE_URAP", "finisher")}
BESIDE_SIZE = (220, 120)

# The 32 x 32 pictures of the print modes and of the ways of showing the sheets, named by the
# resource-name table, and those named by their id only.
MODE_PICTURES = {
    6303: ("IDB_Q_E_NORMAL", "standard"), 6305: ("IDB_Q_E_PHOTO", "photo"),
    6307: ("IDB_Q_E_TONER", "toner"), 6309: ("IDB_Q_E_DTP", "dtp"), 6311: ("IDB_Q_E_CAD", "cad"),
    6313: ("IDB_PRESET", "presets"), 6314: ("IDB_TAB", "tabs"),
    6909: ("IDB_Q_E_POP", "pop"), 6910: ("IDB_Q_E_BALANCE", "balance"), 6911: ("IDB_Q_E_SPEED", "speed"),
    6912: ("IDB_A4FIT", "a4fit"), 6913: ("IDB_COPYGUARD", "copyguard"),
    6914: ("IDB_ILLEGALCOPY_PRINTED", "printed"), 6915: ("IDB_ILLEGALCOPY_ARROW", "copyarrow"), 6916: ("IDB_ILLEGALCOPY_COPIED", "copied"),
    6917: ("IDB_MARGIN_SIMPLEX", "simplexmargin"), 6918: ("IDB_MARGIN_DUPLEX", "duplexmargins"),
    6930: ("IDB_ROTATION_TURNED_P", "turnedportrait"), 6931: ("IDB_ROTATION_TURNED_L", "turnedlandscape"),
    6932: ("IDB_ROTATION_UPRIGHT_P", "uprightportrait"), 6933: ("IDB_ROTATION_UPRIGHT_L", "uprightlandscape"),
    6927: ("IDB_SORT_STANDARD", "setsstraight"), 6928: ("IDB_SORT_ROTATION", "setsturned"), 6929: ("IDB_SORT_SHIFT", "setsshifted"),
    6380: ("IDB_COVER", "cover"), 6385: ("IDB_SLIP", "slip"),
    6372: ("IDB_E_COV_0_P", "coverblank"), 6374: ("IDB_E_COV_1_P", "coverfront"),
    6376: ("IDB_E_COV_2_P", "coverboth"),
    6381: ("IDB_E_SLP_0_P", "slipblank"), 6383: ("IDB_E_SLP_1_P", "slipprinted"),
}
MODE_SIZE = (32, 32)
# The cover and slip sheets: paper of another colour than the pages they go with.
COVER = (236, 186, 70)
COVER_EDGE = (150, 104, 20)

# The pages of the copy-protection dialog's previews, at the size of the page image the
# pattern and the hidden text are drawn on: portrait 50 x 69, landscape 68 x 50. The driver
# draws them inside the frame, from (1, 1) to a pixel short of the right and bottom edges.
PAGE_PICTURES = {7414: ("IDB_ILLEGALCOPY_PAGE_P", 50, 69), 7415: ("IDB_ILLEGALCOPY_PAGE_L", 68, 50)}

# The sheet preview's page and its layers, at the printed page's size: {id: (name, drawing,
# orientation)}. The N-up orders: A across, B right to left, C down the columns, D right to left
# down the columns; two pages lie side by side on a portrait page and one above the other on a
# landscape one.
PREVIEW_SIZE = {"P": (50, 69), "L": (68, 50)}
PREVIEW_PICTURES = {
    6013: ("IDB_I_PAGE_P", "page", "P"), 6014: ("IDB_I_PAGE_L", "page", "L"),
    6065: ("IDB_I_ARR_2A_P", "nup 2 A", "P"), 6066: ("IDB_I_ARR_2B_P", "nup 2 B", "P"),
    6067: ("IDB_I_ARR_2A_L", "nup 2 A", "L"),
    6068: ("IDB_I_ARR_4A_P", "nup 4 A", "P"), 6070: ("IDB_I_ARR_4C_P", "nup 4 C", "P"),
    6072: ("IDB_I_ARR_4A_L", "nup 4 A", "L"),
    6017: ("IDB_I_NUP_4C_L", "nup 4 C", "L"), 6018: ("IDB_I_NUP_9A_P", "nup 9 A", "P"),
    6019: ("IDB_I_NUP_9A_L", "nup 9 A", "L"),
    6084: ("IDB_I_ARR_16A_P", "nup 16 A", "P"), 6088: ("IDB_I_ARR_16A_L", "nup 16 A", "L"),
    6015: ("IDB_I_POS_2_P", "poster 2 C", "P"), 6016: ("IDB_I_POS_2_L", "poster 2 C", "L"),
    6045: ("IDB_I_POS_4_M_P", "poster 4 M", "P"), 6046: ("IDB_I_POS_4_C_P", "poster 4 C", "P"),
    6047: ("IDB_I_POS_4_M_L", "poster 4 M", "L"), 6048: ("IDB_I_POS_4_C_L", "poster 4 C", "L"),
    6049: ("IDB_I_POS_9_M_P", "poster 9 M", "P"), 6050: ("IDB_I_POS_9_C_P", "poster 9 C", "P"),
    6051: ("IDB_I_POS_9_M_L", "poster 9 M", "L"), 6052: ("IDB_I_POS_9_C_L", "poster 9 C", "L"),
    6053: ("IDB_I_BOO_AL_M_P", "booklet L M", "P"), 6054: ("IDB_I_BOO_AL_C_P", "booklet L C", "P"),
    6057: ("IDB_I_BOO_A_M_L", "booklet T M", "L"), 6058: ("IDB_I_BOO_A_C_L", "booklet T C", "L"),
    6055: ("IDB_I_BOO_AR_M_P", "booklet R M", "P"), 6056: ("IDB_I_BOO_AR_C_P", "booklet R C", "P"),
    6092: ("IDB_I_STP_1L_P", "staple 1L", "P"), 6093: ("IDB_I_STP_1L_L", "staple 1L", "L"),
    6094: ("IDB_I_STP_1R_P", "staple 1R", "P"), 6095: ("IDB_I_STP_1R_L", "staple 1R", "L"),
    6100: ("IDB_I_STP_2L_P", "staple 2L", "P"), 6101: ("IDB_I_STP_2L_L", "staple 2L", "L"),
    6102: ("IDB_I_STP_2R_P", "staple 2R", "P"), 6103: ("IDB_I_STP_2R_L", "staple 2R", "L"),
    6104: ("IDB_I_STP_2T_P", "staple 2T", "P"), 6105: ("IDB_I_STP_2T_L", "staple 2T", "L"),
    6106: ("IDB_I_STP_2M_P", "staple 2M", "P"), 6107: ("IDB_I_STP_2M_L", "staple 2M", "L"),
    6108: ("IDB_I_PUN_L_P", "punch L", "P"), 6109: ("IDB_I_PUN_L_L", "punch L", "L"),
    6110: ("IDB_I_PUN_R_P", "punch R", "P"), 6111: ("IDB_I_PUN_R_L", "punch R", "L"),
    6112: ("IDB_I_PUN_T_P", "punch T", "P"), 6113: ("IDB_I_PUN_T_L", "punch T", "L"),
    6114: ("IDB_I_DUP_L_P", "binding L", "P"), 6115: ("IDB_I_DUP_L_L", "binding L", "L"),
    6116: ("IDB_I_DUP_R_P", "binding R", "P"), 6117: ("IDB_I_DUP_R_L", "binding R", "L"),
    6118: ("IDB_I_DUP_T_P", "binding T", "P"), 6119: ("IDB_I_DUP_T_L", "binding T", "L"),
    6120: ("IDB_I_SCA_S_P", "scale smaller", "P"), 6121: ("IDB_I_SCA_S_L", "scale smaller", "L"),
    6122: ("IDB_I_SCA_L_P", "scale larger", "P"), 6123: ("IDB_I_SCA_L_L", "scale larger", "L"),
    6126: ("IDB_I_COVER_P", "cover", "P"), 6127: ("IDB_I_COVER_L", "cover", "L"),
    6128: ("IDB_I_SLIP_P", "slip", "P"), 6129: ("IDB_I_SLIP_L", "slip", "L"),
}
SLIP = (90, 170, 90)
CELL_EDGE = (150, 150, 160)
TEXT_LINE = (205, 210, 220)
SEAM = (200, 60, 60)

# The colour-adjustment sample, drawn at the size of its control, and its twin in greys for a
# printer without colour.
SAMPLE_PICTURES = {6925: ("IDB_USER_QUALITY_SAMPLE", "colours"), 6926: ("IDB_USER_QUALITY_SAMPLE_GREY", "greys")}
SAMPLE_SIZE = (160, 120)

# The pictures of the preset buttons that carry no caption, named by the resource-name table:
# managing the presets (a folder holding a sheet) and saving the settings as a preset (a disk).
# The button draws its picture two pixels below its top edge, starting half its height left of
# its middle: 22 x 18 pixels, the drawing centred across, sits inside the face of a button 20
# to 24 pixels high.
BUTTON_PICTURES = {6004: ("IDB_MAINTE", "folder"), 6012: ("IDB_SAVE", "disk")}
BUTTON_SIZE = (22, 18)

FOLDER = (232, 184, 64)
FOLDER_EDGE = (150, 104, 20)
DISK = (40, 90, 170)
DISK_EDGE = (20, 50, 110)

BODY = (228, 228, 228)
BODY_EDGE = (96, 96, 100)
DRAWER = (208, 208, 212)
SHADE = (150, 150, 156)
PLINTH = (88, 88, 92)
PANEL = (60, 70, 84)
DISPLAY = (150, 210, 170)
GREEN = (40, 160, 60)
RED = (200, 40, 40)
SKY = (140, 196, 240)
GRASS = (70, 150, 60)
SUN = (250, 200, 40)

# Digits of 3 x 5 pixels for numbered cells and the quality sets' numbers.
DIGITS = {
    "1": ["010", "110", "010", "010", "111"],
    "2": ["110", "001", "010", "100", "111"],
    "3": ["110", "001", "010", "001", "110"],
    "4": ["101", "101", "111", "001", "001"],
    "5": ["111", "100", "110", "001", "110"],
    "6": ["011", "100", "111", "101", "111"],
    "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"],
    "9": ["111", "101", "111", "001", "110"],
    "0": ["111", "101", "101", "101", "111"],
}


# The languages of the string modules and their strings files; a text a language's file
# lacks is taken from the first.
LANGUAGES = ["us", "gm"]
ROW_HEIGHT = 14
WORDS_GAP = 4               # pixels between a row's picture and its words
WORDS_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
WORDS_PIXELS = 11           # the em of the sheets' 8-point dialog font at 96 dots an inch


def read_strings(path):
    """{id: text} of the numbered texts of a strings file."""
    texts = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r'\s*(\d+)\s*=\s*"(.*)"\s*$', line)
            if m:
                texts[int(m.group(1))] = re.sub(r"\\u([0-9A-Fa-f]{4})", lambda u: chr(int(u.group(1), 16)),
                                                m.group(2)).replace('\\"', '"').replace("\\\\", "\\")
    return texts


class _Generic(ctypes.Structure):
    _fields_ = [("data", ctypes.c_void_p), ("finalizer", ctypes.c_void_p)]


class _Vector(ctypes.Structure):
    _fields_ = [("x", ctypes.c_long), ("y", ctypes.c_long)]


class _Bitmap(ctypes.Structure):
    _fields_ = [("rows", ctypes.c_uint), ("width", ctypes.c_uint), ("pitch", ctypes.c_int),
                ("buffer", ctypes.POINTER(ctypes.c_ubyte)), ("num_grays", ctypes.c_ushort),
                ("pixel_mode", ctypes.c_ubyte), ("palette_mode", ctypes.c_ubyte), ("palette", ctypes.c_void_p)]


class _GlyphSlot(ctypes.Structure):
    _fields_ = [("library", ctypes.c_void_p), ("face", ctypes.c_void_p), ("next", ctypes.c_void_p),
                ("glyph_index", ctypes.c_uint), ("generic", _Generic), ("metrics", ctypes.c_long * 8),
                ("linearHoriAdvance", ctypes.c_long), ("linearVertAdvance", ctypes.c_long), ("advance", _Vector),
                ("format", ctypes.c_int), ("bitmap", _Bitmap), ("bitmap_left", ctypes.c_int),
                ("bitmap_top", ctypes.c_int)]


class _SizeMetrics(ctypes.Structure):
    _fields_ = [("x_ppem", ctypes.c_ushort), ("y_ppem", ctypes.c_ushort), ("x_scale", ctypes.c_long),
                ("y_scale", ctypes.c_long), ("ascender", ctypes.c_long), ("descender", ctypes.c_long),
                ("height", ctypes.c_long), ("max_advance", ctypes.c_long)]


class _Size(ctypes.Structure):
    _fields_ = [("face", ctypes.c_void_p), ("generic", _Generic), ("metrics", _SizeMetrics)]


class _Face(ctypes.Structure):
    _fields_ = [("num_faces", ctypes.c_long), ("face_index", ctypes.c_long), ("face_flags", ctypes.c_long),
                ("style_flags", ctypes.c_long), ("num_glyphs", ctypes.c_long), ("family_name", ctypes.c_char_p),
                ("style_name", ctypes.c_char_p), ("num_fixed_sizes", ctypes.c_int),
                ("available_sizes", ctypes.c_void_p), ("num_charmaps", ctypes.c_int), ("charmaps", ctypes.c_void_p),
                ("generic", _Generic), ("bbox", ctypes.c_long * 4), ("units_per_EM", ctypes.c_ushort),
                ("ascender", ctypes.c_short), ("descender", ctypes.c_short), ("height", ctypes.c_short),
                ("max_advance_width", ctypes.c_short), ("max_advance_height", ctypes.c_short),
                ("underline_position", ctypes.c_short), ("underline_thickness", ctypes.c_short),
                ("glyph", ctypes.POINTER(_GlyphSlot)), ("size", ctypes.POINTER(_Size)), ("charmap", ctypes.c_void_p)]


class Words:
    """Words set in one face and pixel size, each pixel either ink or not."""
    LOAD_RENDER_MONO = 0x4 | 0x20000    # FT_LOAD_RENDER | FT_LOAD_TARGET_MONO

    def __init__(self, path, pixels):
        self.ft = ctypes.CDLL("libfreetype.so.6")
        self.ft.FT_New_Face.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_long,
                                        ctypes.POINTER(ctypes.POINTER(_Face))]
        self.ft.FT_Set_Pixel_Sizes.argtypes = [ctypes.POINTER(_Face), ctypes.c_uint, ctypes.c_uint]
        self.ft.FT_Load_Char.argtypes = [ctypes.POINTER(_Face), ctypes.c_ulong, ctypes.c_int32]
        library = ctypes.c_void_p()
        if self.ft.FT_Init_FreeType(ctypes.byref(library)) != 0:
            raise SystemExit("FreeType could not start")
        self.face = ctypes.POINTER(_Face)()
        if self.ft.FT_New_Face(library, path.encode(), 0, ctypes.byref(self.face)) != 0:
            raise SystemExit("the font %s could not be read" % path)
        self.ft.FT_Set_Pixel_Sizes(self.face, 0, pixels)
        metrics = self.face.contents.size.contents.metrics
        self.ascent = (metrics.ascender + 63) >> 6
        self.descent = (-metrics.descender + 63) >> 6

    def glyphs(self, text):
        """(advance, left, top, rows of 0/1) of each character."""
        out = []
        for ch in text:
            if self.ft.FT_Load_Char(self.face, ord(ch), self.LOAD_RENDER_MONO) != 0:
                raise SystemExit("no glyph for %r" % ch)
            slot = self.face.contents.glyph.contents
            bm = slot.bitmap
            rows = []
            for y in range(bm.rows):
                line = [bm.buffer[y * bm.pitch + x // 8] >> (7 - x % 8) & 1 for x in range(bm.width)]
                rows.append(line)
            out.append(((slot.advance.x + 32) >> 6, slot.bitmap_left, slot.bitmap_top, rows))
        return out

    def width(self, text):
        return sum(g[0] for g in self.glyphs(text))

    def draw(self, canvas, x, top, height, text, colour):
        """Sets the words from x, their line centred in [top, top + height)."""
        baseline = top + (height - self.ascent - self.descent) // 2 + self.ascent
        for advance, left, glyph_top, rows in self.glyphs(text):
            for j, line in enumerate(rows):
                for i, bit in enumerate(line):
                    if bit:
                        canvas.dot(x + left + i, baseline - glyph_top + j, colour)
            x += advance


def row_picture(icon, words, text):
    """A list row: the picture at the left and its words after it."""
    c = Canvas(icon.width + WORDS_GAP + words.width(text) + 1, ROW_HEIGHT)
    for y in range(min(icon.height, ROW_HEIGHT)):
        for x in range(icon.width):
            c.pixels[y][x] = icon.pixels[y][x]
    words.draw(c, icon.width + WORDS_GAP, 0, ROW_HEIGHT, text, BLACK)
    return c


def in_string_module(picture_id):
    return any(low <= picture_id <= high for low, high in STRING_MODULE_RANGES)


class Canvas:
    def __init__(self, width, height, field=TRANSPARENT):
        self.width = width
        self.height = height
        self.pixels = [[field] * width for _ in range(height)]

    def dot(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        """Fills [x0, x1) x [y0, y1)."""
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.pixels[y][x] = colour

    def frame(self, x0, y0, x1, y1, colour):
        self.rect(x0, y0, x1, y0 + 1, colour)
        self.rect(x0, y1 - 1, x1, y1, colour)
        self.rect(x0, y0, x0 + 1, y1, colour)
        self.rect(x1 - 1, y0, x1, y1, colour)

    def line(self, x0, y0, x1, y1, colour, width=1):
        """A straight line from (x0, y0) to (x1, y1), both ends included."""
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i // steps
            y = y0 + (y1 - y0) * i // steps
            self.rect(x, y, x + width, y + width, colour)

    def disc(self, cx, cy, r, colour):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r // 2:
                    self.dot(x, y, colour)

    def ring(self, cx, cy, r, colour):
        for y in range(cy - r - 1, cy + r + 2):
            for x in range(cx - r - 1, cx + r + 2):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if (r - 1) ** 2 <= d <= r * r + r:
                    self.dot(x, y, colour)

    def digit(self, x, y, char, colour):
        for j, row in enumerate(DIGITS[char]):
            for i, bit in enumerate(row):
                if bit == "1":
                    self.dot(x + i, y + j, colour)

    def png(self):
        """A palette PNG whose palette starts with the transparent colour, so that the
        resource compiler keeps it as an 8-bit picture."""
        palette = [TRANSPARENT]
        for row in self.pixels:
            for px in row:
                if px not in palette:
                    palette.append(px)
        raw = b"".join(b"\0" + bytes(palette.index(px) for px in row) for row in self.pixels)

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
        return (b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 3, 0, 0, 0))
                + chunk(b"PLTE", bytes(c for rgb in palette for c in rgb))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def sheet(c, landscape):
    """A white sheet with a dark edge, centred across and one pixel clear of the bottom (so
    that the sheets of neighbouring list rows stay apart); answers its box (x0, y0, x1, y1),
    exclusive."""
    w, h = (16, 10) if landscape else (10, 13)
    x0, y0 = (c.width - w) // 2, (c.height - 1 - h) // 2
    c.rect(x0, y0, x0 + w, y0 + h, PAPER)
    c.frame(x0, y0, x0 + w, y0 + h, EDGE)
    return x0, y0, x0 + w, y0 + h


def cells(box, cols, rows):
    """The inner boxes of a sheet split into cols x rows cells, in reading order."""
    x0, y0, x1, y1 = box
    out = []
    for j in range(rows):
        for i in range(cols):
            out.append((x0 + (x1 - x0 - 1) * i // cols, y0 + (y1 - y0 - 1) * j // rows,
                        x0 + (x1 - x0 - 1) * (i + 1) // cols + 1, y0 + (y1 - y0 - 1) * (j + 1) // rows + 1))
    return out


def draw_layout(c, box, count, landscape, order):
    """Pages per sheet: the sheet split into cells; the first two cells (dark, then light)
    show the order the pages take, and for two pages the cells carry their numbers. Two
    pages lie side by side on a landscape sheet and one above the other on a portrait one
    (landscape names the sheet's orientation here)."""
    cols, rows = {2: (2, 1) if landscape else (1, 2), 4: (2, 2), 9: (3, 3), 16: (4, 4)}[count]
    grid = cells(box, cols, rows)
    if order == "B" and cols == 1:   # one column: from the bottom up
        grid = grid[::-1]
    elif order == "B":     # right to left
        grid = [grid[j * cols + (cols - 1 - i)] for j in range(rows) for i in range(cols)]
    elif order == "C":     # down the columns
        grid = [grid[j * cols + i] for i in range(cols) for j in range(rows)]
    for n, (x0, y0, x1, y1) in enumerate(grid):
        colour = MARK if n == 0 else LIGHT if n == 1 else PAPER
        c.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, colour)
        c.frame(x0, y0, x1, y1, EDGE)
        if count == 2 and y1 - y0 >= 7 and x1 - x0 >= 5:
            cx, cy = (x0 + x1 - 3) // 2, (y0 + y1 - 5) // 2
            c.digit(cx, cy, str(n + 1), PAPER if n == 0 else INK)


def draw_poster(c, box, count, landscape):
    """A poster: one page enlarged over several sheets, the sheets' seams and the image."""
    cols, rows = {2: (2, 1) if landscape else (1, 2), 4: (2, 2), 9: (3, 3)}[count]
    x0, y0, x1, y1 = box
    c.rect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, LIGHT)
    # A mountain-like mark across the whole poster.
    w, h = x1 - x0 - 4, y1 - y0 - 4
    for i in range(w):
        top = y1 - 3 - max(0, min(i, w - 1 - i) * h // max(1, w // 2))
        c.rect(x0 + 2 + i, top, x0 + 3 + i, y1 - 2, MARK)
    for (cx0, cy0, cx1, cy1) in cells(box, cols, rows):
        c.frame(cx0, cy0, cx1, cy1, EDGE)


def draw_list_picture(name):
    c = Canvas(*LIST_SIZE)
    kind, detail, orient = name[len("IDB_E_"):].split("_")
    landscape = orient == "L"
    # Two pages of a portrait document go side by side on a landscape sheet ("Left to
    # right", "Right to left"), two landscape pages one above the other on a portrait sheet
    # ("Top to bottom").
    if kind == "LAY" and detail[:-1] == "2":
        landscape = not landscape
    box = sheet(c, landscape)
    x0, y0, x1, y1 = box
    mid_x, mid_y = (x0 + x1) // 2, (y0 + y1) // 2
    if kind == "LAY":
        draw_layout(c, box, int(detail[:-1]), landscape, detail[-1])
    elif kind == "POS":
        draw_poster(c, box, int(detail), landscape)
    elif kind in ("DUP", "BOO"):
        # Lines of text, then the binding edge as a thick blue bar.
        for y in range(y0 + 3, y1 - 2, 2):
            c.rect(x0 + 3, y, x1 - 3, y + 1, LIGHT)
        if kind == "BOO":
            # A booklet: the sheet folded at its middle, bound along the fold.
            if detail == "AT":
                c.rect(x0, mid_y - 1, x1, mid_y + 1, MARK)
            else:
                c.rect(mid_x - 1, y0, mid_x + 1, y1, MARK)
            # The side the first page opens from.
            side = {"AL": (x0, y0, x0 + 2, y1), "AR": (x1 - 2, y0, x1, y1), "AT": (x0, y0, x1, y0 + 2)}[detail]
            c.rect(*side, EDGE)
        else:
            edge = {"L": (x0, y0, x0 + 3, y1), "R": (x1 - 3, y0, x1, y1), "T": (x0, y0, x1, y0 + 3)}[detail]
            c.rect(*edge, MARK)
    elif kind == "STP":
        if detail == "1L":      # one staple across the top left corner
            for i in range(4):
                c.rect(x0 + 1 + i, y0 + 4 - i, x0 + 3 + i, y0 + 5 - i, STAPLE)
        elif detail == "1R":    # one staple across the top right corner
            for i in range(4):
                c.rect(x1 - 3 - i, y0 + 4 - i, x1 - 1 - i, y0 + 5 - i, STAPLE)
        else:
            along = {"2L": "v", "2R": "v", "2T": "h", "2M": "v" if landscape else "h"}[detail]
            at = {"2L": x0 + 2, "2R": x1 - 4, "2T": y0 + 2, "2M": mid_x - 1 if landscape else mid_y - 1}[detail]
            if detail == "2M":  # the fold the staples go through
                if landscape:
                    c.rect(mid_x, y0, mid_x + 1, y1, LIGHT)
                else:
                    c.rect(x0, mid_y, x1, mid_y + 1, LIGHT)
            if along == "v":
                span = y1 - y0
                for y in (y0 + span // 4 - 1, y1 - span // 4 - 2):
                    c.rect(at, y, at + 2, y + 4, STAPLE)
            else:
                span = x1 - x0
                for x in (x0 + span // 4 - 1, x1 - span // 4 - 2):
                    c.rect(x, at, x + 4, at + 2, STAPLE)
    elif kind == "PUN":
        if detail in ("L", "R"):
            x = x0 + 2 if detail == "L" else x1 - 4
            span = y1 - y0
            spots = [(x, y0 + span // 4 - 1), (x, y1 - span // 4 - 1)]
        else:
            span = x1 - x0
            spots = [(x0 + span // 4 - 1, y0 + 2), (x1 - span // 4 - 1, y0 + 2)]
        for x, y in spots:      # round holes of 2 x 2 with softened corners
            c.rect(x, y, x + 2, y + 2, HOLE)
    return c


def draw_small(kind, width, height):
    """A check box (a framed white square, a tick when on; grey when greyed), a page mark (a
    framed white page with lines of text, taller than wide for portrait) or a padlock."""
    c = Canvas(width, height)
    if kind.startswith("check"):
        grey = kind.endswith("grey")
        edge, inside, tick = ((160, 160, 160), (240, 240, 240), (128, 128, 128)) if grey else \
            ((96, 96, 96), PAPER, BLACK)
        c.rect(0, 0, width, height, inside)
        c.frame(0, 0, width, height, edge)
        if " on" in kind:
            # A tick: down from (3, 6) to (5, 8), then up to (9, 4), two pixels thick.
            for x, y in [(3, 6), (4, 7), (5, 8), (6, 7), (7, 6), (8, 5), (9, 4)]:
                c.rect(x, y, x + 1, y + 2, tick)
        return c
    if kind.startswith("mask"):
        # A masking pattern as a strip of the printed page, wide enough for the pattern to read
        # at a glance without a name (the row of a list shows its picture alone): a framed
        # white strip filled with the pattern's dots, slanting lines, waves or checks, a bare
        # line above and below it so that the rows of the list stand apart.
        c.rect(1, 1, width - 1, height - 1, PAPER)
        c.frame(1, 1, width - 1, height - 1, EDGE)
        pattern = kind.split()[1]
        for y in range(2, height - 2):
            for x in range(2, width - 2):
                if pattern == "dots":
                    on = y % 3 == 2 and (x + (y // 3) % 2 * 1) % 3 == 0
                elif pattern == "lines":
                    on = (x + y) % 4 == 0
                elif pattern == "waves":
                    on = y % 4 == (0, 1, 2, 1)[x % 4]
                else:
                    on = ((x - 2) // 3 + (y - 1) // 3) % 2 == 0
                if on:
                    c.dot(x, y, INK)
        return c
    if kind == "lock":
        # The shackle: an arch of steel over the body.
        c.frame(5, 1, 13, 9, STEEL)
        c.frame(6, 2, 12, 9, STEEL)
        c.rect(5, 1, 6, 2, TRANSPARENT)
        c.rect(12, 1, 13, 2, TRANSPARENT)
        c.rect(7, 3, 11, 8, TRANSPARENT)
        # The body with its key hole.
        c.rect(3, 8, 15, 17, GOLD)
        c.frame(3, 8, 15, 17, (120, 90, 20))
        c.rect(8, 10, 10, 15, INK)
        return c
    # The page keeps two bare columns or more at each side, so that the words a tray line sets
    # right before and after the mark never touch it.
    x0, y0, x1, y1 = (3, 0, 10, height) if kind == "portrait" else (2, 3, width - 2, 10)
    c.rect(x0, y0, x1, y1, PAPER)
    c.frame(x0, y0, x1, y1, BLACK)
    for y in range(y0 + 2, y1 - 2, 2):
        c.rect(x0 + 2, y, x1 - 2, y + 1, MARK)
    return c


def draw_swatch(colour, greyed, width, height):
    """A square of the colour, two pixels clear of each edge, in a dark frame; greyed, the
    colour paled two thirds of the way to a light grey, in a grey frame."""
    c = Canvas(width, height)
    edge = EDGE
    if greyed:
        colour = tuple((v + 2 * 200) // 3 for v in colour)
        edge = (150, 150, 150)
    c.rect(2, 2, width - 2, height - 2, colour)
    c.frame(2, 2, width - 2, height - 2, edge)
    return c


def draw_quality_set(number, grey):
    """Quality set `number` (1-8): a sheet of text with a badge in the set's colour at its lower
    right, the number on it in white. The grey form, for a disabled list, keeps the number and
    the shapes in greys, so that the sets stay apart while they cannot be chosen."""
    c = Canvas(*LIST_SIZE)
    colour = QUALITY_SET_COLOURS[number - 1]
    if grey:
        edge, paper, lines, badge_edge = (150, 150, 150), (244, 244, 244), (200, 200, 200), (128, 128, 128)
        badge = (160, 160, 160)
    else:
        edge, paper, lines, badge_edge = EDGE, PAPER, LIGHT, tuple(v * 2 // 3 for v in colour)
        badge = colour
    # The sheet: 10 x 13 at the left, one pixel clear of the bottom, lines of text on it.
    c.rect(1, 0, 11, 13, paper)
    c.frame(1, 0, 11, 13, edge)
    for y in (2, 4, 6):
        c.rect(3, y, 9, y + 1, lines)
    # The badge: 9 x 9 over the sheet's lower right corner, its corners cut round (what lies
    # under a corner shows there).
    x0, y0, x1, y1 = 6, 5, 15, 14
    corners = [(x, y, c.pixels[y][x]) for x, y in ((x0, y0), (x1 - 1, y0), (x0, y1 - 1), (x1 - 1, y1 - 1))]
    c.rect(x0, y0, x1, y1, badge)
    c.frame(x0, y0, x1, y1, badge_edge)
    for x, y, under in corners:
        c.dot(x, y, under)
    c.digit(x0 + 3, y0 + 2, str(number), PAPER)
    return c


def draw_mark(kind, width, height):
    """A page in portrait (taller than wide) or landscape with lines of text, or a printer
    with a sheet going in at its tray (input) or coming out on its top (output), an arrow
    showing the way."""
    c = Canvas(width, height)
    if kind in ("portrait", "landscape"):
        x0, y0, x1, y1 = (7, 2, 25, 30) if kind == "portrait" else (2, 7, 30, 25)
        c.rect(x0, y0, x1, y1, PAPER)
        c.frame(x0, y0, x1, y1, BLACK)
        for y in range(y0 + 4, y1 - 3, 3):
            c.rect(x0 + 3, y, x1 - 3, y + 1, MARK)
        return c
    if kind in ("colour", "black"):
        # Toner dots: cyan, magenta, yellow and black, or black alone.
        dots = [((4, 4), (0, 160, 220)), ((18, 4), (220, 0, 120)), ((4, 18), (240, 210, 0)),
                ((18, 18), BLACK)] if kind == "colour" else [((9, 9), BLACK)]
        size = 10 if kind == "colour" else 14
        for (x, y), colour in dots:
            c.rect(x + 1, y, x + size - 1, y + size, colour)
            c.rect(x, y + 1, x + size, y + size - 1, colour)
            # A highlight, so that a dot shows on any background.
            c.rect(x + 2, y + 2, x + 4, y + 4, PAPER)
        return c
    if kind in ("document", "print"):
        # The document's page with its text, or the printed sheet with the page scaled on it.
        c.rect(5, 2, 27, 30, PAPER)
        c.frame(5, 2, 27, 30, BLACK)
        if kind == "document":
            for y in range(6, 27, 3):
                c.rect(8, y, 24, y + 1, MARK)
        else:
            c.frame(9, 7, 23, 25, LIGHT)
            for y in range(10, 23, 3):
                c.rect(11, y, 21, y + 1, MARK)
        return c
    if kind == "arrow":
        # An arrow pointing right, from the paper size to the output size.
        c.rect(4, 14, 20, 18, MARK)
        for i in range(8):
            c.rect(20 + i, 8 + i, 21 + i, 24 - i, MARK)
        return c
    # The printer body, its paper tray below and its output tray on top.
    c.rect(4, 10, 28, 24, STEEL)
    c.frame(4, 10, 28, 24, INK)
    c.rect(6, 24, 26, 28, (200, 200, 200))
    c.frame(6, 24, 26, 28, INK)
    if kind == "input":
        # A sheet in the tray and an arrow pointing into the printer.
        c.rect(8, 25, 24, 27, PAPER)
        c.rect(14, 13, 18, 21, MARK)
        for i in range(4):
            c.rect(12 + i, 13 - i + 3, 20 - i, 14 - i + 3, MARK)
    else:
        # A sheet on top and an arrow pointing out of the printer.
        c.rect(8, 5, 24, 10, PAPER)
        c.frame(8, 5, 24, 10, BLACK)
        c.rect(14, 13, 18, 21, MARK)
        for i in range(4):
            c.rect(12 + i, 20 + i - 3, 20 - i, 21 + i - 3, MARK)
    return c


def drawer(c, x0, y0, x1, y1):
    """A paper drawer's front with its handle, and the paper's edge showing above it."""
    c.rect(x0, y0, x1, y1, DRAWER)
    c.frame(x0, y0, x1, y1, BODY_EDGE)
    c.rect(x0 + 2, y0 + 1, x1 - 2, y0 + 2, PAPER)
    mid = (x0 + x1) // 2
    c.rect(mid - 8, y0 + 4, mid + 8, y0 + 7, SHADE)
    c.frame(mid - 8, y0 + 4, mid + 8, y0 + 7, BODY_EDGE)


def plinth(c, x0, y0, x1, y1):
    """The stand under the lowest drawer, on two feet."""
    c.rect(x0, y0, x1, y1 - 2, PLINTH)
    c.rect(x0 + 2, y1 - 2, x0 + 8, y1, INK)
    c.rect(x1 - 8, y1 - 2, x1 - 2, y1, INK)


def draw_printer(kind, width, height):
    """One layer of the printer picture: the printer with its first drawer, or one option
    at the place it is fitted. The click areas of the trays are (70-125, 78-89), (70-125,
    89-100), (70-125, 100-111) and the bypass tray (124-151, 73-85); the output tray's
    (71-124, 40-50) and the mailbox bins' (87-124, 7-38, four of 8 pixels)."""
    c = Canvas(width, height)
    if kind == "base":
        # The body with the output tray let into its top and the control panel at its left.
        c.rect(40, 36, 126, 78, BODY)
        c.frame(40, 36, 126, 78, BODY_EDGE)
        c.rect(71, 40, 124, 50, SHADE)
        c.frame(71, 40, 124, 50, BODY_EDGE)
        c.rect(76, 44, 119, 49, PAPER)
        for x in range(80, 115, 6):
            c.rect(x, 46, x + 4, 47, LIGHT)
        c.rect(44, 40, 67, 50, PANEL)
        c.rect(46, 42, 58, 47, DISPLAY)
        c.rect(61, 42, 64, 45, GREEN)
        # The front cover's seam and the paper path's window.
        c.rect(42, 56, 125, 57, SHADE)
        c.rect(48, 62, 62, 72, SHADE)
        c.frame(48, 62, 62, 72, BODY_EDGE)
        drawer(c, 42, 78, 125, 89)
        plinth(c, 42, 89, 125, 94)
    elif kind == "tray2":
        drawer(c, 42, 89, 125, 100)
        plinth(c, 42, 100, 125, 105)
    elif kind == "tray3":
        # The paper bank: a third drawer in a cabinet on casters.
        drawer(c, 42, 100, 125, 111)
        plinth(c, 42, 111, 125, 116)
        c.disc(50, 116, 2, INK)
        c.disc(117, 116, 2, INK)
    elif kind == "duplex":
        # The two-sided unit against the printer's left side, with the sheet's way round it.
        c.rect(30, 48, 41, 78, DRAWER)
        c.frame(30, 48, 41, 78, BODY_EDGE)
        c.rect(33, 53, 35, 73, MARK)
        c.rect(33, 53, 39, 55, MARK)
        c.rect(33, 71, 39, 73, MARK)
        c.rect(37, 51, 38, 57, MARK)
    elif kind == "mailbox":
        # Four bins stacked on top of the printer, a sheet in each.
        c.rect(87, 4, 125, 38, BODY)
        c.frame(87, 4, 125, 38, BODY_EDGE)
        for y in (7, 15, 23, 31):
            c.rect(89, y, 123, y + 6, SHADE)
            c.rect(91, y + 2, 121, y + 5, PAPER)
            c.rect(89, y + 6, 123, y + 7, BODY_EDGE)
    elif kind == "bypass":
        # The bypass tray folded out of the printer's right side, a stack of paper on it.
        c.rect(126, 66, 129, 78, SHADE)
        for i in range(22):
            c.rect(128 + i, 80 + i // 6, 129 + i, 83 + i // 6, DRAWER)
        c.line(128, 83, 149, 86, BODY_EDGE)
        for i in range(18):
            c.rect(130 + i, 77 + i // 6, 131 + i, 80 + i // 6, PAPER)
        c.line(130, 76, 147, 79, EDGE)
    elif kind == "finisher":
        # The finisher standing beside the printer: its body, the tray the sets come out on
        # and a stapled set on it.
        c.rect(2, 30, 36, 116, BODY)
        c.frame(2, 30, 36, 116, BODY_EDGE)
        c.rect(6, 36, 32, 44, PANEL)
        c.rect(8, 38, 18, 42, DISPLAY)
        c.rect(4, 94, 34, 95, SHADE)
        plinth(c, 2, 110, 36, 116)
        for i in range(18):
            c.rect(36 + i, 58 + i // 4, 37 + i, 61 + i // 4, DRAWER)
        c.line(36, 61, 53, 65, BODY_EDGE)
        for i in range(14):
            c.rect(37 + i, 55 + i // 4, 38 + i, 58 + i // 4, PAPER)
        c.line(37, 54, 50, 57, EDGE)
        c.rect(39, 55, 42, 56, STAPLE)
    return c


def beside(picture, width, height):
    """The picture laid at the right edge of a transparent canvas of the given size."""
    c = Canvas(width, height)
    left = width - picture.width
    for y in range(min(height, picture.height)):
        for x in range(picture.width):
            c.pixels[y][left + x] = picture.pixels[y][x]
    return c


def blank_page(c, portrait):
    """Draws the blank page of the rotation pictures, upright or lying, and gives its corners."""
    x0, y0, x1, y1 = (3, 6, 19, 29) if portrait else (2, 12, 24, 28)
    c.rect(x0, y0, x1, y1, PAPER)
    c.frame(x0, y0, x1, y1, BLACK)
    return x0, y0, x1, y1


def draw_mode(kind, width, height):
    """The pictures of the print modes and of the ways of showing the sheets, 32 x 32."""
    c = Canvas(width, height)

    def page(x0=7, y0=2, x1=25, y1=30):
        c.rect(x0, y0, x1, y1, PAPER)
        c.frame(x0, y0, x1, y1, BLACK)

    if kind == "standard":
        # A page of text with a small picture.
        page()
        for y in range(6, 27, 3):
            c.rect(10, y, 22 if y < 18 else 16, y + 1, MARK)
        c.rect(17, 18, 23, 27, LIGHT)
    elif kind == "photo":
        # A photograph: sky, sun, hills.
        c.rect(2, 5, 30, 27, SKY)
        c.frame(2, 5, 30, 27, BLACK)
        c.disc(22, 11, 3, SUN)
        for x in range(3, 29):
            top = 26 - max(0, 9 - abs(x - 11)) + (0 if x < 20 else 0)
            c.rect(x, min(top, 26), x + 1, 26, GRASS)
        for x in range(16, 29):
            c.rect(x, 26 - max(0, 6 - abs(x - 23)), x + 1, 26, (50, 120, 50))
    elif kind == "toner":
        # A toner cartridge whose window shows it half full, and a green leaf: toner saved.
        c.rect(5, 6, 23, 28, (70, 70, 76))
        c.frame(5, 6, 23, 28, BLACK)
        c.rect(9, 3, 19, 6, (70, 70, 76))
        c.frame(9, 3, 19, 7, BLACK)
        c.rect(9, 10, 19, 25, PAPER)
        c.frame(9, 10, 19, 25, BLACK)
        c.rect(10, 18, 18, 24, (40, 40, 40))
        c.disc(25, 22, 5, GRASS)
        c.line(21, 28, 28, 18, (30, 90, 30))
    elif kind == "dtp":
        # A page laid out in two columns under a heading, with a picture.
        page()
        c.rect(10, 5, 23, 8, MARK)
        for y in range(11, 27, 2):
            c.rect(10, y, 15, y + 1, INK)
            if y < 17 or y > 22:
                c.rect(17, y, 23, y + 1, INK)
        c.rect(17, 17, 23, 23, (230, 120, 40))
    elif kind == "cad":
        # A drawing: a part with a hole and its measure lines.
        c.rect(2, 4, 30, 28, PAPER)
        c.frame(2, 4, 30, 28, (30, 60, 140))
        c.frame(7, 9, 23, 21, BLACK)
        c.ring(15, 15, 3, BLACK)
        c.line(7, 24, 23, 24, (30, 60, 140))
        c.rect(7, 23, 8, 26, (30, 60, 140))
        c.rect(22, 23, 23, 26, (30, 60, 140))
        c.line(26, 9, 26, 21, (30, 60, 140))
    elif kind == "presets":
        # Pictures of settings side by side, as the preset icons show them.
        for (x, y, colour) in ((2, 3, MARK), (17, 3, LIGHT), (2, 18, LIGHT), (17, 18, LIGHT)):
            c.rect(x, y, x + 13, y + 11, PAPER)
            c.frame(x, y, x + 13, y + 11, BLACK)
            c.rect(x + 3, y + 2, x + 10, y + 9, colour)
    elif kind in ("uprightportrait", "uprightlandscape"):
        # A page the right way up: its heading at the top, its lines of text below it.
        x0, y0, x1, y1 = blank_page(c, kind.endswith("portrait"))
        c.rect(x0 + 3, y0 + 3, x1 - 3, y0 + 6, MARK)
        for y in range(y0 + 8, y1 - 2, 3):
            c.rect(x0 + 3, y, x1 - 3 - (4 if y > y1 - 6 else 0), y + 1, INK)
    elif kind in ("turnedportrait", "turnedlandscape"):
        # A page upside down (its heading at the bottom, its lines of text above it) and the
        # half turn that put it so: an arc over its top right with the arrow's head at its end.
        x0, y0, x1, y1 = blank_page(c, kind.endswith("portrait"))
        c.rect(x0 + 3, y1 - 6, x1 - 3, y1 - 3, MARK)
        for y in range(y1 - 9, y0 + 2, -3):
            c.rect(x0 + 3 + (4 if y < y0 + 6 else 0), y, x1 - 3, y + 1, INK)
        cx, cy, r = 22, 10, 7
        for y in range(cy - r - 1, cy + r + 2):
            for x in range(cx - r - 1, cx + r + 2):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if (r - 1) ** 2 <= d <= r * r + r and (y <= cy or x >= cx):
                    c.dot(x, y, MARK)
        # The head points down at the end of the arc, to the right of the centre.
        for i in range(4):
            c.rect(cx + r - 3 + i, cy + 2 + i, cx + r + 4 - i, cy + 3 + i, MARK)
    elif kind in ("setsstraight", "setsturned", "setsshifted"):
        # Three sets of copies in the output tray seen from above, the last one on top with
        # its lines of text: all squared up, every other one turned across, or every other one
        # moved to the side.
        if kind == "setsstraight":
            boxes = [(9, 3, 23, 23), (9, 6, 23, 26), (9, 9, 23, 29)]
        elif kind == "setsturned":
            boxes = [(9, 3, 23, 23), (4, 10, 28, 24), (9, 9, 23, 29)]
        else:
            boxes = [(5, 3, 19, 23), (13, 6, 27, 26), (5, 9, 19, 29)]
        for x0, y0, x1, y1 in boxes:
            c.rect(x0, y0, x1, y1, PAPER)
            c.frame(x0, y0, x1, y1, BLACK)
        x0, y0, x1, y1 = boxes[-1]
        c.rect(x0 + 3, y0 + 3, x1 - 3, y0 + 5, MARK)
        for y in range(y0 + 8, y1 - 2, 3):
            c.rect(x0 + 3, y, x1 - 3, y + 1, INK)
    elif kind == "tabs":
        # A window with its pages behind tabs.
        c.rect(2, 9, 30, 29, PAPER)
        c.frame(2, 9, 30, 29, BLACK)
        for i, x in enumerate((2, 11, 20)):
            c.rect(x, 4, x + 9, 10 if i else 11, PAPER if i == 0 else DRAWER)
            c.frame(x, 4, x + 9, 10, BLACK)
        c.rect(3, 9, 10, 10, PAPER)
        for y in range(14, 27, 4):
            c.rect(6, y, 26, y + 1, MARK)
    elif kind == "pop":
        # Two colours: a page printed in black and red (a red heading and a red word among
        # black lines of text) beside the two toners it takes, red over black.
        # Everything stays two pixels in from the sides: the control is narrower than 32.
        page(3, 2, 19, 30)
        c.rect(6, 5, 16, 8, RED)
        for y in (11, 14, 17, 20, 23, 26):
            c.rect(6, y, 16 if y < 26 else 12, y + 1, INK)
        c.rect(9, 17, 14, 18, RED)
        for y0, colour in ((6, RED), (18, BLACK)):
            c.rect(22, y0, 29, y0 + 9, colour)
            c.rect(21, y0 + 1, 30, y0 + 8, colour)
            c.rect(23, y0 + 2, 25, y0 + 4, PAPER)
    elif kind == "balance":
        # A pair of scales: quality and speed in balance.
        c.rect(15, 6, 17, 27, INK)
        c.rect(9, 26, 23, 29, INK)
        c.rect(4, 7, 28, 9, INK)
        for x in (6, 26):
            c.line(x, 9, x - 4, 19, EDGE)
            c.line(x, 9, x + 4, 19, EDGE)
            c.rect(x - 5, 19, x + 6, 21, MARK)
        c.disc(16, 5, 2, SUN)
    elif kind == "speed":
        # A page rushing to the right, with speed lines behind it.
        c.rect(14, 4, 29, 28, PAPER)
        c.frame(14, 4, 29, 28, BLACK)
        for y in range(8, 25, 3):
            c.rect(17, y, 26, y + 1, MARK)
        for y, x0 in ((8, 2), (14, 0), (20, 2), (25, 5)):
            c.rect(x0, y, 12, y + 2, (230, 120, 40))
    elif kind == "a4fit":
        # A Letter page and the A4 page it is fitted to, an arrow between them.
        c.rect(2, 6, 19, 28, PAPER)
        c.frame(2, 6, 19, 28, EDGE)
        for y in range(10, 25, 3):
            c.rect(5, y, 16, y + 1, LIGHT)
        c.rect(13, 2, 29, 30, PAPER)
        c.frame(13, 2, 29, 30, BLACK)
        for y in range(6, 27, 3):
            c.rect(16, y, 26, y + 1, MARK)
        c.rect(5, 15, 11, 17, (230, 120, 40))
        for i in range(4):
            c.rect(11 + i, 12 + i, 12 + i, 20 - i, (230, 120, 40))
    elif kind == "copyguard":
        # A page with the hidden pattern that shows on a copy, and a shield.
        page()
        for y in range(5, 28, 4):
            for x in range(9 + (y % 8) // 2, 24, 4):
                c.dot(x, y, SHADE)
        c.rect(11, 9, 22, 20, MARK)
        for y in range(20, 25):
            c.rect(11 + (y - 19), y, 22 - (y - 19), y + 1, MARK)
        c.line(13, 14, 15, 17, PAPER, 2)
        c.line(15, 17, 20, 11, PAPER, 2)
    elif kind == "printed":
        # A printed page: its text, and the masking pattern hardly to be seen.
        page()
        for y in range(5, 28, 4):
            for x in range(9 + (y % 8) // 2, 24, 4):
                c.dot(x, y, DRAWER)
        for y in range(6, 27, 3):
            c.rect(10, y, 22, y + 1, MARK)
    elif kind == "copyarrow":
        # The way from the printed page to its copy.
        c.rect(4, 14, 20, 18, EDGE)
        for i in range(8):
            c.rect(20 + i, 8 + i, 21 + i, 24 - i, EDGE)
    elif kind == "copied":
        # The copy: the hidden text stands out of the pattern across the page.
        page()
        for y in range(5, 28, 4):
            for x in range(9 + (y % 8) // 2, 24, 4):
                c.dot(x, y, SHADE)
        for i in range(14):
            c.rect(9 + i, 24 - i, 11 + i, 26 - i, RED)
    elif kind in ("cover", "slip"):
        # A stack of pages: for covers, the coloured cover lies on top of them with its title;
        # for slip sheets, a coloured sheet stands out between the pages.
        for i in (2, 1, 0):
            if kind == "slip" and i == 1:
                c.rect(7 + i * 2, 2 + i * 2, 29, 24 + i * 2, COVER)
                c.frame(7 + i * 2, 2 + i * 2, 29, 24 + i * 2, COVER_EDGE)
                continue
            top = kind == "cover" and i == 0
            c.rect(3 + i * 3, 3 + i * 3, 21 + i * 3, 27 + i * 3, COVER if top else PAPER)
            c.frame(3 + i * 3, 3 + i * 3, 21 + i * 3, 27 + i * 3, COVER_EDGE if top else BLACK)
        if kind == "cover":
            c.rect(6, 8, 18, 10, COVER_EDGE)
        else:
            for y in range(7, 25, 3):
                c.rect(6, y, 18, y + 1, MARK)
    elif kind in ("coverblank", "coverfront", "coverboth", "slipblank", "slipprinted"):
        # The coloured sheet as it is fed: blank, printed on its front, or printed on both
        # sides (its front, and its back shown turned over beside it). A slip sheet stands
        # between two pages of the document.
        slip = kind.startswith("slip")
        if slip:
            for x0 in (1, 11):
                c.rect(x0, 6 + (x0 - 1) // 2, x0 + 18, 30, PAPER)
                c.frame(x0, 6 + (x0 - 1) // 2, x0 + 18, 30, BLACK)
        sheets = [(1, 15), (15, 29)] if kind == "coverboth" else [(7, 25)]
        if slip:
            sheets = [(6, 24)]
        for x0, x1 in sheets:
            y0 = 2 if not slip else 8
            c.rect(x0, y0, x1, y0 + 22 if slip else 30, COVER)
            c.frame(x0, y0, x1, y0 + 22 if slip else 30, COVER_EDGE)
            if kind in ("coverfront", "coverboth", "slipprinted"):
                for y in range(y0 + 4, y0 + (20 if slip else 27), 3):
                    c.rect(x0 + 3, y, x1 - 3, y + 1, MARK)
    elif kind == "simplexmargin":
        # A page with the binding margin on its left, the text moved right of it.
        page()
        c.rect(8, 3, 12, 30, LIGHT)
        for y in range(6, 27, 3):
            c.rect(14, y, 23, y + 1, MARK)
    elif kind == "duplexmargins":
        # The front and the back of a sheet, each with its margin at the binding edge.
        for x0, band in ((1, (2, 5)), (17, (27, 30))):
            c.rect(x0, 4, x0 + 14, 28, PAPER)
            c.frame(x0, 4, x0 + 14, 28, BLACK)
            c.rect(band[0], 5, band[1], 28, LIGHT)
        for y in range(8, 26, 3):
            c.rect(6, y, 13, y + 1, MARK)
            c.rect(19, y, 26, y + 1, MARK)
    return c


def draw_page(width, height):
    """A page with a heading and thin lines of text, framed. The driver draws the background
    pattern and the hidden text over its inside, so the lines leave room for both."""
    c = Canvas(width, height, PAPER)
    c.frame(0, 0, width, height, BLACK)
    c.rect(4, 4, width * 1 // 2, 7, MARK)
    step = 4
    last = height - 5
    for y in range(10, last, step):
        c.rect(4, y, width - 4 if y + step < last else width * 2 // 3, y + 1, LIGHT)
    return c


def draw_number(c, x0, y0, x1, y1, number, colour):
    """A number of one or two digits centred in the box."""
    text = str(number)
    width = 4 * len(text) - 1
    x, y = (x0 + x1 - width) // 2, (y0 + y1 - 5) // 2
    for i, char in enumerate(text):
        c.digit(x + 4 * i, y, char, colour)


def draw_preview_layer(kind, width, height):
    """One layer of the sheet preview (see the module's notes)."""
    words = kind.split()
    if words[0] == "page":
        # Its heading and lines in greys: the layers over it keep their colours to themselves.
        c = Canvas(width, height, PAPER)
        c.frame(0, 0, width, height, EDGE)
        c.rect(4, 4, width // 2, 7, STEEL)
        for y in range(10, height - 5, 4):
            c.rect(4, y, width - 4, y + 1, TEXT_LINE)
        return c
    c = Canvas(width, height)
    landscape = width > height
    inner = (1, 1, width - 1, height - 1)
    if words[0] == "nup":
        count, order = int(words[1]), words[2]
        cols, rows = {2: (1, 2) if landscape else (2, 1), 4: (2, 2), 9: (3, 3), 16: (4, 4)}[count]
        grid = cells(inner, cols, rows)
        if order in ("B", "D"):     # from the right
            grid = [grid[j * cols + (cols - 1 - i)] for j in range(rows) for i in range(cols)]
        if order in ("C", "D"):     # down the columns
            grid = [grid[j * cols + i] for i in range(cols) for j in range(rows)]
        # The cells are open: the page under them, and the stamp drawn over it, show through. The first cell is framed dark and twice, the second light.
        for x0, y0, x1, y1 in grid:
            c.frame(x0, y0, x1, y1, CELL_EDGE)
        c.frame(*grid[1], LIGHT)
        x0, y0, x1, y1 = grid[0]
        c.frame(x0, y0, x1, y1, MARK)
        c.frame(x0 + 1, y0 + 1, x1 - 1, y1 - 1, MARK)
        for n, (x0, y0, x1, y1) in enumerate(grid):
            draw_number(c, x0, y0, x1, y1, n + 1, MARK if n == 0 else INK)
        return c
    if words[0] == "poster":
        count, grey = int(words[1]), words[2] == "M"
        cols, rows = {2: (2, 1) if landscape else (1, 2), 4: (2, 2), 9: (3, 3)}[count]
        x0, y0, x1, y1 = inner
        # The enlarged page's picture as an outline, so the page under it and the stamp drawn
        # over it show through.
        hill = (110, 110, 110) if grey else MARK
        w, h = x1 - x0, (y1 - y0) * 2 // 3
        previous = None
        for i in range(w):
            top = y1 - max(1, min(i, w - 1 - i) * h // max(1, w // 2))
            upper = top if previous is None else min(top, previous)
            lower = top if previous is None else max(top, previous)
            c.rect(x0 + i, upper, x0 + i + 1, lower + 1, hill)
            previous = top
        for k in range(1, cols):
            x = x0 + (x1 - x0) * k // cols
            c.rect(x, y0, x + 1, y1, SEAM)
        for k in range(1, rows):
            y = y0 + (y1 - y0) * k // rows
            c.rect(x0, y, x1, y + 1, SEAM)
        return c
    if words[0] == "binding":
        edge = words[1]
        if edge == "L":
            c.rect(1, 1, 4, height - 1, MARK)
        elif edge == "R":
            c.rect(width - 4, 1, width - 1, height - 1, MARK)
        else:
            c.rect(1, 1, width - 1, 4, MARK)
        return c
    if words[0] == "booklet":
        edge, grey = words[1], words[2] == "M"
        spine = STEEL if grey else MARK
        if edge in ("L", "R"):
            x = 1 if edge == "L" else width - 4
            c.rect(x, 1, x + 3, height - 1, spine)
            for y in range(2, height - 2, 4):
                c.rect(width // 2, y, width // 2 + 1, y + 2, EDGE)
        else:
            c.rect(1, 1, width - 1, 4, spine)
            for x in range(2, width - 2, 4):
                c.rect(x, height // 2, x + 2, height // 2 + 1, EDGE)
        return c
    if words[0] == "punch":
        edge = words[1]
        if edge in ("L", "R"):
            x = 5 if edge == "L" else width - 6
            for y in (height // 2 - 7, height // 2 + 7):
                c.disc(x, y, 2, HOLE)
        else:
            for x in (width // 2 - 7, width // 2 + 7):
                c.disc(x, 5, 2, HOLE)
        return c
    if words[0] == "staple":
        where = words[1]
        if where == "1L":
            c.line(3, 7, 7, 3, STAPLE, 2)
        elif where == "1R":
            c.line(width - 9, 3, width - 5, 7, STAPLE, 2)
        elif where in ("2L", "2R"):
            x = 3 if where == "2L" else width - 5
            for y in (height // 3, height * 2 // 3):
                c.rect(x, y - 3, x + 2, y + 4, STAPLE)
        elif where == "2T":
            for x in (width // 3, width * 2 // 3):
                c.rect(x - 3, 3, x + 4, 5, STAPLE)
        else:   # saddle stitch: two staples on the fold across the middle of the page
            if landscape:
                for x in (width // 3, width * 2 // 3):
                    c.rect(x - 3, height // 2 - 1, x + 4, height // 2 + 1, STAPLE)
            else:
                for y in (height // 3, height * 2 // 3):
                    c.rect(width // 2 - 1, y - 3, width // 2 + 1, y + 4, STAPLE)
        return c
    if words[0] == "scale":
        # The printed content's outline, dashed: shrunk into the middle of the page with arrows
        # from the corners in, or grown to the page's edges with arrows from the middle out.
        def dashed(x0, y0, x1, y1):
            for x in range(x0, x1, 3):
                c.rect(x, y0, min(x + 2, x1), y0 + 1, MARK)
                c.rect(x, y1 - 1, min(x + 2, x1), y1, MARK)
            for y in range(y0, y1, 3):
                c.rect(x0, y, x0 + 1, min(y + 2, y1), MARK)
                c.rect(x1 - 1, y, x1, min(y + 2, y1), MARK)
        if words[1] == "smaller":
            x0, y0, x1, y1 = width // 4, height // 4, width - width // 4, height - height // 4
            dashed(x0, y0, x1, y1)
            for (ax, ay), (bx, by) in (((3, 3), (x0 - 1, y0 - 1)), ((width - 4, 3), (x1, y0 - 1)),
                                       ((3, height - 4), (x0 - 1, y1)), ((width - 4, height - 4), (x1, y1))):
                c.line(ax, ay, bx, by, MARK)
        else:
            dashed(3, 3, width - 3, height - 3)
            cx0, cy0, cx1, cy1 = width * 2 // 5, height * 2 // 5, width * 3 // 5, height * 3 // 5
            for (ax, ay), (bx, by) in (((cx0, cy0), (5, 5)), ((cx1, cy0), (width - 6, 5)),
                                       ((cx0, cy1), (5, height - 6)), ((cx1, cy1), (width - 6, height - 6))):
                c.line(ax, ay, bx, by, MARK)
        return c
    if words[0] == "cover":
        # The cover's corner turned down at the bottom right, in the cover's colour.
        side = 14
        for y in range(height - 1 - side, height - 1):
            for x in range(width - 1 - side, width - 1):
                d = (x - (width - 1 - side)) + (y - (height - 1 - side))
                if d >= side:
                    c.dot(x, y, COVER)
                if d == side:
                    c.dot(x, y, COVER_EDGE)
        return c
    if words[0] == "slip":
        # A slip sheet's tab standing out at the right edge, halfway down.
        c.rect(width - 6, height // 2 - 8, width - 1, height // 2 + 8, SLIP)
        c.frame(width - 6, height // 2 - 8, width - 1, height // 2 + 8, EDGE)
        return c
    raise SystemExit("no drawing for the preview layer " + kind)


def draw_sample(kind, width, height):
    """A small scene with colours of every kind a document holds: a sky of three blues, a sun,
    two green hills, a house with a red roof and a brown door, and under it the six basic
    colours and six greys from white to black, in a dark frame."""
    c = Canvas(width, height, PAPER)
    scene = height * 2 // 3
    for i, sky in enumerate(((96, 160, 224), (130, 186, 236), (170, 210, 244))):
        c.rect(0, i * scene // 6, width, (i + 1) * scene // 6, sky)
    c.rect(0, scene // 2, width, scene, (170, 210, 244))
    c.disc(width * 4 // 5, scene // 4, scene // 8, SUN)
    for cx, cy, r, green in ((width // 4, scene + scene // 3, scene * 2 // 3, (70, 150, 60)),
                             (width * 3 // 4, scene + scene // 2, scene * 3 // 4, (110, 180, 80))):
        for y in range(cy - r, scene):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    c.dot(x, y, green)
    # The house: walls, a roof that narrows to its ridge, a door and a window.
    hx0, hx1, hy0 = width // 3, width // 3 + width // 5, scene * 5 // 8
    c.rect(hx0, hy0, hx1, scene - 2, (244, 226, 190))
    for step in range(scene // 6):
        c.rect(hx0 - 3 + step, hy0 - step - 1, hx1 + 3 - step, hy0 - step, (200, 40, 40))
    c.rect(hx0 + 4, hy0 + 6, hx0 + 10, scene - 2, (120, 72, 30))
    c.rect(hx1 - 12, hy0 + 6, hx1 - 4, hy0 + 12, (140, 196, 240))
    # The colour row and the grey row.
    rows = (((220, 30, 30), (40, 170, 60), (30, 70, 200), (0, 170, 220), (210, 0, 130), (245, 215, 0)),
            ((255, 255, 255), (204, 204, 204), (153, 153, 153), (102, 102, 102), (51, 51, 51), (0, 0, 0)))
    band = (height - scene) // 2
    for j, colours in enumerate(rows):
        for i, colour in enumerate(colours):
            c.rect(i * width // 6, scene + j * band, (i + 1) * width // 6, scene + (j + 1) * band, colour)
    c.frame(0, 0, width, height, EDGE)
    if kind == "greys":
        # Each colour its luminance, as the driver's colour adjustment greys a colour.
        c.pixels = [[(y,) * 3 for y in ((30 * r + 59 * g + 11 * b) // 100 for r, g, b in row)] for row in c.pixels]
    return c


def draw_button(kind, width, height):
    """A folder with a sheet standing in it, or a disk with its label and shutter; each about
    16 pixels square in the middle of the picture."""
    c = Canvas(width, height)
    x0 = (width - 16) // 2
    if kind == "folder":
        # The back of the folder with its tab, the sheet, then the front flap over both.
        c.rect(x0, 3, x0 + 6, 5, FOLDER)
        c.frame(x0, 3, x0 + 6, 5, FOLDER_EDGE)
        c.rect(x0, 4, x0 + 16, 16, FOLDER)
        c.frame(x0, 4, x0 + 16, 16, FOLDER_EDGE)
        c.rect(x0 + 3, 1, x0 + 13, 12, PAPER)
        c.frame(x0 + 3, 1, x0 + 13, 12, EDGE)
        for y in (3, 5, 7):
            c.rect(x0 + 5, y, x0 + 11, y + 1, MARK)
        c.rect(x0, 8, x0 + 16, 16, FOLDER)
        c.frame(x0, 8, x0 + 16, 16, FOLDER_EDGE)
        return c
    # The disk: a square body with a cut corner, the white label and the metal shutter.
    c.rect(x0, 1, x0 + 16, 17, DISK)
    c.frame(x0, 1, x0 + 16, 17, DISK_EDGE)
    c.rect(x0 + 15, 1, x0 + 16, 3, TRANSPARENT)
    c.dot(x0 + 14, 1, TRANSPARENT)
    c.dot(x0 + 14, 2, DISK_EDGE)
    c.dot(x0 + 15, 3, DISK_EDGE)
    c.rect(x0 + 3, 2, x0 + 13, 8, PAPER)
    c.frame(x0 + 3, 2, x0 + 13, 8, EDGE)
    c.rect(x0 + 5, 4, x0 + 11, 5, MARK)
    c.rect(x0 + 4, 10, x0 + 12, 17, STEEL)
    c.frame(x0 + 4, 10, x0 + 12, 17, DISK_EDGE)
    c.rect(x0 + 9, 11, x0 + 11, 15, DISK_EDGE)
    return c


def write(folder, picture_id, name, canvas, language=None):
    target = os.path.join(folder, "string_module") if in_string_module(picture_id) else folder
    if language is not None:
        target = os.path.join(target, language)
    # A picture that moved between the modules, or into or out of a language's folder, leaves
    # the others.
    places = [folder, os.path.join(folder, "string_module")]
    if language is None:
        places += [os.path.join(folder, "string_module", other) for other in LANGUAGES]
    for other in places:
        stale = os.path.join(other, name + ".png")
        if other != target and os.path.exists(stale):
            os.remove(stale)
    os.makedirs(target, exist_ok=True)
    with open(os.path.join(target, name + ".png"), "wb") as f:
        f.write(canvas.png())


def main(argv):
    if len(argv) not in (1, 2):
        print(__doc__, file=sys.stderr)
        return 2
    strings = argv[1] if len(argv) == 2 else os.path.join(os.path.dirname(os.path.normpath(argv[0])), "strings")
    texts = {language: read_strings(os.path.join(strings, language + ".txt")) for language in LANGUAGES}
    words = Words(WORDS_FONT, WORDS_PIXELS)
    for picture_id, name in LIST_PICTURES.items():
        if not in_string_module(picture_id):
            write(argv[0], picture_id, name, draw_list_picture(name))
            continue
        for language in LANGUAGES:
            text = texts[language].get(picture_id, texts[LANGUAGES[0]].get(picture_id))
            if text is None:
                raise SystemExit("strings/%s.txt has no text %d for the list row %s" % (language, picture_id, name))
            write(argv[0], picture_id, name, row_picture(draw_list_picture(name), words, text), language)
    for picture_id, (kind, width, height) in SMALL_PICTURES.items():
        write(argv[0], picture_id, SMALL_PICTURE_NAMES.get(picture_id, str(picture_id)), draw_small(kind, width, height))
    for number, (picture_id, name) in enumerate(QUALITY_SET_PICTURES.items(), 1):
        write(argv[0], picture_id, name, draw_quality_set(number, False))
    for number, (picture_id, name) in enumerate(QUALITY_SET_GREY_PICTURES.items(), 1):
        write(argv[0], picture_id, name, draw_quality_set(number, True))
    for picture_id, (colour, greyed) in COLOUR_SWATCHES.items():
        write(argv[0], picture_id, str(picture_id), draw_swatch(colour, greyed, *SWATCH_SIZE))
    for picture_id, (name, kind) in MARK_PICTURES.items():
        write(argv[0], picture_id, name, draw_mark(kind, *MARK_SIZE))
    for picture_id, (name, kind) in PRINTER_PICTURES.items():
        write(argv[0], picture_id, name, draw_printer(kind, *PRINTER_SIZE))
    for picture_id, (name, kind) in EXTENSION_PICTURES.items():
        write(argv[0], picture_id, name, draw_printer(kind, *EXTENSION_SIZE))
    for picture_id, (name, kind) in BESIDE_PICTURES.items():
        write(argv[0], picture_id, name, beside(draw_printer(kind, *EXTENSION_SIZE), *BESIDE_SIZE))
    for picture_id, (name, kind) in MODE_PICTURES.items():
        write(argv[0], picture_id, name, draw_mode(kind, *MODE_SIZE))
    for picture_id, (name, width, height) in PAGE_PICTURES.items():
        write(argv[0], picture_id, name, draw_page(width, height))
    for picture_id, (name, kind, orientation) in PREVIEW_PICTURES.items():
        write(argv[0], picture_id, name, draw_preview_layer(kind, *PREVIEW_SIZE[orientation]))
    for picture_id, (name, kind) in SAMPLE_PICTURES.items():
        write(argv[0], picture_id, name, draw_sample(kind, *SAMPLE_SIZE))
    for picture_id, (name, kind) in BUTTON_PICTURES.items():
        write(argv[0], picture_id, name, draw_button(kind, *BUTTON_SIZE))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
