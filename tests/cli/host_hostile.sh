#!/bin/sh
# The host under hostile use, one case a call: host_hostile.sh QSVL WORK SOURCE CASE [PRINTER_ROOT].
# WORK is a scratch folder of the case (emptied first), whose root/ is the machine root;
# PRINTER_ROOT, where given, is a machine root with the printer "Office Copier" (the colour
# model) installed, copied to root/ by the cases that use it. Each case exits non-zero with
# a line saying what went wrong, or prints "ok: CASE".
set -u
QSVL=$1
WORK=$2
SOURCE=$3
CASE=$4
PRINTER_ROOT=${5:-}
. "$SOURCE/tests/cli/case_lib.sh"
P="Office Copier"
DRIVERS=root/drive_c/Windows/System32/spool/drivers/x64/3
# The job of a printer, decoded.
job_of() {
    "$QSVL" print "$1" --out "$WORK/job.spl" > job-out.txt 2>&1 || { cat job-out.txt; fail "'$1' does not print"; }
    "$QSVL" dump "$WORK/job.spl" > job.txt 2>&1 || { cat job.txt; fail "the job of '$1' cannot be read"; }
}
# What a printer is: its settings and its lists, as the host shows them (the number the
# set-up gives the built-in preset's file is the first one free).
state_of() {
    { "$QSVL" settings "$1" && "$QSVL" presets "$1"; } 2>&1 | sed 's/user[0-9]*\.vst/userN.vst/' > "$2"
}

case $CASE in
model-file-shared)
    # Two models of one file name: the second may not replace the file the first printer
    # prints with; the same file again is no change and is taken.
    mkdir A B
    cp "$SOURCE/models/QSVLC4525.PPD" A/X.PPD
    cp "$SOURCE/models/QSVLM4020.PPD" B/X.PPD
    cp "$SOURCE/models/QXDRV2.ini" "$SOURCE/models/QXINST.INI" A/
    cp "$SOURCE/models/QXDRV2.ini" "$SOURCE/models/QXINST.INI" B/
    run 0 "printer 'C1' added" "$QSVL" printer add C1 --model "$WORK/A/X.PPD"
    run 1 "'M1': the driver folder's X.PPD is another model file, which printer 'C1' prints with; nothing was installed" \
        "$QSVL" printer add M1 --model "$WORK/B/X.PPD"
    run 1 "no printer named 'M1'" "$QSVL" settings M1
    cmp -s A/X.PPD "$DRIVERS/X.PPD" || fail "the colour printer's model file was replaced"
    job_of C1
    grep -q 'RENDERMODE=GRAYSCALE' job.txt && fail "the colour printer prints in grey"
    grep -q 'QSVL M4020' job.txt && fail "the colour printer prints as the monochrome model"
    run 0 "printer 'C2' added" "$QSVL" printer add C2 --model "$WORK/A/X.PPD"
    # A model data INI of other text, beside the same model, would change what C1 reads.
    printf '\n; changed\n' >> A/QXDRV2.ini
    run 1 "the driver folder's QXDRV2.ini is another file, which printer 'C1' prints with" \
        "$QSVL" printer add C3 --model "$WORK/A/X.PPD"
    # Another model given a driver name in use: the driver would be replaced for C1.
    cp "$SOURCE/models/QSVLM4020.PPD" B/Y.PPD
    run 1 "driver 'X' is installed with another model file (X.PPD), which printer 'C1' prints with" \
        "$QSVL" printer add M2 --model "$WORK/B/Y.PPD" --driver X ;;
printer-name-ini)
    # Names the settings INI files cannot keep apart from another's, or cannot hold.
    run 0 "printer 'lead' added" "$QSVL" printer add lead --model "$SOURCE/models/QSVLC4525.PPD"
    # name|what is said
    while IFS='|' read -r name said; do
        run 1 "$said" "$QSVL" printer add "$name" --model "$SOURCE/models/QSVLC4525.PPD"
        "$QSVL" settings "$name" > /dev/null 2>&1 && fail "'$name' was added"
    done <<'CASES'
 lead|' lead': the printer name begins or ends with a blank, which the settings INI files do not keep
