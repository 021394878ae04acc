#!/bin/sh
# `qsvl ui NAME --script FILE` as far as the host goes without a sheet: reading the script,
# refusing a bad line or a step that needs a sheet with the line and the reason, the settings
# step, and the committed settings printed at the end: ui_script.sh QSVL WORK SOURCE.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
. "$SOURCE/tests/cli/case_lib.sh"

run 0 "added" "$QSVL" printer add "Copier" --model "$SOURCE/models/QSVLC4525.PPD"
"$QSVL" settings Copier dmCopies=4 > /dev/null || fail "the copies cannot be set"

# A script of comments and the settings step: the settings twice, the second time as the
# committed settings at the end.
printf '# only the settings\n\nsettings\n' > settings.txt
run 0 "^# committed settings of Copier$" "$QSVL" ui Copier --script settings.txt
[ "$(grep -c '^dmCopies=4$' out.txt)" -eq 2 ] || { cat out.txt; fail "the settings were not printed twice"; }

# Refused before anything is opened: the file, the line and the reason are named.
printf 'open document\nclik 2017\n' > typo.txt
run 1 "typo.txt line 2: unknown step 'clik'" "$QSVL" ui Copier --script typo.txt
grep -q '^dmCopies=' out.txt && fail "a refused script printed settings"
printf 'choose 2017 "A4\n' > quote.txt
run 1 "quote.txt line 1: a text without its closing quote" "$QSVL" ui Copier --script quote.txt

# A window step with no sheet open stops the script at its line, after the steps before it.
printf 'settings\nclick QXD_IDC_PRESET_CHOICE_PAPERSIZE\nsettings\n' > early.txt
run 1 "early.txt line 2: no sheet is open (open document|device first)" "$QSVL" ui Copier --script early.txt
[ "$(grep -c '^dmCopies=4$' out.txt)" -eq 1 ] || { cat out.txt; fail "the steps after the error ran"; }

# A long text typed into a field of the sheet: every character goes through the field's
# checks (letters, digits, capitals and signs alike), the script goes on and the sheet closes.
long=$(awk 'BEGIN { for (i = 0; i < 500; ++i) printf "Ab9,-x Z.0q" }')
printf 'open document\npage QXD_IDD_OTHERS\ntype QXD_IDC_OTHERS_EDIT_NAME "%s"\npress OK\n' "$long" > long.txt
run 0 "document sheet closed: settings accepted" "$QSVL" ui Copier --script long.txt
grep -q '^dmCopies=4$' out.txt || { cat out.txt; fail "the committed settings after a long text are not printed"; }

