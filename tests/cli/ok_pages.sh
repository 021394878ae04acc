#!/bin/sh
# A choice made on one page of the document sheet survives OK pressed on any other page:
# ok_pages.sh QSVL WORK SOURCE MODEL. MODEL is C (the colour QSVLC4525, with every option of its
# device sheet installed) or M (the monochrome QSVLM4020).
#
# Each row of the table below is a page with the steps that change settings on it and what the
# job must then show. For every row and every other page of the sheet a person changes the
# settings on the row's page, turns to the other page and presses OK there: once with the other
# page shown for the first time (its controls made after the change), once with it shown
# before the change too (its controls made before and brought up to date since). The sheet
# opens on the first page, so that page is only ever shown before. A job is printed with the
# device mode each sheet returned; it must show the row's expectations.
#
# All cases share one `qsvl ui` process (each in a document sheet of its own, which starts from
# the printer's stored settings) and one `qsvl dump`. A step that cannot be taken ends the
# process and fails the test with its line.
#
# Expectations, separated by spaces:
#   KEY=VALUE    the job header has the line @PJL SET KEY=VALUE
#   stamp=TEXT   the job header's stamp line names the text stamp TEXT (WMKTEXT) and no page
#                draws it: the printer prints it
set -u
QSVL=$1
WORK=$2
SOURCE=$3
MODEL=$4
. "$SOURCE/tests/cli/case_lib.sh"

PAGES="QXD_IDD_PRESET QXD_IDD_BASIC QXD_IDD_EDIT QXD_IDD_FINISH QXD_IDD_OTHERS QXD_IDD_PRINTQUALITY"

table() {
# page                 model steps; expectations
row QXD_IDD_PRESET       C 'choose QXD_IDC_PRESET_CHOICE_COLOR "Black and white"; choose QXD_IDC_PRESET_CHOICE_MEDIATYPE "Thick paper"; type QXD_IDC_PRESET_EDIT_COPIES "3"' \
    "RENDERMODE=GRAYSCALE MEDIATYPE=THICK COPIES=3"
row QXD_IDD_PRESET       M 'choose QXD_IDC_PRESET_CHOICE_MEDIATYPE "Thick paper"; type QXD_IDC_PRESET_EDIT_COPIES "3"' \
    "MEDIATYPE=THICK COPIES=3"
row QXD_IDD_BASIC        C 'choose QXD_IDC_PRESET_CHOICE_SOURCETRAY2 "Tray 2"; choose QXD_IDC_BASIC_CHOICE_OUTPUT 2; check QXD_IDC_BASIC_CHOICE_SCALE on; type QXD_IDC_BASIC_EDIT_SCALE "80"; check QXD_IDC_BASIC_CHOICE_COVER on' \
    "MEDIASOURCE=TRAY2 OUTBIN=FINISHER ZOOM=80 COVER=ON"
row QXD_IDD_BASIC        M 'choose QXD_IDC_PRESET_CHOICE_SOURCETRAY2 "Tray 1"; choose QXD_IDC_BASIC_CHOICE_COLOR "Black and white"; check QXD_IDC_BASIC_CHOICE_SCALE on; type QXD_IDC_BASIC_EDIT_SCALE "80"; check QXD_IDC_BASIC_CHOICE_COVER on' \
    "MEDIASOURCE=TRAY1 RENDERMODE=GRAYSCALE ZOOM=80 COVER=ON"
row QXD_IDD_EDIT         C "check QXD_IDC_EDIT_CHOICE_DUPLEX on; check QXD_IDC_EDIT_CHOICE_NUP on; check QXD_IDC_EDIT_CHOICE_STAMP on" \
    "DUPLEX=ON NUP=2 stamp=CONFIDENTIAL"
row QXD_IDD_EDIT         M "check QXD_IDC_EDIT_CHOICE_DUPLEX on; check QXD_IDC_EDIT_CHOICE_NUP on; check QXD_IDC_EDIT_CHOICE_STAMP on" \
    "DUPLEX=ON NUP=2 stamp=CONFIDENTIAL"
row QXD_IDD_FINISH       C "check QXD_IDC_FINISH_CHOICE_SORT off; check QXD_IDC_FINISH_CHOICE_STAPLE on" \
    "COLLATE=OFF STAPLE=TOPLEFT"
row QXD_IDD_FINISH       M "check QXD_IDC_FINISH_CHOICE_SORT off" "COLLATE=OFF"
row QXD_IDD_OTHERS       C "check QXD_IDC_OTHERS_CHOICE_DIRECTION on; check QXD_IDC_OTHERS_CHOICE_FACE_UP on" \
    "ROTATE180=ON OUTPUTFACE=UP"
row QXD_IDD_OTHERS       M "check QXD_IDC_OTHERS_CHOICE_DIRECTION on" "ROTATE180=ON"
row QXD_IDD_PRINTQUALITY C "check QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE on; check 2123 on" \
    "ECONOMODE=ON PRINTMODE=PHOTO"
row QXD_IDD_PRINTQUALITY M "check QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE on" "ECONOMODE=ON"
}