lead |'lead ': the printer name begins or ends with a blank, which the settings INI files do not keep
日本|'日本': the printer name holds a character (U+65E5) that the settings INI files, 8-bit text in code page 1252, cannot hold
a]b|'a\]b': the printer name holds '\]', which ends a section name of the settings INI files
a[b|'a\[b': the printer name holds '\[', which the settings INI files' section names do not keep
CASES
    grep -q '^\[??\]' root/drive_c/_qsvl/*.ini && fail "a section [??] was written"
    run 0 "printer 'Café' added" "$QSVL" printer add "Café" --model "$SOURCE/models/QSVLC4525.PPD" ;;
setup-unwritable)
    # A set-up that cannot write the settings INI leaves a printer without its preset list and
    # font tables: the add fails with the reason and leaves no printer; once the file can be
    # written, the add of the name succeeds whole.
    run 0 "printer 'lead' added" "$QSVL" printer add lead --model "$SOURCE/models/QSVLC4525.PPD"
    cp root/drive_c/_qsvl/QXDRV.ini before.ini
    chmod a-w root/drive_c/_qsvl/QXDRV.ini
    run 1 "'B': the printer's set-up could not write C:._qsvl.QXDRV.ini: Access is denied (error 5); the printer was not added" \
        "$QSVL" printer add B --model "$SOURCE/models/QSVLC4525.PPD"
    run 1 "no printer named 'B'" "$QSVL" settings B
    cmp -s before.ini root/drive_c/_qsvl/QXDRV.ini || fail "the failed add changed the settings INI"
    chmod u+w root/drive_c/_qsvl/QXDRV.ini
    run 0 "printer 'B' added" "$QSVL" printer add B --model "$SOURCE/models/QSVLC4525.PPD"
    run 0 "Standard settings" "$QSVL" presets B ;;
model-cut)
    # A model cut at a line boundary early on compiles, but gives the paper no printable area:
    # every job would fail when its surface is made, so the add refuses it and leaves no printer.
    for lines in 15 60 200; do
        mkdir "cut$lines"
        head -n "$lines" "$SOURCE/models/QSVLC4525.PPD" > "cut$lines/QSVLC4525.PPD"
        run 1 "'P$lines': the model gives the printer's paper no printable area (0 x 0 dots at 0x0 dpi): the driver cannot print with it; the printer was not added" \
            "$QSVL" printer add "P$lines" --model "$WORK/cut$lines/QSVLC4525.PPD"
        run 1 "no printer named 'P$lines'" "$QSVL" settings "P$lines"
    done
    run 0 "printer 'whole' added" "$QSVL" printer add whole --model "$SOURCE/models/QSVLC4525.PPD"
    job_of whole ;;
change-then-load)
    # A change stores only what a load of its own saved file keeps: the same checks on both
    # roads (stapling without the finisher, a layout after the orientation changed).
    run 0 "printer 'P' added" "$QSVL" printer add P --model "$SOURCE/models/QSVLC4525.PPD"
    while read -r change; do
        # shellcheck disable=SC2086
        "$QSVL" settings P $change > change.txt 2>&1 || { cat change.txt; fail "'$change' was not taken"; }
        run 0 "" "$QSVL" settings P --save "$WORK/saved.vst"
        run 0 "loaded" "$QSVL" settings P --load "$WORK/saved.vst"
        grep 'refused or repaired' out.txt && fail "after '$change' the load of the saved settings repaired them"
    done <<'CASES'
zdmFuncSelectStaple=1
zdmNUPType=2 zdmNUPPOSTKind=2
dmOrientation=2
zdmNUPType=4 zdmNUPPOSTKind=4
dmOrientation=1
CASES
    "$QSVL" settings P | grep -q '^zdmFuncSelectStaple=0$' || fail "stapling is on without the finisher" ;;
convert-foreign)
    # The driver's conversion copies the private part it is given: one that is not this
    # driver's (signature, size, version, machine id, driver type) is not handed back, in
    # either output form, and nothing is written; a sound one converts into one that
    # devmode --check takes.
    run 0 "printer 'P' added" "$QSVL" printer add P --model "$SOURCE/models/QSVLC4525.PPD"
    run 0 "" "$QSVL" devmode P --out "$WORK/own.bin"
    run 0 "own.bin: 1236 bytes" "$QSVL" convert P --from "$WORK/own.bin" --to "$WORK/own.bin"
    run 0 "a device mode of this driver" "$QSVL" devmode --check "$WORK/own.bin"
    # offset of the changed byte|what is said
    while IFS='|' read -r offset said; do
        cp own.bin changed.bin
        printf '\356' | dd of=changed.bin bs=1 seek="$offset" conv=notrunc 2> /dev/null
        for mode in convert convert351; do
            rm -f converted.bin
            run 1 "the converted device mode: $said" "$QSVL" convert P --from "$WORK/changed.bin" --to "$WORK/converted.bin" --mode $mode
            grep -q "nothing was written" out.txt || fail "byte $offset ($mode): no word that nothing was written"
            [ -e converted.bin ] && fail "byte $offset ($mode): the refused device mode was written"
        done
    done <<'CASES'
349|the private-part signature is not this driver's
353|the private size is
357|the private version is
368|the machine id is
CASES
    ;;
half-stored)
    # A change the settings INI files refuse stores nothing, and says so.
    # A PIN the change handed the job-control component is given back too.
    # So is a preset applied: its device mode is not stored when the INI refuses its items
    # (a key missing from the INI makes the store write it).
    cp -a "$PRINTER_ROOT" root
    with_finisher "$P"
    run 0 "" "$QSVL" settings "$P" zdmFuncSelectStaple=1
    run 0 "" "$QSVL" settings "$P" --save-preset root/drive_c/staple.vst
    run 0 "added preset 1" "$QSVL" presets "$P" --add 'C:\staple.vst' Staple
    run 0 "" "$QSVL" settings "$P" zdmPrnMethod=1 zdmJOBPassword=1234 zdmFuncSelectStaple=0
    state_of "$P" before.txt
    sed -i '/^wdmChapterNum=/d' root/drive_c/_qsvl/QXDRV.ini
    chmod a-w root/drive_c/_qsvl/*.ini
    run 1 "the settings could not be stored: Access is denied (error 5); nothing was stored" \
        "$QSVL" settings "$P" zdmPrnMethod=2 dmCopies=6
    run 1 "the settings could not be stored: Access is denied (error 5); nothing was stored" \
        "$QSVL" settings "$P" zdmPrnMethod=2 zdmJOBPassword=5678 dmCopies=6
    run 1 "'$P': the settings could not be stored: Access is denied (error 5); nothing was stored" \
        "$QSVL" presets "$P" --apply 1
    chmod u+w root/drive_c/_qsvl/*.ini
    job_of "$P"
    grep -q -x '  | @PJL SET HOLDKEY="1234"' job.txt || { grep HOLDKEY job.txt; fail "the refused change's PIN was kept"; }
    state_of "$P" after.txt
    cmp -s before.txt after.txt || { diff before.txt after.txt; fail "the refused change was stored in part"; }
    run 0 "" "$QSVL" settings "$P" zdmPrnMethod=2 dmCopies=6
    [ "$("$QSVL" settings "$P" | grep '^dmCopies=')" = dmCopies=6 ] || fail "the change was not stored"
    # A load whose device mode the printer's record refuses leaves the INI as it was, the
    # custom-size slot its paper selects included.
    run 0 "" "$QSVL" settings "$P" --save plain.vst
    sed -i 's/^dmPaperSize=.*/dmPaperSize=385/' plain.vst
    cp root/drive_c/_qsvl/QXDRV.ini ini-before.txt
    chmod a-w root/spool/printers/*/printer.txt
    run 1 "the printer's device mode could not be stored: Access is denied (error 5); nothing was stored" \
        "$QSVL" settings "$P" --load "$WORK/plain.vst"
    chmod u+w root/spool/printers/*/printer.txt
    cmp -s ini-before.txt root/drive_c/_qsvl/QXDRV.ini ||
        { diff ini-before.txt root/drive_c/_qsvl/QXDRV.ini; fail "the refused load left its custom size in the INI"; } ;;
killed-add)
    # A printer add killed at any point leaves nothing, or a printer the next add finishes:
    # the result is the printer a whole add makes, and the common settings folder that of a
    # whole add (nothing of the first add is left behind). `printer remove` takes a printer away.
    QSVL_ROOT="$WORK/whole" "$QSVL" printer add P --model "$SOURCE/models/QSVLC4525.PPD" > /dev/null 2>&1 ||
        fail "the whole add failed"
    QSVL_ROOT="$WORK/whole" state_of P whole.txt
    (cd "$WORK/whole/drive_c/_qsvl" && ls && cat QXDRV.ini QXUSER.ini) > whole-folder.txt
    # The add is killed as each of its stages writes its first file: a driver library copied,
    # the printer's record made, the set-up's settings INI, the standard preset's file. Or it
    # is stopped where a kill may leave it, the record saying the add is still under way: the
    # standard preset entered in the list but not yet counted, or every step done but the last.
    for stop in "$DRIVERS/qsvlgr.dll" root/spool/printers/P/printer.txt root/drive_c/_qsvl/QXDRV.ini \
            root/drive_c/_qsvl/QXSTD.vsr uncounted last-step; do
        rm -rf root
        case $stop in
        uncounted|last-step)
            "$QSVL" printer add P --model "$SOURCE/models/QSVLC4525.PPD" > /dev/null 2>&1 || fail "the add failed"
            [ $stop = uncounted ] && sed -i '/^Count=/d' root/drive_c/_qsvl/QXDRV.ini
            sed -i 's/^Status=.*/Status=0x00008000/' root/spool/printers/P/printer.txt ;;
        *)
            "$QSVL" printer add P --model "$SOURCE/models/QSVLC4525.PPD" > /dev/null 2>&1 &
            pid=$!
            i=0
            while [ ! -e "$stop" ] && [ $i -lt 2000 ]; do sleep 0.01; i=$((i + 1)); done
            kill -9 "$pid" 2> /dev/null
            wait "$pid" 2> /dev/null
            if "$QSVL" print P --out "$WORK/half.spl" > half.txt 2>&1; then
                # The add ran to its end before the kill.
                state_of P now.txt
                cmp -s whole.txt now.txt || { diff whole.txt now.txt; fail "after a kill at $stop a half printer prints"; }
                continue
            fi ;;
        esac
        run 0 "printer 'P' added" "$QSVL" printer add P --model "$SOURCE/models/QSVLC4525.PPD"
        state_of P now.txt
        cmp -s whole.txt now.txt || { diff whole.txt now.txt; fail "the add after a stop at $stop is not whole"; }
        (cd root/drive_c/_qsvl && ls && cat QXDRV.ini QXUSER.ini) > folder.txt
        cmp -s whole-folder.txt folder.txt || { diff whole-folder.txt folder.txt; fail "the add after a stop at $stop left the first add's files"; }
    done
    # `printer remove` takes the printer's sections and its standard preset's file with it; a
    # file a person entered in the list stays.
    cp root/drive_c/_qsvl/QXSTD.vsr root/drive_c/mine.vst
    run 0 "added preset 1" "$QSVL" presets P --add 'C:\mine.vst' Mine
    run 0 "printer 'P' removed" "$QSVL" printer remove P
    run 1 "no printer named 'P'" "$QSVL" settings P
    run 1 "no printer named 'P'" "$QSVL" printer remove P
    [ -e root/drive_c/_qsvl/QXSTD.vsr ] && fail "the removed printer's standard preset file stayed"
    grep -q -x '\[P\]' root/drive_c/_qsvl/QXDRV.ini root/drive_c/_qsvl/QXUSER.ini && fail "the removed printer's sections stayed"
    [ -e root/drive_c/mine.vst ] || fail "the person's preset file was removed"
    run 0 "printer 'P' added" "$QSVL" printer add P --model "$SOURCE/models/QSVLC4525.PPD"
    run 0 "# presets (1)" "$QSVL" presets P ;;
