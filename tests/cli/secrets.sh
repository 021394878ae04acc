#!/bin/sh
# Secrets of a job (its PIN, the print passwords, the user code) through the host:
# secrets.sh QSVL WORK SOURCE. They are shown only as ****, never kept in the printer's
# stored defaults, and every file that may hold them is its owner's only; the job that needs
# the PIN still carries it, from the job-control component that keeps it for the user, and
# one that no place may keep is refused, never dropped.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
. "$SOURCE/tests/cli/case_lib.sh"

mode() { stat -c %a "$1"; }
record=root/spool/printers/P/printer.txt
# Whether the printer's record holds TEXT anywhere in its device mode (kept as hex).
holds() {
    hex=$(printf '%s' "$1" | od -An -tx1 | tr -d ' \n')
    grep '^DevMode=' "$record" | tr 'A-F' 'a-f' | grep -q "$hex"
}
secrets="1234 stpw svpw papw 4711"

run 0 "added" "$QSVL" printer add P --model "$SOURCE/models/QSVLC4525.PPD"
# A password that only a document's own device mode holds could be kept nowhere, and a user
# code the model's box does not take (not digits: a quote or a control byte would be changed
# in the job's command line): refused, never echoed, and nothing of the change is stored.
# assignment|what is said
while IFS='|' read -r assignment said; do
    run 1 "$said" "$QSVL" settings P zdmPrnMethod=1 zdmJOBPassword=1234 "$assignment"
    if grep -q -e 1234 -e svpw -e papw -e 99999999999 out.txt; then cat out.txt; fail "a refusal showed a secret"; fi
    [ "$(setting zdmPrnMethod)" = 0 ] || fail "the refused change with $assignment was stored"
done <<'CASES'
zdmSavePrintPassword=svpw|zdmSavePrintPassword: a password of a document's own device mode: .*it was not set
zdmPrintAndSavePassword=papw|zdmPrintAndSavePassword: a password of a document's own device mode
zdmUserCode=99999999999999999999|zdmUserCode: '\*\*\*\*' is 20 bytes long, more than the
zdmUserCode=1x|zdmUserCode: '\*\*\*\*' is not a user code of the model: it takes at most 8 digits
zdmUserCode=12"34|zdmUserCode: '\*\*\*\*' is not a user code of the model: it takes at most 8 digits
zdmUserCode=12'34|zdmUserCode: '\*\*\*\*' is not a user code of the model: it takes at most 8 digits
zdmUserCode=1	2|zdmUserCode: '\*\*\*\*' is not a user code of the model: it takes at most 8 digits
zdmUserCode=ab12|zdmUserCode: '\*\*\*\*' is not a user code of the model: it takes at most 8 digits
CASES
# The job's PIN, stored-job password and user code go to the job-control component, which
# keeps them for the user: the next job carries them, the printer's stored settings do not.
run 0 "" "$QSVL" settings P zdmPrnMethod=1 zdmJOBPassword=1234 zdmStoredPassword=stpw zdmUserCode=4711
if grep -q -e 1234 -e stpw -e 4711 out.txt; then cat out.txt; fail "a change showed a secret"; fi
[ "$(mode $record)" = 600 ] || fail "the printer's record is $(mode $record), not 600"
for s in $secrets; do holds "$s" && fail "the printer's stored device mode holds '$s'"; done
# The other settings of the change were stored; the emptied secrets show as "".
[ "$(setting zdmPrnMethod)" = 1 ] || fail "zdmPrnMethod was not stored"
for name in zdmJOBPassword zdmStoredPassword zdmSavePrintPassword zdmPrintAndSavePassword zdmUserCode; do
    [ "$(setting $name)" = '""' ] || fail "$name shows '$(setting $name)', not \"\""
