#!/bin/sh
# Every setting a page offers reaches the job: setting_sweep.sh QSVL WORK SOURCE MODEL PAGE
# [PRINTERS]. MODEL is C (the colour QSVLC4525, with every option of its device sheet installed)
# or M (the monochrome QSVLM4020); PAGE is a page of the document sheet (QXD_IDD_ name).
#
# The printer P is the same for every page of a model: `setting_sweep.sh QSVL PRINTERS/MODEL
# SOURCE MODEL --printer` makes it once (its root and its stored settings), and a sweep given
# PRINTERS starts from a copy of PRINTERS/MODEL instead of making it again.
#
# The controls come from the sheet itself, not from a list written here: the script step
# `controls` names each control of the page (and of each dialog a push button of the page
# opens) with the setting the page table binds it to, and whether a person can use it. Each
# visible, enabled control bound to a setting is changed as a person changes it (a box ticked
# or cleared, a radio button chosen, the next entry of a list, a number typed one higher, a
# word typed into a text field), the dialog and the sheet closed with OK, and a two-page job
# printed with the device mode the sheet returned. That job (`qsvl dump`: the job header and
# the page records) must differ from the job of the unchanged printer. A control whose change
# leaves the job as it was is a finding, unless its setting is on the allow list below.
#
# Controls that only a box of the page enables (the pages-per-sheet kind behind "Combine
# pages", the staple positions behind "Staple"...) are swept too: with their box ticked, each
# is changed and compared with the job of the box ticked alone.
#
# Several controls share one `qsvl ui` process: each is changed in a document sheet of its own
# (a document sheet starts from the printer's stored settings, which none of them changes) and
# prints a job of its own, so each is still compared alone. A step that fails ends the
# process; the sweep goes on with the next control in a new one. The jobs are decoded with one
# `qsvl dump` for many of them, and the unchanged printer's job is printed in the same processes.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
MODEL=$4
PAGE=$5
PRINTERS=${6:-}
. "$SOURCE/tests/cli/case_lib.sh"

# ---- Settings whose change by nature leaves a job as it was -------------------------------
# allowed SETTING WHERE: prints the reason, or nothing when the setting must reach the job.
allowed() {
    case $2 in
        # An overlay's content is defined nowhere: no job can carry one, whatever its dialogs
        # hold. (An image stamp's dialog is swept as any other.)
        *QXD_IDD_DIALOG_OVERLAY* | *QXD_IDD_DIALOG_IMAGEOVERLAY*)
            echo "overlays: no overlay content is defined, so none is printed"; return ;;
        # The version dialog shows the versions of the driver's parts in read-only boxes: typing
        # into them changes nothing.
        *QXD_IDD_DIALOG_VERSION*) echo "the version dialog's boxes show versions and are read-only"; return ;;
        # The custom paper size dialog keeps the ten saved sizes; the sweep's job prints on the
        # printer's own paper, not on a saved size. A saved size's width, length, feed
        # orientation and tray reach a job printed on it, and its name is how the paper lists
        # offer it (sheet_jobs.sh, rows saved_size_*).
        *QXD_IDD_DIALOG_FREESIZE*) echo "a saved custom size reaches a job printed on that size"; return ;;
    esac
    case $1 in
        # The preset list and the preset's name: a preset is a bundle of the other settings,
        # which are swept one by one; choosing one only loads them.
        zdmPresetNo | wdmPresetName) echo "a preset's choice and name: its settings are swept one by one" ;;
        item1545) echo "a preset's comment" ;;
        item1551) echo "the name a preset is saved under" ;;
        wdmUserSetName) echo "the name a quality set is saved under" ;;
        # The user-quality sheet's mode list ("Mode:") names the kind of document the settings
        # below it are for. It is a value of the sheet alone, which no device mode or quality set
        # keeps, and the sheet clears it whenever the object being set changes; the object
        # itself is chosen by the radio buttons above it. The settings it stands for (dithering,
        # grey mode, colour matching) are swept one by one. The models give it no action: every
        # node's actions run again when a device mode is taken in, and an action of this list
        # would then put the dithering back over the one the person chose below it.
        item1554) echo "the user-quality sheet's mode list: a value of the sheet alone; its settings are swept one by one" ;;
        wdmWmCharName | wdmWmImageName) echo "a stamp's name in the list of stamps" ;;
        # What the sheet shows first, and the units of its number boxes.
        zdmUIModeChange) echo "which page the sheet opens on" ;;
        zdmDspUnit) echo "the unit the sheet shows lengths in" ;;
        # The application collates: the spooler sends each copy, the job carries one.
        zdmExtOutputAplSort) echo "the application collates: the job carries one copy" ;;
        # Spooling in EMF is the spooler's way of holding the job, not the printer's.
        zdmExtOutputEMFSpool) echo "how the spooler holds the job" ;;
        # A user id typed on the initial-settings page is kept for the job-control component
        # and reaches the job only with a print type that asks for it.
        zdmUserID) echo "kept for the print types that ask for it" ;;
        # The object (text, lines, photos) counts only with colour adjustment by object, where
        # the job names it; with adjustment for all objects it chooses nothing.
        zdmAdjustObject) echo "counts only with adjustment by object" ;;
        # The quality set chosen in the list counts only with "User settings" on, where the job
        # applies its values and names it; the switch itself is swept and reaches the job.
        zdmUserPrintMacro) echo "counts only with User settings on" ;;
        # The binding margin's switch moves nothing by itself: its lengths (0 on a new printer)
        # are written while it is on, and they are swept one by one with it ticked.
        zdmFuncSelectMargin) echo "the binding margin's lengths are what reach the job" ;;
        # Who matches the colours (the application, the system or the driver) is settled on the
        # computer before the job is made: the printer receives colours already matched and needs
        # no word of it. What they are matched for (the mode and the rendering intent) reaches the
        # job.
        zdmColorMatching | zdmICMType) echo "who matches the colours is settled before the job is made" ;;
        # The initial settings' job actions decide which print types the print type lists
        # offer; the types themselves are swept on those lists, and the sheet job rows show a
        # type withdrawn while chosen giving way to normal print.
        zdmActionSecurity | zdmActionProof | zdmActionStored | zdmActionMarge)
            echo "which print types the print type lists offer" ;;
        # A mailbox bin's name is shown in the output lists after the bin's own name; the bin
        # chosen is what reaches the job.
        wdmPrintPostTray*Name) echo "a mailbox bin's name, shown in the output lists" ;;
        # The authentication switch enables the user name and password, which reach the job
        # through the job-control component (the sheet job rows); alone it carries nothing.
        zdmPrnFuncAuthenticationMode) echo "enables the authentication user name and password" ;;
        *) ;;
    esac
}

