# Shared by the host's shell tests: sourced after QSVL and WORK are set. Empties WORK, makes
# it the current folder with root/ as the machine root, and gives the helpers below.

rm -rf "$WORK"
mkdir -p "$WORK"
cd "$WORK" || exit 1
export QSVL_ROOT="$WORK/root"

fail() { echo "FAIL: $*"; exit 1; }
# run EXPECTED-STATUS PATTERN COMMAND...: the status and a line of the output matching
# (any output for an empty pattern).
run() {
    want=$1 pattern=$2
    shift 2
    "$@" > out.txt 2>&1
    got=$?
    [ "$got" -eq "$want" ] || { cat out.txt; fail "'$*' exited $got, not $want"; }
    [ -z "$pattern" ] || grep -q -e "$pattern" out.txt || { cat out.txt; fail "'$*' said no '$pattern'"; }
}
# The value of a setting of printer P as `qsvl settings` shows it.
setting() {
    "$QSVL" settings P | grep "^$1=" | head -1 | cut -d= -f2-
}
# every_option PRINTER: every option of the device sheet's list ticked and accepted, as a
# person with the full machine does.
every_option() {
    printf 'open device\npage QXD_IDD_DIALOG_OPTION\ncontrols\npress Cancel\n' > options.txt
    "$QSVL" ui "$1" --script options.txt > options-out.txt 2>&1 || { cat options-out.txt; fail "the options page cannot be read"; }
    count=$(sed -n 's/^control 2164 ListBox .* items=\([0-9]*\) .*/\1/p' options-out.txt)
    [ -n "$count" ] && [ "$count" -gt 0 ] || { cat options-out.txt; fail "the options page lists no option"; }
    {
        echo "open device"
        echo "page QXD_IDD_DIALOG_OPTION"
        i=0
        while [ "$i" -lt "$count" ]; do echo "choose QXD_IDC_OPTION_CHOICE_OPTION $i"; i=$((i + 1)); done
        echo "press OK"
    } > options.txt
    run 0 "" "$QSVL" ui "$1" --script options.txt
}
