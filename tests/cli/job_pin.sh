#!/bin/sh
# A locked print's PIN through the host: job_pin.sh QSVL WORK SOURCE. A person picks Locked
# print in the document sheet, types the PIN (twice) and prints from the same session: the
# job carries it as HOLDKEY. The PIN travels through the job-control component only: no file
# of the machine root, no output of the session and no stored setting holds it. The document
# sheet stores its print type with the rest of its settings, so a later job printed without the
# sheet is a locked print too, with the PIN the component kept. The component keeps it across
# processes: an application in another process printing with the device mode the sheet
# returned (which holds no PIN) sends it, as it sends the user code the device sheet set.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
. "$SOURCE/tests/cli/case_lib.sh"

pin=8642
for model in QSVLC4525 QSVLM4020; do
    rm -rf root
    run 0 "added" "$QSVL" printer add P --model "$SOURCE/models/$model.PPD"
    grep -r -l -F "$pin" root > before.txt
    cat > steps.txt <<EOF
open document
page QXD_IDD_PRESET
choose QXD_IDC_PRESET_CHOICE_PRINTTYPE "Locked print"
type QXD_IDC_PRINTTYPE_EDIT_PASSWORD "$pin"
controls
show QXD_IDC_PRINTTYPE_EDIT_PASSWORD
press OK
type QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD "$pin"
press OK
press OK
print job.spl
EOF
    "$QSVL" ui P --script steps.txt --devmode-out dm.bin > ui.txt 2>&1 || { cat ui.txt; fail "$model: the script failed"; }
    "$QSVL" dump job.spl > dump.txt 2>&1 || fail "$model: the job cannot be read"
    grep -q -x '  | @PJL SET JOBTYPE=SECURE' dump.txt || fail "$model: the job is not a locked print"
    grep -q -x "  | @PJL SET HOLDKEY=\"$pin\"" dump.txt || fail "$model: the job does not carry the PIN"
    [ "$(grep -c -F "$pin" dump.txt)" = 1 ] || fail "$model: the job names the PIN more than once"

    # Nowhere else: the session's output, the files of the machine root (the model files may
    # hold the digits by chance: only files that did not before count), the stored settings.
    if grep -q -F "$pin" ui.txt; then cat ui.txt; fail "$model: the session showed the PIN"; fi
    # The PIN box as a person sees it: a star for each digit.
    grep -q '^control 2245 Edit zdmJOBPassword visible enabled "\*\*\*\*"$' ui.txt ||
        { cat ui.txt; fail "$model: the controls step does not show the PIN box as ****"; }
    grep -r -l -F "$pin" root > after.txt
    if ! cmp -s before.txt after.txt; then diff before.txt after.txt; fail "$model: a file of the machine root holds the PIN"; fi
    "$QSVL" settings P > settings.txt 2>&1 || fail "$model: qsvl settings failed"
    if grep -q -F "$pin" settings.txt; then fail "$model: the stored settings hold the PIN"; fi

    # A job of the stored settings, in a session of its own: the stored print type, a locked
    # print, with the PIN the component kept for the user.
    run 0 "1 page" "$QSVL" print P --out plain.spl
    "$QSVL" dump plain.spl > plain.txt 2>&1 || fail "$model: the plain job cannot be read"
    grep -q -x '  | @PJL SET JOBTYPE=SECURE' plain.txt || fail "$model: the later job is not the stored locked print"
    grep -q -x "  | @PJL SET HOLDKEY=\"$pin\"" plain.txt || fail "$model: the later job does not carry the kept PIN"

    # Another process prints with the device mode the sheet returned: a locked print, whose
    # PIN the job-control component kept for the user in a file of the user's only.
    if grep -q -F "$pin" dm.bin; then fail "$model: the device mode the sheet returned holds the PIN"; fi
    run 0 "1 page" "$QSVL" print P --devmode dm.bin --out other.spl
    "$QSVL" dump other.spl > other.txt 2>&1 || fail "$model: the other process's job cannot be read"
    grep -q -x "  | @PJL SET HOLDKEY=\"$pin\"" other.txt || { cat other.txt; fail "$model: the other process's job does not carry the PIN"; }
    kept=$(find root/drive_c/Users -name items.dat)
    [ -n "$kept" ] || fail "$model: the component kept nothing in the user's profile"
    [ "$(stat -c %a "$kept")" = 600 ] || fail "$model: $kept is of mode $(stat -c %a "$kept"), not 600"

    # The user code of the device sheet, set in a session of its own, reaches a job of another.
    cat > code.txt <<EOF
