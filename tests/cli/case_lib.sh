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
