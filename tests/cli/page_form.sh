#!/bin/sh
# The header/footer page form through the host: page_form.sh QSVL WORK SOURCE. A model made
# from the reference copier writes the page form in its job header. `qsvl print` runs the
# user-interface driver's start-of-document event, which hands the graphics driver the
# page-form words of the printer's language (the string module named by the help file that
# `qsvl printer add --language` installs); the job header carries those words for the forms
# that have words, the model's own text for the others, and `qsvl dump` shows it. A printer
# given its driver in another language (`qsvl printer set --language`) keeps its own words.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
. "$SOURCE/tests/cli/case_lib.sh"

# The reference copier, whose job header carries the page form while page numbers are printed
# with its page-form node replaced: each form's own text names the form, so that it differs
# from the words of every language.
awk '
/^\*OpenUI \*QXD_IDC_HF_CHOICE_PAGE_FORM: PickOne$/ {
    print "*OpenUI *QXD_IDC_HF_CHOICE_PAGE_FORM: PickOne"
    print "*DefaultQXD_IDC_HF_CHOICE_PAGE_FORM: IDS_HF_PAGE_FORM_ALPHABET"
    print "*QXD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_ALPHABET: \"ALPHABET\""
    print "*QXD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_HYPHEN: \"HYPHEN\""
    print "*QXD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_ALPHABETDOT: \"ALPHABETDOT\""
    print "*QXD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_NUMONLY: \"NUMONLY\""
    print "*QXD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_CHAR: \"CHAR\""
    print "*OptionCommand: { \"@PJL SET HFPAGEFORM=%\"\" \"%\"<0A>\" }"
    skip = 1
}
skip && /^\*CloseUI: \*QXD_IDC_HF_CHOICE_PAGE_FORM$/ { skip = 0 }
!skip { print }
' "$SOURCE/models/QSVLC4525.PPD" > QSVLPF.PPD
cp "$SOURCE/models/QXDRV2.ini" "$SOURCE/models/QXINST.INI" .
run 0 "every statement taken" "$QSVL" model check "$WORK/QSVLPF.PPD"

# A language without a string module of the driver installs nothing.
run 2 "no string module of that language" "$QSVL" printer add X --model "$WORK/QSVLPF.PPD" --language zz
run 2 "no string module of that language" "$QSVL" printer add X --model "$WORK/QSVLPF.PPD" --language usa
run 1 "no printer named 'X'" "$QSVL" print X

# English by default, German by its letters.
run 0 "added" "$QSVL" printer add P --model "$WORK/QSVLPF.PPD" --driver "QSVL C4525"
run 0 "added" "$QSVL" printer add G --model "$WORK/QSVLPF.PPD" --driver "QSVL C4525" --language gm
# Installed in English, given the German driver later: it keeps the words of its language.
run 0 "added" "$QSVL" printer add S --model "$WORK/QSVLPF.PPD" --driver "QSVL C4525"
run 0 "display language gm" "$QSVL" printer set S --language gm
[ -f root/drive_c/Windows/System32/spool/drivers/x64/3/QXRESUS.HLP ] || fail "no English help file in the driver folder"
[ -f root/drive_c/Windows/System32/spool/drivers/x64/3/QXRESGM.HLP ] || fail "no German help file in the driver folder"

# check PRINTER FORM TEXT: one page of PRINTER with the form of stored value FORM carries
# the line with TEXT in its job header; an empty TEXT: no page-form line at all.
check() {
    run 0 "on '$1': 1 page" "$QSVL" print "$1" --out "$WORK/job$1$2.spl"
    run 0 "" "$QSVL" dump "$WORK/job$1$2.spl"
    if [ -z "$3" ]; then
        if grep -q 'HFPAGEFORM' out.txt; then cat out.txt; fail "$1 form $2: a HFPAGEFORM line"; fi
        return
    fi
    grep -q "^  | @PJL SET HFPAGEFORM=\"$3\"\$" out.txt || { cat out.txt; fail "$1 form $2: no HFPAGEFORM=\"$3\" line"; }
    [ "$(grep -c 'HFPAGEFORM' out.txt)" -eq 1 ] || { cat out.txt; fail "$1 form $2: not one HFPAGEFORM line"; }
    sed -n '/^block 0xF3 job-header at 0 /,/^block 0xF3 job-header at [1-9]/p' out.txt | grep -q 'HFPAGEFORM' ||
        { cat out.txt; fail "$1 form $2: the line is not in the job header"; }
}
# A new printer has the model's first form but prints no page numbers: no line.
[ "$(setting zdmHFPageForm)" = 1 ] || fail "zdmHFPageForm is $(setting zdmHFPageForm) on a new printer"
[ "$(setting zdmHFFuncSelectPage)" = 0 ] || fail "page numbers are on on a new printer"
check P 0 ""
# Page numbers, which are set under the binding margin, print while it is on. Each stored value
# of zdmHFPageForm: "Page 1", "- 1 -", "P. 1", "1" and "1 page"; the first,
# third and fifth have words of the printer's language, the others keep the model's text.
while read -r value english german; do
    english=$(printf '%s' "$english" | tr '_' ' ')
    german=$(printf '%s' "$german" | tr '_' ' ')
    for printer in P G S; do
        run 0 "" "$QSVL" settings "$printer" zdmFuncSelectMargin=1 zdmHFFuncSelectPage=1 "zdmHFPageForm=$value"
    done
    [ "$(setting zdmHFPageForm)" = "$value" ] || fail "zdmHFPageForm is $(setting zdmHFPageForm), not $value"
    check P "$value" "$english"
    check G "$value" "$german"
    check S "$value" "$english"
done <<'CASES'
1 Page_ Seite_
2 HYPHEN HYPHEN
3 P._ S._
4 NUMONLY NUMONLY
5 _page ._Seite
CASES
echo ok
