#!/bin/sh
# What a person chooses in the property sheets reaches the job: sheet_jobs.sh QSVL WORK SOURCE
# [ROW [PRINTERS]]. Each row of the table below is a person at one of the reference printers: a
# fresh printer P, a few steps through the sheets (`qsvl ui P --script`), a job printed as an
# application prints after its print dialog (the script's print step), and what the job's
# header and page records (`qsvl dump`) and the printer's stored settings must then show.
# Without ROW every row runs.
#
# The fresh printer of a row is the same for every row of its model: P added to an empty
# machine root, its stored settings listed and the job of those settings printed and decoded.
# `sheet_jobs.sh QSVL PRINTERS/MODEL SOURCE --printer MODEL` makes it once; a row given PRINTERS
# starts from a copy of PRINTERS/MODEL (its root and those files) instead of making it again.
#
# A row's columns: its name, the model (C: the colour QSVLC4525, M: the monochrome QSVLM4020),
# its known fault (-: none), the steps, and the expectations.
#
# A row with a known fault is one that a fault of the sheets still breaks: its expectations are
# what a person expects all the same. It passes while it fails as known and fails once it
# passes: then the fault was mended, and its known-fault column goes back to -.
#
# Steps, separated by ';': those of `qsvl ui --script`, and
#   doc        open document
#   landscape  the Landscape button of the first page
#   finisher   the finisher installed on the device sheet, accepted with OK
#   imagestamp a new image stamp of the bitmap file C:\logo.bmp (2 x 2 pixels, made here),
#              chosen on the layout page
#   logo       the bitmap file C:\logo.bmp made, for a person to choose in a file dialog
#   form       the overlay file C:\form.vpo made (a form the printer keeps), for a person to
#              choose in a file dialog
#   foreign    the settings file C:\foreign.vst made, of a printer model this machine has not
#              (QSVL X9000: five copies), for a person to choose in a file dialog
#   largeimage the image-stamp dialog of the layout page opened for a new stamp of the bitmap
#              file C:\large.bmp (500 x 400 pixels at 96 an inch, two thirds of a page wide,
#              made here), its name and file typed; the steps after it go on in the dialog
#   widecustom the printer's stored custom size made wider than long (width 12000, length 8000
#              in 1/1200 in), as a device mode from outside may leave it, before the sheet opens
#   mm         the printer's sizes shown in millimetres (its display unit), before the sheet opens
#   apartzoom  the printer's stored scale made width and height apart (scaling on, 120 and 80
#              percent), before the sheet opens
# The steps end with "print job.spl" unless they print themselves.
#
# Expectations, separated by spaces:
#   KEY=VALUE   the job header has the line @PJL SET KEY=VALUE (a + in a quoted VALUE stands for
#               a space)
#   KEY!=VALUE  the job header has a KEY line, of another value
#   portrait, landscape   the pages are taller than wide, or wider than tall
#   stamp=TEXT  the job header's stamp line names the text stamp TEXT (WMKTEXT), for the printer
#               to print, and no page's records draw it
#   no-stamp=TEXT  no PJL line names the stamp TEXT and no page shows it
#   stored      the printer's stored settings are those it had before the steps
#   stored-with:NAME=VALUE  the same, but the setting NAME now reads VALUE
#   committed   the settings the script committed are the printer's stored settings
#   same-job    the job's header is that of a job printed with the stored settings
#   refused=TEXT  the script stops with TEXT (a step a person cannot take)
#   message=TEXT  a message box with TEXT was shown
#   no-message=TEXT  no message box with TEXT was shown
#   setting:KEY=VALUE  the settings the script committed hold KEY=VALUE
#   record=NAME  a page of the job carries a NAME record (as `qsvl dump` names it)
#   line:TEXT   a record of the job's pages shows TEXT (its fields as `qsvl dump` writes them);
#               no-line:TEXT: none does
#   no-record=NAME  no page of the job carries a NAME record
#   no:KEY      the job header has no KEY line
#   data:NAME=VALUE  the printer's data holds the value NAME as the spooler keeps it
#                    ("UserCodeUse"=hex(3):01 is written data:UserCodeUse=hex(3):01)
#   userini:KEY=VALUE  the user preference INI (QXUSER.ini) holds KEY=VALUE in the printer's
#                    section
#   subfont=FACE/FONT  the job's substitution table prints the TrueType family FACE with the
#                    printer font FONT
#   no-subfont=FACE  the job's substitution table (when it has one) does not name the TrueType
#                    family FACE
#   face=FACE   a page of the job has text in the family FACE
#   shown:NAME=TEXT  a show step printed the control NAME with the text TEXT (as a person sees it)
#   said:TEXT   a line the steps wrote, those of the job's printing included, shows TEXT (a + for
#               a space)
# (a + in TEXT stands for a space)
set -u
QSVL=$1
WORK=$2
SOURCE=$3
ONLY=${4:-}
PRINTERS=${5:-}
. "$SOURCE/tests/cli/case_lib.sh"

# new_printer MODEL: in the current folder, a machine root root/ with the printer P of MODEL
# added, its stored settings (stored-before.txt), and the job of those settings (base.spl,
# decoded in base-dump.txt); prints why when a step fails.
new_printer() {
    file=QSVLC4525
    [ "$1" = M ] && file=QSVLM4020
    QSVL_ROOT="$PWD/root" "$QSVL" printer add P --model "$SOURCE/models/$file.PPD" > /dev/null 2>&1 ||
        { echo "P cannot be added"; return 1; }
    QSVL_ROOT="$PWD/root" "$QSVL" settings P > stored-before.txt 2>&1
    QSVL_ROOT="$PWD/root" "$QSVL" print P --out base.spl > /dev/null 2>&1 &&
        QSVL_ROOT="$PWD/root" "$QSVL" dump base.spl > base-dump.txt 2>&1 ||
        { echo "the job of the stored settings cannot be printed"; return 1; }
}
if [ "$ONLY" = --printer ]; then
    case ${PRINTERS} in C | M) ;; *) fail "--printer wants the model C or M" ;; esac
    new_printer "$PRINTERS" || fail "the printer of $PRINTERS cannot be made"
    : > ready
    echo ok
    exit 0
fi

A3='"A3 (297 x 420 mm)"'
A5='"A5 (148 x 210 mm)"'
# The first page's, the layout page's, the finishing page's and the quality page's controls.
PAPER="page QXD_IDD_PRESET; choose QXD_IDC_PRESET_CHOICE_PAPERSIZE"
COPIES="page QXD_IDD_PRESET; type QXD_IDC_PRESET_EDIT_COPIES"
DUPLEX="page QXD_IDD_EDIT; check QXD_IDC_EDIT_CHOICE_DUPLEX on"
NUP="page QXD_IDD_EDIT; check QXD_IDC_EDIT_CHOICE_NUP on; choose QXD_IDC_EDIT_CHOICE_NUP_KIND"
STAPLE="page QXD_IDD_FINISH; check QXD_IDC_FINISH_CHOICE_STAPLE on"
PUNCH="page QXD_IDD_FINISH; check QXD_IDC_FINISH_CHOICE_PUNCH on"
UNSORTED="page QXD_IDD_FINISH; check QXD_IDC_FINISH_CHOICE_SORT off"
TRAY="page QXD_IDD_PRESET; choose QXD_IDC_PRESET_CHOICE_SOURCETRAY"
# What the paper list shows, and Letter shown there.
SHOWPAPER="show QXD_IDC_PRESET_CHOICE_PAPERSIZE"
LETTERSHOWN="shown:QXD_IDC_PRESET_CHOICE_PAPERSIZE=Letter+(8.5+x+11+in)"
MEDIA="page QXD_IDD_PRESET; choose QXD_IDC_PRESET_CHOICE_MEDIATYPE"
COLOUR="page QXD_IDD_PRESET; choose QXD_IDC_PRESET_CHOICE_COLOR"
STAMP="page QXD_IDD_EDIT; check QXD_IDC_EDIT_CHOICE_STAMP on"
TONER="page QXD_IDD_PRINTQUALITY; check QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE on"
# Locked print asks for its PIN in the print-type dialog, which asks for it once more.
LOCKED='page QXD_IDD_PRESET; choose QXD_IDC_PRESET_CHOICE_PRINTTYPE "Locked print"'
PIN="type QXD_IDC_PRINTTYPE_EDIT_PASSWORD \"1234\"; press OK; type QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD \"1234\"; press OK"
SAMPLE='choose QXD_IDC_PRESET_CHOICE_PRINTTYPE "Sample print"'
# The copier prints on both sides only with its duplex unit, installed on the device sheet.
DUPLEXUNIT="open device; page QXD_IDD_DIALOG_OPTION; choose QXD_IDC_OPTION_CHOICE_OPTION 3; press OK"

