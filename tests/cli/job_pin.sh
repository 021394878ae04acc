#!/bin/sh
# A locked print's PIN through the host: job_pin.sh QSVL WORK SOURCE. A person picks Locked
# print in the document sheet, types the PIN (twice) and prints from the same session: the
# job carries it as HOLDKEY. The PIN travels through the job-control component only: no file
# of the machine root, no output of the session and no stored setting holds it, and a later
# job printed without the sheet carries none.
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
press OK
type QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD "$pin"
press OK
press OK
print job.spl
EOF
    "$QSVL" ui P --script steps.txt > ui.txt 2>&1 || { cat ui.txt; fail "$model: the script failed"; }
    "$QSVL" dump job.spl > dump.txt 2>&1 || fail "$model: the job cannot be read"
    grep -q -x '  | @PJL SET JOBTYPE=SECURE' dump.txt || fail "$model: the job is not a locked print"
    grep -q -x "  | @PJL SET HOLDKEY=\"$pin\"" dump.txt || fail "$model: the job does not carry the PIN"
    [ "$(grep -c -F "$pin" dump.txt)" = 1 ] || fail "$model: the job names the PIN more than once"

    # Nowhere else: the session's output, the files of the machine root (the model files may
    # hold the digits by chance: only files that did not before count), the stored settings.
    if grep -q -F "$pin" ui.txt; then cat ui.txt; fail "$model: the session showed the PIN"; fi
    grep -r -l -F "$pin" root > after.txt
    if ! cmp -s before.txt after.txt; then diff before.txt after.txt; fail "$model: a file of the machine root holds the PIN"; fi
    "$QSVL" settings P > settings.txt 2>&1 || fail "$model: qsvl settings failed"
    if grep -q -F "$pin" settings.txt; then fail "$model: the stored settings hold the PIN"; fi

    # A job of the stored settings, in a session of its own: an ordinary job without a PIN.
    run 0 "1 page" "$QSVL" print P --out plain.spl
    "$QSVL" dump plain.spl > plain.txt 2>&1 || fail "$model: the plain job cannot be read"
    grep -q -x '  | @PJL SET JOBTYPE=NORMAL' plain.txt || fail "$model: the plain job is not an ordinary one"
    if grep -q -e HOLDKEY -e "$pin" plain.txt; then fail "$model: the plain job carries a PIN"; fi
done
echo "ok: job pin"
