#!/bin/sh
# What depends on a choice follows it: switch_sweep.sh QSVL WORK SOURCE. On a fresh printer of
# each reference model, each row of the table below opens the document sheet, takes its steps
# to a page, and reads the page's controls (the script step `controls`): each dependent control
# must be grey while its switch is off, and enabled once the switch step is taken. Then every
# check box a person can tick on the pages of the table ticks and clears: its state after a
# click is the other one, and every button whose caption ends in "..." opens a dialog or tells
# why not. A finding names the printer, the page, the control and what happened.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
. "$SOURCE/tests/cli/case_lib.sh"

QSVL_ROOT="$WORK/root" "$QSVL" printer add C --model "$SOURCE/models/QSVLC4525.PPD" > /dev/null 2>&1 ||
    fail "the copier cannot be added"
QSVL_ROOT="$WORK/root" "$QSVL" printer add M --model "$SOURCE/models/QSVLM4020.PPD" > /dev/null 2>&1 ||
    fail "the printer cannot be added"

USERQ="page QXD_IDD_PRINTQUALITY; click QXD_IDC_PRINTQUALITY_BUTTON_USER"
findings=0
finding() { echo "finding: $*"; findings=$((findings + 1)); }

# state PRINTER CONTROLS-FILE ID: "enabled", "disabled" or "missing" of the control's line.
state() {
    line=$(grep "^control $2 " "$1" | head -1)
    case $line in
        *" visible enabled"*) echo enabled ;;
        *" disabled"*) echo disabled ;;
        "") echo missing ;;
        *) echo other ;;
    esac
}

# Columns: models, the steps to the page, the switch step, the dependent control ids.
sweep() {
    models=$1 steps=$2 switch=$3 dependents=$4
    for model in $models; do
        printf 'open document\n%s\ncontrols\n%s\ncontrols\nclose\n' "$steps" "$switch" | tr ';' '\n' > steps.txt
        "$QSVL" ui "$model" --script steps.txt > out.txt 2>&1 || { finding "$model: '$steps' / '$switch': $(tail -1 out.txt)"; continue; }
        # The first `controls` listing and the second, apart.
        awk '/^page / { n++ } n == 1 && /^control /' out.txt > before.txt
        awk '/^page / { n++ } n >= 2 && /^control /' out.txt > after.txt
        for id in $dependents; do
            [ "$(state before.txt "$id")" = disabled ] || finding "$model $steps: control $id is $(state before.txt "$id") while its switch is off"
            [ "$(state after.txt "$id")" = enabled ] || finding "$model $steps: control $id is $(state after.txt "$id") after '$switch'"
        done
    done
}

# The Basic page's scale: the kind, the centring and the percentage with the switch; width and
# height with the kind that scales them apart.
sweep "C M" "page QXD_IDD_BASIC" "check QXD_IDC_BASIC_CHOICE_SCALE on; page QXD_IDD_BASIC" "2070 3354 3339 3338"
sweep "C M" "page QXD_IDD_BASIC; check QXD_IDC_BASIC_CHOICE_SCALE on" \
    "choose QXD_IDC_BASIC_CHOICE_SCALE_TYPE 2; page QXD_IDD_BASIC" "3364 3363 3362 3361"
# Pages per sheet: the kind, the page order and the borders.
sweep "C M" "page QXD_IDD_EDIT" "check QXD_IDC_EDIT_CHOICE_NUP on; page QXD_IDD_EDIT" "2083 2085 3383"
# The separator sheets' cycle.
sweep "C M" "page QXD_IDD_FINISH" "check QXD_IDC_FINISH_CHOICE_SEPARATIONSHEET on; page QXD_IDD_FINISH" "3394 3395 3396"
# Text, lines and photos while adjusting all objects.
sweep "C M" "$USERQ; page QXD_IDD_DIALOG_USER_PQC" "check 2634 on; page QXD_IDD_DIALOG_USER_PQC" "2635 2636 2637"
# The stamp list and Edit stamp with the stamp box.
sweep "C M" "page QXD_IDD_EDIT" "check QXD_IDC_EDIT_CHOICE_STAMP on; page QXD_IDD_EDIT" "2089 2090"
# The quality sets with "Use a quality set" (the user-quality sheet's button stays: it holds the
# job's own quality).
sweep "C M" "page QXD_IDD_PRINTQUALITY" "check QXD_IDC_PRINTQUALITY_CHOICE_USER on; page QXD_IDD_PRINTQUALITY" "2134"
# The kind of colour matching and its intent, with their labels, belong to matching by profile.
sweep "C" "$USERQ; page QXD_IDD_DIALOG_USER_PQC" "check 3584 on; page QXD_IDD_DIALOG_USER_PQC" "3585 3586 3587 2574"

