#!/bin/sh
# One stamp, two printers: shared_stamp.sh QSVL WORK SOURCE. WORK is a scratch folder (emptied
# first) whose root/ is the machine root. The stamps of a machine are shared by its printers: a
# colour given to a stamp on the copier stays the stamp's colour after the monochrome printer
# has printed it (black) through its sheets, and the copier prints it in that colour again.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
. "$SOURCE/tests/cli/case_lib.sh"

run 0 "added" "$QSVL" printer add C --model "$SOURCE/models/QSVLC4525.PPD"
run 0 "added" "$QSVL" printer add M --model "$SOURCE/models/QSVLM4020.PPD"
INI="$QSVL_ROOT/drive_c/_qsvl/QXDRV.ini"
# The colour stored with the first stamp, as its section holds it.
stored_colour() {
    sed -n '/^\[Stamp0us\]/,/^\[Stamp1us\]/p' "$INI" | sed -n 's/^wdmWmColor=//p' | tr -d '\r'
}
# sheet PRINTER STEP...: the document sheet opened, the first stamp ticked and its dialog opened,
# the steps taken in the dialog, both closed with OK and a job printed into job.spl.
sheet() {
    printer=$1
    shift
    {
        printf 'open document\npage QXD_IDD_EDIT\ncheck QXD_IDC_EDIT_CHOICE_STAMP on\n'
        printf 'click QXD_IDC_EDIT_BUTTON_STAMP\n'
        for step in "$@"; do printf '%s\n' "$step"; done
        printf 'show QXD_IDC_STAMP_CHAR_CHOICE_COLOR\npress OK\npress OK\nprint %s\n' "$WORK/job.spl"
    } > steps.txt
    run 0 "" "$QSVL" ui "$printer" --script steps.txt
    cp out.txt ui.txt
    run 0 "" "$QSVL" dump "$WORK/job.spl"
}

sheet C 'choose QXD_IDC_STAMP_CHAR_CHOICE_COLOR "Green"'
grep -q -x '  | @PJL SET WMKCOLOR=GREEN' out.txt || { grep WMK out.txt; fail "the copier's job is not green"; }
green=$(stored_colour)
[ -n "$green" ] && [ "$green" != 0 ] || fail "the stamp was stored as colour '$green'"

# The monochrome printer shows no colour list and prints the stamp black; its stamp keeps green.
sheet M
grep -q 'QXD_IDC_STAMP_CHAR_CHOICE_COLOR (.*hidden' ui.txt ||
    { grep CHOICE_COLOR ui.txt; fail "the monochrome printer shows a colour list"; }
grep -q -x '  | @PJL SET WMKCOLOR=BLACK' out.txt || { grep WMK out.txt; fail "the monochrome job is not black"; }
[ "$(stored_colour)" = "$green" ] || fail "the monochrome printer stored colour $(stored_colour) over the stamp's green"

# The copier reads the colour it saved.
sheet C
grep -q 'QXD_IDC_STAMP_CHAR_CHOICE_COLOR (.*selected [0-9]* "Green"' ui.txt ||
    { grep CHOICE_COLOR ui.txt; fail "the copier does not show the stamp green"; }
grep -q -x '  | @PJL SET WMKCOLOR=GREEN' out.txt || { grep WMK out.txt; fail "the copier's second job is not green"; }
echo "ok: shared stamp"
