#!/bin/sh
# `qsvl convert` through qsvlui's DrvConvertDevMode: ui_convert.sh QSVL WORK SOURCE.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
. "$SOURCE/tests/cli/case_lib.sh"

run 0 "added" "$QSVL" printer add "Copier" --model "$SOURCE/models/QSVLC4525.PPD"
# The printer's set-up took the paper of the stand-in's user locale (the United States): Letter.
run 0 "bytes" "$QSVL" devmode Copier --out dm.bin

# The old public form: 188 bytes of it followed by the private part.
run 0 "^DrvConvertDevMode: TRUE, size 1204$" "$QSVL" convert Copier --from dm.bin --mode convert351 --to old.bin
grep -q "dmSpecVersion 0x320, dmDriverVersion 0x350, dmSize 188, dmDriverExtra 1016" out.txt || { cat out.txt; fail "not the old form"; }
[ "$(wc -c < old.bin)" -eq 1204 ] || fail "old.bin is not 1204 bytes"
# A conversion between this driver's sizes, for a printer whose driver INI is not there:
# the conversion only.
rm -f root/drive_c/_qsvl/QXDRV.ini
run 0 "^DrvConvertDevMode: TRUE, size 1236$" "$QSVL" convert Copier --from dm.bin --to new.bin
grep -q 'paper 1 (2159 x 2794)' out.txt || { cat out.txt; fail "the paper is not Letter"; }
cmp -s dm.bin new.bin || fail "the converted device mode differs from its source"
# The driver default of a local printer that was never set up runs the set-up and hands its
# device mode back; the set-up leaves the driver's file names in the printer data.
run 0 "^DrvConvertDevMode: TRUE, size 1236$" "$QSVL" convert Copier --default
grep -q "dmSize 220, dmDriverExtra 1016" out.txt || { cat out.txt; fail "not this driver's device mode"; }
# The old form converts back into this driver's sizes.
run 0 "^DrvConvertDevMode: TRUE, size 1236$" "$QSVL" convert Copier --from old.bin --to back.bin
grep -q 'paper 1 (2159 x 2794)' out.txt || { cat out.txt; fail "the paper did not come back"; }
head -c 100 dm.bin > cut.bin
run 1 "less than its device mode's own sizes" "$QSVL" convert Copier --from cut.bin

run 2 "not a mode" "$QSVL" convert Copier --from dm.bin --mode sideways
run 2 "usage: qsvl convert" "$QSVL" convert Copier --default --from dm.bin
run 1 "no printer named 'Nope'" "$QSVL" convert Nope --default
echo ok
