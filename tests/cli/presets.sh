#!/bin/sh
# Presets through the host: presets.sh QSVL WORK SOURCE. WORK is a scratch folder (emptied
# first) whose root/ is the machine root. A settings file saved from the printer is entered
# as a preset, listed, applied (only the preset's settings change) and removed; the errors
# name the file or key and the reason.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
. "$SOURCE/tests/cli/case_lib.sh"

run 0 "added" "$QSVL" printer add P --model "$SOURCE/models/QSVLC4525.PPD"
with_finisher P
run 0 "" "$QSVL" settings P zdmFuncSelectStaple=1 dmCopies=3
# The file is saved on the host inside the root's drive C and listed by its Windows path.
mkdir -p "$QSVL_ROOT/drive_c/presets"
# A preset holds its settings under the printer's name, where presets are read; a plain save
# writes the driver's section, which a preset load does not read.
run 0 "section \\[P\\]" "$QSVL" settings P --save-preset "$QSVL_ROOT/drive_c/presets/duplex.vst"
run 0 "saved the settings" "$QSVL" settings P --save "$QSVL_ROOT/drive_c/presets/plain.vst"
grep -q '^\[P\]' "$QSVL_ROOT/drive_c/presets/duplex.vst" || fail "the preset file has no section [P]"
grep -q '^\[P\]' "$QSVL_ROOT/drive_c/presets/plain.vst" && fail "the plain save wrote the printer's section"
run 0 "" "$QSVL" settings P zdmFuncSelectStaple=0 dmCopies=5
[ "$(setting zdmFuncSelectStaple)" = 0 ] || fail "stapling is $(setting zdmFuncSelectStaple) before the preset"

# A new printer's list holds its standard entry (slot 0, built in): entries follow it.
run 0 "# presets (1)" "$QSVL" presets P
run 0 "added preset 1" "$QSVL" presets P --add 'C:\presets\duplex.vst' Duplex "two-sided"
run 0 "added preset 2" "$QSVL" presets P --add 'C:\presets\duplex.vst' Again
run 0 "# presets (3)" "$QSVL" presets P
grep -q "Duplex" out.txt || { cat out.txt; fail "the preset's name is not listed"; }
grep -q "two-sided" out.txt || { cat out.txt; fail "the preset's comment is not listed"; }

run 0 "preset 1 applied" "$QSVL" presets P --apply 1
[ "$(setting zdmFuncSelectStaple)" = 1 ] || fail "stapling is $(setting zdmFuncSelectStaple) after the preset"
[ "$(setting dmCopies)" = 5 ] || fail "copies changed to $(setting dmCopies): they are not a preset setting"

# Errors name the key or file and the reason.
run 1 "PresetList7: no such entry" "$QSVL" presets P --apply 7
run 1 "'relative.vst' is not a file of the machine root" "$QSVL" presets P --add relative.vst X
# A file that --apply could not load is refused at --add already, with the reason, and a
# title or comment that holds a control character before anything is written: the list
# stays as it was.
cp "$QSVL_ROOT/drive_c/presets/duplex.vst" "$QSVL_ROOT/drive_c/presets/other.vst"
sed -i 's/^VstMachine=.*/VstMachine=7\r/' "$QSVL_ROOT/drive_c/presets/other.vst"
mkfifo "$QSVL_ROOT/drive_c/presets/fifo.vst"
head -c 4096 /dev/urandom > "$QSVL_ROOT/drive_c/presets/garbage.vst"
printf '[Somebody]\r\nkey=1\r\n' > "$QSVL_ROOT/drive_c/presets/foreign.vst"
"$QSVL" presets P > list-before.txt
# file|title|comment|what is said
while IFS='|' read -r file title comment said; do
    run 1 "$said" timeout 30 "$QSVL" presets P --add "C:\\presets\\$file" "$(printf "$title")" "$(printf "$comment")"
    "$QSVL" presets P > list-after.txt
    cmp -s list-before.txt list-after.txt || { diff list-before.txt list-after.txt; fail "a refused add of $file changed the list"; }