table() {
# name                 model fault  steps; expectations
# Paper, orientation, copies and sorting.
row paper_C              C "-" "doc; $PAPER $A3; press OK" "PAPER=A3 ORIENTATION=PORTRAIT portrait"
row paper_M              M "-" "doc; $PAPER $A5; press OK" "PAPER=A5 ORIENTATION=PORTRAIT portrait"
row landscape_C          C "-" "doc; landscape; press OK" "ORIENTATION=LANDSCAPE PAPER=LETTER landscape"
row landscape_M          M "-" "doc; landscape; press OK" "ORIENTATION=LANDSCAPE PAPER=LETTER landscape"
row copies_sorted_C      C "-" "doc; $COPIES \"3\"; press OK" "COPIES=3 COLLATE=ON SORTMODE=STANDARD"
row copies_sorted_M      M "-" "doc; $COPIES \"3\"; press OK" "COPIES=3 COLLATE=ON"
row copies_unsorted_C    C "-" "doc; $COPIES \"3\"; $UNSORTED; press OK" "COPIES=3 COLLATE=OFF"
row copies_unsorted_M    M "-" "doc; $COPIES \"3\"; $UNSORTED; press OK" "COPIES=3 COLLATE=OFF"
# Copies typed beyond the range (1 to 999) are held at its end, which the box then shows.
row copies_out_of_range_C C "-" "doc; $COPIES \"1000\"; show QXD_IDC_PRESET_EDIT_COPIES; press OK" \
    "COPIES=999 shown:QXD_IDC_PRESET_EDIT_COPIES=999 stored"
row copies_out_of_range_M M "-" "doc; $COPIES \"1000\"; show QXD_IDC_PRESET_EDIT_COPIES; press OK" \
    "COPIES=999 shown:QXD_IDC_PRESET_EDIT_COPIES=999 stored"
row copies_six_digits_M  M "-" "doc; $COPIES \"123456\"; press OK" \
    "COPIES=999 stored"
# Two-sided printing, bound on the edge the binding list shows: the left edge unless another is
# chosen, in either orientation. An edge chosen stays chosen when the page turns.
row duplex_portrait_C    C "-" "$DUPLEXUNIT; doc; $DUPLEX; press OK" "DUPLEX=ON BINDING=LEFT portrait"
row duplex_portrait_M    M "-" "doc; $DUPLEX; press OK" "DUPLEX=ON BINDING=LEFT portrait"
row duplex_landscape_C   C "-" "$DUPLEXUNIT; doc; landscape; $DUPLEX; press OK" "DUPLEX=ON BINDING=LEFT landscape"
row duplex_landscape_M   M "-" "doc; landscape; $DUPLEX; press OK" "DUPLEX=ON BINDING=LEFT landscape"
row duplex_top_turned_C  C "-" "$DUPLEXUNIT; doc; $DUPLEX; choose QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE 2; landscape; press OK" \
    "DUPLEX=ON BINDING=TOP landscape"
row duplex_top_turned_M  M "-" "doc; $DUPLEX; choose QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE 1; landscape; press OK" \
    "DUPLEX=ON BINDING=TOP landscape"
# Colour and greyscale.
row colour_C             C "-" "doc; $COLOUR \"Colour\"; press OK" "RENDERMODE=COLOR"
row greyscale_C          C "-" "doc; $COLOUR \"Black and white\"; press OK" "RENDERMODE=GRAYSCALE"
row greyscale_M          M "-" "doc; $COLOUR \"Black and white\"; press OK" "RENDERMODE=GRAYSCALE"
# Pages per sheet.
row nup2_C               C "-" "doc; $NUP \"2 pages per sheet\"; press OK" "NUP=2"
row nup4_C               C "-" "doc; $NUP \"4 pages per sheet\"; press OK" "NUP=4"
row nup9_C               C "-" "doc; $NUP \"9 pages per sheet\"; press OK" "NUP=9"
row nup16_C              C "-" "doc; $NUP \"16 pages per sheet\"; press OK" "NUP=16"
row nup2_M               M "-" "doc; $NUP \"2 pages per sheet\"; press OK" "NUP=2"
row nup4_M               M "-" "doc; $NUP \"4 pages per sheet\"; press OK" "NUP=4"
# The page-order list offers only the orders of the pages per sheet chosen (with 9 a sheet, no
# order of 16 pages), and the borders go with pages per sheet: grey while it is off.
row nup9_orders_C        C "-" "doc; $NUP \"9 pages per sheet\"; choose QXD_IDC_EDIT_CHOICE_NUP_TYPE 1" "refused=has+1+items"
row nup9_order_C         C "-" "doc; $NUP \"9 pages per sheet\"; choose QXD_IDC_EDIT_CHOICE_NUP_TYPE 0; press OK" "NUP=9"
row nup4_orders_M        M "-" "doc; $NUP \"4 pages per sheet\"; choose QXD_IDC_EDIT_CHOICE_NUP_TYPE 1" "refused=has+1+items"
row nup_borders_off_M    M "-" "doc; page QXD_IDD_EDIT; check QXD_IDC_EDIT_CHOICE_NUP_LINE on" \
    "refused='QXD_IDC_EDIT_CHOICE_NUP_LINE'+is+disabled"
# Stapling and punching with the finisher, in either orientation; none without one.
row staple_portrait_C    C "-" "finisher; doc; $STAPLE; press OK" "STAPLE=TOPLEFT OUTBIN=FINISHER portrait"
row staple_landscape_C   C "-" "finisher; doc; landscape; $STAPLE; press OK" "STAPLE=TOPLEFT OUTBIN=FINISHER landscape"
row punch_portrait_C     C "-" "finisher; doc; $PUNCH; press OK" "PUNCH=LEFT portrait"
row punch_landscape_C    C "-" "finisher; doc; landscape; $PUNCH; press OK" "PUNCH=LEFT landscape"
row staple_cancelled_C   C "-" \
    "open device; page QXD_IDD_DIALOG_OPTION; choose QXD_IDC_OPTION_CHOICE_OPTION 2; press Cancel; doc; $STAPLE; press OK" \
    "refused='QXD_IDC_FINISH_CHOICE_STAPLE'+is+disabled"
# The monochrome printer has no finisher: its sheet shows no staple or punch at all.
row staple_M             M "-" "doc; $STAPLE; press OK" \
    "refused='QXD_IDC_FINISH_CHOICE_STAPLE'+is+hidden"
row punch_M              M "-" "doc; $PUNCH; press OK" \
    "refused='QXD_IDC_FINISH_CHOICE_PUNCH'+is+hidden"
# Tray, media type, stamp and toner saving.
row tray_C               C "-" "doc; $TRAY \"Tray 2\"; press OK" "MEDIASOURCE=TRAY2"
row tray_M               M "-" "doc; $TRAY \"Tray 1\"; press OK" "MEDIASOURCE=TRAY1"
row media_C              C "-" "doc; $MEDIA \"Thick paper\"; press OK" "MEDIATYPE=THICK"
row media_M              M "-" "doc; $MEDIA \"Thick paper\"; press OK" "MEDIATYPE=THICK"
row stamp_C              C "-" "doc; $STAMP; press OK" "stamp=CONFIDENTIAL"
row stamp_M              M "-" "doc; $STAMP; press OK" "stamp=CONFIDENTIAL"
# The built-in stamp is red: the copier offers the colours and tells the printer red (at half
# density); the monochrome printer shows no colour list (nor its label) and the job tells the
# printer black, while the stamp keeps its red for the printers that have it.
STAMPCOLOUR="click QXD_IDC_EDIT_BUTTON_STAMP; show QXD_IDC_STAMP_CHAR_STATIC_COLOR; show QXD_IDC_STAMP_CHAR_CHOICE_COLOR"
row stamp_colour_C       C "-" "doc; $STAMP; $STAMPCOLOUR; press OK; press OK" \
    "stamp=CONFIDENTIAL shown:QXD_IDC_STAMP_CHAR_CHOICE_COLOR=Red said:enabled,+7+items WMKCOLOR=RED WMKDENSITY=50 said:QXD_IDC_STAMP_CHAR_STATIC_COLOR+(3642):+Static+\"Colour:\",+visible"
row stamp_black_M        M "-" "doc; $STAMP; $STAMPCOLOUR; press OK; press OK" \
    "stamp=CONFIDENTIAL WMKCOLOR=BLACK WMKDENSITY=50 said:QXD_IDC_STAMP_CHAR_STATIC_COLOR+(3642):+Static+\"Colour:\",+hidden said:QXD_IDC_STAMP_CHAR_CHOICE_COLOR+(3643):+ComboBox,+hidden"
row tonersave_C          C "-" "doc; $TONER; press OK" "ECONOMODE=ON"
row tonersave_M          M "-" "doc; $TONER; press OK" "ECONOMODE=ON"
# The toner-save level chosen under the page's level label reaches the job.
row tonerlevel_C         C "-" "doc; $TONER; choose QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE \"Strong\"; press OK" "ECONOMODE=ON ECONOLEVEL=2"
row tonerlevel_M         M "-" "doc; $TONER; choose QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE \"Light\"; press OK" "ECONOMODE=ON ECONOLEVEL=1"
# Secure (locked) print with its PIN.
row secure_C             C "-" "doc; $LOCKED; $PIN; press OK" \
    "JOBTYPE=SECURE HOLDKEY=\"1234\" stored-with:zdmPrnMethod=1"
row secure_M             M "-" "doc; $LOCKED; $PIN; press OK" \
    "JOBTYPE=SECURE HOLDKEY=\"1234\" stored-with:zdmPrnMethod=1"
# The confirmation box hides the PIN as the PIN box does, and takes as many characters: a PIN
# typed too long in both is cut alike, and the two match.
LONGPIN="type QXD_IDC_PRINTTYPE_EDIT_PASSWORD \"123456\"; press OK; type QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD \"123456\"; show QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD; press OK"
row secure_long_pin_C    C "-" "doc; $LOCKED; $LONGPIN; press OK" \
    "JOBTYPE=SECURE HOLDKEY=\"1234\" shown:QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD=**** stored-with:zdmPrnMethod=1"
row secure_long_pin_M    M "-" "doc; $LOCKED; $LONGPIN; press OK" \
    "JOBTYPE=SECURE HOLDKEY=\"1234\" shown:QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD=**** stored-with:zdmPrnMethod=1"
# The print-type dialog's Defaults empties its boxes: what is typed after it is what prints.
PTDEFAULTS="type QXD_IDC_PRINTTYPE_EDIT_USERID \"abc\"; click QXD_IDC_PRINTTYPE_BUTTON_DEFAULT"
row printtype_defaults_C C "-" "doc; $LOCKED; $PTDEFAULTS; $PIN; press OK" \
    "JOBTYPE=SECURE HOLDKEY=\"1234\" no:USERNAME"
row printtype_defaults_M M "-" "doc; answer OK; $SAMPLE; click QXD_IDC_PRESET_BUTTON_PRINTTYPE; $PTDEFAULTS; press OK; press OK" \
    "JOBTYPE=PROOF no:USERNAME"
# Cancel changes nothing; OK without a change commits the stored settings as they are; the
# document sheet never changes the stored settings.
row cancel_C             C "-" "$DUPLEXUNIT; doc; $PAPER $A3; landscape; $DUPLEX; press Cancel" "same-job stored"
row cancel_M             M "-" "doc; $PAPER $A5; landscape; $DUPLEX; press Cancel" "same-job stored"
row ok_unchanged_C       C "-" "doc; press OK" "committed COLLATE=ON SORTMODE=STANDARD same-job stored"
row ok_unchanged_M       M "-" "doc; press OK" "committed same-job stored"
row document_only_C      C "-" "$DUPLEXUNIT; doc; $PAPER $A3; $DUPLEX; $COPIES \"2\"; press OK" "PAPER=A3 DUPLEX=ON COPIES=2 stored"
row document_only_M      M "-" "doc; $PAPER $A5; $DUPLEX; $COPIES \"2\"; press OK" "PAPER=A5 DUPLEX=ON COPIES=2 stored"
row sample_C             C "-" "doc; answer OK; $SAMPLE; press OK" \
    "JOBTYPE=PROOF COPIES=2 message=Sample stored-with:zdmPrnMethod=2"
row sample_M             M "-" "doc; answer OK; $SAMPLE; press OK" \
    "JOBTYPE=PROOF COPIES=2 message=Sample stored-with:zdmPrnMethod=2"
# A job of a new printer's stored settings, printed without any sheet, sorts as they say.
row plain_sorted_C       C "-" "" "COPIES=1 COLLATE=ON SORTMODE=STANDARD same-job stored"
row plain_sorted_M       M "-" "" "COPIES=1 COLLATE=ON same-job stored"
# A zoom typed into the scale box turns scaling on: the document's settings and the job carry it.
SCALE="page QXD_IDD_PRESET; type QXD_IDC_PRESET_EDIT_SCALE"
row scale_250_C          C "-" "doc; $SCALE \"250\"; press OK" \
    "ZOOM=250 setting:zdmFuncSelectScale=1 setting:zdmScaleType=1 setting:zdmScaleH=250 stored"
row scale_250_M          M "-" "doc; $SCALE \"250\"; press OK" \
    "ZOOM=250 setting:zdmFuncSelectScale=1 setting:zdmScaleType=1 setting:zdmScaleH=250 stored"
# The user-quality sheet's OK opens the save dialog, which saves the sheet's settings as the
# quality set of the icon chosen there (its OK alone: the icon the settings already hold);
# SETICON N chooses the icon of set N + 1.
SETICON="choose QXD_IDC_SAVE_USER_CHOICE_USER_TYPE"
# 1200 dpi, chosen in the user-quality sheet that the print-quality page's user button opens.
RES1200="page QXD_IDD_PRINTQUALITY; click QXD_IDC_PRINTQUALITY_BUTTON_USER; choose QXD_IDC_USER_QUALITY_CHOICE_RESOLUTION \"1200 x 1200 dpi\"; press OK; press OK"
row resolution_1200_C    C "-" "doc; $RES1200; press OK" "RESOLUTION=1200 setting:dmPrintQuality=1200 stored"
row resolution_1200_M    M "-" "doc; $RES1200; press OK" "RESOLUTION=1200 setting:dmPrintQuality=1200 stored"
# A dithering chosen in the user-quality sheet; the automatic one for documents is the default.
DITHER="page QXD_IDD_PRINTQUALITY; click QXD_IDC_PRINTQUALITY_BUTTON_USER; choose QXD_IDC_USER_QUALITY_CHOICE_DITHERING"
row dithering_C          C "-" "doc; $DITHER \"Photo (fine)\"; press OK; press OK; press OK" "DITHER=PHOTO_FINE setting:zdmDitherType=4 stored"
row dithering_M          M "-" "doc; $DITHER \"Line art (fine)\"; press OK; press OK; press OK" "DITHER=LINEART_FINE setting:zdmDitherType=5 stored"
# The user-quality sheet's Defaults puts its choices back: the dithering and the resolution
# chosen before it are not what prints.
row user_quality_defaults_C C "-" "doc; $DITHER \"Photo (fine)\"; choose QXD_IDC_USER_QUALITY_CHOICE_RESOLUTION \"1200 x 1200 dpi\"; click QXD_IDC_USER_QUALITY_BUTTON_DEFAULT; press OK; press OK; press OK" "same-job"
row user_quality_defaults_M M "-" "doc; $DITHER \"Line art (fine)\"; choose QXD_IDC_USER_QUALITY_CHOICE_RESOLUTION \"1200 x 1200 dpi\"; click QXD_IDC_USER_QUALITY_BUTTON_DEFAULT; press OK; press OK; press OK" "same-job"
# The user-quality sheet opens as its object binding leaves it (a set not saved yet unnamed,
# no mode chosen); its Others tab lists the
# toner-save level and the output resolution, which reach the job as those of the print-quality
# page and of the resolution do. The colours printed follow the colour mode both ways: clearing
# cyan prints in greyscale, and greyscale chosen on the first page leaves black alone ticked;
# black always prints, its box grey.
USERNAMED="page QXD_IDD_PRINTQUALITY; click QXD_IDC_PRINTQUALITY_BUTTON_USER; show QXD_IDC_USER_QUALITY_EDIT_NAME; show QXD_IDC_USER_QUALITY_CHOICE_MODE"
USERNAMES="said:QXD_IDC_USER_QUALITY_EDIT_NAME+(2281):+Edit+\"\",+visible said:QXD_IDC_USER_QUALITY_CHOICE_MODE+(2632):+ComboBox,+visible,+enabled,+8+items,+nothing+selected"
USEROTHERS="$USERNAMED; page QXD_IDD_DIALOG_USER_OTHERS"
OTHERSTONER="check QXD_IDC_USER_OTHERS_CHOICE_TONERSAVE_MODE on; choose QXD_IDC_USER_OTHERS_CHOICE_TONERSAVE"
row user_others_toner_C  C "-" "doc; $USEROTHERS; $OTHERSTONER \"Strong\"; press OK; press OK; press OK" \
    "ECONOMODE=ON ECONOLEVEL=2 $USERNAMES stored"
row user_others_toner_M  M "-" "doc; $USEROTHERS; $OTHERSTONER \"Light\"; press OK; press OK; press OK" \
    "ECONOMODE=ON ECONOLEVEL=1 $USERNAMES stored"
# The output resolution is chosen there once its box is ticked: the list stands grey before.
OTHERSRES="check QXD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION_MODE on; choose QXD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION \"1200 x 1200 dpi\""
row user_others_1200_C   C "-" "doc; $USEROTHERS; $OTHERSRES; press OK; press OK; press OK" \
    "RESOLUTION=1200 setting:dmPrintQuality=1200 stored"
row user_others_1200_M   M "-" "doc; $USEROTHERS; $OTHERSRES; press OK; press OK; press OK" \
    "RESOLUTION=1200 setting:dmPrintQuality=1200 stored"
row user_others_res_off_C C "-" "doc; $USEROTHERS; choose QXD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION \"1200 x 1200 dpi\"" \
    "refused='QXD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION'+is+disabled"
row user_others_cyan_off_C C "-" "doc; $USEROTHERS; check QXD_IDC_USER_OTHERS_CHOICE_C off; press OK; press OK; press OK" \
    "RENDERMODE=GRAYSCALE setting:zdmPlaneUseCMYKMagenta=0 setting:zdmPlaneUseCMYKYellow=0 setting:zdmPlaneUseCMYKBlack=1 stored"
row user_others_grey_C   C "-" "doc; $COLOUR \"Black and white\"; $USEROTHERS; press OK; press OK; press OK" \
    "RENDERMODE=GRAYSCALE setting:zdmPlaneUseCMYKCyan=0 setting:zdmPlaneUseCMYKBlack=1 stored"
row user_others_black_M  M "-" "doc; $USEROTHERS; click QXD_IDC_USER_OTHERS_CHOICE_K" \
    "refused='QXD_IDC_USER_OTHERS_CHOICE_K'+is+disabled"
row user_others_black_C  C "-" "doc; $USEROTHERS; check QXD_IDC_USER_OTHERS_CHOICE_C off; click QXD_IDC_USER_OTHERS_CHOICE_K" \
    "refused='QXD_IDC_USER_OTHERS_CHOICE_K'+is+disabled"
# The print mode and balance of the print-quality page; two colours only on the colour copier.
MODE="page QXD_IDD_PRINTQUALITY; check 2123 on; check 3436 on"
row print_mode_C         C "-" "doc; $MODE; press OK" "PRINTMODE=PHOTO PRINTBALANCE=BALANCED stored"
row print_mode_M         M "-" "doc; $MODE; press OK" "PRINTMODE=PHOTO PRINTBALANCE=BALANCED stored"
row two_colours_C        C "-" "doc; page QXD_IDD_PRINTQUALITY; check 2129 on; press OK" "PRINTMODE=TWOCOLOR"
# The binding margin and the image shift of the Edit page and its margin dialog (lengths typed
# in inches, the unit of these printers; the job has them in dots at 600 dpi). Nothing is written
# while the binding margin is off, nor for a length of 0.
MARGIN="page QXD_IDD_EDIT; check QXD_IDC_FINISH_CHOICE_MARGIN on"
MARGINS="click QXD_IDC_FINISH_BUTTON_MARGIN"
row binding_margin_C     C "-" "$DUPLEXUNIT; doc; $MARGIN; type QXD_IDC_EDIT_EDIT_MARGIN_FACE \"0.5\"; type QXD_IDC_EDIT_EDIT_MARGIN_BACK \"0.4\"; press OK" \
    "MARGINODD=300 MARGINEVEN=240 no:SHIFTX no:SHIFTY stored"
row binding_margin_M     M "-" "doc; $MARGIN; $MARGINS; type QXD_IDC_MARGIN_EDIT_FACE_MM \"1\"; press OK; press OK" \
    "MARGINODD=600 no:MARGINEVEN setting:zdmMarginOdd=1200 stored"
row image_shift_C        C "-" "doc; $MARGIN; $MARGINS; choose QXD_IDC_MARGIN_CHOICE_POSITION \"Top margin\"; type QXD_IDC_MARGIN_EDIT_MARGIN \"0.2\"; type QXD_IDC_MARGIN_EDIT_MARGIN_TB \"0.1\"; press OK; press OK" \
    "SIMPLEXBINDING=TOP SHIFTX=120 SHIFTY=60 no:MARGINODD"
row image_shift_right_M  M "-" "doc; $MARGIN; $MARGINS; choose QXD_IDC_MARGIN_CHOICE_POSITION \"Right margin\"; type QXD_IDC_MARGIN_EDIT_MARGIN \"0.2\"; press OK; press OK" \
    "SIMPLEXBINDING=RIGHT SHIFTX=-120 no:SHIFTY"
row margin_dialog_cancel_C C "-" "doc; $MARGIN; $MARGINS; type QXD_IDC_MARGIN_EDIT_MARGIN \"0.2\"; press Cancel; press OK" \
    "no:SHIFTX no:SIMPLEXBINDING setting:zdmShiftMarginX=0"
row margin_off_M         M "-" "doc; $MARGIN; type QXD_IDC_EDIT_EDIT_MARGIN \"0.2\"; check QXD_IDC_FINISH_CHOICE_MARGIN off; press OK" \
    "no:SHIFTX no:SIMPLEXBINDING same-job"
# A length typed beyond its range is held at the range's end, which the box shows at once and
# the job prints (a 9-inch shift is 1.96 in, 1176 dots; a spacing of 0.90 in is 0.58 in).
row margin_too_long_C    C "-" "doc; $MARGIN; type QXD_IDC_EDIT_EDIT_MARGIN \"99\"; show QXD_IDC_EDIT_EDIT_MARGIN; press OK" \
    "SHIFTX=1176 shown:QXD_IDC_EDIT_EDIT_MARGIN=1.96 setting:zdmShiftMarginX=2352"
row margin_too_long_M    M "-" "doc; $MARGIN; type QXD_IDC_EDIT_EDIT_MARGIN \"99\"; show QXD_IDC_EDIT_EDIT_MARGIN; press OK" \
    "SHIFTX=1176 shown:QXD_IDC_EDIT_EDIT_MARGIN=1.96 setting:zdmShiftMarginX=2352"
# The margin dialog's "Unit..." opens the unit dialog (3513 millimetres, 3514 inches): a length
# typed after millimetres were accepted is read in millimetres (12.7 mm, half an inch: 300
# dots); after a cancelled choice it is still read in the unit the sheet opened in (inches).
UNIT="click QXD_IDC_MARGIN_BUTTON_UNIT"
row shift_in_mm_C        C "-" "doc; $MARGIN; $MARGINS; $UNIT; click 3513; press OK; type QXD_IDC_MARGIN_EDIT_MARGIN \"12.7\"; press OK; press OK" \
    "SHIFTX=300 no:SHIFTY"
row shift_unit_cancelled_M M "-" "doc; $MARGIN; $MARGINS; $UNIT; click 3513; press Cancel; type QXD_IDC_MARGIN_EDIT_MARGIN \"0.2\"; press OK; press OK" \
    "SHIFTX=120 no:SHIFTY"
# Copy protection from the Edit page's dialog: only what differs from the defaults is written.
COPYPROTECT="page QXD_IDD_EDIT; check QXD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT on; click QXD_IDC_EDIT_BUTTON_ILLEGALCOPY_PROTECT"
row copy_protection_C    C "-" "doc; $COPYPROTECT; check QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COPY_GUARD on; type QXD_IDC_ILLEGALCOPY_PROTECT_EDIT_CHAR \"COPY\"; type QXD_IDC_ILLEGALCOPY_PROTECT_EDIT_DENSITY \"5\"; press OK; press OK" \
    "COPYPROTECT=ON COPYGUARD=ON COPYPROTECTTEXT=\"COPY\" COPYPROTECTDENSITY=5 no:COPYPROTECTSIZE no:COPYPROTECTREPEAT stored"
row copy_protection_M    M "-" "doc; $COPYPROTECT; check QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_TILING on; check QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_OUTLINE on; press OK; press OK" \
    "COPYPROTECT=ON COPYPROTECTREPEAT=ON COPYPROTECTOUTLINE=ON no:COPYGUARD no:COPYPROTECTTEXT"
row copy_protection_cancel_C C "-" "doc; $COPYPROTECT; check QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COPY_GUARD on; press Cancel; press OK" \
    "COPYPROTECT=ON no:COPYGUARD setting:zdmCopyProtectFuncSelectCopyGuard=0"
row copy_protection_words_M M "-" "doc; $COPYPROTECT; type QXD_IDC_ILLEGALCOPY_PROTECT_EDIT_CHAR \"Do not copy\"; press OK; press OK" \
    "COPYPROTECT=ON COPYPROTECTTEXT=\"Do+not+copy\""
# Cover and slip sheets with their trays chosen in their dialogs.
row cover_dialog_C       C "-" "doc; page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_COVER on; click QXD_IDC_BASIC_BUTTON_COVER; choose QXD_IDC_COVER_CHOICE_TRAY \"Tray 1\"; press OK; press OK" \
    "COVER=ON COVERTRAY=TRAY1 stored"
row cover_dialog_M       M "-" "doc; page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_COVER on; click QXD_IDC_BASIC_BUTTON_COVER; choose QXD_IDC_COVER_CHOICE_TRAY \"Bypass tray\"; choose QXD_IDC_COVER_CHOICE_MEDIATYPE \"Thick paper\"; press Cancel; press OK" \
    "COVER=ON COVERTRAY=TRAY1 COVERMEDIA=PLAIN setting:zdmCoverInputTray=1 setting:zdmCoverMediaType=1"
# Covers and slip sheets keep the paper rules: thick paper comes from the bypass tray only (no
# cassette is offered for it, nor it for a cassette) and is printed on one side.
COVERDIALOG="doc; page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_COVER on; click QXD_IDC_BASIC_BUTTON_COVER"
SLIPDIALOG="doc; page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_MARKPAPER on; click QXD_IDC_BASIC_BUTTON_MARKPAPER"
row cover_thick_tray1_C  C "-" "$COVERDIALOG; choose QXD_IDC_COVER_CHOICE_MEDIATYPE \"Thick paper\"; press OK; press OK" \
    "refused=has+no+item"
row cover_thick_tray1_M  M "-" "$COVERDIALOG; choose QXD_IDC_COVER_CHOICE_TRAY \"Bypass tray\"; choose QXD_IDC_COVER_CHOICE_MEDIATYPE \"Thick paper\"; choose QXD_IDC_COVER_CHOICE_TRAY \"Tray 1\"; press OK; press OK" \
    "refused=has+no+item"
row cover_thick_both_C   C "-" "$DUPLEXUNIT; $COVERDIALOG; choose QXD_IDC_COVER_CHOICE_TRAY \"Bypass tray\"; choose QXD_IDC_COVER_CHOICE_MEDIATYPE \"Thick paper\"; click 3708; press OK; press OK" \
    "refused='3708'+is+disabled"
row cover_thick_bypass_M M "-" "$COVERDIALOG; choose QXD_IDC_COVER_CHOICE_TRAY \"Bypass tray\"; choose QXD_IDC_COVER_CHOICE_MEDIATYPE \"Thick paper\"; click 3707; press OK; press OK" \
    "COVER=ON COVERTRAY=BYPASS COVERMEDIA=THICK COVERPRINT=FRONT"
row slip_thick_tray1_M   M "-" "$SLIPDIALOG; choose QXD_IDC_MARK_CHOICE_MEDIATYPE \"Thick paper\"; press OK; press OK" \
    "refused=has+no+item"
# The cover and slip-sheet dialogs' Defaults put their tray, paper type and print choice back.
COVERDEFAULTS="click QXD_IDC_COVER_BUTTON_DEFAULT; press OK"
row cover_dialog_defaults_C C "-" "doc; page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_COVER on; click QXD_IDC_BASIC_BUTTON_COVER; choose QXD_IDC_COVER_CHOICE_TRAY \"Bypass tray\"; choose QXD_IDC_COVER_CHOICE_MEDIATYPE \"Thick paper\"; click 3707; $COVERDEFAULTS; press OK" \
    "COVER=ON COVERTRAY=TRAY1 COVERMEDIA=PLAIN COVERPRINT=BLANK"
row slip_sheet_defaults_M M "-" "doc; page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_MARKPAPER on; click QXD_IDC_BASIC_BUTTON_MARKPAPER; choose QXD_IDC_MARK_CHOICE_TRAY \"Bypass tray\"; choose QXD_IDC_MARK_CHOICE_MEDIATYPE \"Thick paper\"; click 3720; click QXD_IDC_MARK_BUTTON_DEFAULT; press OK; press OK" \
    "SLIPSHEET=ON SLIPSHEETTRAY=TRAY1 SLIPSHEETMEDIA=PLAIN SLIPSHEETPRINT=BLANK"
row slip_sheet_dialog_M  M "-" "doc; page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_MARKPAPER on; click QXD_IDC_BASIC_BUTTON_MARKPAPER; choose QXD_IDC_MARK_CHOICE_TRAY \"Tray 1\"; press OK; press OK" \
    "SLIPSHEET=ON SLIPSHEETTRAY=TRAY1 no:COVERTRAY"
row two_colours_M        M "-" "doc; page QXD_IDD_PRINTQUALITY; check 2129 on; press OK" "refused='2129'+is+hidden"
# Colour matching, chosen in the user-quality sheet, reaches the job; without one the job's
# header stays as it was (ok_unchanged). The monochrome printer does not offer it.
MATCHING="page QXD_IDD_PRINTQUALITY; click QXD_IDC_PRINTQUALITY_BUTTON_USER; choose QXD_IDC_USER_QUALITY_CHOICE_ICMMODE"
row matching_text_C      C "-" "doc; $MATCHING \"Match for text\"; press OK; press OK; press OK" "COLORMATCH=TEXT setting:zdmColorMatchingMode=1 stored"
row matching_photos_C    C "-" "doc; $MATCHING \"Auto (photos)\"; press OK; press OK; press OK" "COLORMATCH=AUTO_PHOTO stored"
row matching_M           M "-" "doc; $MATCHING \"Match for text\"; press OK; press OK; press OK" \
    "refused='QXD_IDC_USER_QUALITY_CHOICE_ICMMODE'+is+hidden"
# The text stamp's frame and circle, chosen in the stamp dialog, go to the printer with its text;
# the pages carry no drawing of them.
STAMP_EFFECT="page QXD_IDD_EDIT; check QXD_IDC_EDIT_CHOICE_STAMP on; click QXD_IDC_EDIT_BUTTON_STAMP; choose QXD_IDC_STAMP_CHAR_CHOICE_EFFECT"
row stamp_frame_C        C "-" "doc; $STAMP_EFFECT \"Frame\"; press OK; press OK" "stamp=CONFIDENTIAL WMKEFFECT=RECT no-record=path-lines"
row stamp_circle_M       M "-" "doc; $STAMP_EFFECT \"Circle\"; press OK; press OK" "stamp=CONFIDENTIAL WMKEFFECT=CIRCLE no-record=path-curves"
# An image stamp of a bitmap file: the job header names the file and its size for the printer,
# with none of a text stamp's lines; the pages carry no picture of it.
row image_stamp_C        C "-" "doc; imagestamp; press OK" \
    "WMKIMAGE=\"C:\\x5Clogo.bmp\" WMKSCALE=100 WMKORDER=PAPER no:WMKTEXT no:WMKFONT no-record=image setting:zdmWmKind=2"
row image_stamp_M        M "-" "doc; imagestamp; press OK" \
    "WMKIMAGE=\"C:\\x5Clogo.bmp\" WMKSCALE=100 WMKORDER=PAPER no:WMKTEXT no:WMKFONT no-record=image setting:zdmWmKind=2"
# The files a person chooses in the file dialogs: the sheet's settings saved to a settings
# file (Save/restore settings, or Save in the preset maintenance) and read back in another
# sheet, a preset added from that file and chosen, and an image stamp's bitmap browsed for.
SAVEFILE="page QXD_IDD_OTHERS; click QXD_IDC_OTHERS_BUTTON_SAVE_RESTORE"
MAINTAIN="page QXD_IDD_PRESET; click QXD_IDC_PRESET_BUTTON_MAINTENANCE"
GREYFILE="doc; $COLOUR \"Black and white\"; $SAVEFILE; file \"grey\"; press Cancel"
row settings_file_C      C "-" "$GREYFILE; doc; $SAVEFILE; type 1152 \"grey\"; click 5002; press OK" \
    "RENDERMODE=GRAYSCALE setting:dmColor=1 stored"
row settings_file_M      M "-" "$GREYFILE; doc; $SAVEFILE; type 1152 \"grey.vst\"; click 5002; press OK" \
    "RENDERMODE=GRAYSCALE setting:dmColor=1 stored"
row settings_file_cancel_C C "-" "$GREYFILE; doc; $SAVEFILE; type 1152 \"grey\"; press Cancel; press OK" \
    "RENDERMODE=COLOR stored"
# The button opens its dialog again after a file was saved through it, in the same sheet: the
# settings changed after the save are put back by reading that file.
row settings_file_again_C C "-" "doc; $COLOUR \"Black and white\"; $SAVEFILE; file \"grey\"; $COLOUR \"Colour\"; $SAVEFILE; type 1152 \"grey\"; click 5002; press OK" \
    "RENDERMODE=GRAYSCALE setting:dmColor=1 stored"
row settings_file_again_M M "-" "doc; $COPIES \"3\"; $SAVEFILE; file \"three\"; $COPIES \"2\"; $SAVEFILE; type 1152 \"three\"; click 5002; press OK" \
    "COPIES=3 stored"
# The buttons of the settings-file dialog: Read with the pattern lists what it matches; a path
# no settings file can have is refused by New with a word, while Read and Delete do nothing
# with it; Network... tells that the machine has no network; a file of another printer model is
# not read and the dialog stays.
row settings_file_unnamed_M M "-" "doc; $COPIES \"3\"; $SAVEFILE; click 5002; type 1152 \"C:\\\\noext\"; click 5001; click 5002; click 5003; click 1037; press Cancel; press OK" \
    "COPIES=3 message=This+name+cannot+be+used+here message=connected+to+no+network stored"
row settings_file_foreign_C C "-" "foreign; doc; $COPIES \"3\"; $SAVEFILE; type 1152 \"C:\\\\foreign.vst\"; click 5002; press Cancel; press OK" \
    "COPIES=3 stored"
row preset_save_file_C   C "-" "$GREYFILE; doc; $MAINTAIN; click QXD_IDC_MAINTENANCE_BUTTON_PRESET_LOAD; file \"grey\"; choose QXD_IDC_MAINTENANCE_ICONLIST 1; click QXD_IDC_MAINTENANCE_BUTTON_PRESET_SAVE; file \"copy\"; press Close; press Cancel; doc; $SAVEFILE; type 1152 \"copy\"; click 5002; press OK" \
    "RENDERMODE=GRAYSCALE stored"
row preset_from_file_C   C "-" "$GREYFILE; doc; $MAINTAIN; click QXD_IDC_MAINTENANCE_BUTTON_PRESET_LOAD; file \"grey\"; press Close; page QXD_IDD_PRESET; choose QXD_IDC_PRESET_ICONLIST 1; press OK" \
    "RENDERMODE=GRAYSCALE setting:dmColor=1 stored"
row preset_from_file_M   M "-" "$GREYFILE; doc; $MAINTAIN; click QXD_IDC_MAINTENANCE_BUTTON_PRESET_LOAD; file \"grey.vst\"; type QXD_IDC_MAINTENANCE_EDIT_PRESETNAME \"Grey\"; press Close; page QXD_IDD_PRESET; choose QXD_IDC_PRESET_ICONLIST 1; press OK" \
    "RENDERMODE=GRAYSCALE setting:dmColor=1 stored"
# A preset saved from a page keeps the comment typed with its name; the preset page's list shows
# the preset chosen from it, and the pages' preset boxes name it. The maintenance dialog closed
# without a preset chosen keeps the settings changed before it opened; its Refresh reads the
# list again and keeps the settings as they are: changed ones stay changed (the summary shows
# them, the pages' boxes select no preset) and a sheet left unchanged prints as it was.
SAVEAS="page QXD_IDD_BASIC; click QXD_IDC_BASIC_BUTTON_PRESETSAVE"
row preset_comment_M     M "-" "doc; $TRAY \"Tray 1\"; $SAVEAS; type QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"One\"; type QXD_IDC_SAVE_PRESET_EDIT_HELP \"Only tray 1\"; press OK; click QXD_IDC_BASIC_BUTTON_MAINTENANCE; choose QXD_IDC_MAINTENANCE_ICONLIST 1; show QXD_IDC_MAINTENANCE_EDIT_HELP; press Close; press OK" \
    "MEDIASOURCE=TRAY1 shown:QXD_IDC_MAINTENANCE_EDIT_HELP=Only+tray+1"
row preset_chosen_C      C "-" "doc; $TRAY \"Tray 2\"; $SAVEAS; type QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"Two\"; press OK; press Cancel; doc; page QXD_IDD_PRESET; choose QXD_IDC_PRESET_ICONLIST 1; show QXD_IDC_PRESET_ICONLIST; page QXD_IDD_EDIT; show QXD_IDC_EDIT_CHOICE_PRESETNAME; press OK" \
    "MEDIASOURCE=TRAY2 shown:QXD_IDC_PRESET_ICONLIST=PresetList1 shown:QXD_IDC_EDIT_CHOICE_PRESETNAME=Two"
# A preset picked in a page's preset box after its settings were changed there is loaded again,
# as is the standard preset picked between: each brings its own tray back.
PICK="page QXD_IDD_BASIC; choose QXD_IDC_BASIC_CHOICE_PRESETNAME"
TRAYSHOWN="page QXD_IDD_PRESET; show QXD_IDC_PRESET_CHOICE_SOURCETRAY"
row preset_picked_again_C C "-" "doc; $TRAY \"Tray 2\"; $SAVEAS; type QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"Two\"; press OK; press Cancel; doc; $PICK \"Two\"; $TRAY \"Tray 1\"; $PICK \"Standard settings\"; $TRAYSHOWN; $PICK \"Two\"; press OK" \
    "MEDIASOURCE=TRAY2 shown:QXD_IDC_PRESET_CHOICE_SOURCETRAY=Auto+tray+select"
row preset_picked_again_M M "-" "doc; $TRAY \"Tray 1\"; $SAVEAS; type QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"One\"; press OK; press Cancel; doc; $PICK \"One\"; $TRAY \"Bypass tray\"; $PICK \"Standard settings\"; $TRAYSHOWN; $PICK \"One\"; press OK" \
    "MEDIASOURCE=TRAY1 shown:QXD_IDC_PRESET_CHOICE_SOURCETRAY=Auto+tray+select"
row preset_manage_keeps_M M "-" "doc; $DUPLEX; click QXD_IDC_EDIT_BUTTON_MAINTENANCE; press Close; press OK" \
    "DUPLEX=ON"
row preset_refresh_M     M "-" "doc; page QXD_IDD_BASIC; click QXD_IDC_BASIC_BUTTON_MAINTENANCE; click QXD_IDC_MAINTENANCE_BUTTON_REFRESH; press Close; press OK" \
    "same-job stored"
REFRESH="click QXD_IDC_MAINTENANCE_BUTTON_REFRESH; show QXD_IDC_MAINTENANCE_STATUS; press Close"
# Refresh makes the preset it selects current (the standard one when no two share a name): the
# changes made before it give way to that preset's settings, and the summary, the sheet's preset
# box and the job all say so.
row preset_refresh_loads_M M "-" "doc; $DUPLEX; click QXD_IDC_EDIT_BUTTON_MAINTENANCE; $REFRESH; show QXD_IDC_EDIT_CHOICE_PRESETNAME; press OK" \
    "DUPLEX=OFF said:Two-sided+printing:+Off said:QXD_IDC_EDIT_CHOICE_PRESETNAME+(2078):+ComboBox,+visible,+enabled,+1+items,+selected+0"
# A preset saved with the stamp on, chosen in a sheet that had no stamp, brings its stamp: the
# summary names it (not "None") and the job prints it.
row preset_stamp_summary_M M "-" "doc; $STAMP; $SAVEAS; type QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"Stamped\"; press OK; press Cancel; doc; page QXD_IDD_PRESET; choose QXD_IDC_PRESET_ICONLIST 1; click QXD_IDC_PRESET_BUTTON_MAINTENANCE; show QXD_IDC_MAINTENANCE_STATUS; press Close; press OK" \
    "stamp=CONFIDENTIAL said:Stamp:+Confidential said:Stamp+text:+CONFIDENTIAL"
# The summary names the cover and slip-sheet print choices in the words of their buttons.
row preset_summary_covers_C C "-" "doc; page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_COVER on; check QXD_IDC_BASIC_CHOICE_MARKPAPER on; click QXD_IDC_BASIC_BUTTON_MAINTENANCE; show QXD_IDC_MAINTENANCE_STATUS; press Close; press OK" \
    "said:Cover+printing:+Blank said:Slip-sheet+printing:+Blank"
row preset_refresh_loads_C C "-" "doc; $COLOUR \"Black and white\"; $MAINTAIN; $REFRESH; page QXD_IDD_FINISH; press OK" \
    "RENDERMODE=COLOR said:Colour+mode:+Colour"
# Each page's Defaults button puts that page's settings back: the job is that of the printer's
# stored settings again (the first two pages' paper is the printer's as it was set up, Letter
# under the US locale the printers are added in, not the A4 a model names; the printer's device
# mode names the form of that paper).
# The first page's Defaults takes the standard preset, which the page then shows as the current
# one; the Basic page's show the defaults they put back.
DEFAULTS="click QXD_IDC_PRESET_BUTTON_DEFAULT; show QXD_IDC_PRESET_EDIT_PRESETNAME; show QXD_IDC_PRESET_EDIT_COPIES"
STANDARDSHOWN="shown:QXD_IDC_PRESET_EDIT_PRESETNAME=Standard+settings shown:QXD_IDC_PRESET_EDIT_COPIES=1"
row preset_defaults_C    C "-" "doc; $COPIES \"3\"; $PAPER $A3; landscape; $COLOUR \"Black and white\"; page QXD_IDD_PRESET; $DEFAULTS; press OK" "PAPER=LETTER COPIES=1 $STANDARDSHOWN same-job stored"
row preset_defaults_M    M "-" "doc; $COPIES \"3\"; $PAPER $A5; landscape; $COLOUR \"Black and white\"; page QXD_IDD_PRESET; $DEFAULTS; press OK" "PAPER=LETTER COPIES=1 $STANDARDSHOWN same-job stored"
BASICSHOWN="show QXD_IDC_BASIC_EDIT_COPIES; show QXD_IDC_BASIC_CHOICE_COLOR"
row basic_defaults_C     C "-" "doc; page QXD_IDD_BASIC; type QXD_IDC_BASIC_EDIT_COPIES \"4\"; choose QXD_IDC_BASIC_CHOICE_COLOR \"Black and white\"; landscape; page QXD_IDD_BASIC; click QXD_IDC_BASIC_BUTTON_DEFAULT; $BASICSHOWN; press OK" \
    "COPIES=1 RENDERMODE=COLOR shown:QXD_IDC_BASIC_EDIT_COPIES=1 shown:QXD_IDC_BASIC_CHOICE_COLOR=Colour same-job stored"
row basic_defaults_paper_M M "-" "doc; page QXD_IDD_BASIC; choose QXD_IDC_PRESET_CHOICE_PAPERSIZE2 $A5; click QXD_IDC_BASIC_BUTTON_DEFAULT; show QXD_IDC_PRESET_CHOICE_PAPERSIZE2; press OK" \
    "PAPER=LETTER shown:QXD_IDC_PRESET_CHOICE_PAPERSIZE2=Letter+(8.5+x+11+in) setting:dmFormName=\"Letter\" same-job stored"
row layout_defaults_C    C "-" "$DUPLEXUNIT; doc; $DUPLEX; $NUP \"4 pages per sheet\"; click QXD_IDC_EDIT_BUTTON_DEFAULT; press OK" "DUPLEX=OFF NUP=1"
row layout_defaults_M    M "-" "doc; $DUPLEX; $NUP \"4 pages per sheet\"; click QXD_IDC_EDIT_BUTTON_DEFAULT; press OK" "DUPLEX=OFF NUP=1 same-job stored"
row finishing_defaults_C C "-" "doc; $UNSORTED; click QXD_IDC_FINISH_BUTTON_DEFAULT; press OK" "COLLATE=ON same-job stored"
row others_defaults_M    M "-" "doc; page QXD_IDD_OTHERS; check QXD_IDC_OTHERS_CHOICE_SPACE on; click QXD_IDC_OTHERS_BUTTON_DEFAULT; press OK" "same-job stored"
row quality_defaults_C   C "-" "doc; $TONER; click QXD_IDC_PRINTQUALITY_BUTTON_DEFAULT; press OK" "ECONOMODE=OFF same-job stored"
# Buttons that would open nothing of use in a document's sheet are not shown; the user-quality
# sheet's Font substitution button turns to its font substitution page.
row no_options_button_C  C "-" "doc; page QXD_IDD_BASIC; click QXD_IDC_BASIC_BUTTON_EXTENSIONS" \
    "refused='QXD_IDC_BASIC_BUTTON_EXTENSIONS'+is+hidden"
row no_user_code_button_M M "-" "doc; page QXD_IDD_PRESET; click QXD_IDC_PRESET_BUTTON_INIT; click QXD_IDC_INIT_BUTTON_USERCODE" \
    "refused='QXD_IDC_INIT_BUTTON_USERCODE'+is+hidden"
row font_substitution_button_C C "-" "doc; page QXD_IDD_PRINTQUALITY; click QXD_IDC_PRINTQUALITY_BUTTON_USER; page QXD_IDD_DIALOG_USER_OTHERS; click QXD_IDC_USER_OTHERS_BUTTON_TTFMOD; check 3608 on; press OK; press OK; press OK" \
    "TTFONT=DOWNLOAD stored"
# Every way the copier prints TrueType fonts is chosen in that dialog; the page itself shows no
# box that could say one way while the job prints another.
row font_bitmap_button_C C "-" "doc; page QXD_IDD_PRINTQUALITY; click QXD_IDC_PRINTQUALITY_BUTTON_USER; page QXD_IDD_DIALOG_USER_OTHERS; click QXD_IDC_USER_OTHERS_BUTTON_TTFMOD; check 3609 on; press OK; press OK; press OK" \
    "TTFONT=BITMAP stored"
BROWSE="logo; doc; $STAMP; click QXD_IDC_EDIT_BUTTON_IMAGESTAMP; type QXD_IDC_STAMP_IMAGE_EDIT_NAME \"Logo\"; click QXD_IDC_STAMP_IMAGE_BUTTON_REFERENCE"
row image_stamp_browse_C C "-" "$BROWSE; file \"C:\\\\logo.bmp\"; press OK; press OK" "WMKIMAGE=\"C:\\x5Clogo.bmp\" setting:zdmWmKind=2"
row image_stamp_browse_M M "-" "$BROWSE; file \"C:\\\\logo\"; press OK; press OK" "WMKIMAGE=\"C:\\x5Clogo.bmp\" setting:zdmWmKind=2"
# The form overlay's Browse names the overlay file the stamp keeps. An overlay is a form the
# printer keeps: the job carries no stamp lines for it and the pages no drawing of it.
OVERLAY="form; doc; $STAMP; click QXD_IDC_EDIT_BUTTON_OVERLAY; type QXD_IDC_OVERLAY_EDIT_NAME \"Form\"; click QXD_IDC_OVERLAY_BUTTON_REFERENCE"
row overlay_browse_C     C "-" "$OVERLAY; file \"C:\\\\form.vpo\"; show QXD_IDC_OVERLAY_EDIT_FILE; press OK; press OK" \
    "setting:zdmWmKind=3 shown:QXD_IDC_OVERLAY_EDIT_FILE=C:\\form.vpo no:WMKIMAGE no:WMKORDER"
row overlay_browse_M     M "-" "$OVERLAY; file \"C:\\\\form\"; press OK; press OK" "setting:zdmWmKind=3 no:WMKIMAGE no:WMKORDER"
# The image stamp's and the overlay's Defaults clear their "Opaque" ("In front") and "First page
# only" boxes too.
row image_stamp_defaults_M M "-" "$BROWSE; file \"C:\\\\logo\"; check QXD_IDC_STAMP_IMAGE_CHOICE_OPAQUE on; check QXD_IDC_STAMP_IMAGE_CHOICE_PAGE on; click QXD_IDC_STAMP_IMAGE_BUTTON_DEFAULT; press OK; press OK" \
    "WMKIMAGE=\"C:\\x5Clogo.bmp\" WMKOPAQUE=OFF WMKPAGE=OFF no:WMKSTART"
row overlay_defaults_C   C "-" "$OVERLAY; file \"C:\\\\form.vpo\"; check QXD_IDC_OVERLAY_CHOICE_FRONT on; check QXD_IDC_OVERLAY_CHOICE_PAGE on; click QXD_IDC_OVERLAY_BUTTON_DEFAULT; show QXD_IDC_OVERLAY_CHOICE_FRONT; show QXD_IDC_OVERLAY_CHOICE_PAGE; press OK; press OK" \
    "setting:zdmWmKind=3 said:QXD_IDC_OVERLAY_CHOICE_FRONT+(3741):+Button+\"Opaque\",+visible,+enabled,+unchecked said:QXD_IDC_OVERLAY_CHOICE_PAGE+(3742):+Button+\"First+page+only\",+visible,+enabled,+unchecked"
# The user code of the device sheet's User code page: kept for the printer and the user, and
# carried by every job while "Use a user code" is ticked. The code is digits only, at most 8;
# ticking the box without a code is refused at OK, and nothing is stored.
USERCODE="open device; page QXD_IDD_USER_CODE; check QXD_IDC_USERCODE_CHOICE_USERCODE on"
row usercode_C           C "-" "$USERCODE; type QXD_IDC_USERCODE_EDIT_USERCODE \"4711\"; press OK; doc; press OK" \
    "USERCODE=\"4711\" data:UserCodeUse=hex(3):01 userini:UserCode=1 userini:UserCodeString=4711 stored"
row usercode_M           M "-" "$USERCODE; type QXD_IDC_USERCODE_EDIT_USERCODE \"4711\"; press OK; doc; press OK" \
    "USERCODE=\"4711\" data:UserCodeUse=hex(3):01 userini:UserCode=1 userini:UserCodeString=4711 stored"
row usercode_digits_C    C "-" "$USERCODE; type QXD_IDC_USERCODE_EDIT_USERCODE \"12ab345678901\"; press OK" \
    "USERCODE=\"12345678\" userini:UserCodeString=12345678"
row usercode_empty_M     M "-" "$USERCODE; page QXD_IDD_DIALOG_OPTION; press OK; press Cancel" \
    "message=Enter+a+user+code no:USERCODE data:UserCodeUse=hex(3):00 same-job stored"
row usercode_unticked_C  C "-" "$USERCODE; type QXD_IDC_USERCODE_EDIT_USERCODE \"4711\"; check QXD_IDC_USERCODE_CHOICE_USERCODE off; press OK" \
    "no:USERCODE data:UserCodeUse=hex(3):00 userini:UserCode=0 same-job"
row usercode_cancelled_C C "-" "$USERCODE; type QXD_IDC_USERCODE_EDIT_USERCODE \"4711\"; press Cancel" \
    "no:USERCODE same-job stored"
# The change button of the User code page: a code typed and confirmed (Yes, button 6) in its
# dialogs becomes the page's code, stored by the sheet's OK as a code typed on the page is; the
# dialog's Cancel, or No (button 7) and then Cancel, changes nothing.
CHANGECODE="open device; page QXD_IDD_USER_CODE; click QXD_IDC_USERCODE_BUTTON_CHANGE; type QXD_IDC_USERCODE_INPUT_EDIT_USERCODE"
row usercode_dialog_C    C "-" "$CHANGECODE \"2468\"; press OK; click 6; press OK; doc; press OK" \
    "USERCODE=\"2468\" data:UserCodeUse=hex(3):01 userini:UserCode=1 userini:UserCodeString=2468 stored"
row usercode_dialog_M    M "-" "$CHANGECODE \"2468\"; press OK; click 6; press OK; doc; press OK" \
    "USERCODE=\"2468\" data:UserCodeUse=hex(3):01 userini:UserCode=1 userini:UserCodeString=2468 stored"
row usercode_dialog_cancelled_M M "-" "$CHANGECODE \"2468\"; press Cancel; press OK" \
    "no:USERCODE data:UserCodeUse=hex(3):00 same-job"
row usercode_dialog_no_C C "-" "$CHANGECODE \"2468\"; press OK; click 7; press Cancel; press OK" \
    "no:USERCODE data:UserCodeUse=hex(3):00 same-job"
# A TrueType family given a printer font on the device sheet's Fonts page prints as that printer
# font once the user-quality sheet's font page says to use the substitution table: the job's
# header maps the family, whose text the page carries, to the printer font. The table keeps its
# rows of the families this machine does not have.
FONTS="open device; page QXD_IDD_TTF; choose QXD_IDC_TTF_CHOICE_TTF \"Arial                           > QSVL Sans\"; choose QXD_IDC_TTF_CHOICE_DEVICEFONT"
SUBSTITUTE="doc; page QXD_IDD_PRINTQUALITY; click QXD_IDC_PRINTQUALITY_BUTTON_USER; page QXD_IDD_DIALOG_USER_TTF; check 3610 on; press OK; press OK"
row font_substitute_C    C "-" "$FONTS \"QSVL Symbol\"; press OK; $SUBSTITUTE; press OK" \
    "TTFONT=SUBSTITUTE subfont=Arial/QSVL+Symbol face=DejaVu+Sans subfont=Arial+Narrow/QSVL+Sans+Condensed"
row font_substitute_M    M "-" "$FONTS \"QSVL Serif\"; press OK; $SUBSTITUTE; press OK" \
    "TTFONT=SUBSTITUTE subfont=Arial/QSVL+Serif face=DejaVu+Sans subfont=Courier+New/QSVL+Mono"
# The job's substitution line is the table, row for row: a family the table does not name is
# not named in the job (the printer prints it with device font 0, as the Fonts page shows it);
# a family given another printer font on the Fonts page is named with it, and one put back on
# device font 0 is not named.
MONO="open device; page QXD_IDD_TTF; choose QXD_IDC_TTF_CHOICE_TTF \"Consolas                        > QSVL Sans\"; choose QXD_IDC_TTF_CHOICE_DEVICEFONT"
LIBMONO="open device; page QXD_IDD_TTF; choose QXD_IDC_TTF_CHOICE_TTF \"Liberation Mono                 > QSVL Mono\"; choose QXD_IDC_TTF_CHOICE_DEVICEFONT"
row font_class_C         C "-" "$SUBSTITUTE; press OK" \
    "TTFONT=SUBSTITUTE no-subfont=Consolas no-subfont=Tahoma no-subfont=OpenSymbol subfont=Arial/QSVL+Sans subfont=Liberation+Sans+Narrow/QSVL+Sans+Condensed"
row font_class_M         M "-" "$MONO \"QSVL Mono\"; press OK; $SUBSTITUTE; press OK" \
    "TTFONT=SUBSTITUTE subfont=Consolas/QSVL+Mono no-subfont=Tahoma no-subfont=OpenSymbol no-subfont=Arial subfont=Liberation+Mono/QSVL+Mono"
row font_zero_M          M "-" "$LIBMONO \"QSVL Sans\"; press OK; $SUBSTITUTE; press OK" \
    "TTFONT=SUBSTITUTE no-subfont=Liberation+Mono subfont=Courier+New/QSVL+Mono"
# Without the substitution table the job names the way TrueType fonts print and carries no table:
# the models start with the table, so the font page is set to download the fonts.
DOWNLOAD="doc; page QXD_IDD_PRINTQUALITY; click QXD_IDC_PRINTQUALITY_BUTTON_USER; page QXD_IDD_DIALOG_USER_TTF; check 3608 on; press OK; press OK"
row font_download_C      C "-" "$FONTS \"QSVL Symbol\"; press OK; $DOWNLOAD; press OK" "TTFONT=DOWNLOAD no:SUBFONTTABLE"

# The paper feed unit ticked on the device sheet adds its tray: the document sheet offers it and
# the job draws from it; without the unit the tray is not offered.
FEEDUNIT="open device; page QXD_IDD_DIALOG_OPTION; choose QXD_IDC_OPTION_CHOICE_OPTION 0; press OK"
row feed_unit_C          C "-" "$FEEDUNIT; doc; $TRAY \"Tray 3\"; press OK" "MEDIASOURCE=TRAY3"
row feed_unit_M          M "-" "$FEEDUNIT; doc; $TRAY \"Tray 2\"; press OK" "MEDIASOURCE=TRAY2"
row no_feed_unit_C       C "-" "doc; $TRAY \"Tray 3\"; press OK" "refused=Tray+3"
# The Options page's Defaults puts back what a new printer has: every option the page installed
# taken out again, the model's memory, and each tray's paper, paper type, orientation and lock
# (here tray 2's and one more tray's paper, changed first); the job is that of the stored settings.
OPTIONPAGE="open device; page QXD_IDD_DIALOG_OPTION"
OPTIONCHOICE="choose QXD_IDC_OPTION_CHOICE_OPTION"
TRAYCHANGES="choose QXD_IDC_OPTION_CHOICE_TOTALRAM \"64 MB\"; choose QXD_IDC_OPTION_CHOICE_SOURCE \"Tray 2\"; choose QXD_IDC_OPTION_CHOICE_PAPERSIZE 1; choose QXD_IDC_OPTION_CHOICE_PAPERMEDIA 3; check 2175 on; check QXD_IDC_OPTION_CHOICE_TRAYLOCK on"
OPTIONDEFAULTS="click QXD_IDC_OPTION_BUTTON_DEFAULT; press OK"
FRESHOPTIONS="data:1Step=hex(3):00000000 data:1StepNum=hex(3):00000000 data:HDD=hex(3):00000000 stored same-job"
FRESHTRAY2="data:Tray2Paper=hex(3):0900 data:Tray2Media=hex(3):0100 data:Tray2Orient=hex(3):00000000 data:Tray2Lock=hex(3):00000000"
row option_defaults_C    C "-" "$OPTIONPAGE; $OPTIONCHOICE 0; $OPTIONCHOICE 1; $OPTIONCHOICE 3; $OPTIONCHOICE 4; $TRAYCHANGES; choose QXD_IDC_OPTION_CHOICE_SOURCE \"Bypass tray\"; choose QXD_IDC_OPTION_CHOICE_PAPERSIZE 1; $OPTIONDEFAULTS" \
    "data:RAM=hex(3):00010000 data:MailBox2=hex(3):00000000 data:Duplex=hex(3):00000000 data:Tray3Field=hex(3):00000000 data:MultiPaper=hex(3):0900 $FRESHTRAY2 $FRESHOPTIONS"
row option_defaults_finisher_C C "-" "$OPTIONPAGE; $OPTIONCHOICE 2; $OPTIONDEFAULTS" "data:Fin500=hex(3):00000000 stored same-job"
row option_defaults_M    M "-" "$OPTIONPAGE; $OPTIONCHOICE 0; $OPTIONCHOICE 1; $TRAYCHANGES; choose QXD_IDC_OPTION_CHOICE_SOURCE \"Tray 1\"; choose QXD_IDC_OPTION_CHOICE_PAPERSIZE 1; $OPTIONDEFAULTS" \
    "data:RAM=hex(3):80000000 data:Tray1Paper=hex(3):0900 data:Tray2Field=hex(3):00000000 $FRESHTRAY2 $FRESHOPTIONS"
# The mailbox and the finisher cannot be installed together: ticking one while the other is
# installed takes the other out, as the options' rule says, without a question.
row mailbox_over_finisher_C C "-" "$OPTIONPAGE; $OPTIONCHOICE 2; $OPTIONCHOICE 1; press OK" \
    "data:MailBox2=hex(3):01000000 data:Fin500=hex(3):00000000 no-message=finisher"
row finisher_over_mailbox_C C "-" "$OPTIONPAGE; $OPTIONCHOICE 1; $OPTIONCHOICE 2; press OK" \
    "data:MailBox2=hex(3):00000000 data:Fin500=hex(3):01000000 no-message=mailbox"
# A mailbox bin named on the Tray names page (a page of the sheet once the mailbox is
# installed) keeps its name for the printer, and the job goes to the bin chosen.
MAILBOX="open device; page QXD_IDD_DIALOG_OPTION; choose QXD_IDC_OPTION_CHOICE_OPTION 1; press OK"
BINNAME="open device; page QXD_IDD_DIALOG_PRINTPOST; type QXD_IDC_PRINTPOST_EDIT_TRAYNAME1 \"Sales\"; press OK"
row mailbox_name_C       C "-" "$MAILBOX; $BINNAME; doc; page QXD_IDD_PRESET; choose QXD_IDC_PRESET_CHOICE_OUTPUT \"Mailbox bin 1\"; press OK" \
    "OUTBIN=MAILBOX1 data:Tray1=hex(3):53616c6573000000000000000000000000"
# Sorting holds the copies in the printer's memory: with the least memory chosen on the
# device sheet (and no hard disk) the document sheet's sort box is grey, and jobs are unsorted.
LOWMEMORY="open device; page QXD_IDD_DIALOG_OPTION; choose QXD_IDC_OPTION_CHOICE_TOTALRAM \"64 MB\"; press OK"
row low_memory_C         C "-" "$LOWMEMORY; doc; $COPIES \"3\"; press OK" "COPIES=3 COLLATE=OFF data:RAM=hex(3):40000000"
row low_memory_sort_M    M "-" "$LOWMEMORY; doc; $COPIES \"3\"; page QXD_IDD_FINISH; check QXD_IDC_FINISH_CHOICE_SORT on; press OK" \
    "refused='QXD_IDC_FINISH_CHOICE_SORT'+is+disabled"
# The server's code: kept in the printer's data for every user of the printer.
row usercode_server_C    C "-" "$USERCODE; check QXD_IDC_USERCODE_CHOICE_SERVER on; type QXD_IDC_USERCODE_EDIT_USERCODE \"815\"; press OK" \
    "USERCODE=\"815\" data:ServerUse=hex(3):01 data:UserCodeUse=hex(3):01 data:UserCode=hex(3):383135000000000000"
# An output size other than the paper's, a scale fitted to the paper, and a height zoom typed
# apart from the width reach the job; the document's paper stays its own.
OUTSIZE="page QXD_IDD_PRESET; choose QXD_IDC_PRESET_CHOICE_PRINTSIZE"
row output_size_C        C "-" "doc; $OUTSIZE \"A4 (210 x 297 mm)\"; press OK" "OUTPAPER=A4 PAPER=LETTER stored"
row output_size_M        M "-" "doc; $OUTSIZE \"A5 (148 x 210 mm)\"; press OK" "OUTPAPER=A5 PAPER=LETTER stored"
FIT="page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_SCALE on; choose QXD_IDC_BASIC_CHOICE_SCALE_TYPE 1"
row scale_fit_C          C "-" "doc; $FIT; press OK" "SCALE=FIT setting:zdmScaleType=2"
row scale_fit_M          M "-" "doc; $FIT; press OK" "SCALE=FIT setting:zdmScaleType=2"
# The preset page shows the zoom's boxes by the kind the Basic page chose: the scale for a plain
# zoom, width and height for the kind that scales them apart (the scale box is the width box).
APART="page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_SCALE on; choose QXD_IDC_BASIC_CHOICE_SCALE_TYPE 2"
HEIGHT="page QXD_IDD_PRESET; type QXD_IDC_PRESET_EDIT_SCALE_V"
row scale_height_C       C "-" "doc; $APART; $HEIGHT \"80\"; press OK" "SCALE=XY ZOOM=100 ZOOMV=80 setting:zdmScaleType=3"
row scale_height_M       M "-" "doc; $APART; $HEIGHT \"150\"; press OK" "SCALE=XY ZOOM=100 ZOOMV=150 setting:zdmScaleType=3"
row scale_width_apart_C  C "-" "doc; $APART; page QXD_IDD_PRESET; type QXD_IDC_PRESET_EDIT_SCALE_H \"120\"; type QXD_IDC_PRESET_EDIT_SCALE_V \"80\"; type QXD_IDC_PRESET_EDIT_SCALE \"150\"" \
    "refused='QXD_IDC_PRESET_EDIT_SCALE'+is+hidden"
row scale_width_zoom_M   M "-" "doc; page QXD_IDD_PRESET; type QXD_IDC_PRESET_EDIT_SCALE_H \"120\"" \
    "refused='QXD_IDC_PRESET_EDIT_SCALE_H'+is+hidden"
row scale_apart_preset_M M "-" "doc; $APART; page QXD_IDD_PRESET; type QXD_IDC_PRESET_EDIT_SCALE_H \"120\"; type QXD_IDC_PRESET_EDIT_SCALE_V \"80\"; press OK" \
    "SCALE=XY ZOOM=120 ZOOMV=80"
# A sheet opened on a zoom of width and height apart shows it in its own boxes (the scale box
# is hidden) and keeps it when accepted untouched, on the first page and on the Basic page.
row scale_apart_kept_C   C "-" "apartzoom; doc; press OK" "SCALE=XY ZOOM=120 ZOOMV=80 setting:zdmScaleType=3 setting:zdmFuncSelectScale=1"
row scale_apart_kept_M   M "-" "apartzoom; doc; page QXD_IDD_BASIC; press OK" "SCALE=XY ZOOM=120 ZOOMV=80 setting:zdmScaleType=3 setting:zdmFuncSelectScale=1"
# While the pages are fitted to the paper the zoom is the paper's: the first page's scale box
# is grey. A zoom typed there while fitting is chosen but scaling is off makes it a plain zoom.
row scale_fit_grey_C     C "-" "doc; $FIT; $SCALE \"150\"" "refused='QXD_IDC_PRESET_EDIT_SCALE'+is+disabled"
row scale_zoom_over_fit_M M "-" "doc; $FIT; check QXD_IDC_BASIC_CHOICE_SCALE off; $SCALE \"60\"; press OK" \
    "ZOOM=60 setting:zdmFuncSelectScale=1 setting:zdmScaleType=1 setting:zdmScaleH=60"
# Separator sheets after every few copies.
SEPARATOR="page QXD_IDD_FINISH; check QXD_IDC_FINISH_CHOICE_SEPARATIONSHEET on; type QXD_IDC_FINISH_EDIT_SEPARATIONSHEETCYCLE"
row separator_C          C "-" "doc; $COPIES \"6\"; $SEPARATOR \"3\"; press OK" "COPIES=6 SEPARATOR=ON SEPARATORCYCLE=3 stored"
row separator_M          M "-" "doc; $COPIES \"4\"; $SEPARATOR \"2\"; press OK" "COPIES=4 SEPARATOR=ON SEPARATORCYCLE=2 stored"
# Cover sheets and slip sheets asked for on the Basic page.
# A new printer feeds covers and slip sheets from its first tray until a person picks another.
row cover_sheets_C       C "-" "doc; page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_COVER on; press OK" "COVER=ON COVERTRAY=TRAY1 stored"
row cover_sheets_M       M "-" "doc; page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_COVER on; press OK" "COVER=ON COVERTRAY=TRAY1 stored"
row slip_sheets_C        C "-" "doc; page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_MARKPAPER on; press OK" "SLIPSHEET=ON SLIPSHEETTRAY=TRAY1 stored"
row slip_sheets_M        M "-" "doc; page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_MARKPAPER on; press OK" "SLIPSHEET=ON SLIPSHEETTRAY=TRAY1 stored"
# Scaled pages centred on the sheet; without scaling there is nothing to centre, and the box
# is grey.
CENTRE="page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_CENTERING on"
row centred_C            C "-" "doc; page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_SCALE on; $CENTRE; press OK" "CENTERING=ON"
row centred_unscaled_M   M "-" "doc; $CENTRE; press OK" "refused='QXD_IDC_BASIC_CHOICE_CENTERING'+is+disabled"
# Pages per sheet: the job header names the order chosen in the page-order list (its second
# row on the colour printer with four pages: down the columns) and the borders round the pages;
# the printer lays the pages out.
NUPORDER="choose QXD_IDC_EDIT_CHOICE_NUP_TYPE"
NUPLINE="check QXD_IDC_EDIT_CHOICE_NUP_LINE on"
row nup4_down_borders_C  C "-" "doc; $NUP \"4 pages per sheet\"; $NUPORDER 1; $NUPLINE; press OK; print job.spl --pages 4" \
    "NUP=4 NUPORDER=DOWN NUPENCLOSURE=CHAINSTITCH no-record=page-place"
row nup4_across_borders_M M "-" "doc; $NUP \"4 pages per sheet\"; $NUPLINE; press OK; print job.spl --pages 5" \
    "NUP=4 NUPORDER=ACROSS NUPENCLOSURE=CHAINSTITCH"
row nup4_down_C          C "-" "doc; $NUP \"4 pages per sheet\"; $NUPORDER 1; press OK; print job.spl --pages 4" \
    "NUP=4 NUPORDER=DOWN NUPENCLOSURE=OFF"
# The stamp dialog's fields reach the stamp lines of the job: its angle, and whether the stamp
# is opaque (the pages carry no white box of the driver's behind its text).
STAMPEDIT="$STAMP; click QXD_IDC_EDIT_BUTTON_STAMP"
row stamp_angle_C        C "-" "doc; $STAMPEDIT; type QXD_IDC_STAMP_CHAR_EDIT_ANGLE \"30\"; press OK; press OK" \
    "stamp=CONFIDENTIAL WMKANGLE=30"
row stamp_opaque_M       M "-" "doc; $STAMPEDIT; check QXD_IDC_STAMP_CHAR_CHOICE_OPAQUE on; press OK; press OK" \
    "stamp=CONFIDENTIAL WMKOPAQUE=ON no-line:path-lines+mode=0x0A"
row stamp_transparent_C  C "-" "doc; $STAMP; press OK" "stamp=CONFIDENTIAL WMKOPAQUE=OFF"
# The stamp list and Edit stamp are grey while the stamp box is clear: a stamp is edited with the
# box ticked. Cleared again, the job carries no stamp, and the stamp changed is kept in the
# list: a later document that ticks the box prints it.
STAMPOFFEDIT="$STAMPEDIT; type QXD_IDC_STAMP_CHAR_EDIT_CHAR \"SECRET\"; press OK; check QXD_IDC_EDIT_CHOICE_STAMP off"
row stamp_edited_off_C   C "-" "doc; $STAMPOFFEDIT; press OK" "no-stamp=SECRET no-stamp=Confidential setting:zdmFuncSelectWaterMark=0"
row stamp_edited_off_M   M "-" "doc; $STAMPOFFEDIT; press OK" "no-stamp=SECRET no-stamp=Confidential setting:zdmFuncSelectWaterMark=0"
row stamp_edited_kept_C  C "-" "doc; $STAMPOFFEDIT; press OK; print first.spl; doc; $STAMP; press OK; print job.spl" "stamp=SECRET"
row stamp_edited_kept_M  M "-" "doc; $STAMPOFFEDIT; press OK; print first.spl; doc; $STAMP; press OK; print job.spl" "stamp=SECRET"
# A quote typed into the stamp's text stays inside its stamp line (an apostrophe in its place),
# on both printers; "First page only" tells the printer the pages the stamp stands on.
row stamp_quoted_text_C  C "-" "doc; $STAMPEDIT; type QXD_IDC_STAMP_CHAR_EDIT_CHAR \"Top \\\"secret\\\"\"; press OK; press OK" \
    "WMKTEXT=\"Top+'secret'\" WMKORDER=PAPER"
row stamp_quoted_text_M  M "-" "doc; $STAMPEDIT; type QXD_IDC_STAMP_CHAR_EDIT_CHAR \"Top \\\"secret\\\"\"; press OK; press OK" \
    "WMKTEXT=\"Top+'secret'\" WMKORDER=PAPER"
row stamp_first_page_C   C "-" "doc; $STAMPEDIT; check QXD_IDC_STAMP_CHAR_CHOICE_PAGE on; press OK; press OK" \
    "stamp=CONFIDENTIAL WMKPAGE=ON WMKSTART=1 WMKEND=1"
row stamp_list_grey_C    C "-" "doc; page QXD_IDD_EDIT; choose QXD_IDC_EDIT_CHOICE_STAMP_TYPE 1" \
    "refused='QXD_IDC_EDIT_CHOICE_STAMP_TYPE'+is+disabled"
row stamp_edit_grey_M    M "-" "doc; page QXD_IDD_EDIT; click QXD_IDC_EDIT_BUTTON_STAMP" \
    "refused='QXD_IDC_EDIT_BUTTON_STAMP'+is+disabled"
# A two-sided job tells the printer to stamp the front sides only, unless "Both sides of the
# sheet" is ticked in the stamp's dialog; "Repeat over the page" tells it to repeat the stamp
# from its place over the whole page.
row stamp_front_sides_C  C "-" "$DUPLEXUNIT; doc; $DUPLEX; $STAMP; press OK; print job.spl --pages 4" \
    "DUPLEX=ON stamp=CONFIDENTIAL WMKBOTHSIDES=OFF"
row stamp_both_sides_M   M "-" "doc; $DUPLEX; $STAMPEDIT; check QXD_IDC_STAMP_CHAR_CHOICE_2PLANEPRINT on; press OK; press OK; print job.spl --pages 4" \
    "DUPLEX=ON stamp=CONFIDENTIAL WMKBOTHSIDES=ON"
row stamp_repeated_C     C "-" "doc; $STAMPEDIT; check QXD_IDC_STAMP_CHAR_CHOICE_TILING on; press OK; press OK" \
    "stamp=CONFIDENTIAL WMKPOSITION=CENTER_TILE"
# The stamp dialogs' Defaults clear "Opaque" and "First page only" with the rest of the
# dialog's boxes: the job prints the stamp see-through on every page.
STAMPBOXES="check QXD_IDC_STAMP_CHAR_CHOICE_OPAQUE on; check QXD_IDC_STAMP_CHAR_CHOICE_PAGE on; check QXD_IDC_STAMP_CHAR_CHOICE_TILING on"
row stamp_defaults_C     C "-" "doc; $STAMPEDIT; $STAMPBOXES; click QXD_IDC_STAMP_CHAR_BUTTON_DEFAULT; press OK; press OK" \
    "stamp=CONFIDENTIAL WMKOPAQUE=OFF WMKPAGE=OFF no:WMKSTART"
row stamp_defaults_M     M "-" "doc; $STAMPEDIT; $STAMPBOXES; click QXD_IDC_STAMP_CHAR_BUTTON_DEFAULT; press OK; press OK" \
    "stamp=CONFIDENTIAL WMKOPAQUE=OFF WMKPAGE=OFF no:WMKSTART"
# The Others page's output choices are told to the printer only while chosen: a box ticked and
# cleared again leaves the job as it was.
OTHERS="page QXD_IDD_OTHERS; check"
row output_order_C       C "-" "doc; $OTHERS QXD_IDC_OTHERS_CHOICE_DIRECTION on; $OTHERS QXD_IDC_OTHERS_CHOICE_REVERSAL on; $OTHERS QXD_IDC_OTHERS_CHOICE_SPACE on; press OK" \
    "ROTATE180=ON OUTPUTORDER=REVERSE SKIPBLANK=ON no:KEEPORDER stored"
row output_face_M        M "-" "doc; $OTHERS QXD_IDC_OTHERS_CHOICE_FACE_UP on; $OTHERS QXD_IDC_OTHERS_CHOICE_JAMBACKUPOFF on; $OTHERS QXD_IDC_OTHERS_CHOICE_ORDER on; press OK" \
    "OUTPUTFACE=UP JAMRECOVERY=OFF KEEPORDER=ON no:OUTPUTORDER no:INDEXROTATE stored"
# Index sheets are not offered, nor is turning them.
row index_rotation_C     C "-" "doc; $OTHERS QXD_IDC_OTHERS_CHOICE_INDEX_ROTATION on; press OK" \
    "refused='QXD_IDC_OTHERS_CHOICE_INDEX_ROTATION'+is+hidden"
row output_cleared_C     C "-" "doc; $OTHERS QXD_IDC_OTHERS_CHOICE_REVERSAL on; $OTHERS QXD_IDC_OTHERS_CHOICE_REVERSAL off; press OK" \
    "no:OUTPUTORDER same-job stored"
row end_language_M       M "-" "doc; page QXD_IDD_OTHERS; choose QXD_IDC_OTHERS_CHOICE_EMULATION 2; press OK" "ENDLANGUAGE=PS3 setting:zdmEmulation=8"
# Paper fitting of the Initial settings page.
row paper_fit_C          C "-" "doc; page QXD_IDD_DIALOG_INIT; check QXD_IDC_INIT_CHOICE_NEAR_STANDARD_SIZE on; check QXD_IDC_INIT_CHOICE_A4FIT on; press OK" \
    "NEARESTSIZE=ON STANDARDFIT=ON stored"
# The Initial settings' rotation, sorting and bypass-orientation dialogs, each opened by its
# button: a choice kept with OK reaches the job, one dropped with Cancel or taken back does not.
INIT="page QXD_IDD_PRESET; click QXD_IDC_PRESET_BUTTON_INIT"
row init_rotation_C      C "-" "doc; $INIT; click QXD_IDC_INIT_BUTTON_ROTATION; check QXD_IDC_ROTATION_CHOICE_DIRECTION on; press OK; press OK; press OK" \
    "OUTPUTTURN=ON no:BYPASSORIENTATION setting:zdmExtOutputPaperRotation=1"
row init_rotation_cancelled_M M "-" "doc; $INIT; click QXD_IDC_INIT_BUTTON_ROTATION; check QXD_IDC_ROTATION_CHOICE_DIRECTION on; press Cancel; press OK; press OK" \
    "no:OUTPUTTURN same-job setting:zdmExtOutputPaperRotation=0"
row init_sort_shift_C    C "-" "finisher; doc; $INIT; click QXD_IDC_INIT_BUTTON_SORT; click 3518; press OK; press OK; press OK" \
    "SORTMODE=SHIFT COLLATE=ON"
row init_bypass_landscape_M M "-" "doc; $INIT; click QXD_IDC_INIT_BUTTON_MULTITRAY_ORIENTATION; check QXD_IDC_ORIENTATION_CHOICE_ORIENTATION_MULTI on; click 66; press OK; press OK; press OK" \
    "BYPASSORIENTATION=LANDSCAPE no:OUTPUTTURN"
row init_bypass_portrait_C C "-" "doc; $INIT; click QXD_IDC_INIT_BUTTON_MULTITRAY_ORIENTATION; check QXD_IDC_ORIENTATION_CHOICE_ORIENTATION_MULTI on; press OK; press OK; press OK" \
    "BYPASSORIENTATION=PORTRAIT"
row init_bypass_switched_off_C C "-" "doc; $INIT; click QXD_IDC_INIT_BUTTON_MULTITRAY_ORIENTATION; check QXD_IDC_ORIENTATION_CHOICE_ORIENTATION_MULTI on; click 66; check QXD_IDC_ORIENTATION_CHOICE_ORIENTATION_MULTI off; press OK; press OK; press OK" \
    "no:BYPASSORIENTATION same-job"
# The buttons of the Initial settings. The job actions decide the print types the lists offer: a
# type whose box is cleared while it is chosen gives way to normal print; Cancel keeps the box.
# The boxes are the printer's: the printer keeps a box cleared with OK for every later sheet.
INIT="page QXD_IDD_PRESET; click QXD_IDC_PRESET_BUTTON_INIT"
ACTIONS="$INIT; click QXD_IDC_INIT_BUTTON_ACTION; check QXD_IDC_ACTION_CHOICE_MERGE off"
MERGETYPE='page QXD_IDD_PRESET; choose QXD_IDC_PRESET_CHOICE_PRINTTYPE "Merge print"'
row merge_withdrawn_C    C "-" "doc; $MERGETYPE; $ACTIONS; press OK; press OK; press OK" \
    "JOBTYPE=NORMAL setting:zdmActionMarge=0 setting:zdmPrnMethod=0 stored-with:zdmActionMarge=0"
row merge_kept_M         M "-" "doc; $MERGETYPE; $ACTIONS; press Cancel; press OK; press OK" \
    "JOBTYPE=MERGE setting:zdmActionMarge=1 stored-with:zdmPrnMethod=5"
# Authentication: with its box ticked the user name reaches the job, and the password (typed
# twice) only as the job-control component made it unreadable; with the box clear, or the
# Initial settings or the sheet cancelled, neither does.
AUTH="$INIT; click QXD_IDC_INIT_BUTTON_AUTHENTICATION; check QXD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION on; type QXD_IDC_AUTHENTICATION_EDIT_USER \"anna\"; type QXD_IDC_AUTHENTICATION_EDIT_PASSWORD \"Zq7Vault\"; press OK; type QXD_IDC_ATPASSWORD_INPUT_EDIT_PASSWORD \"Zq7Vault\"; press OK"
row auth_user_C          C "-" "doc; $AUTH; press OK; press OK" \
    "AUTHUSER=\"anna\" AUTHPASSWORD!=\"Zq7Vault\" stored"
row auth_user_M          M "-" "doc; $AUTH; press OK; press OK" \
    "AUTHUSER=\"anna\" AUTHPASSWORD!=\"Zq7Vault\" stored"
row auth_cancelled_C     C "-" "doc; $AUTH; press Cancel; press OK" "no:AUTHUSER no:AUTHPASSWORD same-job stored"
row auth_sheet_cancelled_M M "-" "doc; $AUTH; press OK; press Cancel" "no:AUTHUSER no:AUTHPASSWORD same-job stored"
# The job-control component keeps the sign-in for later sheets: one opened for another change
# shows it again and keeps it; clearing the box there drops it.
row auth_kept_C          C "-" "doc; $AUTH; press OK; press OK; doc; $COPIES \"2\"; press OK" \
    "AUTHUSER=\"anna\" AUTHPASSWORD!=\"Zq7Vault\" COPIES=2"
row auth_dropped_M       M "-" "doc; $AUTH; press OK; press OK; doc; $INIT; click QXD_IDC_INIT_BUTTON_AUTHENTICATION; check QXD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION off; press OK; press OK; press OK" \
    "no:AUTHUSER no:AUTHPASSWORD"
# A later sheet whose authentication dialog signs in someone else and is then cancelled gives
# the component back the sign-in it opened with (the job's password is Zq7Vault as the
# component's stand-in makes it unreadable: its HMAC-SHA-256 under the stand-in's built-in key,
# openssl dgst -sha256 -hmac "QXJC64 job control transform key 1").
row auth_restored_C      C "-" "doc; $AUTH; press OK; press OK; doc; $INIT; click QXD_IDC_INIT_BUTTON_AUTHENTICATION; type QXD_IDC_AUTHENTICATION_EDIT_USER \"bert\"; type QXD_IDC_AUTHENTICATION_EDIT_PASSWORD \"Xy9Other\"; press OK; type QXD_IDC_ATPASSWORD_INPUT_EDIT_PASSWORD \"Xy9Other\"; press OK; press OK; press Cancel" \
    "AUTHUSER=\"anna\" AUTHPASSWORD=\"2EF174F50F27405D0DFFE9F828B1510BED2FB6EBCB8F9EB7AD08823F48471DFF\""
row auth_off_M           M "-" "doc; $INIT; click QXD_IDC_INIT_BUTTON_AUTHENTICATION; check QXD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION on; type QXD_IDC_AUTHENTICATION_EDIT_USER \"anna\"; check QXD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION off; press OK; press OK; press OK" \
    "no:AUTHUSER no:AUTHPASSWORD same-job stored"
# A mailbox bin named in the Initial settings' tray names is kept for the printer; Cancel keeps
# the name it had.
BINS="$INIT; click QXD_IDC_INIT_BUTTON_PRINTPOST; type QXD_IDC_PRINTPOST_EDIT_TRAYNAME1 \"Sales\""
row bin_named_C          C "-" "$MAILBOX; doc; $BINS; press OK; press OK; page QXD_IDD_PRESET; choose QXD_IDC_PRESET_CHOICE_OUTPUT \"Mailbox bin 1\"; press OK" \
    "OUTBIN=MAILBOX1 data:Tray1=hex(3):53616c6573000000000000000000000000"
row bin_name_cancelled_C C "-" "$MAILBOX; doc; $BINS; press Cancel; press OK; press OK" \
    "same-job data:Tray1=hex(3):0000000000000000000000000000000000"
# The print-quality page's rendering, and the user-quality sheet's choices;
# smoothing is on unless cleared, and the job says so only when it is cleared.
row rendering_M          M "-" "doc; page QXD_IDD_PRINTQUALITY; check 3443 on; press OK" "RENDERING=HIGHSPEED setting:zdmResBorder=2"
# The print mode's help line keeps its words whatever mode is chosen: the line is the print
# mode's value text, and no mode value has a string of its own that would replace them.
PQHELP="shown:QXD_IDC_PRINTQUALITY_HELP=Choose+the+mode+that+suits+the+document. PRINTMODE=PHOTO"
row print_mode_help_C    C "-" "doc; page QXD_IDD_PRINTQUALITY; check 2123 on; show QXD_IDC_PRINTQUALITY_HELP; press OK" "$PQHELP"
row print_mode_help_M    M "-" "doc; page QXD_IDD_PRINTQUALITY; check 2123 on; show QXD_IDC_PRINTQUALITY_HELP; press OK" "$PQHELP"
USERQ="page QXD_IDD_PRINTQUALITY; click QXD_IDC_PRINTQUALITY_BUTTON_USER"
row quality_object_C     C "-" "doc; $USERQ; check 2634 on; check 2637 on; check 3588 on; check 3583 off; press OK; press OK; press OK" \
    "ADJUSTOBJECT=PHOTOS BLACKTEXT=ON SMOOTHING=OFF no:BOLDTEXT stored"
# A box ticked by hand leaves the mode list with no mode selected. The monochrome printer shows
# neither colour correction nor black text in black only.
USERMODE="show QXD_IDC_USER_QUALITY_CHOICE_MODE"
CUSTOMMODE="said:QXD_IDC_USER_QUALITY_CHOICE_MODE+(2632):+ComboBox,+visible,+enabled,+8+items,+nothing+selected"
row quality_text_C       C "-" "doc; $USERQ; check 3589 on; check 3591 on; check 2820 on; $USERMODE; press OK; press OK; press OK" \
    "BOLDTEXT=ON PHOTOCORRECT=ON COLORCORRECT=ON no:ADJUSTOBJECT no:SMOOTHING $CUSTOMMODE"
row quality_text_M       M "-" "doc; $USERQ; check 3589 on; check 3591 on; $USERMODE; press OK; press OK; press OK" \
    "BOLDTEXT=ON PHOTOCORRECT=ON no:COLORCORRECT no:ADJUSTOBJECT no:SMOOTHING $CUSTOMMODE"
# The bypass tray's orientation: the initial settings' dialog names the paper's orientation, the
# Options page of the device sheet which edge of the paper goes in first on this machine.
EDGES="doc; page QXD_IDD_DIALOG_INIT; click QXD_IDC_INIT_BUTTON_MULTITRAY_ORIENTATION; show 65; show 66; press Cancel; press Cancel; open device; page QXD_IDD_DIALOG_OPTION; show 2173; show 2175; press Cancel"
row bypass_edges_C       C "-" "$EDGES" "shown:65=Portrait shown:66=Landscape shown:2173=Long+edge+first shown:2175=Short+edge+first stored"
row quality_no_colour_M  M "-" "doc; $USERQ; check 2820 on" "refused='2820'+is+hidden"
row quality_no_black_M   M "-" "doc; $USERQ; check 3588 on" "refused='3588'+is+hidden"
# The print-type dialog shows the boxes of the chosen print type only, and each reaches the job
# with its type only: stored print's password, document name and owner (stored jobs need the
# hard disk), merge print's file name. What another type's boxes hold stays out of the job.
HDD_C="open device; page QXD_IDD_DIALOG_OPTION; choose QXD_IDC_OPTION_CHOICE_OPTION 4; press OK"
HDD_M="open device; page QXD_IDD_DIALOG_OPTION; choose QXD_IDC_OPTION_CHOICE_OPTION 1; press OK"
PRINTTYPE="page QXD_IDD_PRESET; choose QXD_IDC_PRESET_CHOICE_PRINTTYPE"
TYPEBOXES="click QXD_IDC_PRESET_BUTTON_PRINTTYPE"
STORED="type QXD_IDC_PRINTTYPE_EDIT_PASSWORD_STORED \"5678\"; type QXD_IDC_PRINTTYPE_EDIT_DOCUMENT \"Report\"; type QXD_IDC_PRINTTYPE_EDIT_OWNER \"anna\"; press OK; type QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD \"5678\"; press OK"
MERGE="type QXD_IDC_PRINTTYPE_EDIT_NAME \"minutes\"; press OK"
row stored_C             C "-" "$HDD_C; doc; $PRINTTYPE \"Stored print\"; $TYPEBOXES; $STORED; press OK" \
    "JOBTYPE=STORE STOREKEY=\"5678\" OWNER=\"anna\" no:HOLDKEY no:MERGEFILE stored-with:zdmPrnMethod=3"
# On the monochrome printer, stored print chosen without an owner opens the dialog at once; its
# OK without an owner says so and keeps the dialog open until the owner is typed, and its Cancel
# leaves stored print chosen, without an owner.
OWNERASKED="message=Enter+the+owner's+name+for+the+stored+print"
row stored_M             M "-" "$HDD_M; doc; $PRINTTYPE \"Stored print\"; $STORED; press OK" \
    "JOBTYPE=STORE STOREKEY=\"5678\" OWNER=\"anna\" no:HOLDKEY no:MERGEFILE stored-with:zdmPrnMethod=3"
row stored_owner_asked_M M "-" "$HDD_M; doc; $PRINTTYPE \"Stored print\"; press OK; type QXD_IDC_PRINTTYPE_EDIT_OWNER \"anna\"; press OK; press OK" \
    "JOBTYPE=STORE OWNER=\"anna\" $OWNERASKED"
row stored_cancelled_M   M "-" "$HDD_M; doc; $PRINTTYPE \"Stored print\"; press Cancel; show QXD_IDC_PRESET_CHOICE_PRINTTYPE; press OK" \
    "JOBTYPE=STORE no:OWNER shown:QXD_IDC_PRESET_CHOICE_PRINTTYPE=Stored+print"
row stored_then_normal_C C "-" "$HDD_C; doc; $PRINTTYPE \"Stored print\"; $TYPEBOXES; $STORED; $PRINTTYPE \"Normal print\"; press OK" \
    "JOBTYPE=NORMAL no:STOREKEY no:OWNER stored"
row merge_C              C "-" "doc; $PRINTTYPE \"Merge print\"; $TYPEBOXES; $MERGE; press OK" \
    "JOBTYPE=MERGE MERGEFILE=\"minutes\" no:STOREKEY no:OWNER no:HOLDKEY stored-with:zdmPrnMethod=5"
row merge_M              M "-" "doc; $PRINTTYPE \"Merge print\"; $TYPEBOXES; $MERGE; press OK" \
    "JOBTYPE=MERGE MERGEFILE=\"minutes\" no:STOREKEY no:OWNER no:HOLDKEY stored-with:zdmPrnMethod=5"
row merge_then_locked_M  M "-" "doc; $PRINTTYPE \"Merge print\"; $TYPEBOXES; $MERGE; $LOCKED; $PIN; press OK" \
    "JOBTYPE=SECURE HOLDKEY=\"1234\" no:MERGEFILE stored-with:zdmPrnMethod=1"
row merge_owner_hidden_C C "-" "doc; $PRINTTYPE \"Merge print\"; $TYPEBOXES; type QXD_IDC_PRINTTYPE_EDIT_OWNER \"anna\"" \
    "refused='QXD_IDC_PRINTTYPE_EDIT_OWNER'+is+hidden"
row normal_pin_hidden_M  M "-" "doc; $TYPEBOXES; type QXD_IDC_PRINTTYPE_EDIT_PASSWORD \"1234\"" \
    "refused='QXD_IDC_PRINTTYPE_EDIT_PASSWORD'+is+hidden"
# The paper each tray holds, set on the device sheet (a row of its tray list picked, then its
# paper): choosing that tray on the document sheet brings its paper. Automatic selection stays
# automatic in the job, whichever trays hold the paper or are locked: the printer draws the
# paper from the tray that holds it.
TRAYPAPER="open device; page QXD_IDD_DIALOG_OPTION; choose QXD_IDC_OPTION_CHOICE_SOURCE"
HOLDS="choose QXD_IDC_OPTION_CHOICE_PAPERSIZE"
row tray_paper_C         C "-" "$TRAYPAPER \"Tray 2\"; $HOLDS $A5; press OK; doc; $TRAY \"Tray 2\"; press OK" \
    "PAPER=A5 MEDIASOURCE=TRAY2 portrait stored"
row tray_paper_M         M "-" "$TRAYPAPER \"Tray 1\"; $HOLDS $A5; press OK; doc; $TRAY \"Tray 1\"; press OK" \
    "PAPER=A5 MEDIASOURCE=TRAY1 portrait stored"
row auto_tray_C          C "-" "$TRAYPAPER \"Tray 2\"; $HOLDS $A5; press OK; doc; $PAPER $A5; press OK" \
    "PAPER=A5 MEDIASOURCE=AUTO setting:dmDefaultSource=7"
row auto_tray_M          M "-" "$TRAYPAPER \"Tray 1\"; $HOLDS $A5; press OK; doc; $PAPER $A5; press OK" \
    "PAPER=A5 MEDIASOURCE=AUTO setting:dmDefaultSource=7"
row auto_tray_locked_C   C "-" "$TRAYPAPER \"Tray 2\"; $HOLDS $A5; check QXD_IDC_OPTION_CHOICE_TRAYLOCK on; press OK; doc; $PAPER $A5; press OK" \
    "PAPER=A5 MEDIASOURCE=AUTO"
row auto_tray_shared_C   C "-" "doc; $PAPER \"A4 (210 x 297 mm)\"; press OK" "PAPER=A4 MEDIASOURCE=AUTO"
# (The trays hold the model's A4 until the device sheet says otherwise, on a Letter printer too:
# the tray chosen brings its A4, not the A5 of the cancelled device sheet.)
row tray_paper_cancelled_C C "-" "$TRAYPAPER \"Tray 2\"; $HOLDS $A5; press Cancel; doc; $TRAY \"Tray 2\"; press OK" \
    "PAPER=A4 MEDIASOURCE=TRAY2"
# A new text stamp made in its dialog is added to the list, chosen and printed with its fields.
NEWSTAMP="$STAMP; click QXD_IDC_EDIT_BUTTON_CHARSTAMP; type QXD_IDC_STAMP_CHAR_EDIT_NAME \"Mine\"; type QXD_IDC_STAMP_CHAR_EDIT_CHAR \"PRIVATE\""
row new_stamp_M          M "-" "doc; $NEWSTAMP; type QXD_IDC_STAMP_CHAR_EDIT_ANGLE \"15\"; press OK; press OK" \
    "stamp=PRIVATE WMKANGLE=15 setting:zdmWmID=5"
# The summary names the new stamp by the text typed in its dialog.
row summary_stamp_text_M M "-" "doc; $NEWSTAMP; press OK; click QXD_IDC_EDIT_BUTTON_MAINTENANCE; show QXD_IDC_MAINTENANCE_STATUS; press Close; press OK" \
    "stamp=PRIVATE said:Stamp+text:+PRIVATE"
# User settings: the quality set chosen under "User settings" is saved with what the user-quality
# sheet sets, into the set whose icon the save dialog is given, and a later document sheet that
# only chooses the set prints with its values (the dithering) and names it; the name typed for
# it is the name the sheet shows when the set is edited again. The list of sets is grey while
# the switch is off; a set chosen and then switched off is not in use: the job does not name it.
USERSET="page QXD_IDD_PRINTQUALITY; check QXD_IDC_PRINTQUALITY_CHOICE_USER on; choose QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE"
SAVESET="click QXD_IDC_PRINTQUALITY_BUTTON_USER; type QXD_IDC_USER_QUALITY_EDIT_NAME \"Photos\"; choose QXD_IDC_USER_QUALITY_CHOICE_DITHERING \"Photo\"; press OK; $SETICON"
SETNAME="click QXD_IDC_PRINTQUALITY_BUTTON_USER; show QXD_IDC_USER_QUALITY_EDIT_NAME; press Cancel"
row quality_set_C        C "-" "doc; $USERSET 1; $SAVESET 1; press OK; press OK; doc; $USERSET 1; $SETNAME; press OK" \
    "QUALITYSET=2 DITHER=PHOTO setting:zdmUseUserMacro=1 setting:zdmUserPrintMacro=33 stored said:QXD_IDC_USER_QUALITY_EDIT_NAME+(2281):+Edit+\"Photos\""
row quality_set_M        M "-" "doc; $USERSET 2; $SAVESET 2; press OK; press OK; doc; $USERSET 2; $SETNAME; press OK" \
    "QUALITYSET=3 DITHER=PHOTO setting:zdmUseUserMacro=1 setting:zdmUserPrintMacro=34 stored said:QXD_IDC_USER_QUALITY_EDIT_NAME+(2281):+Edit+\"Photos\""
# A set saved without a name is saved all the same, and chosen again prints with its values.
NONAME="click QXD_IDC_PRINTQUALITY_BUTTON_USER; choose QXD_IDC_USER_QUALITY_CHOICE_DITHERING \"Photo\"; press OK; $SETICON"
row quality_set_unnamed_C C "-" "doc; $USERSET 3; $NONAME 3; press OK; press OK; doc; $USERSET 3; $SETNAME; press OK" \
    "QUALITYSET=4 DITHER=PHOTO setting:zdmUserPrintMacro=35 stored said:QXD_IDC_USER_QUALITY_EDIT_NAME+(2281):+Edit+\"\",+visible"
row quality_set_unnamed_M M "-" "doc; $USERSET 1; $NONAME 1; press OK; press OK; doc; $USERSET 1; press OK" \
    "QUALITYSET=2 DITHER=PHOTO setting:zdmUserPrintMacro=33 stored"
# The save dialog's icon, not the row chosen before, is the set saved: the settings of the
# second row saved as the first set print when the first set is chosen.
row quality_set_other_icon_C C "-" "doc; $USERSET 1; $SAVESET 0; press OK; press OK; doc; $USERSET 0; press OK" \
    "QUALITYSET=1 DITHER=PHOTO setting:zdmUserPrintMacro=32"
# Cancelled, the save dialog saves nothing and leaves the user-quality sheet open; cancelled
# too, the sheet's choices are gone.
row quality_set_cancel_C C "-" "doc; $USERSET 1; $SAVESET 1; press Cancel; press Cancel; press OK" \
    "QUALITYSET=2 no:DITHER setting:zdmUserPrintMacro=33"
row quality_set_off_C    C "-" "doc; $USERSET 1; $SAVESET 1; press OK; press OK; doc; $USERSET 1; check QXD_IDC_PRINTQUALITY_CHOICE_USER off; press OK" \
    "no:QUALITYSET setting:zdmUseUserMacro=0 setting:zdmUserPrintMacro=33 stored"
row quality_list_grey_C  C "-" "doc; page QXD_IDD_PRINTQUALITY; choose QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 1" \
    "refused='QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE'+is+disabled"
row quality_set_off_M    M "-" "doc; $USERSET 1; $SAVESET 1; press OK; check QXD_IDC_PRINTQUALITY_CHOICE_USER off; press OK" \
    "no:QUALITYSET setting:zdmUseUserMacro=0 stored"
# Without its duplex unit the copier offers no two-sided printing, and a document that still
# asks for it (the unit taken out after the document sheet) prints one-sided.
row no_duplex_unit_C     C "-" "doc; $DUPLEX; press OK" "refused='QXD_IDC_EDIT_CHOICE_DUPLEX'+is+disabled"
row duplex_unit_removed_C C "-" "$DUPLEXUNIT; doc; $DUPLEX; press OK; $DUPLEXUNIT" "DUPLEX=OFF no:BINDING"
# A medium that cannot be printed on both sides turns two-sided printing off, and a booklet edge
# goes back to the plain edge once the document is printed one-sided again.
row duplex_off_for_film_C C "-" "$DUPLEXUNIT; doc; $DUPLEX; $MEDIA \"Transparency\"; press OK" "MEDIATYPE=TRANSPARENCY DUPLEX=OFF"
row booklet_edge_one_sided_M M "-" "doc; $DUPLEX; choose QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE 2; check QXD_IDC_EDIT_CHOICE_DUPLEX off; check QXD_IDC_EDIT_CHOICE_DUPLEX on; press OK" \
    "DUPLEX=ON BINDING=LEFT"
# The copy-protection lists: the pattern's colour (black only on the monochrome printer), its
# place (told only while the text is not repeated over the page), its font style and the
# masking pattern.
CPLIST="choose QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE"
row copy_protection_colour_C C "-" "doc; $COPYPROTECT; ${CPLIST}_COLOR \"Magenta\"; press OK; press OK" \
    "COPYPROTECT=ON COPYPROTECTCOLOR=MAGENTA no:COPYPROTECTPOSITION no:COPYPROTECTSTYLE setting:zdmCopyProtectColor=5 stored"
row copy_protection_cyan_C C "-" "doc; $COPYPROTECT; ${CPLIST}_COLOR \"Cyan\"; press OK; press OK" \
    "COPYPROTECT=ON COPYPROTECTCOLOR=CYAN setting:zdmCopyProtectColor=4 stored"
row copy_protection_yellow_C C "-" "doc; $COPYPROTECT; ${CPLIST}_COLOR \"Yellow\"; press OK; press OK" \
    "COPYPROTECT=ON COPYPROTECTCOLOR=YELLOW setting:zdmCopyProtectColor=6 stored"
row copy_protection_black_M M "-" "doc; $COPYPROTECT; ${CPLIST}_COLOR \"Black\"; press OK; press OK" \
    "COPYPROTECT=ON no:COPYPROTECTCOLOR setting:zdmCopyProtectColor=0 stored"
row copy_protection_colour_M M "-" "doc; $COPYPROTECT; ${CPLIST}_COLOR \"Cyan\"; press OK; press OK" \
    "refused=no+item+\"Cyan\""
row copy_protection_position_M M "-" "doc; $COPYPROTECT; ${CPLIST}_POSITION \"Bottom right\"; ${CPLIST}_FONTSTYLE \"Bold\"; press OK; press OK" \
    "COPYPROTECTPOSITION=BOTTOMRIGHT COPYPROTECTSTYLE=BOLD no:COPYPROTECTCOLOR setting:zdmCopyProtectPosi=32"
row copy_protection_repeated_C C "-" "doc; $COPYPROTECT; ${CPLIST}_POSITION \"Top left\"; check QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_TILING on; press OK; press OK" \
    "COPYPROTECTREPEAT=ON no:COPYPROTECTPOSITION setting:zdmCopyProtectPosi=1"
row copy_protection_spacing_too_wide_C C "-" "doc; $COPYPROTECT; type QXD_IDC_ILLEGALCOPY_PROTECT_EDIT_SPACE \"0.90\"; show QXD_IDC_ILLEGALCOPY_PROTECT_EDIT_SPACE; press OK; press OK" \
    "COPYPROTECTSPACING=696 shown:QXD_IDC_ILLEGALCOPY_PROTECT_EDIT_SPACE=0.58 setting:zdmCopyProtectLinePitch=696"
row copy_protection_spacing_too_wide_M M "-" "doc; $COPYPROTECT; type QXD_IDC_ILLEGALCOPY_PROTECT_EDIT_SPACE \"0.90\"; show QXD_IDC_ILLEGALCOPY_PROTECT_EDIT_SPACE; press OK; press OK" \
    "COPYPROTECTSPACING=696 shown:QXD_IDC_ILLEGALCOPY_PROTECT_EDIT_SPACE=0.58 setting:zdmCopyProtectLinePitch=696"
# The masking patterns' rows are drawn, without texts of their own: Dots, Lines, Waves, Checks.
row copy_protection_pattern_C C "-" "doc; $COPYPROTECT; check QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN on; ${CPLIST}_PATTERN_TYPE 3; press OK; press OK" \
    "COPYPROTECTMASK=ON COPYPROTECTMASKTYPE=CHECKS setting:zdmCopyProtectTileMask=4"
row copy_protection_pattern_off_C C "-" "doc; $COPYPROTECT; check QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN on; ${CPLIST}_PATTERN_TYPE 2; check QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN off; press OK; press OK" \
    "COPYPROTECT=ON no:COPYPROTECTMASK no:COPYPROTECTMASKTYPE"
# The header and footer of the margin dialog: the date, the page number and the text, each
# told while it is switched on, where it is put and in which form.
row header_footer_C      C "-" "doc; $MARGIN; $MARGINS; check QXD_IDC_HF_CHOICE_DATE on; choose QXD_IDC_HF_CHOICE_DATE_POS \"Bottom left\"; check QXD_IDC_HF_CHOICE_PAGE on; choose QXD_IDC_HF_CHOICE_PAGE_FORM \"- 1 -\"; press OK; press OK" \
    "HEADERDATE=ON HEADERDATEPOSITION=BOTTOMLEFT HEADERDATEFORMAT=\"MM/DD/YYYY\" HEADERPAGE=ON HEADERPAGEPOSITION=BOTTOMCENTER HEADERPAGEFORMAT=\"HYPHEN\" no:HEADERTEXT no:HEADERSIZE stored"
row header_footer_M      M "-" "doc; $MARGIN; $MARGINS; check QXD_IDC_HF_CHOICE_STR on; choose QXD_IDC_HF_CHOICE_STR_FORM \"User name\"; type QXD_IDC_HF_EDIT_SIZE \"12\"; press OK; press OK" \
    "HEADERTEXT=ON HEADERTEXTFORM=USER HEADERTEXTPOSITION=TOPLEFT HEADERSIZE=12 no:HEADERDATE no:HEADERPAGE"
row header_footer_cancel_C C "-" "doc; $MARGIN; $MARGINS; check QXD_IDC_HF_CHOICE_DATE on; press Cancel; press OK" \
    "no:HEADERDATE setting:zdmHFFuncSelectDate=0"
# The header's face as the dialog opens: a header printed without a face chosen names the
# driver's default face, Arial, which the printer has (this machine need not).
row header_default_face_C C "-" "doc; $MARGIN; $MARGINS; check QXD_IDC_HF_CHOICE_DATE on; press OK; press OK" \
    "HEADERDATE=ON HEADERFONT=\"Arial\""
row header_default_face_M M "-" "doc; $MARGIN; $MARGINS; check QXD_IDC_HF_CHOICE_PAGE on; press OK; press OK" \
    "HEADERPAGE=ON HEADERFONT=\"Arial\""
# Each dialog's Defaults button puts its choices back to the model's defaults.
row copy_protection_defaults_C C "-" "doc; $COPYPROTECT; ${CPLIST}_COLOR \"Cyan\"; check QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COPY_GUARD on; click QXD_IDC_ILLEGALCOPY_PROTECT_BUTTON_DEFAULT; press OK; press OK" \
    "COPYPROTECT=ON no:COPYPROTECTCOLOR no:COPYGUARD setting:zdmCopyProtectColor=0"
row header_footer_defaults_M M "-" "doc; $MARGIN; $MARGINS; check QXD_IDC_HF_CHOICE_PAGE on; click QXD_IDC_MARGIN_BUTTON_DEFAULT; press OK; press OK" \
    "no:HEADERPAGE setting:zdmHFFuncSelectPage=0"
# The header and footer are set under the binding margin: with the margin unticked (its dialog
# grey) none of them is printed, though the dialog keeps what was chosen in it.
row header_margin_off_C  C "-" "doc; $MARGIN; $MARGINS; check QXD_IDC_HF_CHOICE_DATE on; check QXD_IDC_HF_CHOICE_STR on; type QXD_IDC_HF_EDIT_SIZE \"12\"; press OK; check QXD_IDC_FINISH_CHOICE_MARGIN off; press OK" \
    "no:HEADERDATE no:HEADERTEXT no:HEADERSIZE no:HEADERFONT setting:zdmHFFuncSelectDate=1"
row header_margin_off_M  M "-" "doc; $MARGIN; $MARGINS; check QXD_IDC_HF_CHOICE_PAGE on; press OK; check QXD_IDC_FINISH_CHOICE_MARGIN off; press OK" \
    "no:HEADERPAGE no:HEADERPAGEPOSITION no:HEADERFONT setting:zdmHFFuncSelectPage=1"
# A new text stamp whose text is left blank is taken as it is: OK closes its dialog.
row new_stamp_no_text_C  C "-" "doc; $STAMP; click QXD_IDC_EDIT_BUTTON_CHARSTAMP; type QXD_IDC_STAMP_CHAR_EDIT_NAME \"Mine\"; press OK; press OK" \
    "setting:zdmWmID=5"
# "Repeat over the page" repeats an image stamp as it repeats a text: the job header tells the
# printer so, on the front sides only of a two-sided job; the pages carry no picture of it.
REPEAT_IMAGE="largeimage; check QXD_IDC_STAMP_IMAGE_CHOICE_TILING on; press OK"
row image_stamp_repeated_C C "-" "doc; $REPEAT_IMAGE; press OK" \
    "WMKIMAGE=\"C:\\x5Clarge.bmp\" WMKPOSITION=CENTER_TILE no-record=image setting:zdmWmKind=2 setting:zdmWmID=5"
row image_stamp_repeated_front_sides_M M "-" "doc; $DUPLEX; $REPEAT_IMAGE; press OK; print job.spl --pages 4" \
    "DUPLEX=ON WMKIMAGE=\"C:\\x5Clarge.bmp\" WMKPOSITION=CENTER_TILE WMKBOTHSIDES=OFF no-record=image"
# "Original pages only", which no setting keeps and no job could carry, is not offered by the
# text and image stamp dialogs: a person cannot tick it.
row original_pages_text_stamp_C C "-" "doc; $STAMPEDIT; check QXD_IDC_STAMP_CHAR_CHOICE_ORIGINALPAGE on; press OK; press OK" \
    "refused='QXD_IDC_STAMP_CHAR_CHOICE_ORIGINALPAGE'+is+hidden"
row original_pages_image_stamp_M M "-" "doc; $STAMP; click QXD_IDC_EDIT_BUTTON_IMAGESTAMP; check QXD_IDC_STAMP_IMAGE_CHOICE_ORIGINALPAGE on; press OK; press OK" \
    "refused='QXD_IDC_STAMP_IMAGE_CHOICE_ORIGINALPAGE'+is+hidden"
# The header and footer's own text, typed in the text dialog that choosing "Own text" opens
# (the model's action on that choice; the box shows the text held, none at first), and their
# face: each is told while what it belongs to is printed. An own text left empty is not told, as
# none is after a cancelled text dialog, which leaves "Own text" chosen.
OWNTEXT="check QXD_IDC_HF_CHOICE_STR on; choose QXD_IDC_HF_CHOICE_STR_FORM \"Own text\""
row header_own_text_C    C "-" "doc; $MARGIN; $MARGINS; $OWNTEXT; type QXD_IDC_INPUT_HF_EDIT_STRING \"Not for release\"; press OK; choose QXD_IDC_HF_CHOICE_FONT \"Times New Roman\"; press OK; press OK" \
    "HEADERTEXT=ON HEADERTEXTFORM=TEXT HEADERTEXTSTRING=\"Not+for+release\" HEADERFONT=\"Times+New+Roman\" setting:zdmHFStrForm=2"
row header_own_text_empty_M M "-" "doc; $MARGIN; $MARGINS; $OWNTEXT; show QXD_IDC_INPUT_HF_EDIT_STRING; press OK; press OK; press OK" \
    "HEADERTEXT=ON HEADERTEXTFORM=TEXT no:HEADERTEXTSTRING shown:QXD_IDC_INPUT_HF_EDIT_STRING="
row header_own_text_cancel_M M "-" "doc; $MARGIN; $MARGINS; $OWNTEXT; type QXD_IDC_INPUT_HF_EDIT_STRING \"Draft\"; press Cancel; show QXD_IDC_HF_CHOICE_STR_FORM; press OK; press OK" \
    "HEADERTEXT=ON HEADERTEXTFORM=TEXT no:HEADERTEXTSTRING shown:QXD_IDC_HF_CHOICE_STR_FORM=Own+text"
row header_own_text_off_C C "-" "doc; $MARGIN; $MARGINS; $OWNTEXT; press OK; choose QXD_IDC_HF_CHOICE_FONT \"Times New Roman\"; check QXD_IDC_HF_CHOICE_STR off; press OK; press OK" \
    "no:HEADERTEXT no:HEADERTEXTSTRING no:HEADERFONT"
# Adjustment by object: in the user-quality sheet, "By object" (2634) and the object buttons
# (2635 text, 2636 lines, 2637 photos) point its lists at the chosen object's settings, and "All"
# (2633) back at those of all objects. Each object's dithering, colour matching and grey mode
# reach the job by a line of their own while adjustment by object is on, each only when it is
# not the automatic or plain one; the sheet's OK keeps them in the quality set the list names,
# where the job takes them from, with "User settings" on or off. The lists' values for all
# objects stay as they were. On the colour copier the job also names the colour-rendering map of
# each kind of object whose colour matching is on.
BYOBJECT="page QXD_IDD_PRINTQUALITY; click QXD_IDC_PRINTQUALITY_BUTTON_USER; check 2634 on"
OBJDITHER="choose QXD_IDC_USER_QUALITY_CHOICE_DITHERING"
row by_object_C          C "-" "doc; $BYOBJECT; check 2635 on; $OBJDITHER \"Text\"; check 2636 on; $OBJDITHER \"Line art (fine)\"; check 2637 on; $OBJDITHER \"Photo (fine)\"; choose QXD_IDC_USER_QUALITY_CHOICE_ICMMODE \"Auto (photos)\"; press OK; press OK; press OK" \
    "DITHERTEXT=TEXT DITHERLINES=LINEART_FINE DITHERPHOTOS=PHOTO_FINE COLORMATCHPHOTOS=AUTO_PHOTO COLORMAPPHOTOS!=- no:COLORMATCHTEXT no:COLORMATCHLINES no:COLORMAPTEXT no:COLORMAPLINES no:DITHER no:COLORMATCH no:QUALITYSET setting:zdmAdjustMode=1 setting:zdmDitherType=10 stored"
row by_object_M          M "-" "doc; $USERSET 2; $BYOBJECT; check 2636 on; $OBJDITHER \"Line art\"; press OK; $SETICON 2; press OK; press OK" \
    "QUALITYSET=3 DITHERLINES=LINEART no:DITHERTEXT no:DITHERPHOTOS no:DITHER setting:zdmAdjustMode=1 setting:zdmDitherType=10 stored"
row by_object_grey_C     C "-" "doc; $COLOUR \"Black and white\"; $BYOBJECT; check 2636 on; choose QXD_IDC_USER_QUALITY_CHOICE_GLAYMODE \"Black toner only\"; press OK; press OK; press OK" \
    "RENDERMODE=GRAYSCALE GRAYMODELINES=BLACKONLY no:GRAYMODETEXT no:GRAYMODEPHOTOS GRAYMODE=BLACK"
row colour_maps_C        C "-" "doc; page QXD_IDD_PRINTQUALITY; click QXD_IDC_PRINTQUALITY_BUTTON_USER; choose QXD_IDC_USER_QUALITY_CHOICE_ICMMODE \"Match for text\"; press OK; press OK; press OK" \
    "COLORMATCH=TEXT COLORMAPTEXT!=- COLORMAPLINES!=- COLORMAPPHOTOS!=- no:COLORMATCHTEXT no:ADJUSTOBJECT"
# Back on "All", the lists set every object again and no object's line is written.
row by_object_then_all_M M "-" "doc; $BYOBJECT; check 2637 on; $OBJDITHER \"Photo\"; check 2633 on; $OBJDITHER \"Text\"; press OK; press OK; press OK" \
    "DITHER=TEXT no:DITHERPHOTOS no:ADJUSTOBJECT setting:zdmAdjustMode=0 setting:zdmDitherType=2"
# Colour correction by object: the box of the user-quality sheet's Print quality tab sets the
# chosen object's own switch, which reaches the job by a line of its own; the switch of all
# objects stays off.
row colour_correct_by_object_C C "-" "doc; $BYOBJECT; check 2636 on; check 2820 on; press OK; press OK; press OK" \
    "ADJUSTOBJECT=LINES COLORCORRECTLINES=ON no:COLORCORRECT no:COLORCORRECTTEXT no:COLORCORRECTPHOTOS setting:zdmQualityFuncColorRevision=0"
# The monochrome printer corrects no colour, by object neither.
row colour_correct_by_object_M M "-" "doc; $USERSET 2; $BYOBJECT; check 2637 on; check 2820 on; press OK; $SETICON 2; press OK; press OK" \
    "refused='2820'+is+hidden"
# A sheet cancelled leaves no object's value behind for the next job.
row by_object_cancel_C   C "-" "doc; $BYOBJECT; check 2636 on; $OBJDITHER \"Line art\"; press Cancel; press OK" \
    "no:DITHERLINES no:ADJUSTOBJECT setting:zdmAdjustMode=0"
# Colour adjustment: the user-quality sheet's colour-balance tab sets brightness, contrast,
# saturation and the red, green and blue balance (-50 to 50), its print-quality tab the rendering
# intent. Each reaches the job only when it is not 0 (the intent: not the perceptual one); by
# object, each object's own value reaches it by a line of its own (the intent by object is the
# printer driver's, when it matches the colours). The monochrome printer has no saturation or
# colour balance: their boxes are hidden, so a person cannot type into them. The kind of colour
# matching and the intent belong to matching by profile: a person ticks "Colour matching by the
# application" before choosing them (grey while it is clear).
PROFILE="check QXD_IDC_USER_QUALITY_CHOICE_ICMPROGRAM on"
USERQ="page QXD_IDD_PRINTQUALITY; click QXD_IDC_PRINTQUALITY_BUTTON_USER"
BALANCE="page QXD_IDD_DIALOG_USER_BALANCE"
ADJ="type QXD_IDC_USER_QUALITY_EDIT"
row colour_adjust_C      C "-" "doc; $USERQ; $PROFILE; choose QXD_IDC_ICM_CHOICE_INTENT \"Relative colorimetric\"; $BALANCE; ${ADJ}_BRIGHTNESS \"10\"; ${ADJ}_CONTRAST \"-5\"; ${ADJ}_SATURATION \"50\"; ${ADJ}_COLORBALANCER \"1\"; ${ADJ}_COLORBALANCEB \"-50\"; press OK; press OK; press OK" \
    "BRIGHTNESS=10 CONTRAST=-5 SATURATION=50 BALANCERED=1 BALANCEBLUE=-50 COLORINTENT=RELATIVE no:BALANCEGREEN no:ADJUSTOBJECT no:BRIGHTNESSTEXT setting:zdmBrightness=10 setting:zdmColorBalanceB=-50 setting:zdmColorBalanceG=0 stored"
row colour_adjust_by_object_C C "-" "doc; $BYOBJECT; check 2637 on; $PROFILE; choose QXD_IDC_ICM_CHOICE_TYPE \"Colour matching by the printer driver\"; choose QXD_IDC_ICM_CHOICE_INTENT \"Absolute colorimetric (proof)\"; $BALANCE; check 2635 on; ${ADJ}_COLORBALANCEG \"-12\"; check 2636 on; ${ADJ}_CONTRAST \"20\"; press OK; press OK; press OK" \
    "COLORINTENTPHOTOS=ABSOLUTE BALANCEGREENTEXT=-12 CONTRASTLINES=20 no:COLORINTENT no:COLORINTENTTEXT no:BALANCEGREEN no:CONTRAST no:CONTRASTTEXT setting:zdmAdjustMode=1 setting:zdmContrast=0"
row colour_adjust_M      M "-" "doc; $USERQ; $BALANCE; ${ADJ}_BRIGHTNESS \"-20\"; check 2634 on; check 2635 on; ${ADJ}_CONTRAST \"15\"; press OK; press OK; press OK" \
    "BRIGHTNESS=-20 CONTRASTTEXT=15 ADJUSTOBJECT=TEXT no:CONTRAST no:BRIGHTNESSTEXT no:SATURATION no:BALANCERED no:COLORINTENT setting:zdmBrightness=-20 stored"
# The user-quality sheet's OK keeps an object's brightness in the quality set chosen: a later
# document sheet that only chooses that set prints with it.
row adjust_in_quality_set_M M "-" "doc; $USERSET 2; $USERQ; check 2634 on; $BALANCE; check 2637 on; ${ADJ}_BRIGHTNESS \"25\"; press OK; $SETICON 2; press OK; press OK; print first.spl; doc; $USERSET 2; press OK; print job.spl" \
    "QUALITYSET=3 ADJUSTOBJECT=PHOTOS BRIGHTNESSPHOTOS=25 no:BRIGHTNESS stored"
# Less and More step the colour balance once a click each and give the sheet back at once.
MORE="click QXD_IDC_USER_QUALITY_BUTTON_COLORBALANCEUP"
row colour_balance_more_less_C C "-" "doc; $USERQ; $BALANCE; $MORE; $MORE; $MORE; click QXD_IDC_USER_QUALITY_BUTTON_COLORBALANCEDOWN; press OK; press OK; press OK" \
    "BALANCERED=2 BALANCEGREEN=2 BALANCEBLUE=2 setting:zdmColorBalanceR=2 stored"
row intent_grey_C        C "-" "doc; $USERQ; choose QXD_IDC_ICM_CHOICE_INTENT \"Relative colorimetric\"" \
    "refused='QXD_IDC_ICM_CHOICE_INTENT'+is+disabled"
row no_saturation_M      M "-" "doc; $USERQ; $BALANCE; ${ADJ}_SATURATION \"10\"" \
    "refused=QXD_IDC_USER_QUALITY_EDIT_SATURATION'+is+hidden"
# A colour adjustment typed outside its range (-50 to 50) is held at the range's end, for all
# objects and by object.
row colour_adjust_out_of_range_C C "-" "doc; $USERQ; $BALANCE; ${ADJ}_SATURATION \"12\"; ${ADJ}_SATURATION \"70\"; check 2634 on; check 2637 on; ${ADJ}_BRIGHTNESS \"-51\"; press OK; press OK; press OK" \
    "SATURATION=50 setting:zdmSaturation=50"
row colour_adjust_out_of_range_M M "-" "doc; $USERQ; $BALANCE; ${ADJ}_BRIGHTNESS \"99\"; press OK; press OK; press OK" \
    "BRIGHTNESS=50 setting:zdmBrightness=50"
# "Custom paper size" chosen while the custom size is wider than long asks to swap them: Retry
# swaps width and length and keeps the custom size (the job's 1693 x 2540 in 0.1 mm), Cancel
# keeps the paper chosen before (the printer's Letter, or the A5 chosen).
CUSTOM="$PAPER \"Custom paper size\""
TOOWIDE="message=The+custom+paper+is+wider+than+it+is+long"
row custom_wide_retry_C  C "-" "widecustom; doc; answer Retry; $CUSTOM; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1693 CUSTOMLENGTH=2540 $TOOWIDE setting:zdmPaperFreeSizeLength=12000"
row custom_wide_retry_M  M "-" "widecustom; doc; answer Retry; $CUSTOM; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1693 CUSTOMLENGTH=2540 setting:zdmPaperFreeSizeLength=12000"
row custom_wide_cancel_C C "-" "widecustom; doc; answer Cancel; $CUSTOM; press OK" \
    "PAPER=LETTER no:CUSTOMWIDTH $TOOWIDE setting:zdmPaperFreeSizeWidth=12000"
row custom_wide_cancel_a5_M M "-" "widecustom; doc; $PAPER $A5; answer Cancel; $CUSTOM; press OK" \
    "PAPER=A5 no:CUSTOMWIDTH $TOOWIDE"
# "Custom paper size" opens the dialog in which the size is typed, in the display unit (inches
# on a fresh printer, millimetres after "mm"), with the bypass tray, the only one that takes a
# custom size, and the way the sheet is fed. OK keeps what was typed, and the job carries it in
# 0.1 mm; the pages are printed on it. A size typed beyond its range is pulled back to the
# range's end when the box is left. Cancel drops what was typed and keeps the choice: the paper
# is the custom size the printer held before (its width 2099 in 0.1 mm on a fresh printer).
# Choosing the custom size again opens the dialog again. A landscape
# document names the custom size in the sense of its pages: the width is the longer side, also
# when that side is longer than the widest sheet the printer feeds.
WIDTH="type QXD_IDC_FREE_EDIT_WIDTH1"
LENGTH="type QXD_IDC_FREE_EDIT_LENGTH1"
BASICCUSTOM="page QXD_IDD_BASIC; choose QXD_IDC_PRESET_CHOICE_PAPERSIZE \"Custom paper size\""
row custom_typed_inch_C  C "-" "doc; $CUSTOM; $WIDTH \"7.50\"; $LENGTH \"10.00\"; press OK; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1905 CUSTOMLENGTH=2540 CUSTOMFEED=SHORTEDGE MEDIASOURCE=BYPASS line:width=4500+length=6000+xres=600 setting:zdmPaperFreeSizeWidth=9000 setting:zdmPaperFreeSizeLength=12000"
row custom_typed_basic_M M "-" "doc; $BASICCUSTOM; $WIDTH \"5.00\"; $LENGTH \"8.00\"; press OK; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1270 CUSTOMLENGTH=2032 MEDIASOURCE=BYPASS setting:zdmPaperFreeSizeWidth=6000"
row custom_typed_mm_C    C "-" "mm; doc; $BASICCUSTOM; $WIDTH \"127\"; $LENGTH \"254\"; press OK; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1270 CUSTOMLENGTH=2540 setting:zdmPaperFreeSizeLength=12000"
# A length typed in millimetres is held in 1/1200 in on the even step at or below it (200 mm:
# 9448, 300 mm: 14172), and the job's 0.1 mm are those steps cut down, as every length is.
row custom_typed_whole_mm_M M "-" \
    "mm; doc; $CUSTOM; $WIDTH \"200\"; $LENGTH \"300\"; press OK; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1999 CUSTOMLENGTH=2999 setting:zdmPaperFreeSizeWidth=9448 setting:zdmPaperFreeSizeLength=14172"
row custom_out_of_range_C C "-" "doc; $CUSTOM; $WIDTH \"1.00\"; $LENGTH \"30.00\"; press OK; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=901 CUSTOMLENGTH=4569 setting:zdmPaperFreeSizeWidth=4260 setting:zdmPaperFreeSizeLength=21590"
row custom_out_of_range_mm_M M "-" "mm; doc; $CUSTOM; $WIDTH \"50\"; $LENGTH \"999\"; press OK; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=899 CUSTOMLENGTH=3559"
# Letters typed for a length never reach the box: it keeps the length it had.
row custom_letters_C     C "-" "doc; $CUSTOM; $WIDTH \"7.50\"; $LENGTH \"ten\"; press OK; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1905 CUSTOMLENGTH=2971"
row custom_letters_mm_M  M "-" "mm; doc; $CUSTOM; $WIDTH \"abc\"; press OK; press OK" "PAPER=CUSTOM"
row custom_cancel_C      C "-" "doc; $CUSTOM; $WIDTH \"5.00\"; press Cancel; $SHOWPAPER; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=2099 shown:QXD_IDC_PRESET_CHOICE_PAPERSIZE=Custom+paper+size setting:zdmPaperFreeSizeWidth=9921"
row custom_cancel_basic_M M "-" "doc; $PAPER $A5; $BASICCUSTOM; press Cancel; press OK" "PAPER=CUSTOM CUSTOMWIDTH=2099 MEDIASOURCE=BYPASS"
row custom_kept_cancel_M M "-" "doc; $CUSTOM; $WIDTH \"5.00\"; press OK; $CUSTOM; $WIDTH \"6.00\"; press Cancel; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1270 MEDIASOURCE=BYPASS"
row custom_again_M       M "-" "doc; $CUSTOM; press Cancel; $CUSTOM; $LENGTH \"9.00\"; press OK; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=2100 CUSTOMLENGTH=2286"
# The feed is kept in the codes a saved size's feed uses: 2 turned, 1 upright.
row custom_fed_long_edge_C C "-" "doc; $CUSTOM; check 3768 on; press OK; press OK" \
    "PAPER=CUSTOM CUSTOMFEED=LONGEDGE setting:zdmPaperFreeSizeOrient=2"
# The dialog's Defaults button puts the size and the feed back to the model's: A4, which the
# inch boxes show as 8.27 x 11.70 inch, the size the job then carries.
row custom_defaults_M    M "-" "doc; $CUSTOM; $WIDTH \"5.00\"; check 3768 on; click QXD_IDC_FREE_BUTTON_DEFAULT; press OK; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=2100 CUSTOMLENGTH=2971 CUSTOMFEED=SHORTEDGE setting:zdmPaperFreeSizeWidth=9924 setting:zdmPaperFreeSizeOrient=1"
row custom_landscape_M   M "-" "doc; landscape; $CUSTOM; $WIDTH \"6.00\"; $LENGTH \"9.00\"; press OK; press OK" \
    "PAPER=CUSTOM ORIENTATION=LANDSCAPE CUSTOMWIDTH=2286 CUSTOMLENGTH=1524 landscape setting:zdmPaperFreeSizeWidth=7200"
row custom_landscape_long_C C "-" "doc; landscape; $CUSTOM; $WIDTH \"8.50\"; $LENGTH \"14.00\"; press OK; press OK" \
    "PAPER=CUSTOM ORIENTATION=LANDSCAPE CUSTOMWIDTH=3556 CUSTOMLENGTH=2159 landscape setting:zdmPaperFreeSizeLength=16800"
# A size typed wider than long is pointed out when the dialog's OK is pressed: Retry swaps the
# two and the dialog stays open until its OK is pressed again; Cancel leaves the size as typed in
# the open dialog, whose OK asks again; its own Cancel keeps the custom paper chosen, with the
# size the printer held.
row custom_typed_wide_retry_C C "-" "doc; $CUSTOM; $WIDTH \"10.00\"; $LENGTH \"8.00\"; answer Retry; press OK; press OK; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=2032 CUSTOMLENGTH=2540 $TOOWIDE"
row custom_typed_wide_cancel_M M "-" "doc; $PAPER $A5; $CUSTOM; $WIDTH \"10.00\"; $LENGTH \"8.00\"; answer Cancel; press OK; show QXD_IDC_FREE_EDIT_WIDTH1; answer Cancel; press OK; press Cancel; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=2099 $TOOWIDE shown:QXD_IDC_FREE_EDIT_WIDTH1=8.50"
row custom_typed_wide_cancel_C C "-" "doc; $CUSTOM; $WIDTH \"10.00\"; $LENGTH \"8.00\"; answer Cancel; press OK; answer Cancel; press OK; press Cancel; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=2099 $TOOWIDE"
# The Initial settings' custom paper sizes: a size named and sized in its dialog and kept with
# OK is offered by the paper list under its slot's caption, and a job printed on it carries the custom
# paper lines of that size (6.5 x 11 inch is 1651 x 2794 in 0.1 mm) and takes the tray the size
# is kept with; the size stays for a later sheet even when the first is cancelled. Cancel drops
# the edit: the slot keeps its earlier size, and the new name is offered by no list. The job
# also says how the size is fed (CUSTOMFEED).
SAVED="$INIT; click QXD_IDC_INIT_BUTTON_FREESIZE; choose QXD_IDC_FREESIZE_CHOICE_ENTRY 3; type QXD_IDC_FREESIZE_EDIT_NAME \"Menu card\"; type QXD_IDC_FREESIZE_EDIT_WIDTH_INCH \"6.5\"; type QXD_IDC_FREESIZE_EDIT_LENGTH_INCH \"11\""
MENU="$PAPER \"Custom size 4\""
row saved_size_C         C "-" "doc; $SAVED; press OK; press OK; $MENU; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1651 CUSTOMLENGTH=2794 CUSTOMFEED=SHORTEDGE MEDIASOURCE=BYPASS portrait"
row saved_size_M         M "-" "doc; $SAVED; press OK; press OK; $MENU; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1651 CUSTOMLENGTH=2794 CUSTOMFEED=SHORTEDGE MEDIASOURCE=BYPASS portrait"
row saved_size_new_sheet_C C "-" "doc; $SAVED; press OK; press OK; press Cancel; doc; $MENU; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1651 CUSTOMLENGTH=2794"
row saved_size_cancelled_M M "-" "doc; $SAVED; press Cancel; press OK; $PAPER \"Custom size 4\"; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1270 CUSTOMLENGTH=1778 CUSTOMFEED=SHORTEDGE MEDIASOURCE=BYPASS"
row saved_size_dropped_C C "-" "doc; $SAVED; press Cancel; press OK; $PAPER \"Menu card\"" \
    "refused=Menu+card"
# The dialog's Defaults button puts every saved size back to the model's, each named by its
# caption: OK keeps that. A paper chosen on such a size stays chosen, now of the model's size.
DEFAULTSIZES="$INIT; click QXD_IDC_INIT_BUTTON_FREESIZE; click QXD_IDC_FREESIZE_BUTTON_DEFAULT; press OK; press OK"
row saved_size_defaults_C C "-" "doc; $SAVED; press OK; press OK; $DEFAULTSIZES; $PAPER \"Custom size 4\"; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1270 CUSTOMLENGTH=1778 CUSTOMFEED=SHORTEDGE MEDIASOURCE=BYPASS"
row saved_size_chosen_defaults_M M "-" "doc; $SAVED; press OK; press OK; $MENU; $DEFAULTSIZES; page QXD_IDD_PRESET; show QXD_IDC_PRESET_CHOICE_PAPERSIZE; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1270 CUSTOMLENGTH=1778 shown:QXD_IDC_PRESET_CHOICE_PAPERSIZE=Custom+size+4"
# The feed orientation and the tray chosen in the dialog are kept with the size: a saved size
# fed in landscape says so, and one kept with tray 1 takes tray 1 when it is chosen.
row saved_size_landscape_C C "-" "doc; $SAVED; click 3543; press OK; press OK; $MENU; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1651 CUSTOMLENGTH=2794 CUSTOMFEED=LONGEDGE"
row saved_size_tray_M    M "-" "doc; $SAVED; choose QXD_IDC_FREESIZE_CHOICE_SOURCETRAY \"Tray 1\"; press OK; press OK; $MENU; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1651 CUSTOMLENGTH=2794 MEDIASOURCE=TRAY1"
row saved_size_tray1_M   M "-" "doc; $PAPER \"Custom size 3\"; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1397 CUSTOMLENGTH=2159 MEDIASOURCE=TRAY1"
# Printed on another output size, a saved size still says its own size and feed.
row saved_size_output_C  C "-" "doc; $SAVED; click 3543; press OK; press OK; $MENU; $OUTSIZE \"A4 (210 x 297 mm)\"; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1651 CUSTOMLENGTH=2794 CUSTOMFEED=LONGEDGE OUTPAPER=A4"
row saved_size_output_M  M "-" "doc; $PAPER \"Custom size 3\"; $OUTSIZE \"A5 (148 x 210 mm)\"; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1397 CUSTOMLENGTH=2159 CUSTOMFEED=SHORTEDGE OUTPAPER=A5"
# Greyscale on the colour copier has no saturation or colour balance either: their boxes are grey,
# and values set while printing in colour stay kept but out of the job, for all objects and by
# object, while brightness and contrast still reach it.
row greyscale_no_saturation_C C "-" "doc; $COLOUR \"Black and white\"; $USERQ; $BALANCE; ${ADJ}_COLORBALANCEG \"10\"" \
    "refused=QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEG'+is+disabled"
row greyscale_balance_left_out_C C "-" "doc; $USERQ; $BALANCE; ${ADJ}_SATURATION \"20\"; ${ADJ}_COLORBALANCER \"5\"; check 2634 on; check 2635 on; ${ADJ}_COLORBALANCEB \"-7\"; ${ADJ}_CONTRAST \"6\"; press OK; press OK; $COLOUR \"Black and white\"; press OK" \
    "RENDERMODE=GRAYSCALE ADJUSTOBJECT=TEXT CONTRASTTEXT=6 no:SATURATION no:BALANCERED no:BALANCEBLUETEXT setting:zdmSaturation=20 setting:zdmColorBalanceR=5"
# The paper type of the cover and slip-sheet dialogs reaches the job with the tray; a new
# printer's covers and slip sheets are plain paper from tray 1.
COVERS="page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_COVER on; click QXD_IDC_BASIC_BUTTON_COVER"
SLIPS="page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_MARKPAPER on; click QXD_IDC_BASIC_BUTTON_MARKPAPER"
row cover_media_C        C "-" "doc; $COVERS; choose QXD_IDC_COVER_CHOICE_TRAY \"Bypass tray\"; choose QXD_IDC_COVER_CHOICE_MEDIATYPE \"Thick paper\"; press OK; press OK" \
    "COVER=ON COVERTRAY=BYPASS COVERMEDIA=THICK no:SLIPSHEETMEDIA setting:zdmCoverMediaType=257 stored"
row cover_media_plain_M  M "-" "doc; $COVERS; press OK; press OK" "COVER=ON COVERTRAY=TRAY1 COVERMEDIA=PLAIN stored"
row slip_sheet_media_C   C "-" "doc; $SLIPS; choose QXD_IDC_MARK_CHOICE_TRAY \"Bypass tray\"; choose QXD_IDC_MARK_CHOICE_MEDIATYPE \"Recycled paper\"; press OK; press OK" \
    "SLIPSHEET=ON SLIPSHEETTRAY=BYPASS SLIPSHEETMEDIA=RECYCLED no:COVERMEDIA setting:zdmMPInputMediaType=260 stored"
row slip_sheet_media_M   M "-" "doc; $SLIPS; choose QXD_IDC_MARK_CHOICE_TRAY \"Bypass tray\"; choose QXD_IDC_MARK_CHOICE_MEDIATYPE \"Thick paper\"; press OK; press OK" \
    "SLIPSHEET=ON SLIPSHEETTRAY=BYPASS SLIPSHEETMEDIA=THICK setting:zdmMPInputMediaType=257 stored"
# How a cover or a slip sheet prints (blank, or printed) reaches the job beside its tray.
row cover_printed_C      C "-" "$DUPLEXUNIT; doc; $COVERS; check 3708 on; press OK; press OK" "COVER=ON COVERPRINT=BOTH no:SLIPSHEETPRINT"
row cover_blank_M        M "-" "doc; $COVERS; press OK; press OK" "COVER=ON COVERPRINT=BLANK"
row cover_front_M        M "-" "doc; $COVERS; check 3707 on; press OK; press OK" "COVER=ON COVERPRINT=FRONT"
row slip_sheet_printed_C C "-" "doc; $SLIPS; check 3720 on; press OK; press OK" "SLIPSHEET=ON SLIPSHEETPRINT=PRINTED no:COVERPRINT"
row slip_sheet_blank_M   M "-" "doc; $SLIPS; press OK; press OK" "SLIPSHEET=ON SLIPSHEETPRINT=BLANK"
# Two settings that cannot go together: the conflict is resolved and the person is told, or
# asked. A tray whose paper (on the device sheet) is not the paper chosen asks whether to print
# on the tray's paper (OK) or to keep the paper and the tray chosen before (Cancel).
TRAYASKS="message=The+tray+chosen+holds+other+paper"
# The tray of the rows below that start on the device sheet holds Letter, as a person of a
# Letter country sets it there (the trays hold the model's A4 until then).
row tray_other_paper_C   C "-" "$TRAYPAPER \"Tray 2\"; $HOLDS \"Letter (8.5 x 11 in)\"; press OK; doc; $PAPER $A3; $TRAY \"Tray 2\"; press OK" "PAPER=LETTER MEDIASOURCE=TRAY2 $TRAYASKS"
row tray_other_paper_kept_C C "-" "doc; $PAPER $A3; answer Cancel; $TRAY \"Tray 2\"; press OK" "PAPER=A3 MEDIASOURCE=AUTO $TRAYASKS"
# A new printer's trays hold the model's A4, also where paper is measured in inches: a tray
# chosen for the Letter document asks; OK prints the tray's A4, Cancel keeps Letter and the tray
# chosen before.
row tray_letter_desktop_C C "-" "doc; answer Cancel; $TRAY \"Tray 1\"; press OK" "PAPER=LETTER MEDIASOURCE=AUTO $TRAYASKS data:Tray1Paper=hex(3):0900 data:Tray2Paper=hex(3):0900"
row tray_letter_desktop_M M "-" "doc; $TRAY \"Tray 1\"; press OK" "PAPER=A4 MEDIASOURCE=TRAY1 $TRAYASKS data:Tray1Paper=hex(3):0900 data:MultiPaper=hex(3):0900"
row tray_other_paper_M   M "-" "$TRAYPAPER \"Tray 1\"; $HOLDS \"Letter (8.5 x 11 in)\"; press OK; doc; $PAPER $A5; $TRAY \"Tray 1\"; press OK" "PAPER=LETTER MEDIASOURCE=TRAY1 $TRAYASKS"
row tray_other_paper_kept_M M "-" "doc; $PAPER $A5; answer Cancel; $TRAY \"Tray 1\"; press OK" "PAPER=A5 MEDIASOURCE=AUTO $TRAYASKS"
# The same question whichever comes first: a paper or an output size the tray chosen does not
# hold, chosen after the tray, asks too. OK prints on the tray's paper, Cancel keeps the size
# chosen before: the job never names a tray with a paper it does not hold.
row paper_other_than_tray_C C "-" "$TRAYPAPER \"Tray 1\"; $HOLDS \"Letter (8.5 x 11 in)\"; press OK; doc; $TRAY \"Tray 1\"; answer OK; $PAPER $A5; $SHOWPAPER; press OK" "PAPER=LETTER MEDIASOURCE=TRAY1 $TRAYASKS $LETTERSHOWN"
row paper_other_than_tray_kept_C C "-" "$TRAYPAPER \"Tray 2\"; $HOLDS \"Letter (8.5 x 11 in)\"; press OK; doc; $TRAY \"Tray 2\"; answer Cancel; $PAPER $A5; $SHOWPAPER; press OK" "PAPER=LETTER MEDIASOURCE=TRAY2 $TRAYASKS $LETTERSHOWN"
row paper_other_than_tray_M M "-" "$TRAYPAPER \"Tray 1\"; $HOLDS \"Letter (8.5 x 11 in)\"; press OK; doc; $TRAY \"Tray 1\"; answer OK; $PAPER $A5; $SHOWPAPER; press OK" "PAPER=LETTER MEDIASOURCE=TRAY1 $TRAYASKS $LETTERSHOWN"
row paper_other_than_tray_kept_M M "-" "$TRAYPAPER \"Tray 1\"; $HOLDS \"Letter (8.5 x 11 in)\"; press OK; doc; $TRAY \"Tray 1\"; answer Cancel; $PAPER $A5; $SHOWPAPER; press OK" "PAPER=LETTER MEDIASOURCE=TRAY1 $TRAYASKS $LETTERSHOWN"
row output_other_than_tray_C C "-" "$TRAYPAPER \"Tray 1\"; $HOLDS \"Letter (8.5 x 11 in)\"; press OK; doc; $TRAY \"Tray 1\"; answer OK; $OUTSIZE $A5; press OK" "OUTPAPER!=A5 PAPER=LETTER MEDIASOURCE=TRAY1 $TRAYASKS"
row output_other_than_tray_kept_M M "-" "$TRAYPAPER \"Tray 1\"; $HOLDS \"Letter (8.5 x 11 in)\"; press OK; doc; $TRAY \"Tray 1\"; answer Cancel; $OUTSIZE $A5; press OK" "no:OUTPAPER PAPER=LETTER MEDIASOURCE=TRAY1 $TRAYASKS"
# While an output size is chosen, a tray holding a paper the output-size list does not offer
# brings it as the paper, and the output size goes back to the paper's.
row output_tray_paper_C  C "-" "$TRAYPAPER \"Tray 2\"; $HOLDS \"Executive (7.25 x 10.5 in)\"; press OK; doc; $OUTSIZE \"A4 (210 x 297 mm)\"; $TRAY \"Tray 2\"; press OK" \
    "PAPER=EXECUTIVE MEDIASOURCE=TRAY2 no:OUTPAPER $TRAYASKS"
# A cassette holds the paper type the device sheet gives it, as it holds its paper: choosing it
# asks whether to print on the tray's paper type (OK) or to keep the paper type and the tray
# chosen before (Cancel); another paper type chosen while it is chosen asks whether to print on
# that paper type from a tray that holds it (OK: automatic tray selection) or to keep the tray
# and its paper type (Cancel). The job never names a cassette with a paper type it does not hold. Thick paper feeds from the bypass tray only: no cassette
# is offered it, the bypass tray is.
TRAYMEDIA="choose QXD_IDC_OPTION_CHOICE_PAPERMEDIA"
A4='"A4 (210 x 297 mm)"'
MEDIAASKS="message=The+tray+chosen+holds+another+paper+type"
BOTHASK="message=The+tray+chosen+holds+another+paper+size+and+another+paper+type"
row tray_media_C         C "-" "$TRAYPAPER \"Tray 2\"; $TRAYMEDIA \"Recycled paper\"; press OK; doc; $PAPER $A4; $TRAY \"Tray 2\"; press OK" \
    "PAPER=A4 MEDIASOURCE=TRAY2 MEDIATYPE=RECYCLED $MEDIAASKS"
row tray_media_M         M "-" "$TRAYPAPER \"Tray 1\"; $TRAYMEDIA \"Letterhead\"; press OK; doc; $PAPER $A4; $TRAY \"Tray 1\"; press OK" \
    "PAPER=A4 MEDIASOURCE=TRAY1 MEDIATYPE=LETTERHEAD $MEDIAASKS"
row tray_media_kept_C    C "-" "$TRAYPAPER \"Tray 1\"; $TRAYMEDIA \"Colour paper\"; press OK; doc; $PAPER $A4; answer Cancel; $TRAY \"Tray 1\"; press OK" \
    "PAPER=A4 MEDIASOURCE=AUTO MEDIATYPE=PLAIN $MEDIAASKS"
row tray_paper_media_C   C "-" "$TRAYPAPER \"Tray 2\"; $TRAYMEDIA \"Letterhead\"; press OK; doc; $TRAY \"Tray 2\"; press OK" \
    "PAPER=A4 MEDIASOURCE=TRAY2 MEDIATYPE=LETTERHEAD $BOTHASK"
row tray_paper_media_kept_M M "-" "$TRAYPAPER \"Tray 1\"; $TRAYMEDIA \"Bond paper\"; press OK; doc; answer Cancel; $TRAY \"Tray 1\"; press OK" \
    "PAPER=LETTER MEDIASOURCE=AUTO MEDIATYPE=PLAIN $BOTHASK"
row media_other_than_tray_M M "-" "$TRAYPAPER \"Tray 1\"; $TRAYMEDIA \"Letterhead\"; press OK; doc; $PAPER $A4; $TRAY \"Tray 1\"; $MEDIA \"Recycled paper\"; press OK" \
    "MEDIASOURCE=AUTO MEDIATYPE=RECYCLED $MEDIAASKS message=print+on+the+paper+type+chosen"
row media_other_than_tray_C C "-" "doc; $PAPER $A4; $TRAY \"Tray 2\"; answer OK; $MEDIA \"Recycled paper\"; press OK" \
    "MEDIASOURCE=AUTO MEDIATYPE=RECYCLED $MEDIAASKS message=print+on+the+paper+type+chosen"
row media_other_than_tray_kept_C C "-" "doc; $PAPER $A4; $TRAY \"Tray 1\"; answer Cancel; $MEDIA \"Recycled paper\"; press OK" \
    "MEDIASOURCE=TRAY1 MEDIATYPE=PLAIN $MEDIAASKS"
# The covers' paper type asks the same of the covers' tray: chosen while that tray is a cassette
# holding another type, OK prints the covers on the type chosen from a cassette that holds it,
# else from the bypass tray; Cancel keeps the tray and the type chosen before.
COVERMEDIA="choose QXD_IDC_COVER_CHOICE_MEDIATYPE"
SHEETASKS="message=The+tray+chosen+for+the+covers+or+the+slip+sheets+holds+another+paper+type"
row cover_media_other_than_tray_C C "-" "$TRAYPAPER \"Tray 1\"; $TRAYMEDIA \"Letterhead\"; press OK; doc; $COVERS; $COVERMEDIA \"Recycled paper\"; press OK; press OK" \
    "COVERTRAY=BYPASS COVERMEDIA=RECYCLED $SHEETASKS"
row cover_media_other_than_tray_M M "-" "$TRAYPAPER \"Tray 1\"; $TRAYMEDIA \"Letterhead\"; press OK; doc; $COVERS; $COVERMEDIA \"Recycled paper\"; press OK; press OK" \
    "COVERTRAY=BYPASS COVERMEDIA=RECYCLED $SHEETASKS"
row cover_media_from_tray_C C "-" "$TRAYPAPER \"Tray 2\"; $TRAYMEDIA \"Recycled paper\"; press OK; doc; $COVERS; $COVERMEDIA \"Recycled paper\"; press OK; press OK" \
    "COVERTRAY=TRAY2 COVERMEDIA=RECYCLED $SHEETASKS"
row cover_media_kept_C   C "-" "doc; $COVERS; answer Cancel; $COVERMEDIA \"Recycled paper\"; press OK; press OK" \
    "COVERTRAY=TRAY1 COVERMEDIA=PLAIN $SHEETASKS"
row cover_media_kept_M   M "-" "doc; $COVERS; answer Cancel; $COVERMEDIA \"Letterhead\"; press OK; press OK" \
    "COVERTRAY=TRAY1 COVERMEDIA=PLAIN $SHEETASKS"
# The slip sheets' paper type asks the same of the slip sheets' tray, with the same message.
SLIPMEDIA="choose QXD_IDC_MARK_CHOICE_MEDIATYPE"
row slip_media_other_than_tray_C C "-" "$TRAYPAPER \"Tray 1\"; $TRAYMEDIA \"Letterhead\"; press OK; doc; $SLIPS; $SLIPMEDIA \"Recycled paper\"; press OK; press OK" \
    "SLIPSHEETTRAY=BYPASS SLIPSHEETMEDIA=RECYCLED $SHEETASKS"
row slip_media_other_than_tray_M M "-" "doc; $SLIPS; $SLIPMEDIA \"Recycled paper\"; press OK; press OK" \
    "SLIPSHEETTRAY=BYPASS SLIPSHEETMEDIA=RECYCLED $SHEETASKS"
row slip_media_from_tray_C C "-" "$TRAYPAPER \"Tray 2\"; $TRAYMEDIA \"Recycled paper\"; press OK; doc; $SLIPS; $SLIPMEDIA \"Recycled paper\"; press OK; press OK" \
    "SLIPSHEETTRAY=TRAY2 SLIPSHEETMEDIA=RECYCLED $SHEETASKS"
row slip_media_kept_C    C "-" "doc; $SLIPS; answer Cancel; $SLIPMEDIA \"Recycled paper\"; press OK; press OK" \
    "SLIPSHEETTRAY=TRAY1 SLIPSHEETMEDIA=PLAIN $SHEETASKS"
row slip_media_kept_M    M "-" "doc; $SLIPS; answer Cancel; $SLIPMEDIA \"Letterhead\"; press OK; press OK" \
    "SLIPSHEETTRAY=TRAY1 SLIPSHEETMEDIA=PLAIN $SHEETASKS"
row slip_media_same_as_tray_M M "-" "$TRAYPAPER \"Tray 1\"; $TRAYMEDIA \"Letterhead\"; press OK; doc; $SLIPS; $SLIPMEDIA \"Letterhead\"; press OK; press OK" \
    "SLIPSHEETTRAY=TRAY1 SLIPSHEETMEDIA=LETTERHEAD no-message=slip+sheets+holds+another"
row tray_thick_C         C "-" "$TRAYPAPER \"Tray 2\"; $TRAYMEDIA \"Thick paper\"" "refused=has+no+item+\"Thick+paper\""
row tray_thick_M         M "-" "$TRAYPAPER \"Tray 1\"; $TRAYMEDIA \"Thick paper\"" "refused=has+no+item+\"Thick+paper\""
row bypass_thick_C       C "-" "$TRAYPAPER \"Bypass tray\"; $TRAYMEDIA \"Card stock\"; press OK; doc; $MEDIA \"Card stock\"; press OK" \
    "MEDIASOURCE=BYPASS MEDIATYPE=EXTRATHICK"
# An envelope is fed from the bypass tray, and is neither stapled nor punched: choosing one
# chooses that tray, turns stapling off and sends the pages back to the default output tray.
ENVELOPE='"Envelope #10 (4.125 x 9.5 in)"'
# The message names stapling and punching only where they were on (the monochrome printer has
# none to name).
BYPASSONLY="message=Envelopes+are+fed+from+the+bypass+tray+only:+the+bypass+tray+was+chosen."
UNSTAPLED="message=Envelopes+are+fed+from+the+bypass+tray+only+and+cannot+be+stapled+or+punched"
row envelope_bypass_C    C "-" "doc; $PAPER $ENVELOPE; press OK" "PAPER=COM10 MEDIASOURCE=BYPASS $BYPASSONLY"
row envelope_bypass_M    M "-" "doc; $PAPER $ENVELOPE; press OK" "PAPER=COM10 MEDIASOURCE=BYPASS $BYPASSONLY"
row envelope_unstapled_C C "-" "finisher; doc; $STAPLE; $PAPER $ENVELOPE; press OK" \
    "PAPER=COM10 MEDIASOURCE=BYPASS STAPLE=NONE OUTBIN=AUTO $UNSTAPLED setting:zdmFuncSelectStaple=0"
# The finisher takes no transparencies or labels: choosing either while stapling or punching is
# on turns both off and sends the pages back to the default output tray, and says so (that they
# are printed on one side too).
FILMUNSTAPLED="message=Transparencies+and+labels+cannot+be+stapled,+punched+or+printed+on+both+sides"
row film_unstapled_C     C "-" "finisher; doc; $STAPLE; $MEDIA \"Transparency\"; press OK" \
    "MEDIATYPE=TRANSPARENCY STAPLE=NONE OUTBIN=AUTO $FILMUNSTAPLED setting:zdmFuncSelectStaple=0"
row labels_unpunched_C   C "-" "finisher; doc; $PUNCH; $MEDIA \"Labels\"; press OK" \
    "MEDIATYPE=LABEL $FILMUNSTAPLED setting:zdmFuncSelectPunch=0"
# A booklet has no several pages per sheet, and a poster is printed on one side: ticking pages
# per sheet or two-sided printing against them asks to turn the other off (OK) or to leave the
# box as it was (Cancel: the tick does not take).
LAYOUTASKS="message=A+booklet+cannot+have+several+pages+per+sheet"
# "Booklet, left edge" is the fourth binding edge of the copier and the third of the monochrome
# printer (which binds on no right edge); the rows are pictures with their words, chosen by place.
BOOKLET_C="$DUPLEX; choose QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE 3"
BOOKLET_M="$DUPLEX; choose QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE 2"
NUPON="check QXD_IDC_EDIT_CHOICE_NUP on"
row booklet_then_nup_C   C "-" "$DUPLEXUNIT; doc; $BOOKLET_C; $NUPON; press OK" "NUP=2 DUPLEX=ON BINDING=LEFT no:BOOKLET $LAYOUTASKS"
row booklet_then_nup_M   M "-" "doc; $BOOKLET_M; $NUPON; press OK" "NUP=2 DUPLEX=ON BINDING=LEFT no:BOOKLET $LAYOUTASKS"
row booklet_kept_M       M "-" "doc; $BOOKLET_M; answer Cancel; $NUPON" "refused='QXD_IDC_EDIT_CHOICE_NUP'+stays+off $LAYOUTASKS"
# The monochrome printer binds booklets on portrait pages only: a booklet turned with the page is
# printed two-sided on the left edge, and a message says so; pages per sheet then go with it.
TURNEDTOLD="message=This+printer+prints+booklets+on+portrait+pages+only:+with+the+page+turned+to+landscape,+the+booklet+was+changed+to+two-sided+printing+bound+on+the+left+edge"
row booklet_turned_then_nup_M M "-" "doc; $BOOKLET_M; landscape; page QXD_IDD_EDIT; $NUPON; press OK" "NUP=2 DUPLEX=ON BINDING=LEFT no:BOOKLET landscape $TURNEDTOLD"
# The page-order list shows the order the job prints in the page's orientation: switched on
# before or after the page turns, turned back, or the page given back by the Basic page's Defaults
# (which keep the layout page's choices).
ORDERSHOWN="show QXD_IDC_EDIT_CHOICE_NUP_TYPE"
ORDERSELECTED="said:QXD_IDC_EDIT_CHOICE_NUP_TYPE+(2085):+ListBox,+visible,+enabled,+1+items,+selected+0"
row nup_then_landscape_M M "-" "doc; page QXD_IDD_EDIT; $NUPON; landscape; page QXD_IDD_EDIT; $ORDERSHOWN; press OK" \
    "NUP=2 NUPORDER=TOPTOBOTTOM $ORDERSELECTED"
row landscape_then_nup_M M "-" "doc; landscape; page QXD_IDD_EDIT; $NUPON; $ORDERSHOWN; press OK" \
    "NUP=2 NUPORDER=TOPTOBOTTOM $ORDERSELECTED"
row nup_turned_back_M    M "-" "doc; page QXD_IDD_EDIT; $NUPON; landscape; check 2026 on; page QXD_IDD_EDIT; $ORDERSHOWN; press OK" \
    "NUP=2 NUPORDER=LEFTTORIGHT ORIENTATION=PORTRAIT $ORDERSELECTED"
row nup_landscape_defaults_M M "-" "doc; page QXD_IDD_EDIT; $NUPON; landscape; page QXD_IDD_BASIC; click QXD_IDC_BASIC_BUTTON_DEFAULT; page QXD_IDD_EDIT; $ORDERSHOWN; press OK" \
    "NUP=2 NUPORDER=LEFTTORIGHT ORIENTATION=PORTRAIT $ORDERSELECTED"
row nup_then_landscape_C C "-" "doc; page QXD_IDD_EDIT; $NUPON; landscape; page QXD_IDD_EDIT; $ORDERSHOWN; press OK" \
    "NUP=2 NUPORDER=TOPTOBOTTOM $ORDERSELECTED"
# A landscape booklet is bound at the top, and the job says so ("Booklet, top edge" is the
# landscape list's fourth row).
row booklet_landscape_C  C "-" "$DUPLEXUNIT; doc; landscape; $DUPLEX; choose QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE 3; press OK" \
    "DUPLEX=ON BOOKLET=TOP"
# A booklet chosen on a portrait page stays a booklet when the page turns: the copier binds it at
# the top; the monochrome printer, which binds booklets on portrait pages only, prints two-sided
# bound on the left edge, which its list then shows.
row booklet_turned_C     C "-" "$DUPLEXUNIT; doc; $BOOKLET_C; landscape; press OK" "DUPLEX=ON BOOKLET=TOP no:BINDING landscape"
row booklet_turned_M     M "-" "doc; $BOOKLET_M; landscape; press OK" "DUPLEX=ON BINDING=LEFT no:BOOKLET landscape $TURNEDTOLD"
row booklet_turned_basic_M M "-" "doc; $BOOKLET_M; page QXD_IDD_BASIC; check 2027 on; page QXD_IDD_EDIT; show QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE; press OK" \
    "ORIENTATION=LANDSCAPE DUPLEX=ON BINDING=LEFT no:BOOKLET landscape $TURNEDTOLD said:QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE+(2087):+ListBox,+visible,+enabled,+2+items,+selected+0"
# The Basic page's Defaults turn the page back upright: a landscape booklet is then bound on the left.
row booklet_basic_defaults_C C "-" "$DUPLEXUNIT; doc; landscape; $DUPLEX; choose QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE 3; page QXD_IDD_BASIC; click QXD_IDC_BASIC_BUTTON_DEFAULT; press OK" \
    "DUPLEX=ON BOOKLET=LEFT portrait"
# Poster turned off by two-sided printing leaves the greyed pages-per-sheet list showing the
# kind it stands at while off (poster, which two-sided printing greys, would show nothing).
NUPKINDSHOWN="shown:QXD_IDC_EDIT_CHOICE_NUP_KIND=2+pages+per+sheet"
row poster_then_duplex_C C "-" "$DUPLEXUNIT; doc; $NUP \"Poster\"; $DUPLEX; show QXD_IDC_EDIT_CHOICE_NUP_KIND; press OK" \
    "DUPLEX=ON NUP=1 $LAYOUTASKS $NUPKINDSHOWN"
row poster_then_duplex_M M "-" "doc; $NUP \"Poster\"; $DUPLEX; show QXD_IDC_EDIT_CHOICE_NUP_KIND; press OK" \
    "DUPLEX=ON NUP=1 $LAYOUTASKS $NUPKINDSHOWN"
row poster_kept_C        C "-" "$DUPLEXUNIT; doc; $NUP \"Poster\"; answer Cancel; $DUPLEX" "refused='QXD_IDC_EDIT_CHOICE_DUPLEX'+stays+off $LAYOUTASKS"
# Nor is a poster stapled: pages per sheet ticked again at the poster kind while stapling asks the
# same (OK: stapling off).
row poster_stapled_C     C "-" "finisher; doc; $NUP \"Poster\"; check QXD_IDC_EDIT_CHOICE_NUP off; $STAPLE; page QXD_IDD_EDIT; $NUPON; press OK" \
    "NUP=POSTER STAPLE=NONE message=a+poster+is+printed+on+one+side+only+and+is+not+stapled setting:zdmFuncSelectStaple=0"
# Toner save is not used at 1200 dpi: choosing 1200 dpi with toner save on asks to turn toner
# save off (OK) or to stay at 600 dpi with toner save (Cancel).
TONERASKS="message=Toner+save+cannot+be+used+at+1200+dpi"
row tonersave_then_1200_C C "-" "doc; $TONER; $RES1200; press OK" "RESOLUTION=1200 ECONOMODE=OFF $TONERASKS"
row tonersave_then_1200_M M "-" "doc; $TONER; $RES1200; press OK" "RESOLUTION=1200 ECONOMODE=OFF $TONERASKS"
row tonersave_kept_M     M "-" "doc; $TONER; answer Cancel; $RES1200; press OK" "RESOLUTION=600 ECONOMODE=ON $TONERASKS"
# One rule whichever page the choice is made on: an envelope chosen on the Basic page is fed
# from the bypass tray, as one chosen on the Preset page is, and the person is told; the tray
# boxes of both pages say so.
ENVELOPE='choose QXD_IDC_PRESET_CHOICE_PAPERSIZE "Envelope DL (110 x 220 mm)"; show QXD_IDC_PRESET_CHOICE_SOURCETRAY'
ENVELOPED="PAPER=DL MEDIASOURCE=BYPASS message=Envelopes+are+fed+from+the+bypass+tray+only shown:QXD_IDC_PRESET_CHOICE_SOURCETRAY=Bypass+tray"
row envelope_basic_C     C "-" "doc; page QXD_IDD_BASIC; $ENVELOPE; press OK" "$ENVELOPED"
row envelope_basic_M     M "-" "doc; page QXD_IDD_BASIC; $ENVELOPE; press OK" "$ENVELOPED"
row envelope_preset_C    C "-" "doc; page QXD_IDD_PRESET; $ENVELOPE; press OK" "$ENVELOPED"
# The trays feed the output size while one is chosen, the paper's own size otherwise: tray 1 of
# the copier feeds nothing larger than A4 or Letter, so an A3 output size is not offered from it
# nor it for an A3 output size, while an A3 document shrunk to Letter prints from it; tray 3 of
# the copier and tray 2 of the monochrome printer feed no A5, so neither the paper lists of the
# Preset and Basic pages nor the output size lists offer it from them, while an A5 document
# enlarged to Letter prints from them. A tray chosen while an output size is set brings the
# paper it holds (Letter, in a Letter region) as the output size, and the document keeps its
# paper.
A3OUT="$OUTSIZE \"A3 (297 x 420 mm)\""
row a3_output_tray1_C    C "-" "doc; $TRAY \"Tray 1\"; $A3OUT" "refused=has+no+item+\"A3"
row tray1_a3_output_C    C "-" "doc; $A3OUT; $TRAY \"Tray 1\"" "refused=has+no+item+\"Tray+1\""
row a3_shrunk_tray1_C    C "-" "$TRAYPAPER \"Tray 1\"; $HOLDS \"Letter (8.5 x 11 in)\"; press OK; doc; $OUTSIZE \"Letter (8.5 x 11 in)\"; $TRAY \"Tray 1\"; $PAPER $A3; press OK" \
    "PAPER=A3 OUTPAPER=LETTER MEDIASOURCE=TRAY1"
row a5_output_tray2_M    M "-" "$FEEDUNIT; doc; page QXD_IDD_BASIC; choose QXD_IDC_BASIC_CHOICE_PRINTSIZE $A5; choose QXD_IDC_PRESET_CHOICE_SOURCETRAY \"Tray 2\"" \
    "refused=has+no+item+\"Tray+2\""
row tray2_a5_output_M    M "-" "$FEEDUNIT; doc; $TRAY \"Tray 2\"; $OUTSIZE $A5" "refused=has+no+item+\"A5"
BASICTRAY="page QXD_IDD_BASIC; choose QXD_IDC_PRESET_CHOICE_SOURCETRAY"
BASICPAPER="page QXD_IDD_BASIC; choose QXD_IDC_PRESET_CHOICE_PAPERSIZE"
row tray3_a5_paper_C     C "-" "$FEEDUNIT; doc; $TRAY \"Tray 3\"; $PAPER $A5" "refused=has+no+item+\"A5"
row tray3_a5_basic_C     C "-" "$FEEDUNIT; doc; $BASICTRAY \"Tray 3\"; $BASICPAPER $A5" "refused=has+no+item+\"A5"
row tray3_a5_output_C    C "-" "$FEEDUNIT; doc; $TRAY \"Tray 3\"; $OUTSIZE $A5" "refused=has+no+item+\"A5"
row tray3_a5_enlarged_C  C "-" "$FEEDUNIT; $TRAYPAPER \"Tray 3\"; $HOLDS \"Letter (8.5 x 11 in)\"; press OK; doc; $OUTSIZE \"Letter (8.5 x 11 in)\"; $TRAY \"Tray 3\"; $PAPER $A5; press OK" \
    "PAPER=A5 OUTPAPER=LETTER MEDIASOURCE=TRAY3"
row tray2_a5_paper_M     M "-" "$FEEDUNIT; doc; $TRAY \"Tray 2\"; $PAPER $A5" "refused=has+no+item+\"A5"
row tray2_a5_basic_M     M "-" "$FEEDUNIT; doc; $BASICTRAY \"Tray 2\"; $BASICPAPER $A5" "refused=has+no+item+\"A5"
row tray2_a5_enlarged_M  M "-" "$FEEDUNIT; $TRAYPAPER \"Tray 2\"; $HOLDS \"Letter (8.5 x 11 in)\"; press OK; doc; $OUTSIZE \"Letter (8.5 x 11 in)\"; $TRAY \"Tray 2\"; $PAPER $A5; press OK" \
    "PAPER=A5 OUTPAPER=LETTER MEDIASOURCE=TRAY2"
row tray2_auto_a5_M      M "-" "$FEEDUNIT; doc; $TRAY \"Tray 2\"; $TRAY \"Auto tray select\"; $PAPER $A5; press OK" \
    "PAPER=A5 MEDIASOURCE=AUTO"
TRAYBRINGS="message=The+tray+chosen+holds+other+paper"
row tray_brings_output_C C "-" "doc; $PAPER \"Legal (8.5 x 14 in)\"; $OUTSIZE $A5; answer OK; $TRAY \"Tray 1\"; press OK" \
    "OUTPAPER=A4 PAPER=LEGAL MEDIASOURCE=TRAY1 $TRAYBRINGS"
row tray_brings_output_M M "-" "doc; page QXD_IDD_BASIC; choose QXD_IDC_PRESET_CHOICE_PAPERSIZE \"Legal (8.5 x 14 in)\"; choose QXD_IDC_BASIC_CHOICE_PRINTSIZE $A5; answer OK; choose QXD_IDC_PRESET_CHOICE_SOURCETRAY \"Tray 1\"; press OK" \
    "OUTPAPER=A4 PAPER=LEGAL MEDIASOURCE=TRAY1 $TRAYBRINGS"
# A box that a choice greys while it is ticked goes off, and the message of that choice says so
# and why. Punching takes A4,
# Letter and A3 sheets: A5 paper, or an A5 output size, turns it off. Transparencies turn
# two-sided printing off (on the copier the media message says so), and so does an envelope.
PUNCHOFF="message=Punching+is+not+available+with+the+paper+size,+the+paper+type+or+the+options+installed+in+the+printer:+it+was+turned+off PUNCH=NONE setting:zdmFuncSelectPunch=0"
DUPLEXOFF="message=Two-sided+printing+is+not+available+with+the+paper,+the+paper+type+or+the+options+installed+in+the+printer:+it+was+turned+off DUPLEX=OFF setting:zdmFuncSelectDuplex=0"
row punch_a5_C           C "-" "finisher; doc; $PUNCH; $PAPER $A5; page QXD_IDD_FINISH; press OK" \
    "PAPER=A5 $PUNCHOFF"
row punch_a5_output_C    C "-" "finisher; doc; $PUNCH; page QXD_IDD_BASIC; choose QXD_IDC_BASIC_CHOICE_PRINTSIZE $A5; press OK" \
    "OUTPAPER=A5 $PUNCHOFF"
row punch_custom_C       C "-" "finisher; doc; $PUNCH; $PAPER \"Custom paper size\"; press OK; page QXD_IDD_FINISH; show QXD_IDC_FINISH_CHOICE_PUNCH; press OK" \
    "PAPER=CUSTOM $PUNCHOFF said:QXD_IDC_FINISH_CHOICE_PUNCH+(3400):+Button+\"Punch\",+visible,+disabled,+unchecked"
# The stored custom size wider than long, chosen while punching is ticked: one question names
# both. Retry keeps the custom size with its sides swapped and turns punching off; Cancel
# keeps the paper chosen before, punched.
WIDEPUNCHED="message=The+custom+paper+is+wider+than+it+is+long,+and+a+custom+size+cannot+be+punched"
row punch_custom_wide_retry_C C "-" "finisher; widecustom; doc; $PUNCH; answer Retry; $CUSTOM; page QXD_IDD_FINISH; show QXD_IDC_FINISH_CHOICE_PUNCH; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1693 CUSTOMLENGTH=2540 PUNCH=NONE setting:zdmFuncSelectPunch=0 $WIDEPUNCHED said:QXD_IDC_FINISH_CHOICE_PUNCH+(3400):+Button+\"Punch\",+visible,+disabled,+unchecked"
row punch_custom_wide_cancel_C C "-" "finisher; widecustom; doc; $PUNCH; answer Cancel; $CUSTOM; page QXD_IDD_FINISH; show QXD_IDC_FINISH_CHOICE_PUNCH; press OK" \
    "PAPER=LETTER PUNCH=LEFT no:CUSTOMWIDTH $WIDEPUNCHED said:QXD_IDC_FINISH_CHOICE_PUNCH+(3400):+Button+\"Punch\",+visible,+enabled,+checked"
row duplex_film_told_C   C "-" "$DUPLEXUNIT; doc; $DUPLEX; $MEDIA \"Transparency\"; page QXD_IDD_EDIT; press OK" \
    "MEDIATYPE=TRANSPARENCY $DUPLEXOFF"
row duplex_film_told_M   M "-" "doc; $DUPLEX; page QXD_IDD_BASIC; choose QXD_IDC_BASIC_CHOICE_MEDIATYPE \"Transparency\"; page QXD_IDD_EDIT; press OK" \
    "MEDIATYPE=TRANSPARENCY $DUPLEXOFF"
ENVELOPEONESIDED="message=Envelopes+are+fed+from+the+bypass+tray+only+and+printed+on+one+side DUPLEX=OFF setting:zdmFuncSelectDuplex=0"
row duplex_envelope_M    M "-" "doc; $DUPLEX; $PAPER \"Envelope DL (110 x 220 mm)\"; press OK" \
    "PAPER=DL MEDIASOURCE=BYPASS $ENVELOPEONESIDED"
row duplex_envelope_C    C "-" "$DUPLEXUNIT; doc; $DUPLEX; $PAPER \"Envelope DL (110 x 220 mm)\"; press OK" \
    "PAPER=DL MEDIASOURCE=BYPASS $ENVELOPEONESIDED"
row film_finishing_C     C "-" "$DUPLEXUNIT; finisher; doc; $DUPLEX; $STAPLE; $MEDIA \"Transparency\"; press OK" \
    "DUPLEX=OFF STAPLE=NONE $FILMUNSTAPLED"
# The page order is kept or reversed, not both: reversing it turns keeping it off with a word,
# and "Keep the page order" stays grey while the order is reversed.
ORDERKEPT="$OTHERS QXD_IDC_OTHERS_CHOICE_ORDER on"
ORDERREVERSED="$OTHERS QXD_IDC_OTHERS_CHOICE_REVERSAL on"
row order_reversed_C     C "-" "doc; $ORDERKEPT; $ORDERREVERSED; press OK" \
    "OUTPUTORDER=REVERSE no:KEEPORDER message=The+page+order+cannot+be+kept+while+it+is+reversed setting:zdmExtOutputOrderly=0"
row order_reversed_M     M "-" "doc; $ORDERKEPT; $ORDERREVERSED; press OK" \
    "OUTPUTORDER=REVERSE no:KEEPORDER message=The+page+order+cannot+be+kept+while+it+is+reversed setting:zdmExtOutputOrderly=0"
row order_kept_grey_M    M "-" "doc; $ORDERREVERSED; $ORDERKEPT" "refused='QXD_IDC_OTHERS_CHOICE_ORDER'+is+disabled"
# A locked print's password is 4 digits: one too short, or none, is the model's conflict at the
# dialog's OK: its message says four digits are needed and the dialog stays open at the
# password box, asking no confirmation of it. Typed in full, the job is a locked print. The
# dialog cancelled instead leaves Locked print chosen without a PIN, a job nobody could release:
# the sheet's OK says so and prints it as a normal print.
NOPIN="message=A+locked+print+needs+a+password+(PIN)+of+four+digits"
NOPINNORMAL="message=none+was+given:+the+job+is+printed+as+a+normal+print"
SHORTPIN="answer OK; type QXD_IDC_PRINTTYPE_EDIT_PASSWORD \"12\"; press OK; show QXD_IDC_PRINTTYPE_EDIT_PASSWORD"
LOCKEDSHOWN="show QXD_IDC_PRESET_CHOICE_PRINTTYPE"
LOCKEDSHOWNTEXT="shown:QXD_IDC_PRESET_CHOICE_PRINTTYPE=Locked+print"
row secure_short_pin_C   C "-" "doc; $LOCKED; $SHORTPIN; $PIN; press OK" \
    "JOBTYPE=SECURE HOLDKEY=\"1234\" $NOPIN shown:QXD_IDC_PRINTTYPE_EDIT_PASSWORD= stored-with:zdmPrnMethod=1"
row secure_short_pin_M   M "-" "doc; $LOCKED; $SHORTPIN; $PIN; press OK" \
    "JOBTYPE=SECURE HOLDKEY=\"1234\" $NOPIN shown:QXD_IDC_PRINTTYPE_EDIT_PASSWORD= stored-with:zdmPrnMethod=1"
row secure_no_pin_C      C "-" "doc; $LOCKED; answer OK; press OK; press Cancel; $LOCKEDSHOWN; press OK" \
    "JOBTYPE=NORMAL no:HOLDKEY $NOPIN $NOPINNORMAL $LOCKEDSHOWNTEXT stored"
row secure_no_pin_M      M "-" "doc; $LOCKED; answer OK; press OK; press Cancel; $LOCKEDSHOWN; press OK" \
    "JOBTYPE=NORMAL no:HOLDKEY $NOPIN $NOPINNORMAL $LOCKEDSHOWNTEXT stored"
# The password box and its confirmation both drop what is not a digit: the same keys typed in
# both, letters among them, give the same password, confirmed, and it reaches the job.
LETTERPIN="type QXD_IDC_PRINTTYPE_EDIT_PASSWORD \"a1b2c3d4\"; press OK; type QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD \"a1b2c3d4\"; show QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD; press OK"
row secure_letters_pin_C C "-" "doc; $LOCKED; $LETTERPIN; press OK" \
    "JOBTYPE=SECURE HOLDKEY=\"1234\" shown:QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD=**** stored-with:zdmPrnMethod=1"
row secure_letters_pin_M M "-" "doc; $LOCKED; $LETTERPIN; press OK" \
    "JOBTYPE=SECURE HOLDKEY=\"1234\" shown:QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD=**** stored-with:zdmPrnMethod=1"
# Thick paper is printed on one side on both printers: with thick paper chosen the two-sided
# box is grey; thick paper chosen while printing on both sides turns two-sided
# printing off with a word, and the job says what the sheet shows.
row thick_duplex_grey_C  C "-" "$DUPLEXUNIT; doc; $MEDIA \"Thick paper\"; page QXD_IDD_EDIT; $DUPLEX" \
    "refused='QXD_IDC_EDIT_CHOICE_DUPLEX'+is+disabled"
row thick_duplex_grey_M  M "-" "doc; $MEDIA \"Thick paper\"; $DUPLEX" "refused='QXD_IDC_EDIT_CHOICE_DUPLEX'+is+disabled"
row duplex_then_thick_C  C "-" "$DUPLEXUNIT; doc; $DUPLEX; $MEDIA \"Thick paper\"; press OK" \
    "MEDIATYPE=THICK MEDIASOURCE=BYPASS $DUPLEXOFF"
# Stapling and punching into the finisher's tray, then the finisher taken out on the device
# sheet: the document's later jobs are neither stapled nor punched, and go to the printer's
# default tray, not to a tray that is no longer there.
row finisher_removed_C   C "-" "finisher; doc; $STAPLE; $PUNCH; press OK; finisher; print job.spl" \
    "OUTBIN=AUTO STAPLE=NONE PUNCH=NONE message=Stapling+and+punching+need+the+finisher"
# Another output tray chosen while stapling asks as stapling asks: OK takes the finisher's tray
# back (the list shows it), Cancel turns stapling off and leaves the tray as it was. The Basic page's
# Defaults leave stapling on the Finish page as it is, and with it the finisher's tray the job
# needs; the list never shows a tray the job does not name.
OUTPUT="page QXD_IDD_BASIC; choose QXD_IDC_BASIC_CHOICE_OUTPUT"
SHOWOUTPUT="show QXD_IDC_BASIC_CHOICE_OUTPUT"
row output_stapled_yes_C C "-" "finisher; doc; $STAPLE; $OUTPUT \"Standard output tray\"; $SHOWOUTPUT; press OK" \
    "OUTBIN=FINISHER STAPLE=TOPLEFT message=Stapling+and+punching+need+the+finisher shown:QXD_IDC_BASIC_CHOICE_OUTPUT=Finisher+shift+tray"
row output_stapled_no_C  C "-" "finisher; doc; $STAPLE; answer Cancel; $OUTPUT \"Standard output tray\"; $SHOWOUTPUT; press OK" \
    "OUTBIN=FINISHER STAPLE=NONE shown:QXD_IDC_BASIC_CHOICE_OUTPUT=Finisher+shift+tray"
row basic_defaults_stapled_C C "-" "finisher; doc; $STAPLE; page QXD_IDD_BASIC; click QXD_IDC_BASIC_BUTTON_DEFAULT; $SHOWOUTPUT; press OK" \
    "OUTBIN=FINISHER STAPLE=TOPLEFT shown:QXD_IDC_BASIC_CHOICE_OUTPUT=Finisher+shift+tray"
# An envelope is fed from the bypass tray only: automatic tray selection is not offered for it,
# as the cassettes are not.
row envelope_no_auto_tray_C C "-" "doc; $PAPER \"Envelope C5 (162 x 229 mm)\"; $TRAY \"Auto tray select\"" \
    "refused=has+no+item+\"Auto+tray+select\" $BYPASSONLY"
row envelope_no_auto_tray_M M "-" "doc; $PAPER \"Envelope C5 (162 x 229 mm)\"; $TRAY \"Auto tray select\"" \
    "refused=has+no+item+\"Auto+tray+select\" $BYPASSONLY"
# A preset saved from the save dialog with a blank name is a new preset all the same: the dialog
# closes without a word and the list holds the new entry after the standard one.
row preset_unnamed_M     M "-" "doc; $SAVEAS; type QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME \" \"; press OK; press Cancel; doc; page QXD_IDD_BASIC; click QXD_IDC_BASIC_BUTTON_MAINTENANCE; show QXD_IDC_MAINTENANCE_ICONLIST; press Close; press OK" \
    "no-message=Enter+a+name+for+the+preset. said:QXD_IDC_MAINTENANCE_ICONLIST+(2139):+ListBox,+visible,+enabled,+2+items"
# A preset picked again gives back all it was saved with: the reversed page order and the toner
# save with its level, and its summary says so.
row preset_order_toner_M M "-" "doc; $ORDERREVERSED; $TONER; choose QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE \"Light\"; $SAVEAS; type QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"Reversed\"; press OK; press Cancel; doc; page QXD_IDD_PRESET; choose QXD_IDC_PRESET_ICONLIST 1; click QXD_IDC_PRESET_BUTTON_MAINTENANCE; choose QXD_IDC_MAINTENANCE_ICONLIST 1; show QXD_IDC_MAINTENANCE_STATUS; press Close; press OK" \
    "OUTPUTORDER=REVERSE ECONOMODE=ON ECONOLEVEL=1 said:Reverse+the+page+order:+On"
# The user-quality sheet's toner-save box follows the rule of the print-quality page's: grey at
# 1200 dpi; ticked before 1200 dpi is chosen, it asks.
OTHERSTONERBOX="check QXD_IDC_USER_OTHERS_CHOICE_TONERSAVE_MODE on"
row user_others_1200_toner_M M "-" "doc; $USEROTHERS; $OTHERSRES; $OTHERSTONERBOX" \
    "refused='QXD_IDC_USER_OTHERS_CHOICE_TONERSAVE_MODE'+is+disabled"
row user_others_toner_1200_C C "-" "doc; $USEROTHERS; $OTHERSTONERBOX; $OTHERSRES; press OK; press OK; press OK" \
    "RESOLUTION=1200 ECONOMODE=OFF $TONERASKS"
# The paper a tray holds, set on the device sheet, is a paper the tray can feed: tray 1 of the
# copier takes no A3 and no envelope, the trays of the monochrome printer no custom size typed.
row tray1_holds_no_a3_C  C "-" "$TRAYPAPER \"Tray 1\"; $HOLDS $A3" "refused=has+no+item+\"A3"
row tray1_holds_no_envelope_C C "-" "$TRAYPAPER \"Tray 2\"; $HOLDS $A3; choose QXD_IDC_OPTION_CHOICE_SOURCE \"Tray 1\"; $HOLDS \"Envelope C5 (162 x 229 mm)\"" \
    "refused=has+no+item+\"Envelope+C5"
row tray1_holds_no_custom_M M "-" "$TRAYPAPER \"Bypass tray\"; $HOLDS \"Envelope C5 (162 x 229 mm)\"; choose QXD_IDC_OPTION_CHOICE_SOURCE \"Tray 1\"; $HOLDS \"Custom paper size\"" \
    "refused=has+no+item+\"Custom+paper+size\""
# Without its duplex unit the copier prints no cover on both sides: that choice is grey.
row cover_both_sides_no_unit_C C "-" "doc; $COVERS; check 3708 on" "refused='3708'+is+disabled"
row cover_both_sides_unit_C C "-" "$DUPLEXUNIT; doc; $COVERS; check 3708 on; press OK; press OK" "COVER=ON COVERPRINT=BOTH"
# A document that asks for covers on both sides, the unit taken out after its document sheet,
# prints them on the front, not blank.
row cover_both_sides_unit_removed_C C "-" "$DUPLEXUNIT; doc; $COVERS; check 3708 on; press OK; press OK; $DUPLEXUNIT" "COVER=ON COVERPRINT=FRONT"
# Nor does it keep front and back margins: the margin dialog's two-sided group is grey, its
# frame, labels and range texts with its boxes; the duplex unit, or the monochrome printer's
# own two-sided printing, makes it usable. The range texts read in inches, the printers' unit.
TWOSIDED="doc; $MARGIN; $MARGINS; show QXD_IDC_MARGIN_GROUP_DUPLEX_MARGIN; show QXD_IDC_MARGIN_STATIC_MARGIN_FACERANGE_INCH; show QXD_IDC_MARGIN_STATIC_MARGIN_BACKRANGE_INCH; show QXD_IDC_MARGIN_STATIC_MARGIN_WIDTHRANGE_INCH"
GROUPSHOWN="said:(3691):+Button+\"Two-sided+printing\",+visible"
row margin_two_sided_no_unit_C C "-" "$TWOSIDED; type QXD_IDC_MARGIN_EDIT_FACE_MM \"0.5\"" \
    "refused='QXD_IDC_MARGIN_EDIT_FACE_MM'+is+disabled $GROUPSHOWN,+disabled said:(4767):+Static+\"(0.00+to+1.97+in)\",+visible,+disabled said:(4768):+Static+\"(0.00+to+1.97+in)\",+visible,+disabled said:(4765):+Static+\"(0.00+to+1.97+in)\",+visible,+enabled"
row margin_two_sided_unit_C C "-" "$DUPLEXUNIT; $TWOSIDED; type QXD_IDC_MARGIN_EDIT_FACE_MM \"0.5\"; press OK; press OK" \
    "MARGINODD=300 $GROUPSHOWN,+enabled said:(4768):+Static+\"(0.00+to+1.97+in)\",+visible,+enabled"
row margin_two_sided_M   M "-" "$TWOSIDED; type QXD_IDC_MARGIN_EDIT_BACK_MM \"0.5\"; press OK; press OK" \
    "MARGINEVEN=300 $GROUPSHOWN,+enabled said:(4767):+Static+\"(0.00+to+1.97+in)\",+visible,+enabled"
# The buttons' tips say what the buttons do: "Initial settings..." opens the printer's settings,
# "Printer view..." shows the printer with its options.
row tip_initial_settings_C C "-" "doc; page QXD_IDD_PRESET; hover QXD_IDC_PRESET_BUTTON_INIT; press Cancel" \
    "said:tip:+Opens+the+settings+of+this+printer"
row tip_printer_view_M   M "-" "doc; $INIT; hover QXD_IDC_INIT_BUTTON_EXTENSIONS; press Cancel; press Cancel" \
    "said:tip:+Shows+the+printer+with+the+options+installed"
# The save-preset dialog names a copy of the preset in use.
row save_preset_copy_name_M M "-" "doc; $SAVEAS; show QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME; press Cancel; press Cancel" \
    "shown:QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME=Copy+of+Standard+settings"
# Longer paths across the pages and their dialogs: each choice made on one page survives the
# next page's and reaches the job. Copy protection chosen, put back by its Defaults and chosen
# again, then scaling, black and white and toner saving; a custom size typed in its dialog,
# two-sided printing with page numbers under the binding margin, and unsorted copies.
row across_copy_protection_scale_C C "-" "doc; $COPYPROTECT; ${CPLIST}_COLOR \"Cyan\"; check QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COPY_GUARD on; click QXD_IDC_ILLEGALCOPY_PROTECT_BUTTON_DEFAULT; ${CPLIST}_COLOR \"Magenta\"; type QXD_IDC_ILLEGALCOPY_PROTECT_EDIT_CHAR \"COPY\"; press OK; page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_SCALE on; type QXD_IDC_BASIC_EDIT_SCALE \"80\"; $COLOUR \"Black and white\"; $TONER; press OK" \
    "COPYPROTECT=ON COPYPROTECTCOLOR=MAGENTA COPYPROTECTTEXT=\"COPY\" no:COPYGUARD ZOOM=80 RENDERMODE=GRAYSCALE ECONOMODE=ON stored"
row across_custom_duplex_header_M M "-" "doc; $CUSTOM; $WIDTH \"6.00\"; $LENGTH \"9.00\"; press OK; $DUPLEX; $MARGIN; $MARGINS; check QXD_IDC_HF_CHOICE_PAGE on; choose QXD_IDC_HF_CHOICE_PAGE_POS \"Bottom right\"; press OK; $UNSORTED; press OK" \
    "PAPER=CUSTOM CUSTOMWIDTH=1524 CUSTOMLENGTH=2286 DUPLEX=ON BINDING=LEFT HEADERPAGE=ON HEADERPAGEPOSITION=BOTTOMRIGHT COLLATE=OFF stored"
}