killed-remove)
    # A printer remove killed at any point leaves the printer whole, or a printer that does not
    # print and that the next remove takes away, or nothing: never the printer's sections or
    # its standard preset's file without the printer. The kill comes as soon as the removal
    # has taken the standard preset's file, or the printer's record, away.
    for stop in root/drive_c/_qsvl/QXSTD.vsr root/spool/printers/P/printer.txt; do
        rm -rf root
        run 0 "printer 'P' added" "$QSVL" printer add P --model "$SOURCE/models/QSVLC4525.PPD"
        "$QSVL" printer remove P > /dev/null 2>&1 &
        pid=$!
        while [ -e "$stop" ] && kill -0 "$pid" 2> /dev/null; do :; done
        kill -9 "$pid" 2> /dev/null
        wait "$pid" 2> /dev/null
        if "$QSVL" settings P > /dev/null 2>&1; then
            if ! "$QSVL" print P --out "$WORK/half.spl" > half.txt 2>&1; then
                grep -q "did not finish" half.txt || { cat half.txt; fail "after a kill at $stop the printer does not print, without a word why"; }
            fi
            run 0 "printer 'P' removed" "$QSVL" printer remove P
        fi
        grep -q '^\[P\]' root/drive_c/_qsvl/QXDRV.ini root/drive_c/_qsvl/QXUSER.ini &&
            fail "after a remove killed at $stop the printer's sections stayed without it"
        [ -e root/drive_c/_qsvl/QXSTD.vsr ] && fail "after a remove killed at $stop its standard preset's file stayed"
        run 0 "printer 'P' added" "$QSVL" printer add P --model "$SOURCE/models/QSVLC4525.PPD"
        run 0 "# presets (1)" "$QSVL" presets P
    done
    # An add stopped as soon as its section is in the settings INI, beside a printer that
    # shares the driver's preset copy: the remove takes the stopped printer's sections from
    # every file of the folder, the other printer's stay.
    for delay in 0 200 2000; do
        rm -rf root
        run 0 "printer 'Z' added" "$QSVL" printer add Z --model "$SOURCE/models/QSVLC4525.PPD"
        "$QSVL" printer add P --model "$SOURCE/models/QSVLC4525.PPD" > /dev/null 2>&1 &
        pid=$!
        while ! grep -qs '^\[P\]' root/drive_c/_qsvl/QXDRV.ini && kill -0 "$pid" 2> /dev/null; do :; done
        i=0
        while [ $i -lt $delay ]; do i=$((i + 1)); done
        kill -9 "$pid" 2> /dev/null
        wait "$pid" 2> /dev/null
        "$QSVL" printer remove P > /dev/null 2>&1
        grep -l '^\[P\]' root/drive_c/_qsvl/* && fail "an add stopped after $delay steps and removed left its sections"
        run 0 "0	Standard settings" "$QSVL" presets Z
        grep -q '^\[Z\]' root/drive_c/_qsvl/QXSTD.vsr || fail "the other printer's section of the preset copy went"
    done ;;
killed-language)
    # A language change killed at any point is finished by the next: after a change back,
    # the printer's lists are those of the language it was changed back to.
    cp -a "$PRINTER_ROOT" root
    "$QSVL" presets "$P" > us.txt 2>&1 || fail "the presets cannot be listed"
    for delay in 0.2 0.4 0.6 0.8 1.1 1.5; do
        "$QSVL" printer set "$P" --language gm > /dev/null 2>&1 &
        pid=$!
        sleep "$delay"
        kill -9 "$pid" 2> /dev/null
        wait "$pid" 2> /dev/null
        run 0 "display language us" "$QSVL" printer set "$P" --language us
        "$QSVL" presets "$P" > now.txt 2>&1
        cmp -s us.txt now.txt || { diff us.txt now.txt; fail "after a change killed at ${delay}s and a change back the lists are not those of us"; }
    done ;;
wrapping-numbers)
    # Numbers past what a list index holds are refused with the value, never wrapped.
    cp -a "$PRINTER_ROOT" root
    run 0 "" "$QSVL" settings "$P" --save-preset root/drive_c/one.vst
    run 0 "added preset 1" "$QSVL" presets "$P" --add 'C:\one.vst' One
    state_of "$P" before.txt
    for n in 4294967297 4294967296 -4294967295 99999999999999999999999; do
        for option in --remove --apply --quality; do
            run 1 "'$n' is out of range" "$QSVL" presets "$P" $option "$n"
        done
    done
    state_of "$P" after.txt
    cmp -s before.txt after.txt || { diff before.txt after.txt; fail "a number out of range changed the printer"; } ;;
save-through-link)
    # A save onto a link planted by another user neither reads the file behind the link nor
    # gives what it holds to others.
    cp -a "$PRINTER_ROOT" root
    mkdir shared
    printf '[Other]\nsecret=private words\n' > private.ini
    chmod 600 private.ini
    ln -s "$WORK/private.ini" shared/out.vst
    for option in --save --save-preset; do
        run 1 "shared/out.vst' is a symbolic link" "$QSVL" settings "$P" $option "$WORK/shared/out.vst"
        [ -L shared/out.vst ] || fail "$option: the link was replaced"
        [ -z "$(find shared root -type f -exec grep -l 'private words' {} +)" ] || fail "$option: the private file was copied"
        [ "$(stat -c %a private.ini)" = 600 ] || fail "$option: the private file's mode changed"
        [ "$(cat private.ini)" = "$(printf '[Other]\nsecret=private words')" ] || fail "$option: the private file changed"
    done ;;
preset-values)
    # A switch's value other than 0 or 1 is on, as the settings files' switches are read, and is
    # kept as 1, on every road: a settings file loaded, a preset entered and applied, the
    # command line; none of them names it as out of range. A number beyond 32 bits is refused
    # (the switch keeps its value) and a word is no number. Settings a preset does not carry
    # (copies) are not taken, and not said to be refused. The finisher is installed, so that
    # the model keeps stapling on.
    cp -a "$PRINTER_ROOT" root
    with_finisher "$P"
    run 0 "" "$QSVL" settings "$P" dmCopies=1
    run 0 "" "$QSVL" settings "$P" --save-preset root/drive_c/base.vst
    run 0 "" "$QSVL" settings "$P" --save plain.vst
    staple() { "$QSVL" settings "$P" | grep '^zdmFuncSelectStaple=' | cut -d= -f2; }
    for v in 257 2 65538 -1 4294967295; do
        sed "s/^zdmFuncSelectStaple=.*/zdmFuncSelectStaple=$v/" root/drive_c/base.vst > "root/drive_c/s$v.vst"
        sed "s/^zdmFuncSelectStaple=.*/zdmFuncSelectStaple=$v/" plain.vst > "plain$v.vst"
        run 0 "loaded" "$QSVL" settings "$P" --load "$WORK/plain$v.vst"
        grep -q 'zdmFuncSelectStaple' out.txt && { cat out.txt; fail "the loaded zdmFuncSelectStaple=$v was reported"; }
        [ "$(staple)" = 1 ] || fail "the loaded zdmFuncSelectStaple=$v was not read as on"
        run 0 "" "$QSVL" settings "$P" zdmFuncSelectStaple=0 dmCopies=2
        run 0 "" "$QSVL" presets "$P" --add "C:\\s$v.vst" "S$v"
        grep -q 'zdmFuncSelectStaple' out.txt && { cat out.txt; fail "the preset's zdmFuncSelectStaple=$v was reported"; }
        slot=$("$QSVL" presets "$P" | awk -F'\t' -v t="S$v" '$2 == t { print $1 }')
        run 0 "" "$QSVL" presets "$P" --apply "$slot"
        grep -q -e 'dmCopies=' -e 'zdmFuncSelectStaple' out.txt && { cat out.txt; fail "the preset's values were reported"; }
        [ "$(staple)" = 1 ] || fail "the preset's zdmFuncSelectStaple=$v was not read as on"
        run 0 "" "$QSVL" settings "$P" zdmFuncSelectStaple=0
        run 0 "" "$QSVL" settings "$P" "zdmFuncSelectStaple=$v"
        [ "$(staple)" = 1 ] || fail "zdmFuncSelectStaple=$v on the command line was not taken as on"
        run 0 "" "$QSVL" settings "$P" zdmFuncSelectStaple=0
    done
    sed "s/^zdmFuncSelectStaple=.*/zdmFuncSelectStaple=99999999999/" plain.vst > plainbig.vst
    run 0 "zdmFuncSelectStaple=99999999999 is not a 32-bit number: zdmFuncSelectStaple stays 0" \
        "$QSVL" settings "$P" --load "$WORK/plainbig.vst"
    run 1 "zdmFuncSelectStaple: '99999999999' is not a 32-bit number" "$QSVL" settings "$P" zdmFuncSelectStaple=99999999999
    run 1 "zdmFuncSelectStaple: 'on' is neither a number nor a value name" "$QSVL" settings "$P" zdmFuncSelectStaple=on
    [ "$(staple)" = 0 ] || fail "a refused value changed the switch" ;;