# ---- Open faults ----------------------------------------------------------------------------
# open_fault SETTING: what is known to be missing while the setting's change leaves the job as
# it was; nothing for a setting that must reach the job. Such a control is reported and passes
# while its fault is there; once it reaches the job the sweep fails: take it off this list.
open_fault() {
    case $1 in
        # No setting is known to be missing from the job now.
        *) ;;
    esac
}

# ---- Dialogs swept through another button ---------------------------------------------------
# swept_elsewhere BUTTON: why the dialog a button opens is not swept through it; nothing when it
# is. Each accepted "New text stamp" dialog adds a stamp to the printer's stamp list, which
# holds at most 32 (its button is disabled then): a sweep that made one per probe would fill it
# half-way through. The same dialog is swept through "Modify" on the chosen stamp (with the
# page's boxes ticked), and the job table makes a new text stamp as a person does. So is the
# "New image stamp" dialog: through "Modify" on an image stamp the sweep makes once (below).
swept_elsewhere() {
    case $1 in
        2091) echo "the text-stamp dialog is swept through Modify" ;;
        2092) echo "the image-stamp dialog is swept through Modify on the sweep's image stamp" ;;
        *) ;;
    esac
}

# more_pages BUTTON: the further pages of the sheet a button opens, which a listing of its first
# page does not show; each is swept as a dialog of its own (its cases open the sheet, turn to
# the page and change the control there). Nothing for a button whose dialog has one page.
more_pages() {
    case $1 in
        # The user-quality sheet: the colour-balance tab (brightness, contrast, saturation and
        # the red, green and blue balance).
        2136) echo "QXD_IDD_DIALOG_USER_BALANCE" ;;
        *) ;;
    esac
}

# pages_of SETTING: how many pages the jobs of a setting's case print. Two, unless the setting
# shows only further on: whether the stamp is printed on the back sides of a two-sided job
# shows from the third page, with the page's boxes ticked (two pages a side).
pages_of() {
    case $1 in
        wdmWMPrinterStamp2PlanePrint) echo 4 ;;
        *) echo 2 ;;
    esac
}