done
run 0 "1 page" "$QSVL" print P --out "$WORK/kept.spl"
"$QSVL" dump kept.spl > kept.txt 2>&1 || fail "the job of the kept secrets cannot be read"
grep -q -x '  | @PJL SET JOBTYPE=SECURE' kept.txt || fail "the job of the kept secrets is not a locked print"
grep -q -x '  | @PJL SET HOLDKEY="1234"' kept.txt || { cat kept.txt; fail "the job does not carry the PIN the change kept"; }
grep -q -x '  | @PJL SET USERCODE="4711"' kept.txt || fail "the job does not carry the user code the change kept"
# The same from standard input or a file, off the command line (where every user's process
# list would show it); a line that is no assignment is named by its line.
printf '# the PIN of the next jobs\nzdmJOBPassword=2468\r\n' > pin.txt
run 0 "" "$QSVL" settings P --secret-from - < pin.txt
run 0 "1 page" "$QSVL" print P --out "$WORK/stdin.spl"
"$QSVL" dump stdin.spl | grep -q -x '  | @PJL SET HOLDKEY="2468"' || fail "the PIN from standard input was not kept"
printf 'zdmUserCode=1357\n\ndmCopies=2\n' > secrets.txt
run 0 "" "$QSVL" settings P --secret-from "$WORK/secrets.txt"
[ "$(setting dmCopies)" = 2 ] || fail "the file's dmCopies=2 was not taken"
run 0 "1 page" "$QSVL" print P --out "$WORK/file.spl"
"$QSVL" dump file.spl | grep -q -x '  | @PJL SET USERCODE="1357"' || fail "the user code from the file was not kept"
printf 'zdmJOBPassword=1111\n9753\n' > broken.txt
run 1 "$WORK/broken.txt:2: the line is no assignment" "$QSVL" settings P --secret-from "$WORK/broken.txt"
grep -q -e 1111 -e 9753 out.txt && { cat out.txt; fail "a refused secrets file was echoed"; }
run 1 "'$WORK/missing.txt'" "$QSVL" settings P --secret-from "$WORK/missing.txt"
run 1 "needs a FILE" "$QSVL" settings P --secret-from
run 0 "1 page" "$QSVL" print P --out "$WORK/after.spl"
"$QSVL" dump after.spl | grep -q -x '  | @PJL SET HOLDKEY="2468"' || fail "a refused change replaced the kept PIN"
# The component refuses, as its script in the machine's registry asks (a section added to the
# hive's text joins the key's): the refusal names the component's error, and nothing of the
# change is kept, neither the printer's settings nor a secret the component took before the
# one it refused; the next job carries what was kept before.
hive=root/registry/HKEY_LOCAL_MACHINE.txt
script() { printf '[SOFTWARE\\QSVL Stand-ins\\QXJC64]\n"%s"=dword:%08x\n' "$1" "$2" >> "$hive"; }
# script value|status|assignments|what is said
while IFS='|' read -r value status assignments said; do
    script "$value" "$status"
    # shellcheck disable=SC2086
    run 1 "qsvl settings: $said; nothing was stored" "$QSVL" settings P $assignments dmCopies=3
    grep -q 8642 out.txt && { cat out.txt; fail "the refusal showed a secret"; }
    script "$value" 0
    [ "$(setting dmCopies)" = 2 ] || fail "the refused change ($value) stored dmCopies=$(setting dmCopies)"
    run 0 "1 page" "$QSVL" print P --out "$WORK/refused.spl"
    "$QSVL" dump refused.spl > refused.txt 2>&1 || { cat refused.txt; fail "the job after $value cannot be read"; }
    grep -q -x '  | @PJL SET HOLDKEY="2468"' refused.txt || { cat refused.txt; fail "$value: the kept PIN was replaced"; }
    grep -q -x '  | @PJL SET USERCODE="1357"' refused.txt || { cat refused.txt; fail "$value: the kept user code was replaced"; }