secret-form)
    # A PIN is of the form the model gives it (digits, as many as the box takes), on every
    # road in: the command line and a secrets file.
    cp -a "$PRINTER_ROOT" root
    run 0 "" "$QSVL" settings "$P" zdmPrnMethod=1 zdmJOBPassword=1234
    for pin in abcdefgh 12 123456789 12a4; do
        printf 'zdmJOBPassword=%s\n' "$pin" > pin.txt
        run 1 "pin.txt:1: zdmJOBPassword: '\*\*\*\*' is \(not a PIN of the model: it takes 4 digits\|9 bytes long\)" \
            "$QSVL" settings "$P" --secret-from "$WORK/pin.txt"
        grep -q -e "$pin" out.txt && { cat out.txt; fail "the refused PIN was shown"; }
        run 1 "zdmJOBPassword: '\*\*\*\*' is \(not a PIN of the model: it takes 4 digits\|9 bytes long\)" \
            "$QSVL" settings "$P" "zdmJOBPassword=$pin"
        job_of "$P"
        grep -q -x '  | @PJL SET HOLDKEY="1234"' job.txt || { grep HOLDKEY job.txt; fail "the PIN $pin was taken"; }
    done
    printf 'zdmJOBPassword=4321\n' > pin.txt
    run 0 "" "$QSVL" settings "$P" --secret-from "$WORK/pin.txt"
    job_of "$P"
    grep -q -x '  | @PJL SET HOLDKEY="4321"' job.txt || { grep HOLDKEY job.txt; fail "a right PIN was not taken"; } ;;