# stores_on_ok BUTTON: what the OK of the dialog a button opens keeps for later sheets; nothing
# when it keeps nothing. The cases of such a dialog are each compared with a job of their own
# and set back after it (case_steps).
stores_on_ok() {
    case $1 in
        2090 | 2091 | 2092 | 2407) echo "the stamp list" ;;
        # The user-quality sheet's OK saves its settings into the quality set of the save
        # dialog's icon (its OK alone: the icon the settings hold), which the next sheet (and a
        # job with "User settings" on) loads.
        2136) echo "the quality set chosen in the list" ;;
        # The tray names of the initial settings: an accepted sheet keeps the bin names for
        # the printer.
        3459) echo "the names of the mailbox bins" ;;
        *) ;;
    esac
}
# paired BEFORE: whether the steps open such a dialog.
# (The button is the number after the last "click "; each button's answer is asked once.)
paired_yes=' '
paired_no=' '
paired() {
    case $1 in *click\ *) ;; *) return 1 ;; esac
    pb=${1##*click }
    pb=${pb%%[!0-9]*}
    [ -n "$pb" ] || return 1
    case $paired_yes in *" $pb "*) return 0 ;; esac
    case $paired_no in *" $pb "*) return 1 ;; esac
    if [ -n "$(stores_on_ok "$pb")" ]; then paired_yes="$paired_yes$pb "; return 0; fi
    paired_no="$paired_no$pb "
    return 1
}

# ---- The printer -----------------------------------------------------------------------------

# new_printer: P added to the empty root, every option installed on the colour printer, and
# its stored settings in stored-before.txt.
new_printer() {
    model_file=QSVLC4525
    [ "$MODEL" = M ] && model_file=QSVLM4020
    run 0 "" "$QSVL" printer add P --model "$SOURCE/models/$model_file.PPD"
    # A person with the full machine ticks every option of the device sheet's list.
    [ "$MODEL" = C ] && every_option P
    "$QSVL" settings P > stored-before.txt 2>&1
}
if [ "$PAGE" = --printer ]; then
    new_printer
    : > ready
    echo ok
    exit 0
elif [ -z "$PRINTERS" ]; then
    new_printer
elif [ -f "$PRINTERS/$MODEL/ready" ]; then
    cp -a "$PRINTERS/$MODEL/root" "$PRINTERS/$MODEL/stored-before.txt" . || fail "the prepared printer cannot be copied"
else
    fail "there is no prepared printer $PRINTERS/$MODEL"
fi

# The dump of a job without what differs from job to job (times, name, offsets, lengths),
# made once per job (JOB.norm).
normalise() {
    grep -v -e JOBTIME -e 'DATE *=' -e JOBNAME |
        sed -E 's/ at [0-9]+ length [0-9]+/ at _/; s/^  [0-9]+ 0x/  _ 0x/; s/^[0-9]+ bytes,/_ bytes,/'
}
norm_file() {
    [ -f "$1.norm" ] || "$QSVL" dump "$1" 2>&1 < /dev/null | normalise > "$1.norm"
}
normal_dump() {
    norm_file "$1"
    cat "$1.norm"
}
# dump_jobs JOB...: the JOB.norm of every job that has none yet, decoded with one start of the
# host (`qsvl dump` of several files heads each file's dump with "== dump of FILE").
dump_jobs() {
    : > dump-list.txt
    for job in "$@"; do [ -f "$job" ] && [ ! -f "$job.norm" ] && echo "$job" >> dump-list.txt; done
    [ "$(wc -l < dump-list.txt)" -ge 2 ] || return 0
    "$QSVL" dump $(cat dump-list.txt) > dumps.txt 2>&1
    awk '/^== dump of / { file = substr($0, 12) ".raw"; next } file != "" { print > file }' dumps.txt
    while read -r job; do
        [ -f "$job.raw" ] && normalise < "$job.raw" > "$job.norm"
        rm -f "$job.raw"
    done < dump-list.txt
}

# ---- The controls of the page and of its dialogs ---------------------------------------------

# The pages of the document sheet (page table flag 0x1), as the page table names them.
tail -n +2 "$SOURCE/src/code64/common/settings/tables/pages.tsv" | while IFS='	' read -r id key flags name rest; do
    [ $((flags & 1)) -eq 0 ] || printf '\t%s\t\n' "$name"
done > sheet-pages.txt

