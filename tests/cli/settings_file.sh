#!/bin/sh
# Settings files through the host, one case a call: settings_file.sh QSVL WORK SOURCE CASE.
# WORK is a scratch folder of the case (emptied first) whose root/ is the machine root.
# Cases: roundtrip-color, roundtrip-mono (save, change, load, compare on each reference
# model; a cut file is refused whole), locked (a load that would change a locked setting is refused and names the line),
# older-version (a file of an older version of the same family, with fewer keys, loads),
# other-machine (a header of another model is refused, naming line and key), errors (files
# that cannot be read or written are named with the reason), bad-values (a value that does not
# parse or fit is refused or cut and named with its line, shown cut to 60 characters),
# file-forms (files without a header, in UTF-16 or with a byte-order mark are read or named
# for what they are), many-keys (a file of many unknown keys loads).
set -u
QSVL=$1
WORK=$2
SOURCE=$3
CASE=$4
. "$SOURCE/tests/cli/case_lib.sh"
install() {
    run 0 "added" "$QSVL" printer add P --model "$SOURCE/models/$1.PPD"
}
# The printer's settings saved into FILE and loaded three times: no note, no repair, and the
# settings come back unchanged, except that settings loaded from a file are no listed preset.
unchanged_by_loads() {
    "$QSVL" settings P > all_before.txt 2>&1 || { cat all_before.txt; fail "qsvl settings failed"; }
    grep -v '^zdmPresetNo=' all_before.txt > before.txt
    run 0 "saved" "$QSVL" settings P --save "$WORK/$1"
    for time in 1 2 3; do
        run 0 "loaded" "$QSVL" settings P --load "$WORK/$1"
        if grep -q -e "^note:" -e "refused or repaired" out.txt; then
            cat out.txt
            fail "load $time of $1 has a note or a repair"
        fi
        "$QSVL" settings P > all_after.txt 2>&1
        grep -q '^zdmPresetNo=-1$' all_after.txt || { grep '^zdmPresetNo=' all_after.txt; fail "load $time of $1 left a listed preset chosen"; }
        grep -v '^zdmPresetNo=' all_after.txt > after.txt
        diff before.txt after.txt > changed.txt || { cat changed.txt; fail "load $time of $1 changed settings"; }
    done
}
# round trip on one model: the file holds the driver's section with its header, and the
# values come back after they were changed.
roundtrip() {
    install "$1"
    # A newly installed printer's settings (its set-up applied the locale's defaults, which
    # every load applies again).
    unchanged_by_loads fresh.ini
    # A change of the media type carries the public field with it: the stored device mode
    # agrees with itself, and loads keep it.
    run 0 "" "$QSVL" settings P zdmMediaType=2
    [ "$(setting dmMediaType)" = "$(setting zdmMediaType)" ] ||
        fail "dmMediaType is $(setting dmMediaType) while zdmMediaType is $(setting zdmMediaType)"
    unchanged_by_loads media.ini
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
    # A cut file is refused whole, as a cut model file is, and named with the first setting
    # it lacks and the line it follows: not even what it holds before the cut is loaded.
    lines=$(grep -n "^dmCopies=" empty.ini | cut -d: -f1)
    head -n "$lines" empty.ini > cut.ini
    next=$(sed -n "$((lines + 1))p" empty.ini | cut -d= -f1)
    run 0 "" "$QSVL" settings P dmCopies=7 dmOrientation=1
    run 1 "cut.ini: section \[$2\] lacks [0-9]* settings of this model, the first $next (after line $lines): the file is cut or damaged; nothing was loaded" \
        "$QSVL" settings P --load "$WORK/cut.ini"
    [ "$(setting dmCopies)" = 7 ] && [ "$(setting dmOrientation)" = 1 ] || fail "the cut file was loaded in part"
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
    # Header numbers beyond 16 bits are refused as they are, never cut to the 16 bits that
    # would name this printer's machine, language or version.
    # version|machine|language|what is said
    while IFS='|' read -r version machine language said; do
        printf '[QSVL M4020]\r\nVstVersion=%s\r\nVstMachine=%s\r\nVstLanguage=%s\r\ndmCopies=4\r\n' \
            "$version" "$machine" "$language" > wide.ini
        run 1 "wide.ini:$said is out of range: a header number holds 0 to 65535" "$QSVL" settings P --load "$WORK/wide.ini"
    done <<'CASES'
322|65677|1|3: VstMachine=65677
322|141|65537|4: VstLanguage=65537
65858|141|1|2: VstVersion=65858
322|-65395|1|3: VstMachine=-65395
CASES
    [ "$(setting dmCopies)" = 1 ] || fail "dmCopies changed although every load was refused" ;;
errors)
    install QSVLM4020
    run 1 "missing.ini" "$QSVL" settings P --load "$WORK/missing.ini"
    mkdir dir.ini
    run 1 "dir.ini" "$QSVL" settings P --load "$WORK/dir.ini"
    run 1 "dir.ini" "$QSVL" settings P --save "$WORK/dir.ini"
    run 2 "needs a FILE" "$QSVL" settings P --load ;;