done <<'CASES'
SetStatus3|112|zdmJOBPassword=8642|zdmJOBPassword could not be kept: the job-control component, which keeps a job's secrets for the user, did not take it: There is not enough space on the disk (error 112)
OpenStatus|5|zdmUserCode=8642|zdmUserCode could not be kept: .* cannot be opened: Access is denied (error 5)
SetStatus8|112|zdmUserCode=8642 zdmJOBPassword=8642 zdmStoredPassword=8642|zdmStoredPassword could not be kept: .* did not take it: There is not enough space on the disk (error 112)
CASES
run 0 "" "$QSVL" settings P zdmJOBPassword=1234 zdmUserCode=4711 dmCopies=1

# A record written before the secrets were kept out still holds them (device-mode offsets of
# the user code, PIN, stored-print, save-print and print-and-save passwords): they are shown
# as **** only, the job still sends the PIN, and the next store drops them.
perl -i -pe 'if (/^DevMode=(.*)$/) { my $h = $1;
    my %f = (606 => "4711", 714 => "1234", 723 => "stpw", 1108 => "svpw", 1144 => "papw");
    for my $o (keys %f) { my $x = uc unpack("H*", $f{$o}); substr($h, 2 * $o, length $x) = $x; }
    $_ = "DevMode=$h\n"; }' "$record"
holds 1234 || fail "the planted PIN is not in the record"
"$QSVL" settings P > shown.txt 2>&1 || { cat shown.txt; fail "qsvl settings failed"; }
if grep -q -e 1234 -e stpw -e svpw -e papw -e 4711 shown.txt; then cat shown.txt; fail "qsvl settings showed a secret"; fi
for name in zdmJOBPassword zdmStoredPassword zdmSavePrintPassword zdmPrintAndSavePassword zdmUserCode; do
    grep -q "^$name=\*\*\*\*\$" shown.txt || { cat shown.txt; fail "$name is not shown as ****"; }
done

run 0 "bytes" "$QSVL" devmode P --out "$WORK/dm.bin"
[ "$(mode dm.bin)" = 600 ] || fail "devmode --out wrote a file of mode $(mode dm.bin)"

run 0 "1 page" "$QSVL" print P --out "$WORK/job.spl"
grep -a -q 'HOLDKEY="1234"' job.spl || fail "the job does not carry the PIN as HOLDKEY"
[ "$(mode job.spl)" = 600 ] || fail "print --out wrote a file of mode $(mode job.spl)"
# The printer keeps no printed jobs: the spooled job, with its PIN, is gone once printed.
for f in root/drive_c/QSVL/Spool/*.SPL; do
    [ -e "$f" ] || continue
    fail "the spooled job $f was kept"
done
attributes=$(grep '^Attributes=' "$record" | cut -d= -f2)
[ $((attributes & 0x100)) -eq 0 ] || fail "the printer keeps printed jobs after the print ($attributes)"
# The printer's data (the user code among it) is its owner's only, as its record is.
for f in root/spool/printers/P/data.txt root/spool/printers/P/printer.txt; do
    [ "$(mode "$f")" = 600 ] || fail "$f is of mode $(mode "$f"), not 600"
done

run 0 "" "$QSVL" settings P dmCopies=2
for s in $secrets; do holds "$s" && fail "the next store kept '$s'"; done

# The authentication password a person types in the initial settings' authentication dialog
# (and again to confirm it) goes to the job-control component only: no file of the machine
# root holds it, as 8-bit or UTF-16 text or as hexadecimal; the script's own output (the
# dialog's controls and the committed settings), `qsvl settings` and the job show it nowhere.
# The job names the user and carries the password only as the component's keyed one-way
# digest: the HMAC-SHA-256 under its key (the built-in one here), computed here with openssl.
secret=Zq7Vault
cat > auth.txt <<EOF
open document
page QXD_IDD_PRESET
click QXD_IDC_PRESET_BUTTON_INIT
click QXD_IDC_INIT_BUTTON_AUTHENTICATION
check QXD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION on
type QXD_IDC_AUTHENTICATION_EDIT_USER "anna"
type QXD_IDC_AUTHENTICATION_EDIT_PASSWORD "$secret"
controls
paint auth.png
press OK
type QXD_IDC_ATPASSWORD_INPUT_EDIT_PASSWORD "$secret"
press OK
press OK
settings
press OK
print auth.spl
EOF
run 0 "" "$QSVL" ui P --script auth.txt --devmode-out "$WORK/auth-dm.bin"
grep -q "^control 3006 Edit wdmAuthenticationPassword visible enabled \"\*\{${#secret}\}\"" out.txt ||
    { cat out.txt; fail "the password box does not hide the password"; }
grep -q "$secret" out.txt && { cat out.txt; fail "the script's output shows the password"; }
"$QSVL" settings P > shown.txt 2>&1 || { cat shown.txt; fail "qsvl settings failed"; }
grep -q "$secret" shown.txt && { cat shown.txt; fail "qsvl settings showed the password"; }
"$QSVL" dump auth.spl > auth-dump.txt 2>&1 || { cat auth-dump.txt; fail "the job cannot be decoded"; }
grep -q '@PJL SET AUTHUSER="anna"' auth-dump.txt || { cat auth-dump.txt; fail "the job does not name the user"; }
digest=$(printf '%s' "$secret" | openssl dgst -sha256 -hmac "QXJC64 job control transform key 1" | sed 's/.*= *//' |
    tr 'a-f' 'A-F')