# ---- The printer ----------------------------------------------------------------------------
model_file=QSVLC4525
[ "$MODEL" = M ] && model_file=QSVLM4020
run 0 "" "$QSVL" printer add P --model "$SOURCE/models/$model_file.PPD"
# The full machine: every option of the device sheet's list ticked.
[ "$MODEL" = C ] && every_option P

# ---- The cases: one script, one list of jobs with what each must show ------------------------
: > script.txt
: > cases.txt
n=0
# The preset box of a page, - for a page without one.
preset_box() {
    case $1 in
        QXD_IDD_BASIC | QXD_IDD_EDIT | QXD_IDD_FINISH | QXD_IDD_OTHERS) echo "QXD_IDC_${1#QXD_IDD_}_CHOICE_PRESETNAME" ;;
        *) echo - ;;
    esac
}
# case NAME STEPS OTHER EXPECTATIONS: a sheet with the steps, then the page OTHER, whose preset
# box is looked at, accepted there, and its job printed.
add_case() {
    n=$((n + 1))
    box=$(preset_box "$3")
    show=""
    [ "$box" = - ] || show="show $box;"
    printf 'open document\n%s; page %s; %s press OK\nprint case%d.spl\n' "$2" "$3" "$show" "$n" | tr ';' '\n' |
        sed 's/^ *//' >> script.txt
    printf 'case%d.spl\t%s\t%s\t%s\n' "$n" "$1" "$box" "$4" >> cases.txt
}
row() {
    [ "$2" = "$MODEL" ] || return 0
    page=$1 steps=$3 expect=$4
    for other in $PAGES; do
        [ "$other" = "$page" ] && continue
        add_case "$page changed, OK on $other" "page $page; $steps" "$other" "$expect"
        [ "$other" = QXD_IDD_PRESET ] && continue
        add_case "$page changed, OK on $other shown before" "page $other; page $page; $steps" "$other" "$expect"
    done
}
table
[ "$n" -gt 0 ] || fail "no case for the model $MODEL"

"$QSVL" ui P --script script.txt > ui.txt 2>&1 || { tail -5 ui.txt; fail "the steps stopped"; }
files=$(cut -f1 cases.txt | tr '\n' ' ')
# shellcheck disable=SC2086
"$QSVL" dump $files > dumps.txt 2>&1 || { tail -5 dumps.txt; fail "a job cannot be decoded"; }

# The code units of TEXT as a page's text run shows them (0x0043,0x006F,...).
codes_of() {
    printf '%s' "$1" | od -An -tu1 | tr -s ' ' '\n' | grep -v '^$' | awk '{ printf "%s0x%04X", (NR > 1 ? "," : ""), $1 }'
}

findings=0
tab=$(printf '\t')
# The preset boxes looked at, in the order of the cases that have one: each must show that the
# settings are no listed preset (nothing selected), not the preset they started from.
grep '_CHOICE_PRESETNAME (' ui.txt > boxes.txt
exec 3< boxes.txt
while IFS="$tab" read -r file name box expect; do
    [ "$box" = - ] && continue
    IFS= read -r shown <&3 || shown="nothing"
    case $shown in
        "$box "*', nothing selected') ;;
        *) echo "finding: $name: the preset box shows $shown"; findings=$((findings + 1)) ;;
    esac
done < cases.txt
exec 3<&-
while IFS="$tab" read -r file name box expect; do
    awk -v f="== dump of $file" '/^== dump of / { on = ($0 == f); next } on' dumps.txt > dump.txt
    [ -s dump.txt ] || { echo "finding: $name: no job"; findings=$((findings + 1)); continue; }
    for e in $expect; do
        case $e in
            stamp=*)
                text=${e#stamp=}
                upper=$(printf '%s' "$text" | tr 'a-z' 'A-Z')
                if ! grep -q -x -F "  | @PJL SET WMKTEXT=\"$text\"" dump.txt; then
                    why="no stamp line names the stamp $text"
                elif grep -q -e "$(codes_of "$text")" -e "$(codes_of "$upper")" dump.txt; then
                    why="a page draws the stamp $text: the printer prints it from the job header"
                else
                    continue
                fi ;;
            *)
                grep -q "^  | @PJL SET $e\$" dump.txt && continue
                got=$(grep "^  | @PJL SET ${e%%=*}=" dump.txt | sed 's/^  | @PJL SET //' | head -1)
                why="not $e but ${got:-no ${e%%=*} line}" ;;
        esac
        echo "finding: $name: $why"
        findings=$((findings + 1))
    done
done < cases.txt
[ "$findings" -eq 0 ] || fail "$findings findings in $n cases"
echo "ok: $n cases"
