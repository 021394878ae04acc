#!/bin/sh
# Settings files through the host, one case a call: settings_file.sh QSVL WORK SOURCE CASE.
# WORK is a scratch folder of the case (emptied first) whose root/ is the machine root.
# Cases: roundtrip-color, roundtrip-mono (save, change, load, compare on each reference
# model), locked (a load that would change a locked setting is refused and names the line),
# older-version (a file of an older version of the same family, with fewer keys, loads),
# other-machine (a header of another model is refused, naming line and key), errors (files
# that cannot be read or written are named with the reason).
set -u
QSVL=$1
WORK=$2
SOURCE=$3
CASE=$4
. "$SOURCE/tests/cli/case_lib.sh"
install() {
    run 0 "added" "$QSVL" printer add P --model "$SOURCE/models/$1.PPD"
}
# round trip on one model: the file holds the driver's section with its header, and the
# values come back after they were changed.
roundtrip() {
    install "$1"
    run 0 "" "$QSVL" settings P dmCopies=3 dmOrientation=2 zdmHFString=Kept
    run 0 "saved the settings of 'P'" "$QSVL" settings P --save "$WORK/saved.ini"
    grep -q "^\[$2\]" saved.ini || fail "no section [$2] in saved.ini"
    grep -q "^VstVersion=322" saved.ini || fail "no VstVersion in saved.ini"
    grep -q "^VstMachine=" saved.ini || fail "no VstMachine in saved.ini"
    grep -q "^dmCopies=3" saved.ini || fail "no dmCopies=3 in saved.ini"
    if grep -q "Password=" saved.ini; then fail "a password key was saved"; fi
    # A second save keeps the file's other sections.
    printf '[Mine]\r\nkeep=1\r\n' >> saved.ini
    run 0 "saved" "$QSVL" settings P --save "$WORK/saved.ini"
    grep -q "^keep=1" saved.ini || fail "the section [Mine] was lost"
    [ "$(grep -c "^\[$2\]" saved.ini)" -eq 1 ] || fail "the driver's section is in saved.ini twice"
    run 0 "" "$QSVL" settings P dmCopies=1 dmOrientation=1 zdmHFString=Other
    run 0 "loaded" "$QSVL" settings P --load "$WORK/saved.ini"
    [ "$(setting dmCopies)" = 3 ] || fail "dmCopies is $(setting dmCopies) after the load"
    [ "$(setting dmOrientation)" = 2 ] || fail "dmOrientation is $(setting dmOrientation) after the load"
    [ "$(setting zdmHFString)" = '"Kept"' ] || fail "zdmHFString is $(setting zdmHFString) after the load"
    # What the system wrote loads back whole (no note of missing settings), an empty text
    # included, three times in a row.
    run 0 "" "$QSVL" settings P zdmHFString=
    run 0 "saved" "$QSVL" settings P --save "$WORK/empty.ini"
    run 0 "" "$QSVL" settings P zdmHFString=Other
    for time in 1 2 3; do
        run 0 "loaded" "$QSVL" settings P --load "$WORK/empty.ini"
        if grep -q "^note:" out.txt; then cat out.txt; fail "load $time of a file the system wrote has a note"; fi
    done
    [ "$(setting zdmHFString)" = '""' ] || fail "the empty zdmHFString loaded as $(setting zdmHFString)"
    # A cut file is named with the first setting it lacks and the line it follows.
    lines=$(grep -n "^dmCopies=" empty.ini | cut -d: -f1)
    head -n "$lines" empty.ini > cut.ini
    next=$(sed -n "$((lines + 1))p" empty.ini | cut -d= -f1)
    run 0 "cut.ini: section \[$2\] lacks [0-9]* settings of this model, the first $next (after line $lines)" \
        "$QSVL" settings P --load "$WORK/cut.ini"
}

case $CASE in
roundtrip-color)
    roundtrip QSVLC4525 "QSVL C4525" ;;
roundtrip-mono)
    roundtrip QSVLM4020 "QSVL M4020" ;;
