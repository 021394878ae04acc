#!/bin/sh
# `qsvl devcaps NAME CAPABILITY` through the stand-in spooler and qsvlui on both reference
# models: ui_devcaps.sh QSVL WORK SOURCE.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
. "$SOURCE/tests/cli/case_lib.sh"

run 0 "added" "$QSVL" printer add "Copier" --model "$SOURCE/models/QSVLC4525.PPD"
run 0 "added" "$QSVL" printer add "Mono" --model "$SOURCE/models/QSVLM4020.PPD"

# Lists: the count, then one readable line per element; names and ids agree in number. The
# copier's 24 papers are its 13 standard sizes, the custom size and the ten saved sizes.
run 0 "^DC_PAPERNAMES: 24$" "$QSVL" devcaps Copier papernames
grep -q '^  "A4 (210 x 297 mm)"$' out.txt || { cat out.txt; fail "no A4 among the paper names"; }
run 0 "^DC_PAPERS: 24$" "$QSVL" devcaps Copier DC_PAPERS
run 0 "^  9$" "$QSVL" devcaps Copier 2
run 0 "^  2100 x 2970$" "$QSVL" devcaps Copier papersize
run 0 '^  "Tray 1"$' "$QSVL" devcaps Copier binnames
run 0 "^  1200 x 1200$" "$QSVL" devcaps Copier enumresolutions
run 0 "^  16$" "$QSVL" devcaps Mono nup
# The papers ready in the trays: the trays every machine has count from the set-up on, before
# the device sheet was ever opened; an untouched device sheet accepted changes no tray's mark.
for printer in Copier Mono; do
    run 0 '^DC_MEDIAREADY: 1$' "$QSVL" devcaps "$printer" DC_MEDIAREADY
    grep -q '^  "A4 (210 x 297 mm)"$' out.txt || { cat out.txt; fail "$printer: A4 not ready in its trays"; }
    grep 'Field"=' "root/spool/printers/$printer/data.txt" > fields-before.txt
    printf 'open device\npress OK\n' > untouched.txt
    run 0 "settings accepted" "$QSVL" ui "$printer" --script untouched.txt
    grep 'Field"=' "root/spool/printers/$printer/data.txt" | diff fields-before.txt - ||
        fail "$printer: an untouched device sheet changed the trays' marks"
done
# Values and packed extents.
run 0 "^DC_EXTRA: 1016$" "$QSVL" devcaps Mono extra
run 0 "^DC_COPIES: 999$" "$QSVL" devcaps Copier copies
run 0 "^DC_MAXEXTENT: [0-9]* x [0-9]* (0.1 mm)$" "$QSVL" devcaps Copier maxextent
run 0 '^  "QSVL"$' "$QSVL" devcaps Copier personality
# A capability the driver does not give, and one no table names.
run 0 "^DC_MODEL: -1 (no answer)$" "$QSVL" devcaps Copier model
run 0 "^capability 40: -1 (no answer)$" "$QSVL" devcaps Copier 40
# With a device mode of the printer's own.
run 0 "bytes" "$QSVL" devmode Copier --out dm.bin
run 0 "^DC_PAPERS: 24$" "$QSVL" devcaps Copier papers --devmode dm.bin
printf 'short' > short.bin
run 1 "less than its device mode's own sizes" "$QSVL" devcaps Copier papers --devmode short.bin

run 2 "not a capability" "$QSVL" devcaps Copier twelve
run 2 "usage: qsvl devcaps" "$QSVL" devcaps Copier
run 1 "no printer named 'Nope'" "$QSVL" devcaps Nope papers
echo ok