# The lines of a `controls` listing that a person can change: visible, enabled and bound.
usable() {
    grep '^control ' | grep ' visible enabled' | awk '$4 != "-"' |
        grep -e ' Button/check ' -e ' Button/radio ' -e ' ComboBox ' -e ' ListBox ' -e ' Edit '
}

# The script lines that change one control of a listing line, as a person does; nothing when
# the control offers no other value.
change_of() {
    set -- $1
    id=$2 class=$3
    case $class in
        Button/check)
            if [ "$7" = on ]; then echo "check $id off"; else echo "check $id on"; fi ;;
        Button/radio)
            [ "$7" = on ] || echo "check $id on" ;;
        ComboBox | ListBox)
            items=$(echo "$*" | sed -n 's/.* items=\([0-9]*\).*/\1/p')
            sel=$(echo "$*" | sed -n 's/.* selected=\(-*[0-9]*\).*/\1/p')
            [ "${items:-0}" -ge 2 ] || return 0
            next=$(((sel + 1) % items))
            echo "choose $id $next" ;;
        Edit)
            text=$(echo "$*" | sed -n 's/^[^"]*"\(.*\)"$/\1/p')
            # An image stamp's file: another picture (the layout page's sweep makes both).
            if [ "$4" = wdmWmImage ]; then echo "type $id \"C:\\\\sweep2.bmp\""; return; fi
            case $text in
                *[!0-9.]* | '') echo "type $id \"Sweep\"" ;;
                *.*) echo "type $id \"$(echo "$text" | awk '{ printf "%.2f", $1 + 1 }')\"" ;;
                *) echo "type $id \"$((text + 1))\"" ;;
            esac ;;
    esac
}

# The script line that gives a dialog's control back the value a listing line shows (after a
# case changed it); nothing for a control that cannot be set back alone.
undo_of() {
    set -- $1
    id=$2 class=$3
    case $class in
        Button/check) echo "check $id $7" ;;
        # A radio button is set back by choosing the one of its setting that was on.
        Button/radio)
            on=$(grep -h "^control [0-9]* Button/radio $4 visible enabled on " dialog-*.txt 2>/dev/null | head -1 | cut -d' ' -f2)
            [ -z "$on" ] || [ "$on" = "$id" ] || echo "check $on on" ;;
        ComboBox | ListBox)
            sel=$(echo "$*" | sed -n 's/.* selected=\([0-9]*\).*/\1/p')
            [ -z "$sel" ] || echo "choose $id $sel" ;;
        Edit) echo "type $id \"$(echo "$*" | sed -n 's/^[^"]*"\(.*\)"$/\1/p')\"" ;;
    esac
}

# ---- Running steps in batches ----------------------------------------------------------------
# run_probes FILE PREFIX: FILE holds one probe a line, its steps separated by ';', each probe
# opening its own document sheet. The probes run in batches of one process (ui_batches); a
# probe whose step fails ends its batch (PREFIX-N.failed holds why) and the next batch starts
# after it. What a probe's controls step lists goes to PREFIX-N.txt (a probe lists at most once).
run_probes() {
    rm -f "$2"-*.out
    ui_batches P "$1" "$2"
    for out in "$2"-*.out; do
        [ -f "$out" ] || continue
        grep -q '^page ' "$out" || continue
        awk '/^page / { on = 1 } on && /^(control|page) / { print; next } on { exit }' "$out" > "${out%.out}.txt"
    done
}

# ---- The controls of the page and of its dialogs ---------------------------------------------

# The pages of the document sheet (page table flag 0x1), as the page table names them.
tail -n +2 "$SOURCE/src/code64/common/settings/tables/pages.tsv" | while IFS='	' read -r id key flags name rest; do
    [ $((flags & 1)) -eq 0 ] || printf '\t%s\t\n' "$name"
done > sheet-pages.txt

printf 'open document\npage %s\ncontrols\npress Cancel\n' "$PAGE" > list.txt
"$QSVL" ui P --script list.txt > page.txt 2>&1 || { cat page.txt; fail "$PAGE cannot be listed"; }
grep -q "^page $PAGE in " page.txt || { cat page.txt; fail "the listing is not that of $PAGE"; }
# The caption of the window a listing was taken in (the sheet's, or a dialog's).
caption_of() { head -1 "$1" | sed 's/^page [^ ]* in //'; }
grep -e '^page ' -e '^control ' page.txt > page-list.txt
caption=$(caption_of page-list.txt)
grep '^control ' page.txt > page-controls.txt

