#!/bin/sh
# The header/footer page form through the host: page_form.sh QSVL WORK SOURCE. A model made
# from the reference copier writes the page form in its job header; `qsvl print` drives the
# graphics driver alone (no user-interface driver's start-of-document escape reaches it), so
# the job header carries the model's own text of the chosen form, and `qsvl dump` shows it.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
. "$SOURCE/tests/cli/case_lib.sh"

# The page form node in front of the printer commands, its line in front of the device fonts.
awk '
/^\*% Printer commands\./ && !node {
    print "*OpenUI *QXD_IDC_HF_CHOICE_PAGE_FORM: PickOne"
    print "*DefaultQXD_IDC_HF_CHOICE_PAGE_FORM: IDS_HF_PAGE_FORM_ALPHABET"
    print "*QXD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_ALPHABET: \"Page \""
    print "*QXD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_HYPHEN: \"- \""
    print "*QXD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_ALPHABETDOT: \"P. \""
    print "*QXD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_NUMONLY: \"#\""
    print "*QXD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_CHAR: \" page\""
    print "*OptionCommand: { \"@PJL SET HFPAGEFORM=%\"\" \"%\"<0A>\" }"
    print "*CloseUI: *QXD_IDC_HF_CHOICE_PAGE_FORM"
    print "*%"
    node = 1
}
/^  Type : FontType$/ { print "  Type : GroupType QXD_IDC_HF_CHOICE_PAGE_FORM" }
{ print }
' "$SOURCE/models/QSVLC4525.PPD" > QSVLPF.PPD
cp "$SOURCE/models/QXDRV2.ini" "$SOURCE/models/QXINST.INI" .
run 0 "every statement taken" "$QSVL" model check "$WORK/QSVLPF.PPD"
run 0 "added" "$QSVL" printer add P --model "$WORK/QSVLPF.PPD" --driver "QSVL C4525"

# Each stored value of zdmHFPageForm with the model's text of its form, in one line of the
# job header. The printer's stored 0 names no form of the model: no line.
check() {
    run 0 "on 'P': 1 page" "$QSVL" print P --out "$WORK/job$1.spl"
    run 0 "" "$QSVL" dump "$WORK/job$1.spl"
    if [ -z "$2" ]; then
        if grep -q 'HFPAGEFORM' out.txt; then cat out.txt; fail "form $1: a HFPAGEFORM line"; fi
        return
    fi
    grep -q "^  | @PJL SET HFPAGEFORM=\"$2\"\$" out.txt || { cat out.txt; fail "form $1: no HFPAGEFORM=\"$2\" line"; }
    [ "$(grep -c 'HFPAGEFORM' out.txt)" -eq 1 ] || { cat out.txt; fail "form $1: not one HFPAGEFORM line"; }
    sed -n '/^block 0xF3 job-header at 0 /,/^block 0xF3 job-header at [1-9]/p' out.txt | grep -q 'HFPAGEFORM' ||
        { cat out.txt; fail "form $1: the line is not in the job header"; }
}
[ "$(setting zdmHFPageForm)" = 0 ] || fail "zdmHFPageForm is $(setting zdmHFPageForm) on a new printer"
check 0 ""
for form in "1 Page " "2 - " "3 P. " "4 #" "5  page"; do
    value=${form%% *}
    text=${form#* }
    run 0 "" "$QSVL" settings P zdmHFFuncSelectPage=1 "zdmHFPageForm=$value"
    [ "$(setting zdmHFPageForm)" = "$value" ] || fail "zdmHFPageForm is $(setting zdmHFPageForm), not $value"
    check "$value" "$text"
done
echo ok
