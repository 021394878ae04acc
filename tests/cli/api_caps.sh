#!/bin/sh
# `qsvl api NAME caps [ID]` on both reference models: api_caps.sh QSVL WORK SOURCE.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
. "$SOURCE/tests/cli/case_lib.sh"

run 0 "added" "$QSVL" printer add "Copier" --model "$SOURCE/models/QSVLC4525.PPD"
run 0 "added" "$QSVL" printer add "Mono" --model "$SOURCE/models/QSVLM4020.PPD"

# The listing: the served status ids, a list with its entries, names, a pair, the extra id (the
# copier's 24 paper sizes include the ten saved custom sizes).
run 0 "capabilities of 'Copier' (level 16)" "$QSVL" api Copier caps
for line in 'caps 0 (served status ids, 64 bytes): 1 2 3' 'caps 3: 2 entries of 24 bytes' '  1: "Tray 1"' \
            'caps 12: 24 entries of 8 bytes' 'caps 124: 1, pair of 32-bit numbers' 'caps 0x30000: 1'; do
    grep -q -F "$line" out.txt || { cat out.txt; fail "the listing lacks '$line'"; }
done
# Capabilities not offered (answer 0) are left out of the listing, asked alone they show 0.
grep -q '^caps 58:' out.txt && fail "caps 58 is listed though never served"
run 0 "^caps 58: 0$" "$QSVL" api Copier caps 58
run 0 "^caps 0x30000: 0$" "$QSVL" api Mono caps 0x30000
run 0 "  0: \"Unknown\"" "$QSVL" api Mono caps 7
run 0 "^caps 45: -1 (last error 3)$" "$QSVL" api Mono caps 45

# The print-mode and print-balance value names (267, 269) on a model that offers the print
# balance: the copier's model with the feature blocks, beside its model INI. Every name
# comes from the value map of display names or stays empty; none is a "not a string" text.
mkdir -p feature
cat "$SOURCE/models/QSVLC4525.PPD" "$SOURCE/tests/exclude/models/QSVLFEAT.PPD" > feature/QSVLFEAT.PPD
cp "$SOURCE/models/QXDRV2.ini" "$SOURCE/models/QXINST.INI" feature/
run 0 "added" "$QSVL" printer add "Feature" --model "$WORK/feature/QSVLFEAT.PPD"
run 0 "^caps 268: 3 entries of 4 bytes$" "$QSVL" api Feature caps 268
run 0 "^caps 269: 3 entries of 64 bytes$" "$QSVL" api Feature caps 269
grep -q "string-ID" out.txt && { cat out.txt; fail "caps 269 names a value by a missing string"; }
for p in Copier Mono Feature; do
    "$QSVL" api "$p" caps > out.txt 2>&1 || { cat out.txt; fail "the listing of '$p' failed"; }
    grep -q "string-ID" out.txt && { cat out.txt; fail "the listing of '$p' names a value by a missing string"; }
done

run 2 "not a capability id" "$QSVL" api Copier caps twelve
run 2 "all-capabilities record" "$QSVL" api Copier caps 0x80000001
run 1 "no session" "$QSVL" api "No Such Printer" caps
echo ok
