#!/bin/sh
# Printers added and printing at once: parallel_prints.sh QSVL WORK SOURCE [PRINTERS] [JOBS].
# The printers are added at once, each its own process, while two more processes add one
# printer of a single name: every printer is added, and of the two one adds its printer and
# the other says that a printer of that name exists. Then every job of every printer is
# started at once, each its own process (so prints on different
# printers run side by side and those on one printer wait for each other). None fails, every
# job file holds its own job (its printer's name as DRIVERNAME and its own JOBNAME), no two
# jobs share an id, and the spool folder is left empty: no job file and no log of a job.
set -u
QSVL=$1
WORK=$2
SOURCE=$3
PRINTERS=${4:-4}
JOBS=${5:-4}
. "$SOURCE/tests/cli/case_lib.sh"

# Both reference models, in turn, so that printers of one model share the driver's files.
pids=
p=1
while [ "$p" -le "$PRINTERS" ]; do
    model=QSVLC4525
    [ $((p % 2)) -eq 0 ] && model=QSVLM4020
    "$QSVL" printer add "P$p" --model "$SOURCE/models/$model.PPD" > "add-P$p.txt" 2>&1 &
    pids="$pids $!"
    p=$((p + 1))
done
for twin in 1 2; do
    "$QSVL" printer add Twin --model "$SOURCE/models/QSVLM4020.PPD" > "add-Twin$twin.txt" 2>&1 &
    pids="$pids $!"
done
for pid in $pids; do wait "$pid"; done
p=1
while [ "$p" -le "$PRINTERS" ]; do
    grep -q "^printer 'P$p' added" "add-P$p.txt" || { cat "add-P$p.txt"; fail "P$p was not added"; }
    p=$((p + 1))
done
added=$(cat add-Twin1.txt add-Twin2.txt | grep -c "^printer 'Twin' added")
exists=$(cat add-Twin1.txt add-Twin2.txt | grep -c "'Twin': a printer of that name exists already")
[ "$added" -eq 1 ] && [ "$exists" -eq 1 ] ||
    { cat add-Twin1.txt add-Twin2.txt; fail "two adds of Twin at once: $added added, $exists refused as existing"; }
spool=root/drive_c/QSVL/Spool

jobs=
p=1
while [ "$p" -le "$PRINTERS" ]; do
    i=1
    while [ "$i" -le "$JOBS" ]; do
        jobs="$jobs P$p-$i"
        i=$((i + 1))
    done
    p=$((p + 1))
done

pids=
for job in $jobs; do
    "$QSVL" print "${job%-*}" --doc-name "$job" --out "$job.spl" > "$job.txt" 2>&1 &
    pids="$pids $!"
done
failed=0
for pid in $pids; do
    wait "$pid" || failed=$((failed + 1))
done

for job in $jobs; do
    p=${job%-*}
    grep -q "^job [0-9]* on '$p': 1 page, [0-9]* bytes in $job.spl\$" "$job.txt" ||
        { cat "$job.txt"; fail "$job: the print failed ($failed of the prints failed)"; }
done
# Every job file read by one dump; each file's part of it on its own.
"$QSVL" dump P*-*.spl > dumps.txt 2>&1 || { cat dumps.txt; fail "a job file cannot be read"; }
awk '/^== dump of / { out = substr($4, 1, length($4) - 4) ".dump" } out != "" { print > out }' dumps.txt
for job in $jobs; do
    p=${job%-*}
    [ -s "$job.dump" ] || fail "$job: the dump shows no job file $job.spl"
    names=$(grep -o 'DRIVERNAME="[^"]*"' "$job.dump" | tr '\n' ' ')
    [ "$names" = "DRIVERNAME=\"$p\" " ] || fail "$job: the job file holds the job of $names"
    titles=$(grep -o 'JOBNAME = "[^"]*"' "$job.dump" | tr '\n' ' ')
    [ "$titles" = "JOBNAME = \"$job\" " ] || fail "$job: the job file holds the job $titles"
done
[ "$failed" -eq 0 ] || fail "$failed prints failed"
ids=$(sed -n 's/^job \([0-9]*\) on .*/\1/p' P*-*.txt | sort -n)
[ "$(echo "$ids" | wc -l)" -eq $((PRINTERS * JOBS)) ] || fail "not every print named its job"
[ -z "$(echo "$ids" | uniq -d)" ] || fail "two jobs share an id: $(echo "$ids" | uniq -d | tr '\n' ' ')"
left=$(ls -A "$spool" 2>/dev/null)
[ -z "$left" ] || fail "the spool folder still holds: $left"
echo "ok: parallel prints"
