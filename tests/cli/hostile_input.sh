#!/bin/sh
# Hostile inputs to the host, one case a call: hostile_input.sh QSVL WORK SOURCE CASE.
# WORK is a scratch folder of the case (emptied first), whose root/ is the machine root;
# PRINTER_ROOT, where given, is a machine root with the printer "Office Copier" installed,
# copied to root/ by the cases that use it. Each case exits non-zero with
# a line saying what went wrong.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
CASE=$4
PRINTER_ROOT=${5:-}
. "$SOURCE/tests/cli/case_lib.sh"
# A planted link at FILE.tmp and at FILE, both to files of someone else: the write must
# leave both of those untouched and FILE a regular file of its own.
plant() {
    echo victim > victim-tmp
    echo victim > victim
    ln -s "$WORK/victim-tmp" "$1.tmp"
    ln -s "$WORK/victim" "$1"
}
# Links at FILE.<pid>.tmp for the next process ids too (made by one process), the name a
# writer of one temporary file a process would pick.
plant_pids() {
    perl -e 'open(my $f, "<", "/proc/sys/kernel/ns_last_pid") or exit 0; my $n = <$f>;
             symlink($ARGV[1], "$ARGV[0]." . ($n + $_) . ".tmp") for 1 .. 300;' "$1" "$WORK/victim-tmp"
}
untouched() {
    [ "$(cat victim-tmp)" = victim ] || fail "the link at $1.tmp was written through"
    [ "$(cat victim)" = victim ] || fail "the link at $1 was written through"
    [ -f "$1" ] && [ ! -L "$1" ] || fail "$1 is not a regular file of its own"
}

case $CASE in
print-out-link)
    cp -a "$PRINTER_ROOT" root
    plant job.spl
    run 0 "2 pages" "$QSVL" print "Office Copier" --pages 2 --out "$WORK/job.spl"
    untouched job.spl ;;
devmode-out-link)
    cp -a "$PRINTER_ROOT" root
    plant dm.bin
    run 0 "1236 bytes" "$QSVL" devmode "Office Copier" --out "$WORK/dm.bin"
    untouched dm.bin
    [ "$(wc -c < dm.bin)" -eq 1236 ] || fail "dm.bin is not the device mode" ;;
model-cache-link)
    # The host's own cache file beside a model file on the host.
    cp "$SOURCE/models/QSVLC4525.PPD" model.PPD
    plant model.BCS
    plant_pids model.BCS
    run 0 "" "$QSVL" model compile "$WORK/model.PPD"
    untouched model.BCS ;;
driver-cache-link)
    # The driver's cache file beside a model file in the machine root.
    mkdir -p root/drive_c/models
    cp "$SOURCE/models/QSVLC4525.PPD" root/drive_c/models/model.PPD
    echo victim > victim-tmp
    echo victim > victim
    ln -s "$WORK/victim-tmp" root/drive_c/models/model.BCS.tmp
    ln -s "$WORK/victim" root/drive_c/models/model.BCS
    (cd root/drive_c/models && plant_pids model.BCS)
    run 0 "" "$QSVL" model compile "C:\\models\\model.PPD"
    untouched root/drive_c/models/model.BCS ;;
directory)
    mkdir dir
    for command in "dump" "devmode --check" "model check" "model compile" "model dump"; do
        # shellcheck disable=SC2086
        run 1 "is a directory" "$QSVL" $command "$WORK/dir"
    done ;;
not-a-file)
    run 1 "not a regular file" "$QSVL" dump /dev/zero
    run 1 "not a regular file" "$QSVL" devmode --check /dev/zero
    run 1 "not a regular file" "$QSVL" model check /dev/zero ;;
devmode-over-limit)
    head -c 131071 /dev/zero > big.dm
    run 1 "131071 bytes, more than the 131070" "$QSVL" devmode --check big.dm ;;
empty-job)
    : > empty.spl
    run 1 "holds no blocks" "$QSVL" dump empty.spl ;;
empty-model)
    : > Empty.PPD
    run 1 "Empty.PPD: .*describes nothing" "$QSVL" printer add P --model "$WORK/Empty.PPD"
    printf '*%% only a comment\n*%% and another\n' > Comment.PPD
    run 1 "Comment.PPD: .*describes nothing" "$QSVL" printer add P --model "$WORK/Comment.PPD"
    run 1 "no printer named 'P'" "$QSVL" settings P ;;
