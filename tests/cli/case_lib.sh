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
# with_finisher PRINTER: the finisher ticked on the device sheet's options page and accepted, as
# a person installs it: stapling is then kept.
with_finisher() {
    printf 'open device\npage QXD_IDD_DIALOG_OPTION\nchoose QXD_IDC_OPTION_CHOICE_OPTION 2\npress OK\n' > finisher.txt
    run 0 "device sheet closed: settings accepted" "$QSVL" ui "$1" --script finisher.txt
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
# ui_batches PRINTER FILE PREFIX: FILE holds one probe a line, its steps separated by ';', each
# probe opening a sheet and ending with `close`. The probes run many to one `qsvl ui` process
# (a process starts far slower than a sheet opens); what probe K printed goes to PREFIX-K.out,
# from its first step to its "sheet closed" line. A probe whose step fails ends its process:
# PREFIX-K.failed holds the reason, and the next process starts with the probe after it.
ui_batches() {
    ub_printer=$1 ub_file=$2 ub_prefix=$3
    ub_probes=$(wc -l < "$ub_file")
    ub_first=1
    while [ "$ub_first" -le "$ub_probes" ]; do
        ub_last=$((ub_first + 24))
        [ "$ub_last" -le "$ub_probes" ] || ub_last=$ub_probes
        # The steps, one a line, and "PROBE FIRST-LINE LAST-LINE" for each probe of the batch.
        : > ub-batch.txt
        awk -v first="$ub_first" -v last="$ub_last" '
            NR < first { next }
            NR > last { exit }
            {
                start = lines + 1
                n = split($0, step, ";")
                for (k = 1; k <= n; k++) {
                    text = step[k]
                    sub(/^ */, "", text)
                    sub(/ *$/, "", text)
                    if (text != "") { print text > "ub-batch.txt"; lines++ }
                }
                print NR " " start " " lines
            }' "$ub_file" > ub-lines.txt
        "$QSVL" ui "$ub_printer" --script ub-batch.txt > ub-out.txt 2>&1
        if [ $? -ne 0 ]; then
            ub_line=$(sed -n 's/^qsvl ui: .* line \([0-9]*\):.*/\1/p' ub-out.txt | head -1)
            [ -n "$ub_line" ] || { cat ub-out.txt; fail "a batch of $ub_file failed without naming its line"; }
            while read -r ub_c ub_s ub_e; do
                if [ "$ub_line" -ge "$ub_s" ] && [ "$ub_line" -le "$ub_e" ]; then
                    grep '^qsvl ui: ' ub-out.txt | sed 's/^qsvl ui: [^ ]* //' | head -1 > "$ub_prefix-$ub_c.failed"
                    ub_last=$ub_c
                fi
            done < ub-lines.txt
        fi
        # Probe K's lines end with the K-th "sheet closed" line; the committed settings printed
        # after the last probe belong to none.
        awk -v prefix="$ub_prefix" -v k="$ub_first" -v last="$ub_last" '
            /^# committed settings/ { exit }
            k <= last { print > (prefix "-" k ".out") }
            /^(document|device) sheet closed: / { close(prefix "-" k ".out"); k++ }' ub-out.txt
        ub_first=$((ub_last + 1))
    done
}