open device
page QXD_IDD_USER_CODE
check QXD_IDC_USERCODE_CHOICE_USERCODE on
type QXD_IDC_USERCODE_EDIT_USERCODE "4711"
press OK
EOF
    run 0 "" "$QSVL" ui P --script code.txt
    # The user preference INI keeps the code for the next session. It lies in the folder every
    # user shares, one code per printer, and keeps the access of the other settings files there.
    grep -q '^UserCodeString=4711' root/drive_c/_qsvl/QXUSER.ini || fail "$model: the user code was not kept"
    [ "$(stat -c %a root/drive_c/_qsvl/QXUSER.ini)" = "$(stat -c %a root/drive_c/_qsvl/QXDRV.ini)" ] ||
        fail "$model: QXUSER.ini has mode $(stat -c %a root/drive_c/_qsvl/QXUSER.ini), the settings INI $(stat -c %a root/drive_c/_qsvl/QXDRV.ini)"
    run 0 "1 page" "$QSVL" print P --out coded.spl
    "$QSVL" dump coded.spl > coded.txt 2>&1 || fail "$model: the user code's job cannot be read"
    grep -q -x '  | @PJL SET USERCODE="4711"' coded.txt || { cat coded.txt; fail "$model: the job of another process carries no user code"; }
done

# A print killed mid-job (SIGKILL, no chance to clean up) leaves the printer as it was: the
# command asked the output library to keep its job without touching the printer's record, so
# later jobs are not kept, and the next job removes what the killed one left in the spool
# folder (its unfinished job file, or a kept copy whose process has ended, and its log): the
# spool folder is left empty.
rm -rf root
run 0 "added" "$QSVL" printer add P --model "$SOURCE/models/QSVLC4525.PPD"
record=root/spool/printers/P/printer.txt
spool=root/drive_c/QSVL/Spool
cp "$record" record-before.txt
"$QSVL" print P --pages 400 --content image > killed.txt 2>&1 &
pid=$!
# Killed once the job file is being written.
tries=0
until ls -a "$spool" 2>/dev/null | grep -q '^\.JOB.*\.tmp'; do
    tries=$((tries + 1))
    [ $tries -lt 600 ] || { kill -9 $pid; fail "the job did not start writing within 60 s"; }
    kill -0 $pid 2>/dev/null || { cat killed.txt; fail "the print ended before it could be killed"; }
    sleep 0.1
done
kill -9 $pid
wait $pid 2>/dev/null
cmp -s "$record" record-before.txt || { diff "$record" record-before.txt; fail "the killed print changed the printer's record"; }
# A copy kept for a host that has ended (a process reaped at once) and one of a live process.
sh -c 'exit 0' &
ended=$!
wait $ended
printf 'HOLDKEY="1234"' > "$spool/JOB900.HOST$ended.SPL"
printf 'StartDocEx job=900\n' > "$spool/JOB900.HOST$ended.SPL.log"
printf 'HOLDKEY="1234"' > "$spool/JOB901.HOST$$.SPL"
run 0 "(not kept: the printer keeps no printed jobs)" "$QSVL" print P
[ -e "$spool/JOB900.HOST$ended.SPL" ] && fail "the copy of an ended print was left in the spool folder"
[ -e "$spool/JOB900.HOST$ended.SPL.log" ] && fail "the log of an ended print was left in the spool folder"
[ -e "$spool/JOB901.HOST$$.SPL" ] || fail "the copy of a live process was removed"
rm -f "$spool/JOB901.HOST$$.SPL"
left=$(ls -A "$spool")
[ -z "$left" ] || fail "the spool folder still holds: $left"
cmp -s "$record" record-before.txt || { diff "$record" record-before.txt; fail "a print changed the printer's record"; }
echo "ok: job pin"