model-check-nothing)
    # Files that hold no block: check says so and fails, as printer add does.
    : > Empty.PPD
    run 1 "Empty.PPD: the model file describes nothing" "$QSVL" model check "$WORK/Empty.PPD"
    printf '*%% only a comment\n*FileVersion: "1.0"\n' > Comment.PPD
    run 1 "Comment.PPD: the model file describes nothing" "$QSVL" model check "$WORK/Comment.PPD"
    perl -e 'srand(28); print map { chr(int(rand(256))) } 1 .. 1048576' > Random.PPD
    run 1 "Random.PPD: the model file describes nothing" "$QSVL" model check "$WORK/Random.PPD" ;;
model-check-values)
    # Numbers that do not fit, malformed hex and a block declared twice, each reported
    # with its line; the sound file next to them passes.
    {
        printf '*OpenUI *QXD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n'
        printf '*QXD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: "A4"\n'
        printf '*PageMMValue x IDS_PAPERSIZE_A4: "2100 2970"\n'
        printf '*CloseUI: *QXD_IDC_PRESET_CHOICE_PAPERSIZE\n'
        printf '*OpenUI *QXD_RADIOLIST_1: Numeric\n'
        printf '*NumericValue: "3 1 1 999"\n'
        printf '*CloseUI: *QXD_RADIOLIST_1\n'
    } > Good.PPD
    run 0 "Good.PPD: every statement taken" "$QSVL" model check "$WORK/Good.PPD"
    sed -e 's/"2100 2970"/"2100000000000 2970000000000"/' Good.PPD > Wide.PPD
    run 1 "Wide.PPD:3: PageMMValue not taken: the paper width: the number 2100000000000 does not fit" \
        "$QSVL" model check "$WORK/Wide.PPD"
    sed -e 's/"3 1 1 999"/"3 4294967295 1 999"/' Good.PPD > Wrap.PPD
    run 1 "Wrap.PPD:6: NumericValue not taken: the default: the number 4294967295 does not fit" \
        "$QSVL" model check "$WORK/Wrap.PPD"
    sed -e 's/"3 1 1 999"/"3 1e308 1 999"/' Good.PPD > Float.PPD
    run 0 "Float.PPD:6: warning: the default: \"1e308\" is read as 1" "$QSVL" model check "$WORK/Float.PPD"
    sed -e 's/"A4"/"<0AZZ>"/' Good.PPD > Hex.PPD
    run 0 "Hex.PPD:2: warning: .*malformed hex \"<0AZZ>\"" "$QSVL" model check "$WORK/Hex.PPD"
    { cat Good.PPD; sed -n '5,7p' Good.PPD; } > Twice.PPD
    run 0 "Twice.PPD:8: warning: duplicate block \"QXD_RADIOLIST_1\"; the first is at line 5" \
        "$QSVL" model check "$WORK/Twice.PPD" ;;
bad-root)
    QSVL_ROOT= run 1 "QSVL_ROOT is set but empty" "$QSVL" settings P
    : > afile
    QSVL_ROOT="$WORK/afile" run 1 "$WORK/afile is not a folder" "$QSVL" settings P
    mkdir ro
    chmod a-w ro
    QSVL_ROOT="$WORK/ro" run 1 "$WORK/ro is read-only" "$QSVL" printer add P --model "$SOURCE/models/QSVLC4525.PPD"
    chmod u+w ro ;;
print-read-only-root)
    cp -a "$PRINTER_ROOT" root
    chmod -R a-w root
    run 1 "$WORK/root is read-only" "$QSVL" print "Office Copier"
    chmod -R u+w root ;;
printer-name)
    run 1 "control character" "$QSVL" printer add "$(printf 'A\nB')" --model "$SOURCE/models/QSVLC4525.PPD"
    long=$(printf '%0221d' 0)
    run 1 "220" "$QSVL" printer add "$long" --model "$SOURCE/models/QSVLC4525.PPD"
    # Names do not differ by case: a second printer of the name in other letters is refused
    # in words, before anything is installed for it.
    run 0 "added" "$QSVL" printer add P1 --model "$SOURCE/models/QSVLC4525.PPD"
    run 1 "'p1': a printer of that name exists already ('P1'; printer names do not differ by case)" \
        "$QSVL" printer add p1 --model "$SOURCE/models/QSVLM4020.PPD"
    grep -q "error 1802" out.txt && fail "the refusal gave only an error number"
    [ ! -e root/drive_c/Windows/System32/spool/drivers/x64/3/QSVLM4020.PPD ] || fail "the refused printer's model was installed" ;;