# Each push button of the page clicked: the dialogs they open. A probe ends with the close
# step, which cancels the dialog (if the button opened one) and then the sheet, so that a
# button that opens nothing ends no batch.
grep '^control [0-9]* Button ' page-controls.txt | grep ' visible enabled' |
    awk '$2 != 1 && $2 != 2 && $2 != 9 && $2 != 12321 { print $2 }' > buttons.txt
while read -r b; do echo "open document; page $PAGE; click $b; controls; close"; done < buttons.txt > click-probes.txt
# Each box of the page ticked: the controls it enables.
grep '^control [0-9]* Button/check ' page-controls.txt | grep ' visible enabled' | grep ' off ' |
    awk '$4 != "-" { print $2 }' > boxes.txt
while read -r b; do echo "open document; page $PAGE; check $b on; controls; press Cancel"; done < boxes.txt > box-probes.txt
# Both kinds of probe share their processes: the listings come back numbered in one run, the
# buttons' first (click-N), then the boxes' (box-N).
cat click-probes.txt box-probes.txt > look-probes.txt
run_probes look-probes.txt look
clicks=$(wc -l < click-probes.txt)
n=1
looks=$(wc -l < look-probes.txt)
while [ "$n" -le "$looks" ]; do
    if [ "$n" -le "$clicks" ]; then to=click-$n; else to=box-$((n - clicks)); fi
    [ -f "look-$n.txt" ] && mv "look-$n.txt" "$to.txt"
    [ -f "look-$n.failed" ] && mv "look-$n.failed" "$to.failed"
    n=$((n + 1))
done

# targets.txt: where controls are changed, one a line "BEFORE|DIALOG": the page itself (no
# BEFORE), or the steps that open a dialog. A button that opens nothing on the page as it
# comes is clicked again with every box of the page ticked (the margins dialog opens only
# while a binding margin is wanted); its dialog is then swept with those boxes ticked.
echo "|$PAGE" > targets.txt
: > inert.txt
n=0
while read -r b; do
    n=$((n + 1))
    [ -f "click-$n.txt" ] || continue
    dialog=$(head -1 "click-$n.txt" | cut -d' ' -f2)
    if [ "$(caption_of "click-$n.txt")" = "$caption" ]; then echo "$b" >> inert.txt; continue; fi
    # A button that opens the sheet's own pages again (a preset's edit sheet) opens no dialog:
    # those pages are swept on their own.
    grep -q "	$dialog	" sheet-pages.txt && continue
    [ -z "$(swept_elsewhere "$b")" ] || continue
    grep '^control ' "click-$n.txt" > "dialog-$n.txt"
    echo "click $b|$dialog|dialog-$n.txt" >> targets.txt
done < buttons.txt
# The further pages of each button's sheet (more_pages), listed in processes of their own.
: > page-probes.txt
: > page-targets.txt
while read -r b; do
    for more in $(more_pages "$b"); do
        echo "open document; page $PAGE; click $b; page $more; controls; close" >> page-probes.txt
        echo "$b|$more" >> page-targets.txt
    done
done < buttons.txt
if [ -s page-probes.txt ]; then
    run_probes page-probes.txt more
    n=0
    while IFS='|' read -r b more; do
        n=$((n + 1))
        [ -f "more-$n.txt" ] || continue
        grep '^control ' "more-$n.txt" > "dialog-more-$n.txt"
        echo "click $b; page $more|$more|dialog-more-$n.txt" >> targets.txt
    done < page-targets.txt
fi
: > late-probes.txt
ticks=$(sed 's/^/check /; s/$/ on;/' boxes.txt | tr '\n' ' ')
if [ -n "$ticks" ]; then
    while read -r b; do
        echo "open document; page $PAGE; $ticks click $b; controls; close" >> late-probes.txt
    done < inert.txt
fi
if [ -s late-probes.txt ]; then
    run_probes late-probes.txt late
    n=0
    while read -r b; do
        n=$((n + 1))
        [ -f "late-$n.txt" ] || continue
        [ "$(caption_of "late-$n.txt")" = "$caption" ] && continue
        dialog=$(head -1 "late-$n.txt" | cut -d' ' -f2)
        grep -q "	$dialog	" sheet-pages.txt && continue
        grep '^control ' "late-$n.txt" > "dialog-late-$n.txt"
        echo "${ticks% } click $b|$dialog|dialog-late-$n.txt" | sed 's/; click/; click/' >> targets.txt
    done < inert.txt