# Every check box a person can tick ticks and clears, on the pages of the table: each box is
# clicked in a document sheet of its own, many sheets to one process.
for model in C M; do
    : > box-probes.txt
    : > box-table.txt
    for page in "page QXD_IDD_BASIC" "page QXD_IDD_EDIT" "page QXD_IDD_FINISH" "page QXD_IDD_OTHERS" \
        "page QXD_IDD_PRINTQUALITY" "$USERQ; page QXD_IDD_DIALOG_USER_PQC" "$USERQ; page QXD_IDD_DIALOG_USER_OTHERS"; do
        printf 'open document\n%s\ncontrols\nclose\n' "$page" | tr ';' '\n' > steps.txt
        "$QSVL" ui "$model" --script steps.txt > out.txt 2>&1 || { finding "$model $page: $(tail -1 out.txt)"; continue; }
        grep "^control [0-9]* Button/check .* visible enabled " out.txt | while read -r _ id _ _ _ _ was _; do
            other=on
            [ "$was" = on ] && other=off
            echo "open document; $page; check $id $other; controls; close" >> box-probes.txt
            printf '%s\t%s\t%s\t%s\n' "$page" "$id" "$was" "$other" >> box-table.txt
        done
    done
    rm -f box-*.out box-*.failed
    ui_batches "$model" box-probes.txt box
    n=0
    while IFS='	' read -r page id was other; do
        n=$((n + 1))
        if [ -f "box-$n.failed" ]; then
            echo "finding: $model $page: check box $id cannot be set $other: $(cat "box-$n.failed")"
        elif ! grep -q "^control $id Button/check .* $other " "box-$n.out" 2>/dev/null; then
            echo "finding: $model $page: check box $id stays $was when clicked"
        fi
    done < box-table.txt >> boxes.txt
done
[ -s boxes.txt ] && { cat boxes.txt; findings=$((findings + $(wc -l < boxes.txt))); }

# Every button whose caption ends in "..." opens what it promises: after its click the next
# `controls` listing names another window than the page (a dialog), or a message box told the
# person why not. Both sheets' pages, on both printers; the clicks of a printer share processes.
for model in C M; do
    : > button-probes.txt
    : > button-table.txt
    for page in "document;page QXD_IDD_PRESET" "document;page QXD_IDD_BASIC" "document;page QXD_IDD_EDIT" \
        "document;page QXD_IDD_FINISH" "document;page QXD_IDD_OTHERS" "document;page QXD_IDD_PRINTQUALITY" \
        "document;page QXD_IDD_DIALOG_INIT" "device;page QXD_IDD_DIALOG_OPTION" "device;page QXD_IDD_TTF" \
        "device;page QXD_IDD_USER_CODE"; do
        sheet=${page%%;*} steps=${page#*;}
        printf 'open %s\n%s\ncontrols\nclose\n' "$sheet" "$steps" > steps.txt
        "$QSVL" ui "$model" --script steps.txt > out.txt 2>&1 || { echo "finding: $model $steps: $(tail -1 out.txt)" >> buttons.txt; continue; }
        own=$(grep -m1 '^page ' out.txt)
        grep '^control [0-9]* Button .* visible enabled ".*\.\.\."$' out.txt | while read -r _ id _; do
            echo "open $sheet; $steps; click $id; controls; close" >> button-probes.txt
            printf '%s\t%s\t%s\t%s\n' "$steps" "$id" "$own" "$(grep "^control $id " out.txt | sed 's/.*visible enabled //')" >> button-table.txt
        done
    done
    rm -f button-*.out button-*.failed
    ui_batches "$model" button-probes.txt button
    n=0
    while IFS='	' read -r steps id own caption; do
        n=$((n + 1))
        if [ -f "button-$n.failed" ]; then
            echo "finding: $model $steps: button $id: $(cat "button-$n.failed")"
        elif ! grep -q '^message: ' "button-$n.out" && [ "$(grep -m1 '^page ' "button-$n.out")" = "$own" ]; then
            echo "finding: $model $steps: button $id ($caption) opens nothing"
        fi
    done < button-table.txt >> buttons.txt
done
[ -s buttons.txt ] && { cat buttons.txt; findings=$((findings + $(wc -l < buttons.txt))); }
[ "$findings" -eq 0 ] || fail "$findings findings"
echo ok
