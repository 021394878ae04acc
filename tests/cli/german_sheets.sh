#!/bin/sh
# German sheets the normal way: german_sheets.sh QSVL WORK SOURCE. A printer installed with
# --language gm opens German sheets; the sheet's frame follows the user's display language
# (`qsvl user`), not the printer's; an English printer stays English, its pictures unchanged
# by a German user coming and going; a printer switched to German later, and back, keeps
# applying the presets saved before the switch. A printer given its driver in German later
# (`qsvl printer set --language gm`) keeps its language, its lists and its settings. A German
# printer set up under a German user locale (`qsvl user --locale`) opens on A4 in millimetres
# and its trays hold A4; its headers date in the model's form, which the person chooses.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
. "$SOURCE/tests/cli/case_lib.sh"

# visible TEXT: a window of the description (out.txt) shows the text, quoted.
visible() { grep -q "\"$1\"" out.txt || { cat out.txt; fail "no window reads '$1'"; }; }
absent() { grep -q "\"$1\"" out.txt && { cat out.txt; fail "a window reads '$1'"; }; return 0; }

run 0 "added" "$QSVL" printer add G --model "$SOURCE/models/QSVLC4525.PPD" --language gm
run 0 "added" "$QSVL" printer add E --model "$SOURCE/models/QSVLC4525.PPD"
[ "$("$QSVL" settings G | grep '^zdmLanguageID=')" = "zdmLanguageID=4" ] || fail "the German printer's display language is not German"
[ "$("$QSVL" settings E | grep '^zdmLanguageID=')" = "zdmLanguageID=1" ] || fail "the English printer's display language is not English"

# The German printer's pages read German; the English user's frame stays English.
run 0 "sheet closed with Cancel" "$QSVL" ui G --sheet document --page QXD_IDD_BASIC --png G-basic.png --describe
visible "Papierformat:"
visible "Ausrichtung"
absent "Paper size:"
visible "G Properties"
visible "Cancel"
run 0 "sheet closed with Cancel" "$QSVL" ui E --sheet document --page QXD_IDD_BASIC --png E-basic-before.png --describe
visible "Paper size:"
absent "Papierformat:"

# The Help buttons of the German printer's dialogs show their help in German, the English
# printer's in English.
cat > help.txt <<'SCRIPT'
open document
page QXD_IDD_PRESET
click QXD_IDC_PRESET_BUTTON_INIT
click QXD_IDC_INIT_BUTTON_SORT
click 9
press Cancel
click QXD_IDC_INIT_BUTTON_AUTHENTICATION
click QXD_IDC_AUTHENTICATION_STATIC_USER_HELP
press Cancel
press Cancel
press Cancel
SCRIPT
run 0 "document sheet closed" "$QSVL" ui G --script help.txt
grep -q '^message: G: Sortierung: W' out.txt || { cat out.txt; fail "the German sorting help is not German"; }
grep -q '^message: G: Geben Sie den Namen ein' out.txt || { cat out.txt; fail "the German user-name help is not German"; }
run 0 "document sheet closed" "$QSVL" ui E --script help.txt
grep -q '^message: E: Sorting: choose' out.txt || { cat out.txt; fail "the English sorting help is not English"; }
grep -q '^message: E: Type the name you sign in' out.txt || { cat out.txt; fail "the English user-name help is not English"; }

# A German user: the frame of both sheets is German, on the German and on the English printer.
run 0 "de-DE" "$QSVL" user --ui-language de-DE
for sheet in document device; do
  run 0 "sheet closed with Cancel" "$QSVL" ui G --sheet $sheet --png G-$sheet.png --describe
  visible "Eigenschaften von G"
  visible "Abbrechen"
  absent "Cancel"
