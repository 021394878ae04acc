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
    run 1 "Float.PPD:6: NumericValue not taken: the default: \"1e308\" is not a whole number" \
        "$QSVL" model check "$WORK/Float.PPD"
    sed -e 's/"A4"/"<0AZZ>"/' Good.PPD > Hex.PPD
    run 1 "Hex.PPD:2: .*malformed hex \"<0AZZ>\"" "$QSVL" model check "$WORK/Hex.PPD"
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
    run 1 "220" "$QSVL" printer add "$long" --model "$SOURCE/models/QSVLC4525.PPD" ;;
preset-not-a-file)
    # A preset entry naming a link to a device, a FIFO or a folder: refused at once (a read
    # without end or a hang would hold the settings mutex and stop every other command).
    cp -a "$PRINTER_ROOT" root
    run 0 "" "$QSVL" settings "Office Copier" --save-preset 'C:\odd.ini'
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
        run 1 "could not be read as a settings file" timeout 30 "$QSVL" presets "Office Copier" --apply "$slot"
    done
    run 0 "" timeout 30 "$QSVL" settings "Office Copier" ;;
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
    cmp -s before.txt after.txt || fail "a refused value changed the stored settings" ;;
*) fail "no case '$CASE'" ;;
esac
exit 0