bad-values)
    install QSVLC4525
    run 0 "saved" "$QSVL" settings P --save "$WORK/saved.ini"
    scale=$(setting dmScale)
    line=$(grep -n "^dmScale=" saved.ini | cut -d: -f1)
    [ -n "$line" ] || fail "no dmScale in saved.ini"
    # value|what the load says about it
    while IFS='|' read -r value said; do
        sed "s/^dmScale=.*/dmScale=$value\r/" saved.ini > bad.ini
        sed -i "s/^dmCopies=.*/dmCopies=5\r/" bad.ini
        run 0 "bad.ini:$line: dmScale=$said: dmScale stays $scale" "$QSVL" settings P --load "$WORK/bad.ini"
        [ "$(setting dmScale)" = "$scale" ] || fail "dmScale=$value stored $(setting dmScale)"
        [ "$(setting dmCopies)" = 5 ] || fail "the rest of the file was not loaded beside dmScale=$value"
        "$QSVL" settings P dmCopies=1 > /dev/null
        if grep -q "^note:" out.txt; then cat out.txt; fail "dmScale=$value was named twice"; fi
    done <<'CASES'
99999|99999 is out of range: the setting holds -32768 to 32767
-40000|-40000 is out of range: the setting holds -32768 to 32767
4294967296|4294967296 is out of range: the setting holds -32768 to 32767
CASES
    # A value that is no plain number is read as the platform reads decimal text: from its
    # first 15 characters, the digits up to the first other character, 0 without any; the
    # load says what it was read as.
    # value|what the load says about it|dmScale afterwards
    while IFS='|' read -r value said now; do
        sed "s/^dmScale=.*/dmScale=$value\r/" saved.ini > bad.ini
        run 0 "bad.ini:$line: dmScale=$said" "$QSVL" settings P --load "$WORK/bad.ini"
        [ "$(setting dmScale)" = "$now" ] || fail "dmScale=$value stored $(setting dmScale), not $now"
        "$QSVL" settings P --load "$WORK/saved.ini" > /dev/null
    done <<'CASES'
abc|abc is no plain number: read as 0|0
0x7fffffff|0x7fffffff is no plain number: read as 0|0
120abc|120abc is no plain number: read as 120|120
-|- is no plain number: read as 0|0
0000000000000000150|0000000000000000150 is longer than the 15 characters of a number: read as 0|0
CASES
    # A number of more digits than any value of a 32-bit field is refused, and shown cut.
    digits=$(printf '%0200d' 0 | tr 0 9)
    sed "s/^dmScale=.*/dmScale=$digits\r/" saved.ini > bad.ini
    run 0 "bad.ini:$line: dmScale=$(printf '%060d' 0 | tr 0 9)… is out of range" \
        "$QSVL" settings P --load "$WORK/bad.ini"
    [ "$(setting dmScale)" = "$scale" ] || fail "200 digits stored $(setting dmScale)"
    # A text longer than its setting is cut and said to be; the message does not echo it.
    form=$(grep -n "^dmFormName=" saved.ini | cut -d: -f1)
    [ -n "$form" ] || fail "no dmFormName in saved.ini"
    head -c 15728640 /dev/zero | tr '\0' 'F' > long.txt
    { head -n $((form - 1)) saved.ini; printf 'dmFormName='; cat long.txt; printf '\r\n'; tail -n +$((form + 1)) saved.ini; } > long.ini
    run 0 "long.ini:$form: dmFormName: 15728640 characters, more than the 31 it holds: cut" \
        "$QSVL" settings P --load "$WORK/long.ini"
    [ "$(wc -c < out.txt)" -lt 4096 ] || fail "the long value was echoed: $(wc -c < out.txt) bytes of output"
    # The direct path shows a long value cut as well.
    long=$(head -c 100000 long.txt)
    run 1 "dmFormName: '$(head -c 60 long.txt)…' is 100000 characters long" \
        "$QSVL" settings P "dmFormName=$long"
    [ "$(wc -c < out.txt)" -lt 4096 ] || fail "the direct path echoed the long value"
    run 1 "'$(head -c 60 long.txt)…' names no setting" "$QSVL" settings P "$long=1"
    [ "$(wc -c < out.txt)" -lt 4096 ] || fail "the direct path echoed the long name" ;;