# ---- Running a row --------------------------------------------------------------------------

# C:\logo.bmp: 2 x 2 pixels of 24 bits.
make_logo() {
    mkdir -p "$QSVL_ROOT/drive_c"
    printf 'BM\106\0\0\0\0\0\0\0\066\0\0\0\050\0\0\0\002\0\0\0\002\0\0\0\001\0\030\0\0\0\0\0\020\0\0\0\304\016\0\0\304\016\0\0\0\0\0\0\0\0\0\0\377\0\0\0\377\0\0\0\0\0\0\0\0\377\0\0\377\0\0\0' \
        > "$QSVL_ROOT/drive_c/logo.bmp"
}

# The script of a row's steps, one a line, its macros written out.
write_script() {
    printf '%s\n' "$1" | tr ';' '\n' | sed 's/^ *//; s/ *$//' | while IFS= read -r step; do
        case $step in
            doc) echo "open document" ;;
            landscape) printf 'page QXD_IDD_PRESET\ncheck 2027 on\n' ;;
            finisher) printf 'open device\npage QXD_IDD_DIALOG_OPTION\nchoose QXD_IDC_OPTION_CHOICE_OPTION 2\npress OK\n' ;;
            logo) make_logo ;;
            form)
                mkdir -p "$QSVL_ROOT/drive_c"
                printf 'form of the printer\n' > "$QSVL_ROOT/drive_c/form.vpo" ;;
            foreign)
                mkdir -p "$QSVL_ROOT/drive_c"
                printf '[QSVL X9000]\r\nVstVersion=322\r\nVstMachine=999\r\nVstLanguage=1\r\ndmCopies=5\r\n' \
                    > "$QSVL_ROOT/drive_c/foreign.vst" ;;
            imagestamp)
                make_logo
                printf 'page QXD_IDD_EDIT\ncheck QXD_IDC_EDIT_CHOICE_STAMP on\nclick QXD_IDC_EDIT_BUTTON_IMAGESTAMP\n'
                printf 'type QXD_IDC_STAMP_IMAGE_EDIT_NAME "Logo"\ntype QXD_IDC_STAMP_IMAGE_EDIT_FILE "C:\\\\logo.bmp"\npress OK\n' ;;
            largeimage)
                # 500 x 400 pixels of 24 bits, rows of 1500 bytes, 3780 pixels a metre (96 an inch).
                mkdir -p "$QSVL_ROOT/drive_c"
                {
                    printf 'BM\366\047\011\0\0\0\0\0\066\0\0\0\050\0\0\0\364\001\0\0\220\001\0\0\001\0\030\0\0\0\0\0\300\047\011\0'
                    printf '\304\016\0\0\304\016\0\0\0\0\0\0\0\0\0\0'
                    head -c 600000 /dev/zero | tr '\0' '\100'
                } > "$QSVL_ROOT/drive_c/large.bmp"
                printf 'page QXD_IDD_EDIT\ncheck QXD_IDC_EDIT_CHOICE_STAMP on\nclick QXD_IDC_EDIT_BUTTON_IMAGESTAMP\n'
                printf 'type QXD_IDC_STAMP_IMAGE_EDIT_NAME "Large"\ntype QXD_IDC_STAMP_IMAGE_EDIT_FILE "C:\\\\large.bmp"\n' ;;
            widecustom)
                "$QSVL" settings P zdmPaperFreeSizeWidth=12000 zdmPaperFreeSizeLength=8000 > /dev/null 2>&1 ||
                    echo "widecustom: the stored custom size cannot be set" >&2 ;;
            mm)
                "$QSVL" settings P zdmDspUnit=0 > /dev/null 2>&1 || echo "mm: the display unit cannot be set" >&2 ;;
            apartzoom)
                "$QSVL" settings P zdmFuncSelectScale=1 zdmScaleType=3 zdmScaleH=120 zdmScaleV=80 > /dev/null 2>&1 ||
                    echo "apartzoom: the stored scale cannot be set" >&2 ;;
            '') ;;
            *) echo "$step" ;;
        esac
    done
    case $1 in *print\ *) ;; *) echo "print job.spl" ;; esac
}