fi

# The image-stamp dialog of the layout page, swept through "Modify" (2090) on an image stamp of
# the printer's list with every box of the page ticked (stamps printed, two-sided printing), so
# that each of its settings shows on the pages. The stamp is made here once, of a picture of
# 100 x 100 pixels at 96 an inch (about an inch on the page), in a sheet that is then cancelled
# (the stamp list keeps it, the printer's settings stay as they were). Its file box is changed
# to a second picture, of 50 x 100 pixels (change_of).
if [ "$PAGE" = QXD_IDD_EDIT ]; then
    stamps=$(sed -n 's/^control 2089 ComboBox .* items=\([0-9]*\) .*/\1/p' page-controls.txt)
    [ -n "$stamps" ] || fail "the layout page lists no stamps"
    mkdir -p "$QSVL_ROOT/drive_c"
    # 24-bit rows padded to four bytes, 3780 pixels a metre; the pixels grey.
    {
        printf 'BM\146\165\0\0\0\0\0\0\066\0\0\0\050\0\0\0\144\0\0\0\144\0\0\0\001\0\030\0\0\0\0\0\060\165\0\0'
        printf '\304\016\0\0\304\016\0\0\0\0\0\0\0\0\0\0'
        head -c 30000 /dev/zero | tr '\0' '\100'
    } > "$QSVL_ROOT/drive_c/sweep.bmp"
    {
        printf 'BM\226\073\0\0\0\0\0\0\066\0\0\0\050\0\0\0\062\0\0\0\144\0\0\0\001\0\030\0\0\0\0\0\140\073\0\0'
        printf '\304\016\0\0\304\016\0\0\0\0\0\0\0\0\0\0'
        head -c 15200 /dev/zero | tr '\0' '\100'
    } > "$QSVL_ROOT/drive_c/sweep2.bmp"
    printf '%s\n' 'open document' 'page QXD_IDD_EDIT' 'check 2088 on' 'click 2092' \
        'type QXD_IDC_STAMP_IMAGE_EDIT_NAME "Sweep image"' 'type QXD_IDC_STAMP_IMAGE_EDIT_FILE "C:\\sweep.bmp"' \
        'press OK' 'press Cancel' > image-stamp.txt
    "$QSVL" ui P --script image-stamp.txt > image-stamp-out.txt 2>&1 || { cat image-stamp-out.txt; fail "the sweep's image stamp cannot be made"; }
    image="${ticks}choose 2089 $stamps; click 2090"
    echo "open document; page $PAGE; $image; controls; close" > image-probes.txt
    run_probes image-probes.txt image
    [ -f image-1.txt ] || fail "the image stamp's dialog cannot be listed: $(cat image-1.failed 2>/dev/null)"
    dialog=$(head -1 image-1.txt | cut -d' ' -f2)
    [ "$dialog" = QXD_IDD_DIALOG_STAMP_IMAGE ] || { cat image-1.txt; fail "Modify on the image stamp opens $dialog"; }
    grep '^control ' image-1.txt > dialog-image.txt
    echo "$image|$dialog|dialog-image.txt" >> targets.txt
fi

# ---- The cases ------------------------------------------------------------------------------
# cases.txt: one line a case: WHERE|SETTING|BEFORE|CHANGE|LABEL, where BEFORE are the steps
# (separated by ';') that lead to the control and CHANGE the step that changes it. The job of a
# case is compared with the job of its BEFORE steps alone.
: > cases.txt
add_cases() { # WHERE BEFORE LISTING
    usable < "$3" | while IFS= read -r line; do
        change=$(change_of "$line")
        [ -n "$change" ] || continue
        set -- $line
        label=$(echo "$line" | sed -n 's/^[^"]*"\(.*\)"$/\1/p')
        echo "$2|$4|$change|$label"
    done | while IFS='|' read -r id setting change label; do
        echo "$1|$setting|$2|$change|$id $label"
    done
}
while IFS='|' read -r before dialog listing; do
    if [ -z "$before" ]; then
        add_cases "$PAGE" "" page-controls.txt >> cases.txt
    else
        add_cases "$PAGE > $dialog" "$before" "$listing" >> cases.txt
    fi
