#!/bin/sh
# `qsvl api NAME pjl` on both reference models: api_pjl.sh QSVL WORK SOURCE.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
. "$SOURCE/tests/cli/case_lib.sh"

run 0 "added" "$QSVL" printer add "Copier" --model "$SOURCE/models/QSVLC4525.PPD"
run 0 "added" "$QSVL" printer add "Mono" --model "$SOURCE/models/QSVLM4020.PPD"

# Lines of the files end with LF alone; the host sends them with CR LF.
printf '@PJL SET APLPAGESIZE = A4\n@PJL SET APLPAGELAYOUT = PORTRAIT\n@PJL SET PAPER = SAME\n@PJL SET TRAY = TRAY1\n@PJL SET COPIES = 1\n@PJL SET MEDIATYPE = PLAIN\n@PJL SET STAPLE = OFF\n@PJL SET FORCEFEED = ALL\n' > base.txt
printf '@PJL SET COPIES = 3\n\n@PJL SET MEDIATYPE = THICK\n@PJL SET FORCEFEED = LEF\n' > updates.txt

for printer in Copier Mono; do
    run 0 "^base: taken as it is$" "$QSVL" api $printer pjl base.txt updates.txt --values COPIES
    for line in 'updates.txt line 1: @PJL SET COPIES = 3: no other change' \
                'updates.txt line 3: @PJL SET MEDIATYPE = THICK: the printer'"'"'s rules changed:' \
                '  @PJL SET TRAY = MULTI ' \
                '  @PJL SET FORCEFEED = ALL ' \
                'values of COPIES: 1 999 1' \
                '  @PJL SET COPIES = 3 '; do
        grep -q -F "$line" out.txt || { cat out.txt; fail "$printer: the output lacks '$line'"; }
    done
done

# Updates from standard input; a malformed one is named by its line and reason, the others still run.
# A number outside the printer's range is applied as written (0 as 0); numbers the setting
# cannot hold are refused with their line and the range, and the base keeps the value that stayed.
printf '@PJL SET COPIES = 0\n@PJL SET COPIES = 65535\n@PJL SET COPIES = 4294967296\n' > range.txt
run 1 "range.txt line 2: @PJL SET COPIES = 65535: 65535 is not a number the printer takes (1 to 999)" \
    "$QSVL" api Copier pjl base.txt range.txt
grep -q -F "range.txt line 1: @PJL SET COPIES = 0: no other change" out.txt || { cat out.txt; fail "COPIES = 0 was not taken"; }
grep -q "range.txt line 3: .*4294967296 is not a number the printer takes" out.txt || { cat out.txt; fail "a number past 32 bits was not refused"; }
grep -q -F "  @PJL SET COPIES = 0 " out.txt || { cat out.txt; fail "the base lost COPIES = 0"; }
printf '@PJL SET COPIES=4\n@PJL SET COPIES = 5\n' > stdin.txt
run 1 "standard input line 1: @PJL SET COPIES=4: no \"=\" after the name" sh -c "'$QSVL' api Copier pjl base.txt - < stdin.txt"
grep -q -F '  @PJL SET COPIES = 5 ' out.txt || { cat out.txt; fail "the good update after a bad one did not run"; }

# A long update line is named cut to 60 characters, never echoed whole.
awk 'BEGIN { printf "@PJL SET COPIES = "; for (i = 0; i < 100000; ++i) printf "9"; printf "\n" }' > long.txt
run 1 "long.txt line 1: @PJL SET COPIES = $(printf "%042d" 0 | tr 0 9)…: " \
    "$QSVL" api Copier pjl base.txt long.txt
[ "$(wc -c < out.txt)" -lt 20000 ] || fail "the long line was echoed: $(wc -c < out.txt) bytes of output"

# Refused bases name the line and the reason, or what the base lacks.
printf '@PJL SET APLPAGESIZE = A4\n' > short.txt
run 1 "base refused: it does not set APLPAGELAYOUT" "$QSVL" api Copier pjl short.txt
printf '@PJL SET APLPAGESIZE = A4\n@PJL SET DOCNAME = "a\001b"\n' > control.txt
run 1 "control.txt line 2: .*control byte inside a token" "$QSVL" api Copier pjl control.txt
: > empty.txt
run 1 "base refused: it holds no line" "$QSVL" api Copier pjl empty.txt
run 1 "is a directory" "$QSVL" api Copier pjl "$WORK"
run 2 "" "$QSVL" api Copier pjl
run 2 "" "$QSVL" api Copier pjl base.txt updates.txt extra.txt
run 1 "no session" "$QSVL" api "No Such Printer" pjl base.txt
echo ok
