#!/usr/bin/env bash
# kestrune-levels.exe in a console, as a Windows user runs it: Wine makes a
# Windows console of a terminal, here a tmux pane. A file name outside
# ASCII shows as it is, the progress line is drawn and wiped, and Ctrl-C
# typed in the console ends the run with status 130 and whole rows.
set -u
windows=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine.sh" "$(realpath "$2")"
skip_unless_wine_runs

scratch=$(mktemp -d)
socket="kestrune-console-$$"
console() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'console kill-server 2>/dev/null; rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
screen() { console capture-pane -p -t console; }

# Waits until the screen shows a line matching $1; false after $2 seconds.
wait_for_screen() {
    local tries=$(($2 * 10))
    for _ in $(seq "$tries"); do
        screen | grep -qE "$1" && return 0
        sleep 0.1
    done
    return 1
}

export LC_ALL=C.UTF-8
console -u new-session -d -s console -x 150 -y 40 "bash --norc --noprofile" || { echo "FAIL: tmux does not start"; exit 1; }

# A name the console's code page has no characters for.
cat >missing.sh <<EOF
wine "$windows" --csv нет.csv
echo "missing-status=\$?"
EOF
console send-keys -t console "bash missing.sh" Enter
if wait_for_screen '^missing-status=' 60; then
    screen | grep -q "^kestrune-levels: cannot read 'нет.csv': " || fail "the console shows:"$'\n'"$(screen)"
    screen | grep -q '^missing-status=2$' || fail "missing file: $(screen | grep missing-status)"
else
    fail "the missing file run did not end: $(screen)"
fi
console send-keys -t console "clear" Enter

# A run whose output is read slowly, so that it lasts a few seconds: the
# reader ignores Ctrl-C, as a file would; the program alone takes it.
python3 "$here/make_bars.py" 60000 7 >bars.csv
cat >slow_reader.py <<'EOF'
import sys, time
time.sleep(1)
with open(sys.argv[1], "wb") as out:
    while chunk := sys.stdin.buffer.read(65536):
        out.write(chunk)
        time.sleep(0.04)
EOF
cat >interrupted.sh <<EOF
wine "$windows" --csv bars.csv | (trap '' INT; exec python3 slow_reader.py rows.csv)
echo "run-status=\${PIPESTATUS[0]}"
EOF
console send-keys -t console "bash interrupted.sh" Enter
progress='^ *[0-9]+%  [0-9]+ rows  [0-9]+ rows/s'
if wait_for_screen "$progress" 60; then
    console send-keys -t console C-c
else
    fail "no progress line: $(screen)"
fi
if wait_for_screen '^run-status=' 60; then
    screen | grep -q '^run-status=130$' || fail "Ctrl-C: $(screen | grep run-status)"
    screen | grep -E "$progress" && fail "the progress line was not wiped"
else
    fail "Ctrl-C did not end the run: $(screen)"
    console send-keys -t console C-c
fi
rows=$(wc -l <rows.csv)
[ "$rows" -gt 1 ] && [ "$rows" -lt 60001 ] || fail "Ctrl-C: $rows lines written, expected some but not all"
[ "$(tail -c 1 rows.csv | od -An -c | tr -d ' ')" = '\n' ] || fail "Ctrl-C: the last row is not whole"
awk -F, 'NF != 18 { bad++ } END { exit bad > 0 }' rows.csv || fail "Ctrl-C: rows without their 18 fields"

if [ "$failures" -eq 0 ]; then echo "kestrune-levels.exe in a console: names, progress line and Ctrl-C as on Linux"; fi
exit $((failures > 0))
