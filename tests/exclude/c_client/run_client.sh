#!/bin/sh
# The C client against an installed printer: run_client.sh QSVL CLIENT WORK SOURCE. WORK is
# a scratch folder (emptied first) whose root/ is the machine root; the host installs the
# printer with a reference model, then the client program runs against it.
set -u
QSVL=$1
CLIENT=$2
WORK=$3
SOURCE=$4
. "$SOURCE/tests/cli/case_lib.sh"

run 0 "added" "$QSVL" printer add "Office Copier" --model "$SOURCE/models/QSVLC4525.PPD"
run 0 "all calls answered" "$CLIENT" "Office Copier"
cat out.txt
grep -q "api level: 16" out.txt || fail "the model INI's level 20 is not read as 16"
run 1 "session: refused" "$CLIENT" "No Such Printer"
echo ok