file-forms)
    install QSVLC4525
    run 0 "" "$QSVL" settings P dmCopies=3
    run 0 "saved" "$QSVL" settings P --save "$WORK/saved.ini"
    run 0 "" "$QSVL" settings P dmCopies=1
    # No section header at all.
    grep -v '^\[' saved.ini > headless.ini
    run 1 "headless.ini has no section header" "$QSVL" settings P --load "$WORK/headless.ini"
    if grep -q "no section \[" out.txt; then fail "a file without headers was said to lack one section"; fi
    # form|file|what the load says|status
    printf '\357\273\277' > utf8.ini && cat saved.ini >> utf8.ini
    printf '\377\376' > le.ini && iconv -f UTF-8 -t UTF-16LE saved.ini >> le.ini
    printf '\376\377' > be.ini && iconv -f UTF-8 -t UTF-16BE saved.ini >> be.ini
    iconv -f UTF-8 -t UTF-16LE saved.ini > le-bare.ini
    iconv -f UTF-8 -t UTF-16BE saved.ini > be-bare.ini
    { head -c 100 saved.ini; printf '\000\001\002'; } > nul.ini
    { cat le.ini; printf 'x'; } > odd.ini
    { printf '\377\376'; printf '[\000Q\000S\000V\000L\000 \000C\0004\0005\0002\0005\000]\000\r\000\n\000d\000m\000F\000o\000r\000m\000N\000a\000m\000e\000=\000\101\047\r\000\n\000'; } > greek.ini
    while IFS='|' read -r file said status; do
        "$QSVL" settings P dmCopies=1 > /dev/null
        run "$status" "$said" "$QSVL" settings P --load "$WORK/$file"
        if grep -q "no section \[" out.txt; then cat out.txt; fail "$file was said to lack its section"; fi
        if [ "$status" = 0 ]; then
            [ "$(setting dmCopies)" = 3 ] || fail "dmCopies is $(setting dmCopies) after loading $file"
            if grep -q "lacks" out.txt; then cat out.txt; fail "$file loaded with settings missing"; fi
        fi
    done <<'CASES'
utf8.ini|utf8.ini is UTF-8 text with a byte-order mark: read as 8-bit text|0
le.ini|le.ini is UTF-16 little-endian text: read as 8-bit text|0
be.ini|be.ini is UTF-16 big-endian text: read as 8-bit text|0
le-bare.ini|le-bare.ini is UTF-16 little-endian text without a byte-order mark: settings files are 8-bit text|1
be-bare.ini|be-bare.ini is UTF-16 big-endian text without a byte-order mark: settings files are 8-bit text|1
nul.ini|nul.ini holds a NUL byte at offset 100: it is not text|1
odd.ini|odd.ini is UTF-16 little-endian text cut inside a character|1
greek.ini|greek.ini is UTF-16 little-endian text with characters that the 8-bit text of settings files cannot hold|1
CASES
    ;;
many-keys)
    install QSVLC4525
    run 0 "" "$QSVL" settings P dmCopies=3
    run 0 "saved" "$QSVL" settings P --save "$WORK/saved.ini"
    run 0 "" "$QSVL" settings P dmCopies=1
    # Unknown keys after the settings, and a second dmCopies that does not count.
    { cat saved.ini; awk 'BEGIN { for (i = 0; i < 20000; ++i) printf "zzUnknown%d=%d\r\n", i, i; printf "dmCopies=7\r\n" }'; } > many.ini
    run 0 "loaded" "$QSVL" settings P --load "$WORK/many.ini"
    [ "$(setting dmCopies)" = 3 ] || fail "dmCopies is $(setting dmCopies): not the first dmCopies of the section" ;;
*)
    fail "no case $CASE" ;;
esac
echo "ok: $CASE"