done < targets.txt
n=0
while read -r b; do
    n=$((n + 1))
    [ -f "box-$n.txt" ] || continue
    [ "$(caption_of "box-$n.txt")" = "$caption" ] || continue
    usable < "box-$n.txt" | while IFS= read -r line; do
        id=$(echo "$line" | cut -d' ' -f2)
        grep "^control $id " page-controls.txt | usable | grep -q . || echo "$line"
    done > box-new.txt
    [ -s box-new.txt ] && add_cases "$PAGE (box $b ticked)" "check $b on" box-new.txt >> cases.txt
done < boxes.txt
[ -s cases.txt ] || fail "$PAGE offers no control to sweep"

# ---- Running the cases ----------------------------------------------------------------------

# The steps of one case, its job written to FILE: the document sheet, the page, the BEFORE
# steps, the change (in a dialog: the dialog's OK), the sheet's OK, the job.
#
# A dialog's OK may store what it holds for every later sheet (a stamp modified is written to
# the printer's stamp list), so the probes of such a dialog (stores_on_ok) do not start from
# the same state: the case is compared with the job of its BEFORE steps alone, printed just
# before it in the same probe (FILE with -ref before .spl), not with one job for all.
#
# What such a dialog stores stays for the next probes: after its job, the probe opens the
# dialog once more and gives the control back its first value (undo_of, from the dialog's
# listing), so that one case's change (a stamp for the first page only) does not hide the next
# one's (a stamp on both sides of the sheet).
# The user-quality sheet's OK asks in the save dialog for the quality set it is saved as: that
# dialog's OK, when BEFORE opens the sheet.
save_dialog_ok() { # BEFORE
    case $1 in *click\ 2136*) printf 'press OK; ' ;; esac
}
case_steps() { # BEFORE CHANGE FILE [PAGES]
    if [ -n "$2" ] && paired "$1"; then
        one_case "$1" "" "${3%.spl}-ref.spl" '; ' "${4:-2}"
        cid=${2#* }
        cid=${cid%% *}
        undo=$(grep -h "^control $cid " dialog-*.txt 2>/dev/null | head -1)
        [ -z "$undo" ] || undo=$(undo_of "$undo")
        if [ -n "$undo" ]; then
            one_case "$1" "$2" "$3" '; ' "${4:-2}"
            printf 'open document; page %s; %s; %s; press OK; %spress OK\n' "$PAGE" "$1" "$undo" "$(save_dialog_ok "$1")"
            return
        fi
    fi
    one_case "$1" "$2" "$3" '\n' "${4:-2}"
}
one_case() { # BEFORE CHANGE FILE END PAGES
    printf 'open document; page %s; ' "$PAGE"
    [ -z "$1" ] || printf '%s; ' "$1"
    [ -z "$2" ] || printf '%s; ' "$2"
    case $1 in *click\ *) printf 'press OK; ' ;; esac
    save_dialog_ok "$1"
    printf "press OK; print %s --pages $5$4" "$3"
}
: > case-probes.txt
: > refs.txt
# (case_steps writes one line a case: the k-th line is the k-th case's.)
k=0
while IFS='|' read -r where setting before change label; do
    k=$((k + 1))
    [ -z "$before" ] || paired "$before" || grep -q -x -F "$before" refs.txt || echo "$before" >> refs.txt
    case_steps "$before" "$change" "case-$k.spl" "$(pages_of "$setting")" >> case-probes.txt
done < cases.txt
n=0
while IFS= read -r before; do
    n=$((n + 1))
    case_steps "$before" "" "ref-$n.spl" >> case-probes.txt
done < refs.txt
# The unchanged printer's job comes last in the same processes.
echo "open document; press OK; print base.spl --pages 2" >> case-probes.txt
run_probes case-probes.txt case
total=$(wc -l < cases.txt)
[ -f base.spl ] || fail "the unchanged printer prints no job: $(cat "case-$(wc -l < case-probes.txt).failed" 2>/dev/null)"
dump_jobs base.spl case-*.spl ref-*.spl

# ---- The findings ---------------------------------------------------------------------------

normal_dump base.spl > base-dump.txt