done <<'CASES'
missing.vst|Missing||'C:\\presets\\missing.vst' does not exist; nothing was added
fifo.vst|Fifo||fifo.vst' is not a regular file; nothing was added
garbage.vst|Garbage||garbage.vst.*; nothing was added
foreign.vst|Foreign||foreign.vst: no section \[P\]
other.vst|Other||other.vst:[0-9]*: VstMachine=7 is another machine than this printer's
duplex.vst|Title\r\nPresetNum=99||the title 'Title\\r\\nPresetNum=99' holds a control character; nothing was added
duplex.vst|Title|tab\there|the comment 'tab\\there' holds a control character; nothing was added
CASES
grep -q "PresetNum" "$QSVL_ROOT"/drive_c/_qsvl/*.ini 2>/dev/null && fail "a refused title reached the settings INI"
# An entry whose file goes away after it was added is named at --apply.
cp "$QSVL_ROOT/drive_c/presets/duplex.vst" "$QSVL_ROOT/drive_c/presets/missing.vst"
run 0 "added preset 3" "$QSVL" presets P --add 'C:\presets\missing.vst' Missing
rm "$QSVL_ROOT/drive_c/presets/missing.vst"
run 1 "missing.vst' does not exist" "$QSVL" presets P --apply 3
run 1 "built-in preset cannot be removed" "$QSVL" presets P --remove 0
run 0 "removed preset 2" "$QSVL" presets P --remove 2
run 0 "# presets (3)" "$QSVL" presets P
grep -q "Missing" out.txt || { cat out.txt; fail "the entries after the removed one did not move down"; }
run 1 "no printer named 'Nobody'" "$QSVL" presets Nobody
run 2 "" "$QSVL" presets P --apply x

# A preset saved from a printer printing two-sided prints two-sided once applied, from the
# host and from the sheet, and keeps doing so through an unrelated change: applying it brings
# the public duplex field in line with the driver's own switch. The printer of the other
# reference model prints two-sided without an option to install.
duplex_of() { "$QSVL" dump "$1" | sed -n 's/.*@PJL SET DUPLEX=\([A-Z]*\).*/\1/p' | head -1; }
rm -rf "$QSVL_ROOT"
run 0 "added" "$QSVL" printer add P --model "$SOURCE/models/QSVLM4020.PPD"
mkdir -p "$QSVL_ROOT/drive_c/presets"
run 0 "" "$QSVL" settings P dmDuplex=2
[ "$(setting zdmFuncSelectDuplex)" = 1 ] || fail "the printer does not print two-sided"
run 0 "section \\[P\\]" "$QSVL" settings P --save-preset "$QSVL_ROOT/drive_c/presets/twosided.vst"
run 0 "" "$QSVL" settings P dmDuplex=1
[ "$(setting zdmFuncSelectDuplex)" = 0 ] || fail "the printer still prints two-sided"
run 0 "added preset 1" "$QSVL" presets P --add 'C:\presets\twosided.vst' TwoSided
run 0 "preset 1 applied" "$QSVL" presets P --apply 1
[ "$(setting zdmFuncSelectDuplex)" = 1 ] || fail "the preset did not switch two-sided printing on"
[ "$(setting dmDuplex)" != 1 ] || fail "the preset left dmDuplex=1 with two-sided printing on"
run 0 "1 page" "$QSVL" print P --out applied.spl
[ "$(duplex_of applied.spl)" = ON ] || fail "the job of the applied preset says DUPLEX=$(duplex_of applied.spl)"
run 0 "" "$QSVL" settings P dmCopies=2
[ "$(setting zdmFuncSelectDuplex)" = 1 ] || fail "an unrelated change cleared two-sided printing"
run 0 "1 page" "$QSVL" print P --out changed.spl
[ "$(duplex_of changed.spl)" = ON ] || fail "after an unrelated change the job says DUPLEX=$(duplex_of changed.spl)"

# The same from the sheet: one-sided again, then the preset chosen in the document sheet and
# an unrelated change made after it.
run 0 "" "$QSVL" settings P dmDuplex=1
[ "$(setting zdmFuncSelectDuplex)" = 0 ] || fail "the printer still prints two-sided before the sheet"
cat > sheet.txt <<EOF
open document
page QXD_IDD_BASIC
choose QXD_IDC_BASIC_CHOICE_PRESETNAME "TwoSided"
page QXD_IDD_PRESET
type QXD_IDC_PRESET_EDIT_COPIES "3"
press OK
print sheet.spl
EOF
run 0 "" "$QSVL" ui P --script sheet.txt
[ "$(duplex_of sheet.spl)" = ON ] || { cat out.txt; fail "the sheet's job of the preset says DUPLEX=$(duplex_of sheet.spl)"; }
echo ok
