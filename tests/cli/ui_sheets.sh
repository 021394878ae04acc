#!/bin/sh
# Every page of both property sheets on both reference models: `qsvl ui` opens the sheet as
# the print subsystem does, shows the page and paints it; a cancelled sheet leaves the stored
# settings as they were, and a script's changes through the controls come back in the
# document sheet's device mode: ui_sheets.sh QSVL WORK SOURCE.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
. "$SOURCE/tests/cli/case_lib.sh"

for model in QSVLC4525 QSVLM4020; do
  run 0 "added" "$QSVL" printer add "$model" --model "$SOURCE/models/$model.PPD"
  "$QSVL" settings "$model" > before.txt || fail "no settings of $model"
  for page in QXD_IDD_PRESET QXD_IDD_BASIC QXD_IDD_EDIT QXD_IDD_FINISH QXD_IDD_OTHERS QXD_IDD_PRINTQUALITY; do
    run 0 "sheet closed with Cancel" "$QSVL" ui "$model" --sheet document --page $page --png "$model-$page.png" --describe
    [ -s "$model-$page.png" ] || fail "$model: page $page was not painted"
    # The page shows its controls: at least a few visible child windows of the page.
    [ "$(grep -c ' visible ' out.txt)" -gt 5 ] || { cat out.txt; fail "$model: page $page shows no controls"; }
  done
  for page in QXD_IDD_DIALOG_OPTION QXD_IDD_TTF QXD_IDD_USER_CODE; do
    run 0 "sheet closed with Cancel" "$QSVL" ui "$model" --sheet device --page $page --png "$model-$page.png"
    [ -s "$model-$page.png" ] || fail "$model: device page $page was not painted"
  done
  # The Tray names page names the mailbox's bins: without a mailbox it is not on the sheet.
  run 1 "the sheet has no page QXD_IDD_DIALOG_PRINTPOST" "$QSVL" ui "$model" --sheet device --page QXD_IDD_DIALOG_PRINTPOST --png "$model-printpost.png"
  "$QSVL" settings "$model" > after.txt
  cmp -s before.txt after.txt || { diff before.txt after.txt; fail "$model: cancelled sheets changed the stored settings"; }
done

# Paper and two-sided printing changed through the controls, accepted with OK: the document
# sheet's device mode carries them; the printer's stored settings do not change. Two-sided
# printing needs the duplex unit, which a person installs on the device sheet's option page
# (the option list's fourth row): refused until then.
cat > change.txt <<'SCRIPT'
open document
page QXD_IDD_PRESET
choose QXD_IDC_PRESET_CHOICE_PAPERSIZE "A3 (297 x 420 mm)"
page QXD_IDD_EDIT
check QXD_IDC_EDIT_CHOICE_DUPLEX on
press OK
SCRIPT
run 1 "'QXD_IDC_EDIT_CHOICE_DUPLEX' is disabled" "$QSVL" ui QSVLC4525 --script change.txt
{ printf 'open device\npage QXD_IDD_DIALOG_OPTION\nchoose QXD_IDC_OPTION_CHOICE_OPTION 3\npress OK\n'; cat change.txt; } > unit.txt
run 0 "document sheet closed: settings accepted" "$QSVL" ui QSVLC4525 --script unit.txt
grep -q '^dmPaperSize=8$' out.txt || { cat out.txt; fail "the paper chosen is not in the committed settings"; }
grep -q '^zdmFuncSelectDuplex=1$' out.txt || { cat out.txt; fail "two-sided printing is not in the committed settings"; }
"$QSVL" settings QSVLC4525 > after.txt
# (The printer's set-up took the paper of the stand-in's user locale, the United States: Letter.)
grep -q '^dmPaperSize=1$' after.txt || fail "a document sheet changed the printer's stored paper"
# Stapling needs the finisher, which a person installs on the device sheet's option page (the
# option list's third row): refused until then, still refused after a cancelled device sheet,
# and stapled in the document sheet's device mode once the device sheet was accepted.
cat > staple.txt <<'SCRIPT'
open document
page QXD_IDD_FINISH
check QXD_IDC_FINISH_CHOICE_STAPLE on
press OK
SCRIPT
cat > finisher.txt <<'SCRIPT'
open device
page QXD_IDD_DIALOG_OPTION
choose QXD_IDC_OPTION_CHOICE_OPTION 2
SCRIPT
run 1 "'QXD_IDC_FINISH_CHOICE_STAPLE' is disabled" "$QSVL" ui QSVLC4525 --script staple.txt
{ cat finisher.txt; echo "press Cancel"; } > cancelled.txt
run 0 "device sheet closed: nothing changed" "$QSVL" ui QSVLC4525 --script cancelled.txt
run 1 "'QXD_IDC_FINISH_CHOICE_STAPLE' is disabled" "$QSVL" ui QSVLC4525 --script staple.txt
{ cat finisher.txt; echo "press OK"; cat staple.txt; } > installed.txt
run 0 "document sheet closed: settings accepted" "$QSVL" ui QSVLC4525 --script installed.txt
grep -q '^device sheet closed: settings accepted$' out.txt || { cat out.txt; fail "the device sheet was not accepted"; }
grep -q '^zdmFuncSelectStaple=1$' out.txt || { cat out.txt; fail "stapling is not in the committed settings"; }
run 0 "document sheet closed: settings accepted" "$QSVL" ui QSVLC4525 --script staple.txt
grep -q '^zdmFuncSelectStaple=1$' out.txt || { cat out.txt; fail "the finisher did not stay installed"; }
echo ok