# judge JOB REFJOB: sets verdict to "differs: WHAT" or "same" (REFJOB empty or missing: the
# unchanged job's).
judge() {
    ref=base-dump.txt
    if [ -n "$2" ] && [ -f "$2" ]; then norm_file "$2"; ref=$2.norm; fi
    norm_file "$1"
    if cmp -s "$ref" "$1.norm"; then verdict=same; return; fi
    what=$(diff "$ref" "$1.norm" | grep '^> ' | grep -e '@PJL' | sed 's/^> *| *//' | head -3 | tr '\n' ' ')
    verdict="differs: ${what:-the page records}"
}
# ref_of BEFORE JOB: sets refjob to the reference job of a case (its own for a dialog's case).
ref_of() {
    refjob=
    if [ -z "$1" ]; then
        :
    elif paired "$1"; then
        refjob="${2%.spl}-ref.spl"
    else
        refjob="ref-$(grep -n -x -F "$1" refs.txt | head -1 | cut -d: -f1).spl"
    fi
}

# First the case alone; a control of the page whose change leaves the job as it was is tried
# again with each box of the page ticked (a scale kind counts only while scaling is on), one of
# a dialog with every box of the page ticked.
: > retry-cases.txt
i=0
while IFS='|' read -r where setting before change label; do
    i=$((i + 1))
    if [ -f "case-$i.failed" ]; then
        verdict="failed: '$change' cannot be made: $(cat "case-$i.failed")"
    elif [ ! -f "case-$i.spl" ]; then
        verdict="failed: '$change' printed no job"
    else
        ref_of "$before" "case-$i.spl"
        judge "case-$i.spl" "$refjob"
    fi
    echo "$verdict" > "result-$i.txt"
    if [ "$verdict" = same ] && [ -z "$(allowed "$setting" "$where")" ]; then
        case $before in
            '')
                id=${label%% *}
                while read -r b; do
                    [ "$b" = "$id" ] || echo "$i|check $b on|$change" >> retry-cases.txt
                done < boxes.txt ;;
            click\ *)
                # A dialog's setting may count only while its function is on (a stamp's font
                # while a stamp is printed): the dialog again with every box of the page ticked.
                [ -z "$ticks" ] || echo "$i|$ticks $before|$change" >> retry-cases.txt ;;
        esac
    fi
done < cases.txt
if [ -s retry-cases.txt ]; then
    : > retry-probes.txt
    n=0
    while IFS='|' read -r c before change; do
        n=$((n + 1))
        paired "$before" || grep -q -x -F "$before" refs.txt || {
            echo "$before" >> refs.txt
            case_steps "$before" "" "ref-$(wc -l < refs.txt).spl" >> retry-probes.txt
        }
        # As many pages as the first try printed: a setting that shows only further on needs them.
        case_steps "$before" "$change" "retry-$n.spl" "$(pages_of "$(sed -n "${c}p" cases.txt | cut -d'|' -f2)")" >> retry-probes.txt
    done < retry-cases.txt
    # The reference jobs come first in the file but are numbered by refs.txt; the retries by n.
    run_probes retry-probes.txt retryrun
    dump_jobs retry-*.spl ref-*.spl
    n=0
    while IFS='|' read -r c before change; do
        n=$((n + 1))
        [ -f "retry-$n.spl" ] || continue
        ref_of "$before" "retry-$n.spl"
        judge "retry-$n.spl" "$refjob"
        case $verdict in differs*) grep -q '^same' "result-$c.txt" && echo "$verdict (with '$before')" > "result-$c.txt" ;; esac
    done < retry-cases.txt
fi

findings=0
swept=0
i=0
while IFS='|' read -r where setting before change label; do
    i=$((i + 1))
    IFS= read -r result < "result-$i.txt"
    reason=$(allowed "$setting" "$where")
    open=$(open_fault "$setting")
    case $result in differs*) swept=$((swept + 1)) ;; esac
    case $result in
        differs*)
            if [ -n "$open" ]; then
                echo "FINDING: $where: $label ($setting) reaches the job now: take it off the list of open faults ($result)"
                findings=$((findings + 1))
            else
                echo "reaches the job: $where: $label ($setting): ${result#differs: }"
            fi ;;
        *)
            what="'$change' leaves the job as it was"
            case $result in failed*) what=${result#failed: } ;; esac
            if [ -n "$reason" ]; then
                echo "allowed: $where: $label ($setting): $what ($reason)"
            elif [ -n "$open" ]; then
                echo "open fault: $where: $label ($setting): $what ($open)"
            else
                echo "FINDING: $where: $label ($setting): $what"
                findings=$((findings + 1))
            fi ;;
    esac
done < cases.txt
echo "$PAGE on $MODEL: $total controls, $swept reach the job, $findings findings"
[ "$findings" -eq 0 ] || exit 1
echo ok