preset-not-a-file)
    # A preset entry naming a link to a device, a FIFO or a folder: refused at once (a read
    # without end or a hang would hold the settings mutex and stop every other command).
    cp -a "$PRINTER_ROOT" root
    run 0 "" "$QSVL" settings "Office Copier" --save-preset root/drive_c/odd.ini
    run 0 "added preset" "$QSVL" presets "Office Copier" --add 'C:\odd.ini' Odd
    slot=$("$QSVL" presets "Office Copier" | awk -F'\t' '$2 == "Odd" { print $1 }')
    [ -n "$slot" ] || fail "the preset was not listed"
    for odd in zero fifo folder; do
        rm -rf root/drive_c/odd.ini
        case $odd in
        zero) ln -s /dev/zero root/drive_c/odd.ini ;;
        fifo) mkfifo root/drive_c/odd.ini ;;
        folder) mkdir root/drive_c/odd.ini ;;
        esac
        case $odd in
        folder) why="is a directory" ;;
        *) why="is not a regular file" ;;
        esac
        run 1 "could not be read as a settings file: .*odd.ini' $why" timeout 30 "$QSVL" presets "Office Copier" --apply "$slot"
    done
    # A file of text the load cannot read gets the reason a load gives.
    rm -rf root/drive_c/odd.ini
    printf '[Office Copier]\r\nVstVersion=1\r\n' | iconv -f ASCII -t UTF-16LE > root/drive_c/odd.ini
    run 1 "could not be read as a settings file: .*UTF-16 little-endian text without a byte-order mark" \
        "$QSVL" presets "Office Copier" --apply "$slot"
    run 0 "" timeout 30 "$QSVL" settings "Office Copier" ;;
preset-cut)
    # A preset cut in the middle is refused whole, as a cut settings file or model is, and
    # says what it lacks: at --add, and at --apply when it was cut after it was listed. A
    # whole one says nothing of the kind.
    cp -a "$PRINTER_ROOT" root
    with_finisher "Office Copier"
    run 0 "" "$QSVL" settings "Office Copier" zdmFuncSelectStaple=1
    run 0 "" "$QSVL" settings "Office Copier" --save-preset 'root/drive_c/whole.ini'
    run 0 "" "$QSVL" settings "Office Copier" zdmFuncSelectStaple=0
    run 0 "added preset" "$QSVL" presets "Office Copier" --add 'C:\whole.ini' Whole
    slot=$("$QSVL" presets "Office Copier" | awk -F'\t' '$2 == "Whole" { print $1 }')
    lines=$(wc -l < root/drive_c/whole.ini)
    head -n $((lines / 2)) root/drive_c/whole.ini > root/drive_c/half.ini
    cut="section \[Office Copier\] lacks [0-9]* settings of this model, the first .* (after line $((lines / 2))): the file is cut or damaged"
    run 1 "half.ini: $cut; nothing was added" "$QSVL" presets "Office Copier" --add 'C:\half.ini' Half
    "$QSVL" presets "Office Copier" | grep -q -P '^\d+\tHalf\t' && fail "the cut preset was listed"
    cp root/drive_c/whole.ini root/drive_c/kept.ini
    cp root/drive_c/half.ini root/drive_c/whole.ini
    run 1 "whole.ini: $cut; nothing was applied" "$QSVL" presets "Office Copier" --apply "$slot"
    [ "$("$QSVL" settings "Office Copier" | grep '^zdmFuncSelectStaple=')" = zdmFuncSelectStaple=0 ] ||
        fail "the cut preset was applied in part"
    cp root/drive_c/kept.ini root/drive_c/whole.ini
    run 0 "preset $slot applied" "$QSVL" presets "Office Copier" --apply "$slot"
    grep -q "cut or damaged" out.txt && { cat out.txt; fail "a whole preset was reported cut"; }
    [ "$("$QSVL" settings "Office Copier" | grep '^zdmFuncSelectStaple=')" = zdmFuncSelectStaple=1 ] ||
        fail "the whole preset was not applied" ;;
