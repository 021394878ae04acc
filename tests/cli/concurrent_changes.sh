#!/bin/sh
# Several processes change the settings of one printer at once, each its own setting, and
# read each change back at once: none is lost, then or at the end.
# concurrent_changes.sh QSVL WORK SOURCE PRINTER_ROOT [PROCESSES] [CHANGES]
set -u
QSVL=$1
WORK=$2
SOURCE=$3
PRINTER_ROOT=$4
PROCESSES=${5:-4}
CHANGES=${6:-8}
. "$SOURCE/tests/cli/case_lib.sh"
cp -a "$PRINTER_ROOT" root
P="Office Copier"
# Settings that take any value of a small range and are repaired by no rule.
set -- dmCopies:1 zdmBrightness:-20 zdmContrast:-20 zdmSaturation:-20 zdmShiftMarginX:0 zdmShiftMarginY:0 \
    zdmMarginOdd:0 zdmMarginEven:0
i=0
for spec in "$@"; do
    [ "$i" -lt "$PROCESSES" ] || break
    name=${spec%%:*} base=${spec#*:}
    (
        n=1
        while [ "$n" -le "$CHANGES" ]; do
            value=$((base + n))
            "$QSVL" settings "$P" "$name=$value" > "change-$name.txt" 2>&1 || { cat "change-$name.txt"; exit 1; }
            now=$("$QSVL" settings "$P" | grep "^$name=" | cut -d= -f2)
            [ "$now" = "$value" ] || echo "$name=$value read back as $now" >> lost.txt
            n=$((n + 1))
        done
    ) &
    i=$((i + 1))
done
wait
[ ! -s lost.txt ] || { cat lost.txt; fail "changes were lost on read-back"; }
i=0
"$QSVL" settings "$P" > final.txt
for spec in "$@"; do
    [ "$i" -lt "$PROCESSES" ] || break
    name=${spec%%:*} base=${spec#*:}
    grep -q "^$name=$((base + CHANGES))\$" final.txt || fail "$name lost its last change: $(grep "^$name=" final.txt)"
    i=$((i + 1))
done
echo "no change lost"