done
run 0 "sheet closed with Cancel" "$QSVL" ui E --sheet document --page QXD_IDD_BASIC --png E-basic-german-user.png --describe
visible "Eigenschaften von E"
visible "Paper size:"
# The user's language gone again, the English printer's page is painted as before, to the byte.
run 0 "en-US" "$QSVL" user --ui-language -
run 0 "sheet closed with Cancel" "$QSVL" ui E --sheet document --page QXD_IDD_BASIC --png E-basic-after.png
cmp -s E-basic-before.png E-basic-after.png || fail "the English sheet's picture changed"
run 1 "no such display language" "$QSVL" user --ui-language xx-YY
run 2 "not a language name" "$QSVL" user --ui-language 'de_DE'

# A preset saved while the printer showed English applies after a switch to German and after
# the switch back; no message says it could not be read.
mkdir -p "$QSVL_ROOT/drive_c/presets"
with_finisher E
run 0 "" "$QSVL" settings E zdmFuncSelectStaple=1
run 0 "section \\[E\\]" "$QSVL" settings E --save-preset "$QSVL_ROOT/drive_c/presets/staple.vst"
run 0 "added preset 1" "$QSVL" presets E --add 'C:\presets\staple.vst' Staple
cat > apply.txt <<'SCRIPT'
open document
page QXD_IDD_PRESET
choose QXD_IDC_PRESET_ICONLIST 1
press OK
SCRIPT
for language in 4 1; do
  run 0 "" "$QSVL" settings E zdmFuncSelectStaple=0 zdmLanguageID=$language zdmDspLanguageID=$language
  run 0 "document sheet closed: settings accepted" "$QSVL" ui E --script apply.txt
  grep -q '^message:' out.txt && { cat out.txt; fail "language $language: a message box came up"; }
  grep -q '^zdmFuncSelectStaple=1$' out.txt || { cat out.txt; fail "language $language: the preset did not apply"; }
  grep -q "^zdmLanguageID=$language\$" out.txt || { cat out.txt; fail "language $language: the display language changed"; }
  run 0 "# presets (2)" "$QSVL" presets E
  grep -q "Staple" out.txt || { cat out.txt; fail "language $language: the preset is no longer listed"; }
  # The store's loader takes it the same way.
  run 0 "" "$QSVL" settings E zdmFuncSelectStaple=0
  run 0 "preset 1 applied to 'E'" "$QSVL" presets E --apply 1
  [ "$("$QSVL" settings E | grep '^zdmFuncSelectStaple=' | cut -d= -f2)" = 1 ] || fail "language $language: presets --apply did not apply the preset"
  [ "$("$QSVL" settings E | grep '^zdmLanguageID=' | cut -d= -f2)" = "$language" ] || fail "language $language: presets --apply changed the display language"
done
run 0 "sheet closed with Cancel" "$QSVL" ui E --sheet document --page QXD_IDD_BASIC --png E-basic-back.png --describe
visible "Paper size:"

# An English printer given its driver in German keeps its language, lists and settings: its
# sheets, standard preset and stamps stay English.
run 2 "no string module of that language" "$QSVL" printer set E --language zz
run 1 "no printer named 'X'" "$QSVL" printer set X --language gm
run 0 "" "$QSVL" settings E zdmFuncSelectStaple=1
run 0 "# stamps" "$QSVL" presets E
cp out.txt lists-before.txt
run 0 "display language gm (help file QXRESGM.HLP)" "$QSVL" printer set E --language gm
"$QSVL" settings E > settings.txt
grep -q '^zdmLanguageID=1$' settings.txt || { cat settings.txt; fail "the upgraded printer's display language changed"; }
grep -q '^zdmDspLanguageID=1$' settings.txt || { cat settings.txt; fail "the upgraded printer's shown language changed"; }
grep -q '^zdmFuncSelectStaple=1$' settings.txt || { cat settings.txt; fail "the upgrade lost the printer's settings"; }
grep -q '"HelpFileName"=sz:"QXRESUS.HLP"' "$QSVL_ROOT/spool/printers/E/data.txt" || fail "the upgrade changed the printer's help file name"
run 0 "sheet closed with Cancel" "$QSVL" ui E --sheet document --page QXD_IDD_BASIC --png E-basic-upgraded.png --describe
visible "Paper size:"
visible "Standard settings"
absent "Papierformat:"
absent "Standardeinstellungen"
run 0 "# stamps" "$QSVL" presets E
cmp -s lists-before.txt out.txt || { diff lists-before.txt out.txt; fail "the upgrade changed the printer's lists"; }
run 0 "display language us" "$QSVL" printer set E --language us

