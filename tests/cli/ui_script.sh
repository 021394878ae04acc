#!/bin/sh
# `qsvl ui NAME --script FILE` as far as the host goes without a sheet: reading the script,
# refusing a bad line or a step that needs a sheet with the line and the reason, the settings
# step, and the committed settings printed at the end: ui_script.sh QSVL WORK SOURCE.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
. "$SOURCE/tests/cli/case_lib.sh"

run 0 "added" "$QSVL" printer add "Copier" --model "$SOURCE/models/QSVLC4525.PPD"
"$QSVL" settings Copier dmCopies=4 > /dev/null || fail "the copies cannot be set"

# A script of comments and the settings step: the settings twice, the second time as the
# committed settings at the end.
printf '# only the settings\n\nsettings\n' > settings.txt
run 0 "^# committed settings of Copier$" "$QSVL" ui Copier --script settings.txt
[ "$(grep -c '^dmCopies=4$' out.txt)" -eq 2 ] || { cat out.txt; fail "the settings were not printed twice"; }

# Refused before anything is opened: the file, the line and the reason are named.
printf 'open document\nclik 2017\n' > typo.txt
run 1 "typo.txt line 2: unknown step 'clik'" "$QSVL" ui Copier --script typo.txt
grep -q '^dmCopies=' out.txt && fail "a refused script printed settings"
printf 'choose 2017 "A4\n' > quote.txt
run 1 "quote.txt line 1: a text without its closing quote" "$QSVL" ui Copier --script quote.txt

# A window step with no sheet open stops the script at its line, after the steps before it.
printf 'settings\nclick QXD_IDC_PRESET_CHOICE_PAPERSIZE\nsettings\n' > early.txt
run 1 "early.txt line 2: no sheet is open (open document|device first)" "$QSVL" ui Copier --script early.txt
[ "$(grep -c '^dmCopies=4$' out.txt)" -eq 1 ] || { cat out.txt; fail "the steps after the error ran"; }

# A long text typed into a field of the sheet: every character goes through the field's
# checks (letters, digits, capitals and signs alike), the script goes on and the sheet closes.
long=$(awk 'BEGIN { for (i = 0; i < 500; ++i) printf "Ab9,-x Z.0q" }')
printf 'open document\npage QXD_IDD_OTHERS\ntype QXD_IDC_OTHERS_EDIT_NAME "%s"\npress OK\n' "$long" > long.txt
run 0 "document sheet closed: settings accepted" "$QSVL" ui Copier --script long.txt
grep -q '^dmCopies=4$' out.txt || { cat out.txt; fail "the committed settings after a long text are not printed"; }

run 1 "'missing.txt'" "$QSVL" ui Copier --script missing.txt
mkdir folder.txt
run 1 "'folder.txt' is a directory" "$QSVL" ui Copier --script folder.txt
run 1 "no printer 'Nope'" "$QSVL" ui Nope --script settings.txt
run 2 "usage: qsvl ui" "$QSVL" ui Copier --script
run 2 "usage: qsvl ui" "$QSVL" ui Copier --sheet document --page
echo ok