# The job header's lines of a dump, without the lines that differ from job to job.
header_of() {
    grep '^  | @PJL' "$1" | grep -v -e JOBTIME -e 'DATE =' -e JOBNAME
}

# The code units of TEXT as a page's text run shows them (0x0043,0x006F,...).
codes_of() {
    printf '%s' "$1" | od -An -tu1 | tr -s ' ' '\n' | grep -v '^$' | awk '{ printf "%s0x%04X", (NR > 1 ? "," : ""), $1 }'
}

# Checks one expectation; prints why it does not hold.
check() {
    case $1 in
        portrait | landscape)
            line=$(grep -m1 ' begin-page ' dump.txt) || { echo "no begin-page record"; return; }
            w=$(echo "$line" | sed 's/.* width=\([0-9]*\).*/\1/')
            l=$(echo "$line" | sed 's/.* length=\([0-9]*\).*/\1/')
            if [ "$1" = portrait ] && [ "$w" -ge "$l" ]; then echo "the page is $w wide and $l long: not portrait"; fi
            if [ "$1" = landscape ] && [ "$w" -le "$l" ]; then echo "the page is $w wide and $l long: not landscape"; fi ;;
        stored)
            "$QSVL" settings P > stored-after.txt 2>&1
            cmp -s stored-before.txt stored-after.txt || { echo "the stored settings changed:"; diff stored-before.txt stored-after.txt; } ;;
        stored-with:*)
            setting=${1#stored-with:}
            "$QSVL" settings P > stored-after.txt 2>&1
            grep -q "^${setting%%=*}=" stored-before.txt || { echo "no setting ${setting%%=*} is stored"; return; }
            sed "s/^${setting%%=*}=.*/$setting/" stored-before.txt > stored-expected.txt
            cmp -s stored-expected.txt stored-after.txt ||
                { echo "the stored settings are not those before with $setting:"; diff stored-expected.txt stored-after.txt; } ;;
        committed)
            sed -n '/^# committed settings of P$/,$p' ui.txt | sed 1d > committed.txt
            cmp -s stored-before.txt committed.txt || { echo "the committed settings differ from the stored ones:"; diff stored-before.txt committed.txt; } ;;
        same-job)
            header_of base-dump.txt > base-header.txt
            header_of dump.txt > job-header.txt
            cmp -s base-header.txt job-header.txt || { echo "the job differs from one of the stored settings:"; diff base-header.txt job-header.txt; } ;;
        stamp=*)
            text=${1#stamp=}
            upper=$(printf '%s' "$text" | tr 'a-z' 'A-Z')
            grep -q -x -F "  | @PJL SET WMKTEXT=\"$text\"" dump.txt ||
                echo "no stamp line names the stamp $text (the job says: $(grep '^  | @PJL SET WMK' dump.txt | sed 's/^  | //' | tr '\n' ' '))"
            if grep -q -e "$(codes_of "$text")" -e "$(codes_of "$upper")" dump.txt; then
                echo "a page draws the stamp $text: the printer prints it from the job header"
            fi ;;
        no-stamp=*)
            text=${1#no-stamp=}
            upper=$(printf '%s' "$text" | tr 'a-z' 'A-Z')
            if grep '^  | @PJL' dump.txt | grep -qi "$text" ||
                grep -q -e "$(codes_of "$text")" -e "$(codes_of "$upper")" dump.txt; then
                echo "the job carries the stamp $text"
            fi ;;
        refused=*)
            text=$(printf '%s' "${1#refused=}" | tr '+' ' ')
            grep -q -e "$text" ui.txt || echo "the script was not refused with '$text'" ;;
        no-message=*)
            text=$(printf '%s' "${1#no-message=}" | tr '+' ' ')
            if grep '^message: ' ui.txt | grep -q -e "$text"; then echo "a message box with '$text' was shown"; fi ;;
        message=*)
            text=$(printf '%s' "${1#message=}" | tr '+' ' ')
            grep '^message: ' ui.txt | grep -q -e "$text" || echo "no message box with '$text'" ;;
        record=*)
            grep -q " 0x[0-9A-F]* ${1#record=} " dump.txt || echo "no page carries a ${1#record=} record" ;;
        line:*)
            text=$(printf '%s' "${1#line:}" | tr '+' ' ')
            grep '^  [0-9]* 0x' dump.txt | grep -q -F -e "$text" || echo "no record shows '$text'" ;;
        no-line:*)
            text=$(printf '%s' "${1#no-line:}" | tr '+' ' ')
            if grep '^  [0-9]* 0x' dump.txt | grep -q -F -e "$text"; then echo "a record shows '$text'"; fi ;;
        no-record=*)
            if grep -q " 0x[0-9A-F]* ${1#no-record=} " dump.txt; then echo "a page carries a ${1#no-record=} record"; fi ;;
        said:*)
            text=$(printf '%s' "${1#said:}" | tr '+' ' ')
            grep -q -F -e "$text" ui.txt || echo "no line shows '$text'" ;;
        shown:*)
            entry=$(printf '%s\n' "${1#shown:}" | tr '+' ' ')
            grep "^${entry%%=*} (" ui.txt | grep -q -F "\"${entry#*=}\"" ||
                echo "no show step printed ${entry%%=*} with \"${entry#*=}\" ($(grep "^${entry%%=*} (" ui.txt))" ;;
        setting:*)
            sed -n '/^# committed settings of P$/,$p' ui.txt | grep -q -x -e "${1#setting:}" ||
                echo "the committed settings do not hold ${1#setting:}" ;;
        no:*)
            if grep -q "^  | @PJL SET ${1#no:} *=" dump.txt; then
                echo "the job has a ${1#no:} line: $(grep "^  | @PJL SET ${1#no:} *=" dump.txt | sed 's/^  | //')"
            fi ;;
        data:*)
            entry=${1#data:}
            grep -q -x -F "\"${entry%%=*}\"=${entry#*=}" root/spool/printers/P/data.txt ||
                echo "the printer's data does not hold \"${entry%%=*}\"=${entry#*=} ($(grep -F "\"${entry%%=*}\"=" root/spool/printers/P/data.txt))" ;;
        subfont=*)
            pair=$(printf '%s' "${1#subfont=}" | tr '+/' ' +')
            line=$(grep '^  | @PJL SET SUBFONTTABLE = "' dump.txt | sed 's/^  | @PJL SET SUBFONTTABLE = "//; s/" *$//')
            if [ -z "$line" ]; then
                echo "the job has no substitution table"
            elif ! printf '%s\n' "$line" | tr '/' '\n' | grep -q -x -F "$pair"; then
                echo "the substitution table does not print $pair: $line"
            fi ;;
        no-subfont=*)
            face=$(printf '%s' "${1#no-subfont=}" | tr '+' ' ')
            line=$(grep '^  | @PJL SET SUBFONTTABLE = "' dump.txt | sed 's/^  | @PJL SET SUBFONTTABLE = "//; s/" *$//')
            if printf '%s\n' "$line" | tr '/' '\n' | grep -q -F "$face+"; then
                echo "the substitution table names $face: $line"
            fi ;;
        face=*)
            face=$(printf '%s' "${1#face=}" | tr '+' ' ')
            grep -q " font .* face=\"$face\"" dump.txt || echo "no page has text in $face" ;;
        userini:*)
            ini=$(find root -name QXUSER.ini | head -n 1)
            if [ -z "$ini" ]; then
                echo "there is no user preference INI"
            elif ! sed -n '/^\[P\]/,/^\[/p' "$ini" | tr -d '\r' | grep -q -x -F "${1#userini:}"; then
                echo "the user preference INI does not hold ${1#userini:} for P"
            fi ;;
        *!=*)
            key=${1%%!=*}
            grep -q "^  | @PJL SET $key=" dump.txt || echo "no $key line"
            if grep -q -x "  | @PJL SET $key=${1#*!=}" dump.txt; then echo "the job says $key=${1#*!=}"; fi ;;
        *=\"*)
            # A quoted value: a + in it stands for a space.
            line=$(printf '%s' "$1" | tr '+' ' ')
            grep -q -x -F "  | @PJL SET $line" dump.txt ||
                echo "no '@PJL SET $line' line (the job says: $(grep "^  | @PJL SET ${1%%=*}=" dump.txt | sed 's/^  | //' | tr '\n' ' '))" ;;
        *=*)
            grep -q -x "  | @PJL SET $1" dump.txt ||
                echo "no '@PJL SET $1' line (the job says: $(grep "^  | @PJL SET ${1%%=*}=" dump.txt | sed 's/^  | //' | tr '\n' ' '))" ;;
        *) echo "unknown expectation '$1'" ;;
    esac
}