# A German office worker: with the user's locale German, a German printer set up afterwards
# opens on A4 in millimetres, on either model; the locale taken back, a printer set up then
# opens on Letter in inches again. A locale the system does not know leaves the one recorded.
run 0 "de-DE (0x0407), country code 49" "$QSVL" user --locale de-DE
run 1 "no such locale" "$QSVL" user --locale xx-YY
run 2 "not a locale name" "$QSVL" user --locale de
run 0 "user locale: de-DE" "$QSVL" user
for model in QSVLC4525 QSVLM4020; do
  run 0 "added" "$QSVL" printer add "D$model" --model "$SOURCE/models/$model.PPD" --language gm
  "$QSVL" settings "D$model" > settings.txt
  grep -q '^dmPaperSize=9$' settings.txt || { cat settings.txt; fail "the German printer $model does not open on A4"; }
  grep -q '^zdmDspUnit=0$' settings.txt || { cat settings.txt; fail "the German printer $model does not show millimetres"; }
  # Headers and footers date in the model's form, as on every printer: the locale does not
  # choose it, and neither the standard preset (loaded by the first page's Defaults) nor the
  # margin dialog's Defaults gives another.
  grep -q '^zdmHFDateForm=1$' settings.txt || { cat settings.txt; fail "the German printer $model does not date in the model's form"; }
  printf 'open document\npage QXD_IDD_PRESET\nclick QXD_IDC_PRESET_BUTTON_DEFAULT\npage QXD_IDD_EDIT\ncheck QXD_IDC_FINISH_CHOICE_MARGIN on\nclick QXD_IDC_FINISH_BUTTON_MARGIN\nshow QXD_IDC_HF_CHOICE_DATE_FORM\nclick QXD_IDC_MARGIN_BUTTON_DEFAULT\nshow QXD_IDC_HF_CHOICE_DATE_FORM\nclose\n' > dates.txt
  run 0 "" "$QSVL" ui "D$model" --script dates.txt
  [ "$(grep -c '^QXD_IDC_HF_CHOICE_DATE_FORM .*"12/31/2026"' out.txt)" = 2 ] || { cat out.txt; fail "the German printer $model's defaults date in another form than the model's"; }
  run 0 "sheet closed with Cancel" "$QSVL" ui "D$model" --sheet document --page QXD_IDD_BASIC --png "D$model-basic.png" --describe
  visible "A4 (210 x 297 mm)"
  # Its trays hold A4 too.
  run 0 "sheet closed with Cancel" "$QSVL" ui "D$model" --sheet device --page QXD_IDD_DIALOG_OPTION --png "D$model-options.png" --describe
  visible "A4 (210 x 297 mm)"
done
run 0 "en-US (0x0409), country code 1" "$QSVL" user --locale -
run 0 "added" "$QSVL" printer add U --model "$SOURCE/models/QSVLM4020.PPD" --language gm
"$QSVL" settings U > settings.txt
grep -q '^dmPaperSize=1$' settings.txt || { cat settings.txt; fail "a printer set up under the machine's locale does not open on Letter"; }
grep -q '^zdmDspUnit=1$' settings.txt || { cat settings.txt; fail "a printer set up under the machine's locale does not show inches"; }
grep -q '^zdmHFDateForm=1$' settings.txt || { cat settings.txt; fail "a printer set up under the machine's locale does not date in the model's form"; }
# The locale chooses the paper of the documents, not what the trays hold: they hold the
# model's paper until the device sheet says otherwise.
run 0 "sheet closed with Cancel" "$QSVL" ui U --sheet device --page QXD_IDD_DIALOG_OPTION --png U-options.png --describe
visible "A4 (210 x 297 mm)"
echo ok