locked)
    install QSVLC4525
    run 0 "saved" "$QSVL" settings P --save "$WORK/saved.ini"
    source=$(grep "^dmDefaultSource=" saved.ini | cut -d= -f2 | tr -d '\r')
    # The administrator locks the tray (bit 1 of the first lock byte).
    data="root/spool/printers/P/data.txt"
    [ -f "$data" ] || fail "no printer data at $data"
    sed -i 's/^"zdmLock000InfoBit"=hex(3):00/"zdmLock000InfoBit"=hex(3):02/' "$data"
    grep -q '"zdmLock000InfoBit"=hex(3):02' "$data" || fail "the lock could not be set"
    sed -i "s/^dmDefaultSource=.*/dmDefaultSource=$((source + 1))\r/" saved.ini
    sed -i "s/^dmCopies=.*/dmCopies=9\r/" saved.ini
    run 1 "saved.ini:[0-9]*: dmDefaultSource=$((source + 1)) differs from the locked setting" \
        "$QSVL" settings P --load "$WORK/saved.ini"
    [ "$(setting dmCopies)" = 1 ] || fail "dmCopies changed although the load was refused"
    # The locked tray as it is: the load goes through.
    sed -i "s/^dmDefaultSource=.*/dmDefaultSource=$source\r/" saved.ini
    run 0 "loaded" "$QSVL" settings P --load "$WORK/saved.ini"
    [ "$(setting dmCopies)" = 9 ] || fail "dmCopies is $(setting dmCopies) after the load" ;;
older-version)
    install QSVLC4525
    printf '[QSVL C4525]\r\nVstVersion=321\r\nVstMachine=141\r\nVstLanguage=1\r\nVstOSKind=2\r\ndmCopies=4\r\ndmOrientation=2\r\nzdmUserCode=1234\r\nzdmJOBPassword=9999\r\n' > old.ini
    run 0 "section \\[QSVL C4525\\] lacks [0-9]* settings of this model" "$QSVL" settings P --load "$WORK/old.ini"
    [ "$(setting dmCopies)" = 4 ] || fail "dmCopies is $(setting dmCopies) after loading the older file"
    [ "$(setting dmOrientation)" = 2 ] || fail "dmOrientation is $(setting dmOrientation) after loading the older file"
    # What is saved again holds neither secret in the clear.
    run 0 "saved" "$QSVL" settings P --save "$WORK/again.ini"
    if grep -q "1234\|9999" again.ini; then fail "a secret of the older file was saved in the clear"; fi ;;
other-machine)
    install QSVLM4020
    printf '[QSVL M4020]\r\nVstVersion=322\r\nVstMachine=1\r\nVstLanguage=1\r\ndmCopies=4\r\n' > other.ini
    run 1 "other.ini:3: VstMachine=1 is another machine" "$QSVL" settings P --load "$WORK/other.ini"
    printf '[Somebody]\r\nVstVersion=322\r\n' > none.ini
    run 1 "none.ini: no section \[P\]" "$QSVL" settings P --load "$WORK/none.ini"
    printf '[QSVL M4020]\r\nVstVersion=499\r\nVstMachine=141\r\nVstLanguage=1\r\n' > newer.ini
    run 1 "newer.ini:2: VstVersion=499 is another settings-file version" "$QSVL" settings P --load "$WORK/newer.ini"
    [ "$(setting dmCopies)" = 1 ] || fail "dmCopies changed although every load was refused" ;;
errors)
    install QSVLM4020
    run 1 "missing.ini" "$QSVL" settings P --load "$WORK/missing.ini"
    mkdir dir.ini
    run 1 "dir.ini" "$QSVL" settings P --load "$WORK/dir.ini"
    run 1 "dir.ini" "$QSVL" settings P --save "$WORK/dir.ini"
    run 2 "needs a FILE" "$QSVL" settings P --load ;;
*)
    fail "no case $CASE" ;;
esac
echo "ok: $CASE"