path-forms)
    # A settings file is named alike in both commands: a Windows path inside the machine
    # root, or a host path (inside the root for a list entry).
    cp -a "$PRINTER_ROOT" root
    mkdir -p root/drive_c/p
    run 0 "" "$QSVL" settings "$P" --save-preset 'C:\p\t.vst'
    [ -f root/drive_c/p/t.vst ] || fail "the save to C:\\p\\t.vst did not write the root's file"
    [ -z "$(ls -A | grep -v -x -e root -e out.txt)" ] || { ls -A; fail "the save wrote a file into the current folder"; }
    run 0 "added preset 1" "$QSVL" presets "$P" --add 'C:\p\t.vst' Windows
    run 0 "added preset 2" "$QSVL" presets "$P" --add "$WORK/root/drive_c/p/t.vst" Host
    "$QSVL" presets "$P" | grep -q -x -F "$(printf '2\tHost\tC:\\p\\t.vst\t')" || { "$QSVL" presets "$P"; fail "the host path was not listed as the root's"; }
    run 0 "" "$QSVL" settings "$P" --save out.vst
    run 1 "'$WORK/out.vst' is not a file of the machine root" "$QSVL" presets "$P" --add "$WORK/out.vst" Outside
    run 0 "saved the settings of '$P' into 'C:\\\\p\\\\plain.vst'" "$QSVL" settings "$P" --save 'C:\p\plain.vst'
    [ -f root/drive_c/p/plain.vst ] || fail "the save to C:\\p\\plain.vst did not write the root's file"
    run 0 "loaded 'C:\\\\p\\\\plain.vst'" "$QSVL" settings "$P" --load 'C:\p\plain.vst'
    run 0 "loaded '$WORK/root/drive_c/p/plain.vst'" "$QSVL" settings "$P" --load "$WORK/root/drive_c/p/plain.vst"
    run 1 "'D:\\\\x.vst': no such drive in the machine root" "$QSVL" settings "$P" --save 'D:\x.vst'
    "$QSVL" --help > help.txt 2>&1
    grep -q "a Windows path inside the machine root (C:\\\\...) or a host path" help.txt || { cat help.txt; fail "--help does not say which paths"; } ;;
