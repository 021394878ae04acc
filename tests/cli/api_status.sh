#!/bin/sh
# The host as an outside program of the settings services: api_status.sh QSVL WORK SOURCE.
# A status item is read (shown field by field and written to a file), changed by value and
# from the file; unknown subcommands, printers and items are refused with the reason.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
. "$SOURCE/tests/cli/case_lib.sh"

run 0 "added" "$QSVL" printer add P --model "$SOURCE/models/QSVLC4525.PPD"
run 0 "status 7 on 'P' (level 16): version [0-9]*, 32 bytes" "$QSVL" api P status get 7 --out paper.rec
grep -q "+4 " out.txt || { cat out.txt; fail "the record's fields are not shown"; }
[ "$(wc -c < paper.rec)" -eq 32 ] || fail "the record file holds $(wc -c < paper.rec) bytes, not 32"
run 0 "status 7 set (answer 0)" "$QSVL" api P status set 7 1
grep -q "changed with it:" out.txt || { cat out.txt; fail "the changed items are not named"; }
run 0 "status 7 set" "$QSVL" api P status set 7 paper.rec
run 1 "refused: last error" "$QSVL" api P status set 7 54321
run 1 "cannot be read: answer -1, last error 2" "$QSVL" api P status get 300
run 1 "no session on printer 'Nobody'" "$QSVL" api Nobody status get 7
run 2 "unknown subcommand 'bogus'" "$QSVL" api P bogus
run 2 "" "$QSVL" api P status get seven
# A record newer than the item's is read as the item's own version, which the answer names
# (a program built against newer records keeps working); version 0 reads as version 1. The
# orientation item has one version: a record of version 2 is taken as well.
for v in '\143\0\0\0' '\377\377\377\377' '\3\0\0\0'; do
    cp paper.rec bad.rec
    printf "$v" | dd of=bad.rec conv=notrunc 2>/dev/null
    run 0 "status 7 set (answer 2)" "$QSVL" api P status set 7 bad.rec
done
run 0 "status 6 on 'P'" "$QSVL" api P status get 6 --out orient.rec
printf '\2\0\0\0\2\0\0\0' | dd of=orient.rec conv=notrunc 2>/dev/null
run 0 "status 6 set (answer 1)" "$QSVL" api P status set 6 orient.rec
cp paper.rec zero.rec
printf '\0\0\0\0' | dd of=zero.rec conv=notrunc 2>/dev/null
run 0 "status 7 set" "$QSVL" api P status set 7 zero.rec
# Duplex (status 15): with the record's switch off the item only turns duplex off, and its type
# word is not taken; with the switch on, a type the model does not list is refused. The copier
# prints on both sides with its duplex unit, installed on the device sheet (the option list's
# fourth row); without it the item is refused whatever it asks.
run 1 "status 15 was refused: last error 7" "$QSVL" api P status set 15 54321
printf 'open device\npage QXD_IDD_DIALOG_OPTION\nchoose QXD_IDC_OPTION_CHOICE_OPTION 3\npress OK\n' > unit.txt
run 0 "device sheet closed: settings accepted" "$QSVL" ui P --script unit.txt
run 0 "status 15 on 'P'" "$QSVL" api P status get 15 --out duplex.rec
run 0 "status 15 set" "$QSVL" api P status set 15 54321
run 0 "status 15 on 'P'" "$QSVL" api P status get 15
if grep -q "^  +4 *54321 " out.txt; then cat out.txt; fail "status 15 took the type 54321 with its switch off"; fi
cp duplex.rec on.rec
printf '\61\324\0\0' | dd of=on.rec bs=1 seek=4 conv=notrunc 2>/dev/null
printf '\1\0\0\0' | dd of=on.rec bs=1 seek=28 conv=notrunc 2>/dev/null
run 1 "status 15 was refused" "$QSVL" api P status set 15 on.rec
printf 'ab' > short.rec
run 1 "less than a record's version word" "$QSVL" api P status set 7 short.rec
# The reverse cover, which no page of the copier offers: a new printer feeds it from tray 1,
# status 65 reads that tray, and an application's device mode that asks for a reverse cover
# prints a job that says where it comes from.
run 0 "status 65 on 'P'" "$QSVL" api P status get 65
grep -q "^  +8 *1 " out.txt || { cat out.txt; fail "status 65 does not read tray 1"; }
run 0 "" "$QSVL" settings P zdmFuncSelectReverseCover=1
run 0 "" "$QSVL" print P --out reverse.spl
run 0 "@PJL SET REVERSECOVERTRAY=TRAY1" "$QSVL" dump reverse.spl
echo ok
