#!/usr/bin/env bash
# kestrune-levels.exe under Wine against this build's kestrune-levels: the
# same bytes on stdout and stderr and the same exit status, for the one-shot
# form and for --csv over generated histories with every method and
# precision, CR LF with a byte-order mark, Ctrl-Z bytes inside fields, a
# file name outside ASCII, pipes, failures, the charts of the example
# histories and Ctrl-C.
set -u
windows=$(realpath "$1")
linux=$(realpath "$2")
fixtures=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine.sh" "$(realpath "$3")"
skip_unless_wine_runs
[ -f "$windows" ] && [ -x "$linux" ] || { echo "FAIL: no program at $windows or $linux"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
failures=0
checks=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Standard input from the file $1, or through a pipe when it is "|FILE".
with_input() {  # input, command
    local input=$1
    shift
    if [ "${input:0:1}" = "|" ]; then
        cat "${input:1}" | "$@"
    else
        "$@" <"$input"
    fi
}

# Runs both programs on the same arguments and input, and compares. With
# compare_stderr=no only stdout and the status are compared (for messages
# that carry the system's own words).
compare_stderr=yes
same() {  # label, input, arguments
    local label=$1 input=$2
    shift 2
    with_input "$input" "$linux" "$@" >linux.out 2>linux.err
    linux_status=$?
    with_input "$input" wine "$windows" "$@" >windows.out 2>windows.err
    windows_status=$?
    checks=$((checks + 1))
    [ "$windows_status" -eq "$linux_status" ] ||
        fail "$label: exit status $windows_status under Wine, $linux_status on Linux: $(head -c 300 windows.err)"
    cmp -s linux.out windows.out || fail "$label: stdout differs: $(cmp linux.out windows.out 2>&1 | head -1)"
    if [ "$compare_stderr" = yes ] && ! cmp -s linux.err windows.err; then
        fail "$label: stderr differs:"$'\n'"$(diff linux.err windows.err | head -6)"
    fi
}

expect_status() {  # label, status
    [ "$windows_status" -eq "$2" ] || fail "$1: exit status $windows_status, expected $2"
}

# The one-shot form: the worked example, then every method and precision.
same "worked example" /dev/null 1.2345 1.2000 1.2172
expect_status "worked example" 0
[ "$(head -n 1 windows.out)" = "P	1.2172" ] || fail "worked example printed: $(head -c 200 windows.out | od -c | head -3)"
same "negative prices after --" /dev/null -- -1 -3 -2
same "--help" /dev/null --help
expect_status "--help" 0
same "price too large" /dev/null 1e999 1 1
expect_status "price too large" 2
for method in classic fibonacci woodie demark cpr; do
    open=()
    [ "$method" = woodie ] || [ "$method" = demark ] && open=(108.7)
    for precision in auto 0 2 3 4 8; do
        same "one-shot $method/$precision" /dev/null --method "$method" --precision "$precision" 109.50 108.625 109.25 "${open[@]}"
        expect_status "one-shot $method/$precision" 0
    done
done

# --csv over a generated history, more than one output buffer long.
python3 "$here/make_bars.py" 20000 13 >bars.csv
for method in classic fibonacci woodie demark cpr; do
    for precision in auto 0 2 3 4 8; do
        same "--csv $method/$precision" /dev/null --csv bars.csv --method "$method" --precision "$precision"
        expect_status "--csv $method/$precision" 0
    done
done
[ "$(wc -l <windows.out)" -eq 20001 ] || fail "--csv: $(wc -l <windows.out) lines, expected 20001"

# Every layout the batch tests use, and bad rows reported alike.
for fixture in "$fixtures"/*.csv; do
    same "fixture $(basename "$fixture")" /dev/null --csv "$fixture"
done
same "bad rows" /dev/null --csv "$fixtures/bad_rows.csv"
expect_status "bad rows" 1

# Periods: each one, a day start, a history newest first, refused rows.
for period in day week month quarter year; do
    same "--period $period" /dev/null --csv "$fixtures/daily_sundays.csv" --period "$period" --method woodie
    expect_status "--period $period" 0
done
same "--period day --day-start 17:00" /dev/null --csv "$fixtures/hourly.csv" --period day --day-start 17:00
tac bars.csv >newest_first.csv
same "--period month, newest first" /dev/null --csv newest_first.csv --period month --method demark
expect_status "--period month, newest first" 0
same "--period day, refused rows" /dev/null --csv "$fixtures/period_bad_rows.csv" --period day
expect_status "--period day, refused rows" 1
same "--period refused rows" /dev/null --csv "$fixtures/period_bad_rows.csv" --period day
expect_status "--period refused rows" 1
same "--every-bar" /dev/null --csv "$fixtures/hourly.csv" --period day --day-start 17:00 --every-bar --method woodie
expect_status "--every-bar" 0
same "--every-bar, newest first" /dev/null --csv newest_first.csv --period month --every-bar
expect_status "--every-bar, newest first" 2
# Each layout read, a line that matches none, slash dates either way.
for layout in "$fixtures"/../layouts/*.csv; do
    same "layout $(basename "$layout")" /dev/null --csv "$layout" --period day --method cpr
done
same "slash dates, month first" /dev/null --csv "$fixtures/../layouts/slash_either_way.csv" --period day --date-order MDY
expect_status "slash dates, month first" 0
printf '20240102 170000;1.1;1.2;1.0;1.15;0;0\r\n' >shifted.csv
same "a line of no layout" /dev/null --csv shifted.csv
expect_status "a line of no layout" 2

# A header, CR LF line ends and a UTF-8 byte-order mark.
{
    printf '\xEF\xBB\xBFDate,Time,Open,High,Low,Close,Volume\r\n'
    head -n 3000 bars.csv | sed 's/$/\r/'
} >crlf_bom.csv
same "CR LF and BOM" /dev/null --csv crlf_bom.csv
expect_status "CR LF and BOM" 0
grep -q $'\r' windows.out && fail "CR LF and BOM: the output has CR bytes"
same "CR LF and BOM, --every-bar" /dev/null --csv crlf_bom.csv --period day --every-bar
head -n 1 windows.out | grep -q '^Date,Time,Open,High,Low,Close,Volume,P,' || fail "--every-bar: the header $(head -n 1 windows.out)"

# Ctrl-Z (0x1A) is a byte like any other: in a date it is copied out, in a
# price it makes a bad row, and every row after it is there.
head -n 2000 bars.csv | awk -F, -v OFS=, 'NR == 700 { $1 = $1 "\032" } NR == 900 { $4 = $4 "\032" } { print }' >ctrl_z.csv
same "Ctrl-Z in fields" /dev/null --csv ctrl_z.csv
expect_status "Ctrl-Z in fields" 1
[ "$(wc -l <windows.out)" -eq 2000 ] || fail "Ctrl-Z in fields: $(wc -l <windows.out) lines, expected 2000"
grep -q $'\032' windows.out || fail "Ctrl-Z in fields: the date's Ctrl-Z is not in the output"
same "Ctrl-Z on standard input" ctrl_z.csv --csv
same "Ctrl-Z through a pipe" "|ctrl_z.csv" --csv -

# A line longer than the read buffer, between ordinary rows.
{
    head -n 10 bars.csv
    head -c 1500000 /dev/zero | tr '\0' '7'
    echo
    sed -n 11,20p bars.csv
} >long_line.csv
same "line too long" /dev/null --csv long_line.csv
expect_status "line too long" 1

# Unicode file names and arguments.
cp bars.csv курс.csv
same "file named курс.csv" /dev/null --csv курс.csv --method woodie
expect_status "file named курс.csv" 0
same "unknown option --méthode" /dev/null --méthode classic 1 2 3
expect_status "unknown option --méthode" 64

# Failures: the statuses alike; the system's words for the reason may
# differ, but both name the file.
compare_stderr=no
same "missing file" /dev/null --csv нет.csv
expect_status "missing file" 2
grep -q "cannot read 'нет.csv'" windows.err || fail "missing file: stderr says: $(cat windows.err)"
# Names Windows opens as devices are no files there: refused, by name.
for device_name in nul.csv CON "Com1.txt" "lpt9" "nul .csv" "aux." "data\\prn.csv"; do
    same "device name $device_name" /dev/null --csv "$device_name"
    expect_status "device name $device_name" 2
    grep -q "^kestrune-levels: cannot read '.*': Windows reads that name as the device [A-Z0-9]*, not as a file$" windows.err ||
        fail "device name $device_name: stderr says: $(cat windows.err)"
done
same "usage error" /dev/null 1 2
expect_status "usage error" 64
same "bad --precision" /dev/null --precision 9 1 2 3
expect_status "bad --precision" 64
printf 'date,high,low\n2024.01.02,1.2,1.1\n' >no_close.csv
same "no close column" /dev/null --csv no_close.csv
expect_status "no close column" 2
if [ -w /dev/full ]; then
    linux_full=$("$linux" --csv bars.csv 2>/dev/null >/dev/full; echo $?)
    windows_full=$(wine "$windows" --csv bars.csv 2>/dev/null >/dev/full; echo $?)
    [ "$windows_full" -eq 2 ] && [ "$linux_full" -eq 2 ] ||
        fail "writing to a full disk: status $windows_full under Wine, $linux_full on Linux, expected 2"
fi

# --chart: the same SVG as the Linux build's, written over an older chart
# (a rename that replaces), nothing left beside it; and on stdout.
echo "an older chart" >windows.svg
"$linux" --csv bars.csv --period week --method fibonacci --chart linux.svg >linux.out 2>linux.err
wine "$windows" --csv bars.csv --period week --method fibonacci --chart windows.svg >windows.out 2>windows.err
windows_status=$?
checks=$((checks + 1))
expect_status "--chart" 0
cmp -s linux.svg windows.svg || fail "--chart: the SVG differs: $(cmp linux.svg windows.svg 2>&1 | head -1)"
cmp -s linux.out windows.out || fail "--chart: the CSV beside the chart differs"
leftover=$(ls | grep -c '\.tmp$')
[ "$leftover" -eq 0 ] || fail "--chart: temporary files left: $(ls | grep '\.tmp$')"
same "--chart -" /dev/null --csv bars.csv --chart - --chart-sessions 5000
same "--chart with its options" /dev/null --csv bars.csv --precision 3 --chart - --chart-levels main,H3,L3 --chart-size 800x500 --title "USD/JPY <1m>"
expect_status "--chart with its options" 0
# Charts of the example histories, daily and 1-minute, by several periods
# and methods: every coordinate the same to the last digit, which ticks
# made with the C library's pow and log10 were not.
examples="$here/../../examples"
for chart in "EURUSD1440.csv" "EURUSD1440.csv --period month --method fibonacci" \
    "EURUSD1440.csv --period day --method cpr --chart-levels all" "EURUSD1440.csv --period quarter --method cpr" \
    "EURUSD1.csv --period day --day-start 17:00 --method woodie" "EURUSD1.csv --chart-sessions 500 --precision 5"; do
    # shellcheck disable=SC2086
    set -- $chart
    file=$1
    shift
    same "--chart over $chart" /dev/null --csv "$examples/$file" --chart - "$@"
    expect_status "--chart over $chart" 0
    grep -q '<path class="level next"' windows.out || fail "--chart over $chart: no levels drawn"
done

# A quote left open in a column no mode reads, and prices that are not
# digits with one point: the same reports, rows and status.
head -n 40 bars.csv >open_quote.csv
sed -n '41s/,\([0-9]*\)$/,"\1/p' bars.csv >>open_quote.csv
tail -n +42 bars.csv | head -n 20 >>open_quote.csv
for mode in "" "--period week" "--method woodie"; do
    # shellcheck disable=SC2086
    same "quote left open $mode" /dev/null --csv open_quote.csv $mode
    expect_status "quote left open $mode" 1
done
grep -q '^41: a quoted field is not closed$' windows.err || fail "quote left open: stderr says: $(cat windows.err)"
printf 'date,time,open,high,low,close\n2024.01.02,00:00,1.1,1.2.3,1.0,1.1\n2024.01.03,00:00,1.1,1.2,.,1.1\n' >bad_prices.csv
same "prices that are no prices" /dev/null --csv bad_prices.csv
expect_status "prices that are no prices" 1

# The chart's target checked before the first row; a name near the limit
# of a name gets a shorter temporary name.
mkdir -p chart_folder
wine "$windows" --csv bars.csv --chart chart_folder >windows.out 2>windows.err
windows_status=$?
checks=$((checks + 1))
expect_status "--chart a folder" 2
[ ! -s windows.out ] || fail "--chart a folder: rows written before the failure"
grep -q "making the chart 'chart_folder' failed: Is a directory" windows.err ||
    fail "--chart a folder: stderr says: $(cat windows.err)"
long_name=$(printf 'c%.0s' $(seq 246)).svg
wine "$windows" --csv bars.csv --chart "$long_name" >/dev/null 2>windows.err
windows_status=$?
checks=$((checks + 1))
expect_status "--chart a name of 250 bytes" 0
[ -f "$long_name" ] || fail "--chart a name of 250 bytes: not written: $(cat windows.err)"
rm -f "$long_name"
leftover=$(ls -A | grep -c '\.tmp$')
[ "$leftover" -eq 0 ] || fail "--chart: temporary files left: $(ls -A | grep '\.tmp$')"

# Ctrl-C while a pipe holds no more data: a terminal sends SIGINT, Wine
# hands it on as a console Ctrl-C. Both runs end with 130 and every row of
# what was read, whole.
head -n 1500 bars.csv >fed.csv
"$linux" --csv fed.csv >fed_expected.out 2>/dev/null
mkfifo interrupt.fifo
interrupted_run() {  # name, program...
    local name=$1
    shift
    "$@" --csv - <interrupt.fifo >"$name.out" 2>"$name.err" &
    local program=$!
    python3 "$here/feed_then_interrupt.py" interrupt.fifo fed.csv "$program" &
    local feeder=$!
    wait "$program"
    local status=$?
    wait "$feeder"
    checks=$((checks + 1))
    [ "$status" -eq 130 ] || fail "Ctrl-C on $name: exit status $status, expected 130: $(head -c 300 "$name.err")"
    cmp -s fed_expected.out "$name.out" ||
        fail "Ctrl-C on $name: the rows written are not those of the bars read: $(wc -l <"$name.out") lines"
}
# A background job of a script starts with SIGINT ignored, which the Linux
# program keeps ignored: it is started with SIGINT at its default.
interrupted_run linux python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])' "$linux"
interrupted_run windows wine "$windows"
# With a chart: none made, and no temporary file left.
interrupted_run windows-chart wine "$windows" --chart interrupted.svg
[ ! -e interrupted.svg ] || fail "Ctrl-C with --chart: the chart was made"
leftover=$(ls -A | grep -c '\.tmp$')
[ "$leftover" -eq 0 ] || fail "Ctrl-C with --chart: temporary files left: $(ls -A | grep '\.tmp$')"

if [ "$failures" -eq 0 ]; then echo "kestrune-levels.exe under Wine: $checks comparisons with the Linux build passed"; fi
exit $((failures > 0))
