#!/usr/bin/env bash
# kestrune-levels --csv over fixture files: every input layout, every
# method, bad rows, exit statuses, and agreement with the one-shot form and
# with an independent reckoning of the rules.
set -u
levels=$1
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/fixtures"
oracle="$here/levels_oracle.py"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

header_for() {  # method
    case $1 in
        classic) echo "date,time,P,S1,S2,S3,R1,R2,R3,H1,H2,H3,H4,L1,L2,L3,L4,Status" ;;
        fibonacci) echo "date,time,P,S1,S2,S3,R1,R2,R3,Status" ;;
        woodie) echo "date,time,P,S1,S2,S3,S4,R1,R2,R3,R4,Status" ;;
        demark) echo "date,time,P,S1,R1,Status" ;;
        cpr) echo "date,time,P,BC,TC,Status" ;;
    esac
}

# Every layout gives the rows that the rules give for the same bars.
for method in classic fibonacci woodie demark cpr; do
    for precision in auto 2 4; do
        { header_for "$method"; python3 "$oracle" "$method" "$precision" <"$fixtures/bars.txt"; } >"$scratch/expected"
        for input in terminal_export.csv header_comma.csv header_semicolon_crlf_bom.csv header_tab_reordered.csv; do
            "$levels" --method "$method" --precision "$precision" --csv "$fixtures/$input" >"$scratch/out" 2>"$scratch/err"
            status=$?
            [ "$status" -eq 0 ] || fail "$method/$precision $input exited $status: $(cat "$scratch/err")"
            diff -u "$scratch/expected" "$scratch/out" >"$scratch/diff" || fail "$method/$precision $input:"$'\n'"$(head -20 "$scratch/diff")"
        done
    done
done

# Standard input, by '-' and by default.
"$levels" --csv - <"$fixtures/terminal_export.csv" | cmp -s - <("$levels" --csv <"$fixtures/terminal_export.csv") ||
    fail "--csv - and --csv alone differ"
[ "$("$levels" --csv <"$fixtures/header_comma.csv" | wc -l)" -eq 10 ] || fail "stdin: wrong row count"

# Worked examples, by hand: rows of the window's examples.
"$levels" --csv "$fixtures/header_comma.csv" >"$scratch/classic"
grep -qx '2024.01.09,00:00,1.2172,1.2,1.1827,1.1655,1.2345,1.2517,1.269,1.2204,1.2235,1.2267,1.2362,1.214,1.2109,1.2077,1.1982,Close < Pivot Point' "$scratch/classic" ||
    fail "worked example row"
grep -qx '2024.01.08,00:00,109.12,108.75,108.25,107.88,109.62,110,110.5,109.33,109.41,109.49,109.73,109.17,109.09,109.01,108.77,Close > Pivot Point' "$scratch/classic" ||
    fail "two-decimal example row"
grep -q '^2024.01.10,.*,Close = Pivot Point$' "$scratch/classic" || fail "1.3 1.1 1.2 is not on the pivot"
grep -q '^2024.01.11,.*,Close < Pivot Point$' "$scratch/classic" || fail "1.1163 1.1033 1.1098 is not below the pivot"
# DeMark, 2024.01.04: close 1.095 > open 1.0921, X = 2H + L + C = 4.37660,
# P = 1.09415, S1 = X/2 - H = 1.0921, R1 = X/2 - L = 1.0991.
"$levels" --method demark --csv "$fixtures/header_comma.csv" | grep -qx '2024.01.04,00:00,1.0942,1.0921,1.0991,Close > Pivot Point' ||
    fail "demark by hand"
# CPR, 2024.01.12: P = 3.09375 / 3 = 1.03125, BC = 1.03125, TC = 1.03125.
"$levels" --method cpr --csv "$fixtures/header_comma.csv" | grep -qx '2024.01.12,00:00,1.0312,1.0312,1.0312,Close = Pivot Point' ||
    fail "cpr by hand"
# Woodie, 2024.01.08 with the next open 1.2345: P = (109.5 + 108.625 + 2.469) / 4 = 55.1485.
"$levels" --method woodie --csv "$fixtures/header_comma.csv" 2>/dev/null | grep -q '^2024.01.08,00:00,55.15,' ||
    fail "woodie by hand"

# Batch rows equal what the one-shot form prints for the same texts.
while IFS=, read -r date time open high low close _; do
    for method in classic fibonacci demark cpr; do
        args=("$high" "$low" "$close")
        [ "$method" == demark ] && args+=("$open")
        oneshot=$("$levels" --method "$method" "${args[@]}" | cut -f2 | paste -sd,)
        batch=$("$levels" --method "$method" --csv "$fixtures/terminal_export.csv" | grep "^$date," | cut -d, -f3-)
        [ "$oneshot" == "$batch" ] || fail "$method $date: one-shot '$oneshot' but batch '$batch'"
    done
