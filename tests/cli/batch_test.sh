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

# The rules' reckoning of the bars on standard input: rows out, refusals on
# standard error. Where KESTRUNE_ORACLE_KEPT names a folder, what the oracle
# gave is kept there under a digest of its source, its arguments and its
# input, so that a second run of this script in the same test run (against
# the packaged program) reads the very same reckoning again.
reckon() {  # oracle arguments
    [ -n "${KESTRUNE_ORACLE_KEPT:-}" ] || { python3 "$oracle" "$@"; return; }
    local input=$scratch/reckon_input key kept
    cat >"$input"
    key=$({ sha256sum <"$oracle"; printf '%s\0' "$@"; sha256sum <"$input"; } | sha256sum | cut -d' ' -f1)
    kept=$KESTRUNE_ORACLE_KEPT/$key
    if [ ! -f "$kept.status" ]; then
        mkdir -p "$KESTRUNE_ORACLE_KEPT" || return
        python3 "$oracle" "$@" <"$input" >"$kept.out.$$" 2>"$kept.err.$$"
        echo $? >"$kept.status.$$"
        # The status last: a reader that finds it finds the rest whole.
        mv "$kept.out.$$" "$kept.out" && mv "$kept.err.$$" "$kept.err" && mv "$kept.status.$$" "$kept.status" || return
    fi
    cat "$kept.out" && cat "$kept.err" >&2 && return "$(cat "$kept.status")"
}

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
    for precision in auto 0 1 2 3 4 5 8; do
        { header_for "$method"; reckon "$method" "$precision" <"$fixtures/bars.txt"; } >"$scratch/expected"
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

# Worked examples, by hand: rows of the window's examples. The bar of
# 2024.01.09 holds the prices of the worked example that every layer checks.
"$levels" --csv "$fixtures/header_comma.csv" >"$scratch/classic"
worked=$(grep -v '^#' "$here/../shared/worked_example.tsv" | tail -n 16 | cut -f2 | paste -sd,)
[ "$(tr -cd , <<<"$worked" | wc -c)" -eq 15 ] || fail "the worked example does not hold 15 levels and a status"
grep -qxF "2024.01.09,00:00,$worked" "$scratch/classic" || fail "worked example row: not $worked"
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