# The print step: a job with the printer's settings before any document sheet was accepted,
# with the accepted sheet's device mode after; a cancelled sheet leaves the last accepted one.
cat > print.txt <<'SCRIPT'
print before.spl
open document
page QXD_IDD_PRESET
choose QXD_IDC_PRESET_CHOICE_PAPERSIZE "A3 (297 x 420 mm)"
press OK
print after.spl --pages 2
open document
page QXD_IDD_PRESET
choose QXD_IDC_PRESET_CHOICE_PAPERSIZE "A5 (148 x 210 mm)"
press Cancel
print cancelled.spl
SCRIPT
run 0 "on 'Copier': 1 page, .* in before.spl (the printer's settings)" "$QSVL" ui Copier --script print.txt
grep -q "on 'Copier': 2 pages, .* in after.spl (the document sheet's settings)" out.txt || { cat out.txt; fail "no job of two pages"; }
[ "$(stat -c %a after.spl)" = 600 ] || fail "the print step wrote a job of mode $(stat -c %a after.spl)"
for job in before:LETTER:1 after:A3:2 cancelled:A3:1; do
    name=${job%%:*} pages=${job##*:}
    paper=${job#*:}
    paper=${paper%:*}
    "$QSVL" dump "$name.spl" > dump.txt || fail "$name.spl cannot be read"
    grep -q -x "  | @PJL SET PAPER=$paper" dump.txt || fail "$name.spl is not on $paper"
    [ "$(grep -c ' begin-page ' dump.txt)" -eq "$pages" ] || fail "$name.spl has not $pages pages"
done
[ "$("$QSVL" settings Copier | grep '^dmPaperSize=')" = "dmPaperSize=1" ] || fail "the document sheet changed the stored paper"
printf 'print job.spl --pages 1001\n' > many.txt
run 1 "many.txt line 1: print takes from 1 to 1000 pages, not '1001'" "$QSVL" ui Copier --script many.txt
printf 'open document\nprint job.spl\n' > inside.txt
run 1 "inside.txt line 2: a sheet is open: print after it is closed" "$QSVL" ui Copier --script inside.txt
printf 'print %s/no/such/folder/job.spl\n' "$WORK" > nowhere.txt
run 1 "nowhere.txt line 1: " "$QSVL" ui Copier --script nowhere.txt

# A message box is printed with the button pressed; an answer the box does not offer, or one
# that no box takes, fails at its line. Sample print of one copy asks.
run 0 "" "$QSVL" printer add Sampler --model "$SOURCE/models/QSVLC4525.PPD"
printf 'open document\npage QXD_IDD_PRESET\nchoose QXD_IDC_PRESET_CHOICE_PRINTTYPE "Sample print"\npress OK\n' > sample.txt
{ echo "answer Yes"; cat sample.txt; } > yes.txt
run 1 "yes.txt line 1: the message box \"Sampler\" has no Yes button (it has OK)" "$QSVL" ui Sampler --script yes.txt
run 0 "^message: Sampler: .* \[OK\] -> OK$" "$QSVL" ui Sampler --script sample.txt
printf 'answer OK\nopen document\npress OK\n' > unused.txt
run 1 "unused.txt line 1: no message box took the answer OK$" "$QSVL" ui Sampler --script unused.txt
printf 'answer OK\nanswer Cancel\n' > twice.txt
run 1 "twice.txt line 1: no message box took the answer OK before line 2" "$QSVL" ui Sampler --script twice.txt

# The device mode an accepted document sheet returns: written for its owner only, a sound one
# of this driver, and a job printed with it takes its settings.
run 0 "" "$QSVL" printer add Fresh --model "$SOURCE/models/QSVLC4525.PPD"
run 0 "device mode: 1236 bytes in dm.bin" "$QSVL" ui Fresh --sheet document --png sheet.png --ok --devmode-out dm.bin
[ "$(stat -c %a dm.bin)" = 600 ] || fail "--devmode-out wrote a file of mode $(stat -c %a dm.bin)"
run 0 "a device mode of this driver" "$QSVL" devmode --check dm.bin
"$QSVL" settings Fresh dmCopies=3 > /dev/null || fail "the copies cannot be set"
run 0 "1 page" "$QSVL" print Fresh --devmode dm.bin --out dm.spl
"$QSVL" dump dm.spl > dump.txt || fail "dm.spl cannot be read"
grep -q -x "  | @PJL SET COPIES=1" dump.txt || { cat dump.txt; fail "the job did not take the device mode's copies"; }
run 0 "1 page" "$QSVL" print Fresh --devmode dm.bin --copies 2 --out dm2.spl
"$QSVL" dump dm2.spl | grep -q -x "  | @PJL SET COPIES=2" || fail "--copies did not change the device mode's copies"
run 2 "usage: qsvl ui" "$QSVL" ui Fresh --sheet document --png sheet.png --devmode-out cancelled.bin
run 2 "usage: qsvl ui" "$QSVL" ui Fresh --sheet device --png sheet.png --ok --devmode-out device.bin
if [ -e cancelled.bin ] || [ -e device.bin ]; then fail "a device mode was written without an accepted document sheet"; fi
# A file that is no device mode of this driver is refused with the checker's reasons, and no
# job is printed.
head -c 300 dm.bin > short.bin
run 1 "qsvl print: short.bin: the private part is incomplete: 300 of 1236 bytes" "$QSVL" print Fresh --devmode short.bin --out bad.spl
{ head -c 349 dm.bin; printf 'XXXX'; tail -c +354 dm.bin; } > foreign.bin
run 1 "qsvl print: foreign.bin: the private-part signature is not this driver's" "$QSVL" print Fresh --devmode foreign.bin --out bad.spl
run 1 "'nothing.bin'" "$QSVL" print Fresh --devmode nothing.bin --out bad.spl
[ -e bad.spl ] && fail "a refused device mode printed a job"

# The controls step: the page or dialog shown, by its page-table name and caption, and each
# control with the setting it is bound to and its state as a person finds it. The copier
# prints on both sides with its duplex unit, installed first on the device sheet (the option
# list's fourth row).
printf 'open device\npage QXD_IDD_DIALOG_OPTION\nchoose QXD_IDC_OPTION_CHOICE_OPTION 3\npress OK\nopen document\npage QXD_IDD_EDIT\ncontrols\ncheck QXD_IDC_EDIT_CHOICE_DUPLEX on\ncontrols\nclick 2091\ncontrols\npress Cancel\npress Cancel\n' > controls.txt
run 0 '^page QXD_IDD_EDIT in "Copier Properties"$' "$QSVL" ui Copier --script controls.txt
grep -q '^control 3385 Button/check zdmFuncSelectDuplex visible enabled off "Print on both sides"$' out.txt ||
    { cat out.txt; fail "the duplex box is not listed off with its setting"; }
grep -q '^control 3385 Button/check zdmFuncSelectDuplex visible enabled on ' out.txt || fail "the ticked duplex box is not listed on"
[ "$(grep -c '^control 2087 ListBox zdmDuplexType visible disabled ' out.txt)" = 1 ] &&
    [ "$(grep -c '^control 2087 ListBox zdmDuplexType visible enabled items=' out.txt)" = 1 ] ||
    fail "the binding list is not listed disabled, then enabled once duplex is ticked"
grep -q '^page QXD_IDD_DIALOG_STAMP_CHAR in "Text stamp"$' out.txt || fail "the text-stamp dialog is not named"
grep -q '^control 3324 Edit - ' out.txt && fail "a control of another page is listed"
printf 'open document\ncontrols all\n' > controls2.txt
run 1 "controls2.txt line 2: expected controls" "$QSVL" ui Copier --script controls2.txt

# The file step: a name in quotes, typed into an open file dialog only.
printf 'open document\nfile grey\n' > file1.txt
run 1 "file1.txt line 2: file takes a file name in quotes" "$QSVL" ui Copier --script file1.txt
printf 'open document\npage QXD_IDD_OTHERS\nfile "grey"\n' > file2.txt
run 1 "file2.txt line 3: no file dialog is open" "$QSVL" ui Copier --script file2.txt
# A person works the settings-file dialog: a pattern typed lists the files, a name saves the
# sheet's settings there, and the dialog is painted as the sheet is.
printf 'open document\npage QXD_IDD_OTHERS\nclick QXD_IDC_OTHERS_BUTTON_SAVE_RESTORE\nfile "mine"\npress Cancel\nopen document\npage QXD_IDD_OTHERS\nclick QXD_IDC_OTHERS_BUTTON_SAVE_RESTORE\nfile "*.vst"\nshow 1120\npaint files.png\npress Cancel\npress Cancel\n' > file3.txt
run 0 "^1120 (1120): ListBox, visible, enabled, 1 items" "$QSVL" ui Copier --script file3.txt
[ -f root/drive_c/Users/user/Documents/mine.vst ] || fail "the settings file was not saved in the documents folder"
[ -s files.png ] || fail "the file dialog was not painted"

# The preset change sheet: its OK is the page's "Save as preset..." (and, for a preset of the
# person's own, "Save preset" beside "Save as preset..."); press reaches the button in OK's
# place, click reaches the sheet's own buttons by id, and the sheet closes once the preset is
# saved. A sheet button that cannot be used stops the script.
run 0 "" "$QSVL" printer add Mono --model "$SOURCE/models/QSVLM4020.PPD"
cat > change.txt <<'SCRIPT'
open document
page QXD_IDD_PRESET
click QXD_IDC_PRESET_BUTTON_CHANGE
check QXD_IDC_EDIT_CHOICE_DUPLEX on
press OK
type QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME "Both sides"
press OK
show 2408
click QXD_IDC_PRESET_BUTTON_CHANGE
click 11111
type QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME "Both sides again"
press OK
press OK
print sides.spl
SCRIPT
run 0 '^2408 (2408): Edit "Both sides", visible, enabled$' "$QSVL" ui Mono --script change.txt
grep -q "in sides.spl (the document sheet's settings)" out.txt || { cat out.txt; fail "the change sheet did not close after the save"; }
"$QSVL" presets Mono > presets.txt
grep -q '^1	Both sides	' presets.txt && grep -q '^2	Both sides again	' presets.txt || { cat presets.txt; fail "the change sheet's buttons saved no presets"; }
"$QSVL" dump sides.spl | grep -q -x '  | @PJL SET DUPLEX=ON' || fail "the saved preset does not print two-sided"
printf 'open document
page QXD_IDD_PRESET
click QXD_IDC_PRESET_BUTTON_CHANGE
click 22222
' > nosave.txt
run 1 "nosave.txt line 4: no control 22222 on this page" "$QSVL" ui Mono --script nosave.txt
printf 'open document
press Apply
' > apply.txt
run 1 "apply.txt line 2: the sheet's Apply button is hidden" "$QSVL" ui Mono --script apply.txt

run 1 "'missing.txt'" "$QSVL" ui Copier --script missing.txt
mkdir folder.txt
run 1 "'folder.txt' is a directory" "$QSVL" ui Copier --script folder.txt
run 1 "no printer named 'Nope'" "$QSVL" ui Nope --script settings.txt
run 2 "usage: qsvl ui" "$QSVL" ui Copier --script
run 2 "usage: qsvl ui" "$QSVL" ui Copier --sheet document --page
echo ok