done <"$fixtures/terminal_export.csv"

# Bad rows are reported as LINE: reason, written nowhere else; the rest go on.
"$levels" --csv "$fixtures/bad_rows.csv" >"$scratch/out" 2>"$scratch/err"; status=$?
[ "$status" -eq 1 ] || fail "bad rows exited $status"
expected_errors="3: missing field: 5 of 6
4: 'abc' in the low column is not a price
5: missing low price
6: '-109.50' in the high column is not a price
7: '1e5' in the high column is not a price
8: prices too large to calculate"
[ "$(cat "$scratch/err")" == "$expected_errors" ] || fail "bad-row report:"$'\n'"$(cat "$scratch/err")"
[ "$(cut -d, -f1 "$scratch/out" | paste -sd' ')" == "date 2024.01.02 2024.01.10" ] || fail "good rows: $(cat "$scratch/out")"

# Exit statuses of the batch form.
"$levels" --csv "$scratch/missing.csv" 2>/dev/null; [ $? -eq 2 ] || fail "a missing file does not exit 2"
printf 'date,high,low\n2024.01.02,1,2\n' >"$scratch/noclose.csv"
"$levels" --csv "$scratch/noclose.csv" >/dev/null 2>"$scratch/err"; status=$?
[ "$status" -eq 2 ] && grep -q "'close'" "$scratch/err" || fail "a header without close: $status $(cat "$scratch/err")"
printf 'date,high,low,close\n2024.01.02,1.2,1.1,1.15\n' >"$scratch/noopen.csv"
"$levels" --method demark --csv "$scratch/noopen.csv" >/dev/null 2>&1; [ $? -eq 2 ] || fail "demark without open column"
"$levels" --method classic --csv "$scratch/noopen.csv" >/dev/null; [ $? -eq 0 ] || fail "classic needs no open column"
"$levels" --csv "$fixtures/header_comma.csv" 1.2 2>/dev/null; [ $? -eq 64 ] || fail "--csv with prices"
"$levels" --method pivotal 1 2 3 2>/dev/null; [ $? -eq 64 ] || fail "unknown method"
"$levels" --precision 3 1 2 3 2>/dev/null; [ $? -eq 64 ] || fail "precision 3"
"$levels" --method woodie 1.2 1.1 1.15 2>/dev/null; [ $? -eq 64 ] || fail "woodie without OPEN"
printf '' | "$levels" --csv >/dev/null; [ $? -eq 0 ] || fail "empty input"

# An interrupted run leaves every row it wrote whole.
row="2024.01.02,00:00,1.10384,1.10453,1.09390,1.09424,80230"
for _ in $(seq 20); do printf '%s\n' "$row"; done >"$scratch/twenty"
for _ in $(seq 14); do cat "$scratch/twenty" "$scratch/twenty" "$scratch/twenty" "$scratch/twenty" "$scratch/twenty" > "$scratch/more"; mv "$scratch/more" "$scratch/twenty"; [ "$(wc -l <"$scratch/twenty")" -ge 1000000 ] && break; done
"$levels" --csv "$scratch/twenty" >"$scratch/big.out" 2>/dev/null &
pid=$!
sleep 0.3
kill -INT "$pid"
wait "$pid"; status=$?
if [ "$status" -eq 130 ]; then
    [ -z "$(tail -c 1 "$scratch/big.out")" ] || fail "the interrupted output ends inside a row"
    awk -F, 'NR > 1 && NF != 18 {bad = 1} END {exit bad}' "$scratch/big.out" || fail "a row of the interrupted run is not whole"
else
    [ "$status" -eq 0 ] || fail "the interrupted run exited $status"
fi

# The progress line: on a terminal's stderr only, and wiped at the end.
script -qfec "'$levels' --csv '$scratch/twenty' >'$scratch/tty.out'" /dev/null >"$scratch/tty.err" </dev/null
cmp -s "$scratch/tty.out" <("$levels" --csv "$scratch/twenty" 2>"$scratch/plain.err") || fail "progress changed the output"
[ ! -s "$scratch/plain.err" ] || fail "progress on a stderr that is no terminal"
if grep -q 'rows/s' "$scratch/tty.err"; then
    [[ "$(tail -c 4 "$scratch/tty.err" | od -An -c | tr -d ' ')" == *'\r033[K' ]] || fail "the progress line is not wiped"
else
    fail "no progress line on a terminal"
fi

if [ "$failures" -eq 0 ]; then echo "kestrune-levels --csv: all checks passed"; fi
exit $((failures > 0))