# row NAME MODEL FAULT STEPS EXPECTATIONS: runs the row in its own folder and machine root.
failed=0
row() {
    name=$1 model=$2 fault=$3 steps=$4 expect=$5
    [ -z "$ONLY" ] || [ "$ONLY" = "$name" ] || return 0
    ran=1
    dir="$WORK/$name"
    rm -rf "$dir"
    mkdir -p "$dir"
    (
        cd "$dir" || exit 1
        export QSVL_ROOT="$dir/root"
        if [ -z "$PRINTERS" ]; then
            new_printer "$model" || exit 1
        elif [ -f "$PRINTERS/$model/ready" ]; then
            cp -a "$PRINTERS/$model/root" "$PRINTERS/$model/stored-before.txt" "$PRINTERS/$model/base.spl" \
                "$PRINTERS/$model/base-dump.txt" . || { echo "the prepared printer cannot be copied"; exit 1; }
        else
            echo "there is no prepared printer $PRINTERS/$model"; exit 1
        fi
        write_script "$steps" > steps.txt
        "$QSVL" ui P --script steps.txt > ui.txt 2>&1
        status=$?
        refused=0
        case $expect in *refused=*) refused=1 ;; esac
        : > why.txt
        if [ "$refused" = 1 ]; then
            [ "$status" -ne 0 ] || echo "the script ran through" >> why.txt
        elif [ "$status" -ne 0 ]; then
            echo "the script failed: $(grep 'qsvl ui:' ui.txt)" >> why.txt
        elif ! "$QSVL" dump job.spl > dump.txt 2>&1; then
            echo "the job cannot be read" >> why.txt
        fi
        if [ ! -s why.txt ]; then
            for e in $expect; do check "$e" >> why.txt; done
        fi
        cat why.txt
        [ ! -s why.txt ]
    ) > "$WORK/$name.why" 2>&1
    result=$?
    if [ "$fault" = "-" ]; then
        if [ "$result" -ne 0 ]; then
            echo "FAIL: $name:"; sed 's/^/  /' "$WORK/$name.why"; failed=1
        else
            echo "pass: $name"
        fi
    elif [ "$result" -eq 0 ]; then
        echo "FAIL: $name passes: its known fault ($fault) is mended; set its fault column to -"; failed=1
    else
        echo "known fault: $name ($fault):"; sed 's/^/  /' "$WORK/$name.why"
    fi
}

ran=0
if [ -z "$ONLY" ]; then
    # Every row: the printers made once for all of them.
    PRINTERS="$WORK/printers.prepared"
    for m in C M; do
        mkdir -p "$PRINTERS/$m"
        (cd "$PRINTERS/$m" && new_printer "$m" && : > ready) || fail "the printer of $m cannot be made"
    done
fi
table
[ "$ran" = 1 ] || fail "no row named '$ONLY'"
[ "$failed" = 0 ] || exit 1
echo ok
