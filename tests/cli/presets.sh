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
run 1 "not a full Windows path" "$QSVL" presets P --add relative.vst X
run 0 "added preset 3" "$QSVL" presets P --add 'C:\presets\missing.vst' Missing
run 1 "missing.vst' does not exist" "$QSVL" presets P --apply 3
run 1 "built-in preset cannot be removed" "$QSVL" presets P --remove 0
run 0 "removed preset 2" "$QSVL" presets P --remove 2
run 0 "# presets (3)" "$QSVL" presets P
grep -q "Missing" out.txt || { cat out.txt; fail "the entries after the removed one did not move down"; }
run 1 "no printer named 'Nobody'" "$QSVL" presets Nobody
run 2 "" "$QSVL" presets P --apply x
echo ok