small-faults)
    # Titles the list cannot hold are refused with the reason; a model check shows a file's
    # control bytes escaped; a failed save names the system's reason in words.
    cp -a "$PRINTER_ROOT" root
    run 0 "" "$QSVL" settings "$P" --save-preset root/drive_c/t.vst
    run 1 "the title '日本' holds a character (U+65E5) that the settings INI files, 8-bit text in code page 1252, cannot hold; nothing was added" \
        "$QSVL" presets "$P" --add 'C:\t.vst' 日本
    long=$(printf '%0600d' 0)
    run 1 "the title '0*…' has 600 characters, more than the 599 the list holds; nothing was added" \
        "$QSVL" presets "$P" --add 'C:\t.vst' "$long"
    run 1 "the comment '0*…' has 600 characters, more than the 599 the list holds; nothing was added" \
        "$QSVL" presets "$P" --add 'C:\t.vst' Fine "$long"
    "$QSVL" presets "$P" | grep -q '?' && fail "a title was listed with '?'"
    cp "$SOURCE/models/QSVLC4525.PPD" "$(printf 'm\033[2J.PPD')"
    printf '*Judge Judge9999=Odd: QXD_IDC_BASIC_CHOICE_COVER&X\n' >> "$(printf 'm\033[2J.PPD')"
    "$QSVL" model check "$(printf 'm\033[2J.PPD')" > check.txt 2>&1
    grep -q "$(printf '\033')" check.txt && fail "model check printed a control byte"
    grep -q -F 'm\x1B[2J.PPD:' check.txt || { cat check.txt; fail "model check did not show the name escaped"; }
    (trap '' XFSZ; ulimit -f 8; exec "$QSVL" settings "$P" --save "$WORK/big.vst") > out.txt 2>&1 &&
        { cat out.txt; fail "a save beyond the file-size limit succeeded"; }
    grep -q "the settings could not be saved: The file size exceeds the limit allowed and cannot be saved (error 223)" out.txt ||
        { cat out.txt; fail "the failed save does not name its reason"; } ;;
*) fail "no case '$CASE'" ;;
esac
echo "ok: $CASE"
exit 0