save-target-not-a-file)
    # A save into a FIFO, a link to a device or a folder, or onto a read-only file: refused
    # at once with the reason, and the thing left as it was. A file that is replaced keeps
    # its mode, and its owner.
    cp -a "$PRINTER_ROOT" root
    mkfifo target.fifo
    ln -s /dev/zero target.zero
    mkdir target.dir
    printf '[Mine]\r\nkeep=1\r\n' > target.ro
    chmod 0444 target.ro
    cp target.ro target.ro-before
    printf '[Mine]\r\nkeep=1\r\n' > target.kept
    chmod 0640 target.kept
    owner=$(id -u)
    [ "$owner" = 0 ] && chown 4321:4322 target.kept && owner=4321:4322
    for save in --save --save-preset; do
        run 1 "'target.fifo' is not a regular file" timeout 30 "$QSVL" settings "Office Copier" $save target.fifo
        run 1 "'target.zero' is not a regular file" timeout 30 "$QSVL" settings "Office Copier" $save target.zero
        run 1 "'target.dir' is a directory" timeout 30 "$QSVL" settings "Office Copier" $save target.dir
        run 1 "'target.ro': cannot write target.ro: the file is read-only" "$QSVL" settings "Office Copier" $save target.ro
        cmp -s target.ro target.ro-before && [ "$(stat -c %a target.ro)" = 444 ] || fail "$save replaced a read-only file"
        run 0 "saved" "$QSVL" settings "Office Copier" $save target.kept
        grep -q '^keep=1' target.kept || fail "$save lost the other section of target.kept"
        case $owner in
        *:*) kept="640 $owner" ;;
        *) kept="640 $owner:$(id -g)" ;;
        esac
        [ "$(stat -c '%a %u:%g' target.kept)" = "$kept" ] ||
            fail "$save made target.kept $(stat -c '%a %u:%g' target.kept), not $kept"
    done
    # The host's other outputs keep the same rule: a picture of a sheet and a device mode.
    run 1 "could not be painted to target.ro" "$QSVL" ui "Office Copier" --sheet document --png target.ro
    run 1 "target.ro" "$QSVL" devmode "Office Copier" --out target.ro
    cmp -s target.ro target.ro-before && [ "$(stat -c %a target.ro)" = 444 ] || fail "an output replaced a read-only file"
    [ -p target.fifo ] && [ -L target.zero ] && [ -d target.dir ] || fail "a refused save target was replaced" ;;
save-target-unreadable)
    # A save into a file that a load could not read (UTF-16 without a mark, binary) would
    # leave the old bytes after the new section: refused with the reason a load gives, and
    # the file keeps its bytes.
    cp -a "$PRINTER_ROOT" root
    printf '[Other]\r\nKey=1\r\n' | iconv -f ASCII -t UTF-16LE > wide.ini
    printf 'binary\000\001\002\003' > binary.ini
    cp wide.ini wide.before
    cp binary.ini binary.before
    for save in --save --save-preset; do
        run 1 "wide.ini is UTF-16 little-endian text without a byte-order mark: settings files are 8-bit text" \
            "$QSVL" settings "Office Copier" $save wide.ini
        run 1 "binary.ini holds a NUL byte at offset 6" "$QSVL" settings "Office Copier" $save binary.ini
    done
    cmp -s wide.ini wide.before && cmp -s binary.ini binary.before || fail "a refused save changed the file" ;;