# Woodie: a line that cannot be read is still the session after the bar
# waiting for its open, so that bar gets no row, never a later bar's open.
woodie_good=',00:00,1.1,1.2,1.0,1.15'
for follower in "missing,1.3" "long,$(printf 'x%.0s' $(seq 1048576))"; do
    case $follower in missing*) reason="missing field: 2 of 6" ;; long*) reason="line too long" ;; esac
    printf 'date,time,open,high,low,close\n2024.01.02%s\n%s\n2024.01.04%s\n2024.01.05%s\n' "$woodie_good" "$follower" \
        "$woodie_good" "$woodie_good" >"$scratch/woodie.csv"
    "$levels" --method woodie --csv "$scratch/woodie.csv" >"$scratch/out" 2>"$scratch/err"; status=$?
    [ "$status" -eq 1 ] || fail "woodie before a ${follower:0:7} line exited $status"
    [ "$(cat "$scratch/err")" == "3: $reason
2: no row: the bar that follows has no open price
5: no row: woodie levels need the open of the bar that follows" ] ||
        fail "woodie before a ${follower:0:7} line said: $(cat "$scratch/err")"
    [ "$(cut -d, -f1 "$scratch/out" | paste -sd' ')" == "date 2024.01.04" ] || fail "woodie before a ${follower:0:7} line wrote: $(cut -c1-80 "$scratch/out")"
done

# Lines at the length limit and one past it, fields that must be quoted in
# the output. Each case: the input as a Python expression (L is the longest
# line allowed, R the rest of a terminal row after its date, H a header
# naming the terminal's columns), the exit status, the stderr line, the
# first fields of the rows as a Python list.
# Every output must be valid CSV with as many fields a row as its header.
export L=1048575 R=',00:00,1.1,1.2,1.1,1.15,1'
while IFS='|' read -r input want_status want_message want_dates; do
    python3 -c '
import os, sys
L, R = int(os.environ["L"]), os.environ["R"]
H = "date,time,open,high,low,close,volume\n"
sys.stdout.buffer.write(('"$input"').encode("latin-1"))' >"$scratch/case.csv"
    "$levels" --csv "$scratch/case.csv" >"$scratch/out" 2>"$scratch/err"; status=$?
    label="${input:0:60}"
    [ "$status" -eq "$want_status" ] || fail "$label: exited $status, expected $want_status"
    [ "$(cat "$scratch/err")" == "$want_message" ] || fail "$label: said '$(head -c 200 "$scratch/err")', expected '$want_message'"
    "$here/csv_rows.py" <"$scratch/out" >"$scratch/dates" || fail "$label: the output is not valid CSV"
    python3 -c '
import ast, os, sys
L, R = int(os.environ["L"]), os.environ["R"]
got = [ast.literal_eval(line) for line in open(sys.argv[1], encoding="latin-1")]
sys.exit(got != ('"$want_dates"'))' "$scratch/dates" || fail "$label: rows for other dates: $(head -c 200 "$scratch/dates")"
done <<'CASES'
H + '"' * 600000 + R + '\n'|0||['"' * 299999]
H + 'd' * (2**20 - 40) + R + '\n'|0||['d' * (2**20 - 40)]
H + 'x' + '"' * (L - len(R) - 1) + R + '\n'|0||['x' + '"' * (L - len(R) - 1)]
H + '"' * (L - len(R) + 1) + R + '\n'|1|2: line too long|[]
H + 'd' * (L - len(R)) + R + '\n'|0||['d' * (L - len(R))]
H + 'd' * (L - len(R) + 1) + R + '\n'|1|2: line too long|[]
H + 'd' * (L - len(R) - 1) + R + '\r\n'|0||['d' * (L - len(R) - 1)]
H + 'd' * (L - len(R)) + R + '\r\n'|1|2: line too long|[]
H + 'd' * (L - len(R)) + R|0||['d' * (L - len(R))]
H + 'd' * (L - len(R) + 1) + R|1|2: line too long|[]
H + 'a' + R + '\n' + 'd' * (L + 1) + R + '\n' + 'b' + R + '\n'|1|3: line too long|['a', 'b']
H + 'g\r1' + R + '\n'|0||['g\r1']
H + 'a"b' + R + '\n'|0||['a"b']
H + '"a,b"' + R + '\n' + ' "c,d" ' + R + '\n'|0||['a,b', 'c,d']
H + '"2024""01"' + R + '\n'|0||['2024"01']
H + '"a' + R + '\n' + 'b' + R + '\n'|1|2: a quoted field is not closed|[]
H + '"a"b' + R + '\n'|1|2: text after the closing quote of a field|[]
'"date","time","open","high","low","close"\n"d","00:00","1.1","1.2","1.1","1.15"\n'|0||['d']
'date;time;open;high;low;close\n"1;5";00:00;1.1;1.2;1.1;1.15\n'|0||['1;5']
'date;time;open;high;low;close\n1,5;00:00;1.1;1.2;1.1;1.15\n'|0||['1,5']
'date\ttime\topen\thigh\tlow\tclose\n1,5\t00:00\t1.1\t1.2\t1.1\t1.15\n'|0||['1,5']
CASES

# Exit statuses of the batch form.
"$levels" --csv "$scratch/missing.csv" 2>/dev/null; [ $? -eq 2 ] || fail "a missing file does not exit 2"
"$levels" --csv "$scratch" >/dev/null 2>"$scratch/err"; status=$?
[ "$status" -eq 2 ] && grep -q '^kestrune-levels: reading the input failed: ' "$scratch/err" ||
    fail "a directory as input: $status $(cat "$scratch/err")"
printf 'date,high,low\n2024.01.02,1,2\n' >"$scratch/noclose.csv"
"$levels" --csv "$scratch/noclose.csv" >/dev/null 2>"$scratch/err"; status=$?
[ "$status" -eq 2 ] && grep -q "'close'" "$scratch/err" || fail "a header without close: $status $(cat "$scratch/err")"
printf 'date,high,low,close\n2024.01.02,1.2,1.1,1.15\n' >"$scratch/noopen.csv"
"$levels" --method demark --csv "$scratch/noopen.csv" >/dev/null 2>&1; [ $? -eq 2 ] || fail "demark without open column"
"$levels" --method classic --csv "$scratch/noopen.csv" >/dev/null; [ $? -eq 0 ] || fail "classic needs no open column"
"$levels" --csv "$fixtures/header_comma.csv" 1.2 2>/dev/null; [ $? -eq 64 ] || fail "--csv with prices"
"$levels" --method pivotal 1 2 3 2>/dev/null; [ $? -eq 64 ] || fail "unknown method"
# 0 to 8 decimals, auto, and nothing else: each bound and one past.
for precision in -1 9 10 03 3.0 "" AUTO two; do
    "$levels" --precision "$precision" 1 2 3 2>"$scratch/err"; status=$?
    [ "$status" -eq 64 ] && grep -q "takes a number from 0 to 8, or auto" "$scratch/err" ||
        fail "--precision '$precision': $status $(cat "$scratch/err")"
    "$levels" --precision "$precision" --csv "$fixtures/header_comma.csv" >/dev/null 2>&1; status=$?
    [ "$status" -eq 64 ] || fail "--csv --precision '$precision': $status"
done
"$levels" --method woodie 1.2 1.1 1.15 2>/dev/null; [ $? -eq 64 ] || fail "woodie without OPEN"
printf '' | "$levels" --csv >/dev/null; [ $? -eq 0 ] || fail "empty input"

row="2024.01.02,00:00,1.10384,1.10453,1.09390,1.09424,80230"
for _ in $(seq 20); do printf '%s\n' "$row"; done >"$scratch/twenty"
for _ in $(seq 14); do cat "$scratch/twenty" "$scratch/twenty" "$scratch/twenty" "$scratch/twenty" "$scratch/twenty" > "$scratch/more"; mv "$scratch/more" "$scratch/twenty"; [ "$(wc -l <"$scratch/twenty")" -ge 1000000 ] && break; done

# A failed write is said on stderr with status 2, for rows written at the
# end and rows written when the buffer is full.
for input in "$fixtures/header_comma.csv" "$scratch/twenty"; do
    "$levels" --csv "$input" >/dev/full 2>"$scratch/err"; status=$?
    [ "$status" -eq 2 ] && grep -q '^kestrune-levels: writing the output failed: ' "$scratch/err" ||
        fail "--csv $(basename "$input") to /dev/full: $status $(cat "$scratch/err")"
done

# The progress line: on a terminal's stderr only, and wiped at the end.
# KESTRUNE_PROGRESS_DELAY=0 draws it from the first rows on, however fast
# the run; a delay longer than any run keeps it off.
script -qfec "KESTRUNE_PROGRESS_DELAY=0 '$levels' --csv '$scratch/twenty' >'$scratch/tty.out'" /dev/null >"$scratch/tty.err" </dev/null
cmp -s "$scratch/tty.out" <("$levels" --csv "$scratch/twenty" 2>"$scratch/plain.err") || fail "progress changed the output"
[ ! -s "$scratch/plain.err" ] || fail "progress on a stderr that is no terminal"
if grep -q 'rows/s' "$scratch/tty.err"; then
    [[ "$(tail -c 4 "$scratch/tty.err" | od -An -c | tr -d ' ')" == *'\r033[K' ]] || fail "the progress line is not wiped"
else
    fail "no progress line on a terminal"
fi
script -qfec "KESTRUNE_PROGRESS_DELAY=3600000 '$levels' --csv '$scratch/twenty' >/dev/null" /dev/null >"$scratch/tty.err" </dev/null
! grep -q 'rows/s' "$scratch/tty.err" || fail "a progress line before KESTRUNE_PROGRESS_DELAY"

# A bad-row report on a terminal wipes the progress line before it, so that
# it starts its own line.
{ cat "$scratch/twenty"; echo "x,00:00,1,2"; } >"$scratch/twenty_bad"
script -qfec "KESTRUNE_PROGRESS_DELAY=0 '$levels' --csv '$scratch/twenty_bad' >/dev/null" /dev/null >"$scratch/tty.err" </dev/null
python3 - "$scratch/tty.err" "$(wc -l <"$scratch/twenty_bad")" <<'PY' || fail "a report runs into the progress line: $(tail -c 200 "$scratch/tty.err" | od -c | tail -5)"
import sys
text = open(sys.argv[1], "rb").read()
report = f"{sys.argv[2]}: missing field: 4 of 6".encode()
at = text.find(report)
sys.exit(not (b"rows/s" in text[:at] and text[:at].endswith(b"\r\x1b[K")))
PY

# --- Periods -----------------------------------------------------------------
# Each case makes an input for kestrune-levels and the same bars, comma
# separated, for the reckoning; `skip` is the number of lines before them.
plain() { cp "$1" "$scratch/input"; cp "$1" "$scratch/bars"; skip=0; }
reversed() { tac "$1" >"$scratch/input"; cp "$scratch/input" "$scratch/bars"; skip=0; }
date_form() {  # FORM FILE: the dates rewritten by Python in that form
    python3 -c '
import sys
from datetime import datetime
for line in sys.stdin:
    f = line.rstrip("\n").split(",")
    try:
        f[0] = datetime.strptime(f[0], "%Y.%m.%d").strftime(sys.argv[1])
    except ValueError:
        pass  # an unreadable date stays as it is
    print(",".join(f))' "$1" <"$2" >"$scratch/input"
    cp "$scratch/input" "$scratch/bars"; skip=0
}
bracketed() {  # the newer terminal: bracketed tab header, seconds in the time
    sed 's/^\([^,]*\),\([^,]*\),/\1,\2:00,/' "$1" >"$scratch/bars"
    { printf '<DATE>\t<TIME>\t<OPEN>\t<HIGH>\t<LOW>\t<CLOSE>\t<TICKVOL>\t<VOL>\t<SPREAD>\n'
      sed 's/$/,0/; s/,/\t/g' "$scratch/bars"; } >"$scratch/input"
    skip=1
}

daily="$fixtures/daily_sundays.csv" hourly="$fixtures/hourly.csv"
period_cases=()
for period in day week month quarter year; do
    for method in classic woodie demark; do
        period_cases+=("$method|--period $period|plain $daily" "$method|--period $period|reversed $daily")
    done
done
for start in 00:00 17:00 21:30; do
    for period in day week; do
        period_cases+=("classic|--period $period --day-start $start|plain $hourly"
                       "woodie|--period $period --day-start $start|reversed $hourly")
    done
done
for form in %Y.%m.%d %Y-%m-%d %Y/%m/%d %Y%m%d %d-%b-%y %d-%b-%Y; do
    period_cases+=("classic|--period week|date_form $form $daily" "demark|--period month|date_form $form $daily")
done
period_cases+=(
    "classic|--period day --day-start 17:00|bracketed $hourly"
    "woodie|--period week|bracketed $daily"
    "classic|--period day|plain $fixtures/period_bad_rows.csv"
    "classic|--period day|reversed $fixtures/period_bad_rows.csv"
    "demark|--period week|date_form %d-%b-%y $fixtures/period_bad_rows.csv"
)
for case in "${period_cases[@]}"; do
    IFS='|' read -r method options maker <<<"$case"
    $maker
    reckon "$method" auto $options <"$scratch/bars" >"$scratch/expected" 2>"$scratch/refused"
    # shellcheck disable=SC2086
    "$levels" --method "$method" $options --csv "$scratch/input" >"$scratch/out" 2>"$scratch/err"
    status=$?
    diff -u "$scratch/expected" <(tail -n +2 "$scratch/out") >"$scratch/diff" ||
        fail "$case:"$'\n'"$(head -20 "$scratch/diff")"
    refused=$(awk -v skip="$skip" 'NF {print $1 + skip}' "$scratch/refused" | sort -n | paste -sd' ')
    reported=$(grep -v ': no row: \|^kestrune-levels: the \(last\|first\) period\|^kestrune-levels: the session ' "$scratch/err" | cut -d: -f1 | sort -n | paste -sd' ')
    [ "$refused" == "$reported" ] || fail "$case: refused lines '$refused' but reported '$reported'"
    [ "$status" -eq $([ -n "$refused" ] && echo 1 || echo 0) ] || fail "$case: exit status $status"
done

# The reasons given for refused rows, and the columns of a period's row.
"$levels" --period day --csv "$fixtures/period_bad_rows.csv" >"$scratch/out" 2>"$scratch/err"
expected_errors="4: 'yesterday' is not a date
5: '2024.02.30' is not a date
6: '2024.01.01' is out of order: the history runs oldest first
7: '25:00' is not a time of day"
# The order is judged from the first rows: reports against it come after.
[ "$(sort -n "$scratch/err")" == "$expected_errors" ] || fail "period bad-row report:"$'\n'"$(cat "$scratch/err")"
tac "$fixtures/period_bad_rows.csv" | "$levels" --period day --csv 2>&1 >/dev/null |
    grep -qx "6: '2024.01.02' is out of order: the history runs newest first" || fail "newest-first order report"
[ "$(head -1 "$scratch/out")" == "date,time,period,$(header_for classic | cut -d, -f3-)" ] || fail "day rows have no period column"
"$levels" --period week --csv "$daily" | head -1 | grep -qx 'date,time,period,P,S1,S2,S3,R1,R2,R3,H1,H2,H3,H4,L1,L2,L3,L4,Status' ||
    fail "week header"

# By hand. Week 2024-W02: O 1.125, H 1.5, L 1, C 1.375; the next week opens at 1.25.
# DeMark: C > O, X = 2H + L + C = 5.375, P = 1.34375 (1.3438 at 4 decimals,
# ties to even), S1 = X/2 - H = 1.1875, R1 = X/2 - L = 1.6875.
"$levels" --method demark --period week --csv "$fixtures/by_hand_weeks.csv" 2>/dev/null |
    grep -qx '2024.01.08,00:00,2024-W02,1.3438,1.1875,1.6875,Close > Pivot Point' || fail "demark week by hand"
# Woodie: P = (H + L + 2 * 1.25) / 4 = 1.25, S1 1, S2 0.75, S3 0.5, S4 0, R1 1.5, R2 1.75, R3 2, R4 2.5.
"$levels" --method woodie --period week --csv "$fixtures/by_hand_weeks.csv" 2>/dev/null |
    grep -qx '2024.01.08,00:00,2024-W02,1.25,1,0.75,0.5,0,1.5,1.75,2,2.5,Close > Pivot Point' || fail "woodie week by hand"
# The Sunday row opens 2024-W03; its close "1.2500" reads as 1.25, two decimals,
# as in the window; P = 3.75 / 3 = 1.25 = C.
"$levels" --period week --csv "$fixtures/by_hand_weeks.csv" 2>/dev/null | grep -q '^2024.01.14,00:00,2024-W03,1.25,1.2,1.15,1.1,1.3,1.35,1.4,.*,Close = Pivot Point$' ||
    fail "sunday week by hand"

# A web export: newest first, no time, a close and an adjusted close.
awk -F, 'BEGIN {OFS = ","} {print $1, $3, $4, $5, $6}' "$daily" | tac >"$scratch/bars"
python3 -c '
import sys
from datetime import datetime
print("Date,Open,High,Low,Close*,Adj Close**,Volume")
for line in sys.stdin:
    d, o, h, l, c = line.strip().split(",")
    print(",".join([datetime.strptime(d, "%Y.%m.%d").strftime("%d-%b-%y"), o, h, l, c, "%.5f" % (float(c) * 0.97), "1"]))
' <"$scratch/bars" >"$scratch/input"
python3 -c '
import sys
from datetime import datetime
for line in sys.stdin:
    f = line.strip().split(",")
    f[0] = datetime.strptime(f[0], "%Y.%m.%d").strftime("%d-%b-%y")
    print(",".join(f))' <"$scratch/bars" >"$scratch/bars.web"
reckon classic auto --period month --no-time <"$scratch/bars.web" >"$scratch/expected" 2>/dev/null
"$levels" --period month --csv "$scratch/input" >"$scratch/out" 2>"$scratch/err" || fail "web export: $(cat "$scratch/err")"
diff -u <(echo "date,period,P,S1,S2,S3,R1,R2,R3,H1,H2,H3,H4,L1,L2,L3,L4,Status"; cat "$scratch/expected") "$scratch/out" >"$scratch/diff" ||
    fail "web export with Adj Close:"$'\n'"$(head -10 "$scratch/diff")"

# Lines up to 64 bytes are split a word at a time, longer ones field by
# field: a bar padded to 63, 64 and 65 bytes gives one and the same row.
for pad in 9 10 11; do
    printf '2024.01.02,00:00,%*s1.10384,1.10453,1.09390,1.09424,80230\n' "$pad" ''
done >"$scratch/padded.csv"
[ "$(awk '{print length($0)}' "$scratch/padded.csv" | paste -sd' ')" == "63 64 65" ] || fail "padded lines"
"$levels" --csv "$scratch/padded.csv" >"$scratch/out" || fail "padded lines exit"
[ "$(tail -n +2 "$scratch/out" | sort -u | wc -l)" -eq 1 ] || fail "padded lines differ:"$'\n'"$(cat "$scratch/out")"
"$levels" --period week --csv "$daily" >/dev/full 2>"$scratch/err"
[ $? -eq 2 ] && grep -q 'writing the output failed' "$scratch/err" || fail "--period to a full disk: $(cat "$scratch/err")"

# Usage errors of the period options.
for args in "--period fortnight --csv $daily" "--period --csv $daily" "--day-start 25:00 --period day --csv $daily" \
    "--day-start 17:00 --csv $daily" "--period day 1.2 1.1 1.15"; do
    # shellcheck disable=SC2086
    "$levels" $args >/dev/null 2>&1; [ $? -eq 64 ] || fail "usage error expected: $args"
done
printf 'open,high,low,close\n1.1,1.2,1.1,1.15\n' | "$levels" --period day --csv >/dev/null 2>"$scratch/err"
[ $? -eq 2 ] && grep -q "'date'" "$scratch/err" || fail "--period without a date column"

if [ "$failures" -eq 0 ]; then echo "kestrune-levels --csv: all checks passed"; fi
exit $((failures > 0))