[ ${#digest} = 64 ] || fail "openssl made no digest ($digest)"
grep -q "@PJL SET AUTHPASSWORD=\"$digest\"" auth-dump.txt ||
    { cat auth-dump.txt; fail "the job does not carry the password's digest $digest"; }
# A later sheet shows the sign-in again from the component and keeps it with its OK, still
# without writing the password anywhere.
printf 'open document\npage QXD_IDD_PRESET\nsettings\npress OK\nprint auth2.spl\n' > auth2.txt
run 0 "" "$QSVL" ui P --script auth2.txt --devmode-out "$WORK/auth2-dm.bin"
grep -q "$secret" out.txt && { cat out.txt; fail "the later sheet's output shows the password"; }
"$QSVL" dump auth2.spl > auth2-dump.txt 2>&1 || { cat auth2-dump.txt; fail "the later job cannot be decoded"; }
grep -q '@PJL SET AUTHUSER="anna"' auth2-dump.txt || { cat auth2-dump.txt; fail "the later job does not name the user"; }
grep -q "@PJL SET AUTHPASSWORD=\"$digest\"" auth2-dump.txt ||
    { cat auth2-dump.txt; fail "the later job does not carry the password's digest"; }
found=$(SECRET=$secret perl -e '
    my $s = $ENV{SECRET};
    my $r = reverse $s;
    my @forms = ($s, join("", map { "$_\0" } split //, $s), unpack("H*", $s), uc unpack("H*", $s),
                 $r, join("", map { "$_\0" } split //, $r), scalar reverse(unpack("H*", $s)),
                 scalar reverse(uc unpack("H*", $s)), unpack("H*", $r), uc unpack("H*", $r));
    my @files = @ARGV; my @hits;
    while (my $f = shift @files) {
        if (-d $f) { opendir(my $d, $f) or next; push @files, map { "$f/$_" } grep { !/^\.\.?$/ } readdir $d; next; }
        open(my $h, "<:raw", $f) or next; local $/; my $bytes = <$h>;
        for my $form (@forms) { if (index($bytes, $form) >= 0) { push @hits, $f; last; } }
    }
    print join(" ", @hits);' root auth.spl auth2.spl "$WORK/auth-dm.bin" "$WORK/auth2-dm.bin")
[ -z "$found" ] || fail "the password is in $found"
echo "ok: secrets"