model-refused-install)
    # A model that model check refuses is refused by printer add and model compile too, in
    # its words, and nothing is installed: cut inside a statement, UTF-16, binary, a number
    # past 32 bits.
    model="$SOURCE/models/QSVLC4525.PPD"
    sed -n '1,/StringType 1$/p' "$model" > Cut.PPD
    iconv -f ISO-8859-1 -t UTF-16LE "$model" > Wide16.PPD
    perl -e 'srand(44); print map { chr(int(rand(256))) } 1 .. 65536' > Binary.PPD
    sed -e 's/"2100 2970"/"99999999999999999999 2970"/' "$model" > Huge.PPD
    sed -e 's/StringType 1$/StringType 99999999999999999999/' "$model" > HugeString.PPD
    sed -e 's/\(Judge8=DuplexOn: .*\) == 1$/\1 == 99999999999999999999/' "$model" > HugeConstant.PPD
    for bad in "Cut.PPD:[0-9]*: the file ends inside the statement" \
               "Wide16.PPD: the model file describes nothing" \
               "Binary.PPD: the model file describes nothing" \
               "Huge.PPD:[0-9]*: PageMMValue not taken: the paper width: the number 99999999999999999999 does not fit" \
               "HugeString.PPD:[0-9]*: .*StringType.*99999999999999999999.* does not fit"; do
        file=${bad%%:*}
        run 1 "$bad" "$QSVL" model check "$WORK/$file"
        run 1 "$bad" "$QSVL" model compile "$WORK/$file"
        run 1 "$bad" "$QSVL" printer add P --model "$WORK/$file"
    done
    # A condition constant beyond 16 bits keeps its low 16 bits, with a warning.
    run 0 "HugeConstant.PPD:[0-9]*: warning: .*the constant 99999999999999999999 is taken as its low 16 bits" \
        "$QSVL" model check "$WORK/HugeConstant.PPD"
    run 1 "no printer named 'P'" "$QSVL" settings P
    ls ./*.BCS > /dev/null 2>&1 && fail "a refused model left a cache file" ;;
model-not-a-file)
    # A model that is a link to a device, a FIFO or a folder: the reason, as model check gives it.
    ln -s /dev/zero Zero.PPD
    mkfifo Fifo.PPD
    mkdir Folder.PPD
    run 1 "'$WORK/Zero.PPD' is not a regular file" timeout 30 "$QSVL" printer add P --model "$WORK/Zero.PPD"
    run 1 "'$WORK/Fifo.PPD' is not a regular file" timeout 30 "$QSVL" printer add P --model "$WORK/Fifo.PPD"
    run 1 "'$WORK/Folder.PPD' is a directory" timeout 30 "$QSVL" printer add P --model "$WORK/Folder.PPD"
    run 1 "no such model file" "$QSVL" printer add P --model "$WORK/Missing.PPD"
    run 1 "no printer named 'P'" "$QSVL" settings P ;;
driver-ini-hostile)
    # The model data INI beside the model, a link to a device, a FIFO or past its limit:
    # refused at once with the reason; nothing is installed.
    for odd in zero fifo big; do
        mkdir "$odd"
        cp "$SOURCE/models/QSVLC4525.PPD" "$odd/"
        case $odd in
        zero) ln -s /dev/zero "$odd/QXDRV2.ini"; why="is not a regular file" ;;
        fifo) mkfifo "$odd/QXDRV2.ini"; why="is not a regular file" ;;
        big) head -c 16777217 /dev/zero | tr '\000' ';' > "$odd/QXDRV2.ini"; why="is 16777217 bytes, more than the 16777216" ;;
        esac
        run 1 "'$WORK/$odd/QXDRV2.ini' $why" timeout 30 "$QSVL" printer add P --model "$WORK/$odd/QSVLC4525.PPD"
    done
    # Binary bytes are no INI file: refused with the reason; text that names no driver of the
    # model is said to be so, and the driver takes the file's name.
    mkdir binary
    cp "$SOURCE/models/QSVLC4525.PPD" binary/
    perl -e 'srand(49); print map { chr(int(rand(256))) } 1 .. 4096; print "\0"' > binary/QXDRV2.ini
    run 1 "$WORK/binary/QXDRV2.ini holds a NUL byte at offset [0-9]*: it is not an INI file" \
        "$QSVL" printer add P --model "$WORK/binary/QSVLC4525.PPD"
    run 1 "no printer named 'P'" "$QSVL" settings P
    # QXDRV2.ini text|what the note says
    while IFS='|' read -r text said; do
        rm -rf plain root
        mkdir plain
        cp "$SOURCE/models/QSVLC4525.PPD" plain/
        printf "$text" > plain/QXDRV2.ini
        run 0 "note: $WORK/plain/QXDRV2.ini: $said: the driver is named 'QSVLC4525' after the model file" \
            "$QSVL" printer add P --model "$WORK/plain/QSVLC4525.PPD"
    done <<'CASES'
garbage without any section\n|it has no \[Models\] section
[Models]\nOther Model=Other Model\n|its \[Models\] section names no driver of the model file
CASES
    ;;
store-refused)
    # A store the system refuses names the system's reason, and the printer keeps the
    # settings it had: a limit on the size of the files a process writes stands in for a full
    # disk (its signal ignored, so the write fails as on a full disk).
    cp -a "$PRINTER_ROOT" root
    "$QSVL" settings "Office Copier" > before.txt 2>&1 || { cat before.txt; fail "the settings cannot be shown"; }
    grep -q '^dmCopies=3$' before.txt && fail "the printer prints 3 copies already"
    (trap '' XFSZ; ulimit -f 2; exec "$QSVL" settings "Office Copier" dmCopies=3) > out.txt 2>&1 &&
        { cat out.txt; fail "a store beyond the file-size limit succeeded"; }
    grep -q "the printer's device mode could not be stored: The file size exceeds the limit allowed and cannot be saved (error 223)" out.txt ||
        { cat out.txt; fail "the refused store does not name its reason"; }
    "$QSVL" settings "Office Copier" > after.txt 2>&1
    cmp -s before.txt after.txt || { diff before.txt after.txt; fail "the refused store changed the settings"; } ;;
print-refused)
    # A job whose file the system refuses fails with the system's reason and leaves nothing in
    # the spool folder (the file-size limit stands in for a full disk, as above); a printer
    # whose record cannot be read (a folder in its place) is named as unreadable, not as
    # missing; a printer that is not there still is.
    cp -a "$PRINTER_ROOT" root
    (trap '' XFSZ; ulimit -f 1; exec "$QSVL" print "Office Copier" --pages 3 --out "$WORK/job.spl") > out.txt 2>&1 &&
        { cat out.txt; fail "a job beyond the file-size limit was printed"; }
    grep -q "the output library wrote no job file: The file size exceeds the limit allowed and cannot be saved (error 223)" out.txt ||
        { cat out.txt; fail "the refused job does not name its reason"; }
    [ ! -e job.spl ] || fail "the refused job left job.spl"
    left=$(ls -A root/drive_c/QSVL/Spool 2>/dev/null)
    [ -z "$left" ] || fail "the refused job left in the spool folder: $left"
    run 1 "no printer named 'Elsewhere'" "$QSVL" print Elsewhere
    record="root/spool/printers/OFFICE COPIER/printer.txt"
    mv "$record" record.txt
    mkdir "$record"
    for command in print settings caps; do
        run 1 "qsvl $command: the printer 'Office Copier' cannot be read: Access is denied (error 5)" \
            "$QSVL" $command "Office Copier"
    done
    rmdir "$record"
    mv record.txt "$record"
    run 0 "1 page" "$QSVL" print "Office Copier"
    # A printer whose set-up cannot store its settings is not added: the reason is named and
    # no printer of half a set-up is left to print.
    (trap '' XFSZ; ulimit -f 1; exec "$QSVL" printer add Second --model "$SOURCE/models/QSVLC4525.PPD") > out.txt 2>&1 &&
        { cat out.txt; fail "a printer was added beyond the file-size limit"; }
    grep -q "'Second': .*: The file size exceeds the limit allowed and cannot be saved (error 223); the printer was not added" out.txt ||
        { cat out.txt; fail "the refused add does not name its reason"; }
    run 1 "no printer named 'Second'" "$QSVL" print Second
    run 0 "printer 'Second' added" "$QSVL" printer add Second --model "$SOURCE/models/QSVLC4525.PPD" ;;
pjl-stdin-endless)
    # Standard input without end: reading stops at the limit.
    cp -a "$PRINTER_ROOT" root
    printf '@PJL SET COPIES = 1\n' > base.txt
    run 1 "standard input holds more than 1048576 bytes" timeout 30 "$QSVL" api "Office Copier" pjl base.txt - < /dev/zero ;;
settings-fit)
    cp -a "$PRINTER_ROOT" root
    "$QSVL" settings "Office Copier" > before.txt 2>&1 || fail "the settings cannot be shown"
    run 1 "dmCopies: '65541' is out of range: the setting holds -\?[0-9]* to \(65535\|32767\)" \
        "$QSVL" settings "Office Copier" dmCopies=65541
    run 1 "zdmBrightness: '200' is out of range: the setting holds -128 to 127" \
        "$QSVL" settings "Office Copier" zdmBrightness=200
    run 1 "dmFormName: '.*' is 40 characters long, more than the 31" \
        "$QSVL" settings "Office Copier" dmFormName=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA
    "$QSVL" settings "Office Copier" > after.txt 2>&1
    cmp -s before.txt after.txt || fail "a refused value changed the stored settings"
    # A stored value's control characters are shown escaped: no value fakes a line of the
    # listing, and a backslash of its own reads as one.
    run 0 "" "$QSVL" settings "Office Copier" "zdmHFString=$(printf 'a\r\nzdmFake=1\tb\\c\033')"
    "$QSVL" settings "Office Copier" > shown.txt 2>&1
    grep -q -x -F 'zdmHFString="a\r\nzdmFake=1\tb\\c\x1B"' shown.txt || { grep zdmHFString shown.txt; fail "the value is not shown escaped"; }
    grep -q '^zdmFake' shown.txt && fail "a stored value faked a line of the listing" ;;
*) fail "no case '$CASE'" ;;
esac
exit 0
