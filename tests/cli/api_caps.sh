#!/bin/sh
# `qsvl api NAME caps [ID]` on both reference models: api_caps.sh QSVL WORK SOURCE.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
. "$SOURCE/tests/cli/case_lib.sh"

run 0 "added" "$QSVL" printer add "Copier" --model "$SOURCE/models/QSVLC4525.PPD"
run 0 "added" "$QSVL" printer add "Mono" --model "$SOURCE/models/QSVLM4020.PPD"

# The listing: the served status ids, a list with its entries, names, a pair, the extra id.
run 0 "capabilities of 'Copier' (level 16)" "$QSVL" api Copier caps
for line in 'caps 0 (served status ids, 64 bytes): 1 2 3' 'caps 3: 2 entries of 24 bytes' '  1: "Tray 1"' \
            'caps 12: 14 entries of 8 bytes' 'caps 124: 1, pair of 32-bit numbers' 'caps 0x30000: 1'; do
    grep -q -F "$line" out.txt || { cat out.txt; fail "the listing lacks '$line'"; }
done
# Capabilities not offered (answer 0) are left out of the listing, asked alone they show 0.
grep -q '^caps 58:' out.txt && fail "caps 58 is listed though never served"
run 0 "^caps 58: 0$" "$QSVL" api Copier caps 58
run 0 "^caps 0x30000: 0$" "$QSVL" api Mono caps 0x30000
run 0 "  0: \"Unknown\"" "$QSVL" api Mono caps 7
run 0 "^caps 45: -1 (last error 3)$" "$QSVL" api Mono caps 45

run 2 "not a capability id" "$QSVL" api Copier caps twelve
run 2 "all-capabilities record" "$QSVL" api Copier caps 0x80000001
run 1 "no session" "$QSVL" api "No Such Printer" caps
echo ok
