#!/usr/bin/env bash
# kestrune-levels.exe in a console, as a Windows user runs it: Wine makes a
# Windows console of a terminal, here a tmux pane. Each case below runs in
# it in turn:
#   a file name outside ASCII       shown as it is; 2
#   rows typed in, then Ctrl-C      reports shown at once; the run ends
#                                   within 2 s, 130, with the header and
#                                   the rows typed
#   a file read, then Ctrl-C        the progress line drawn and wiped;
#                                   130 and whole rows
#   the output's reader gone early  2 and "writing the output failed"
#                                   (on Linux SIGPIPE ends the run, 141:
#                                   Windows has no such signal, the
#                                   write fails)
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

# Rows typed in, the last a bad one, whose report shows once all three
# are read; then Ctrl-C, and no Enter after it.
cat >typed.sh <<EOF
echo typed-start
wine "$windows" --csv - >typed.csv
echo "typed-status=\$? at \$(date +%s.%N)"
EOF
console send-keys -t console "bash typed.sh" Enter
# Keys go in once Wine's console has the terminal (raw, no echo): typed
# before, the terminal's own line editing would take them.
pane_tty=$(console display-message -p -t console '#{pane_tty}')
console_has_terminal() {
    for _ in $(seq 600); do
        stty -F "$pane_tty" -a | grep -q -- '-icanon' && return 0
        sleep 0.1
    done
    return 1
}
wait_for_screen '^typed-start$' 60 && console_has_terminal || fail "typed rows: Wine's console did not start"
for row in 2024.01.02,00:00,1.1,1.2,1.0,1.1,5 2024.01.03,00:00,1.1,1.3,1.0,1.2,5 2024.01.04,00:00,1.1,1.2x,1.0,1.1,5; do
    console send-keys -t console "$row" Enter
done
if wait_for_screen "^3: '1.2x' in the high column is not a price$" 60; then
    interrupted_at=$(date +%s.%N)
    console send-keys -t console C-c
    if wait_for_screen '^typed-status=' 60; then
        ended=$(screen | grep '^typed-status=')
        [ "${ended%% *}" = typed-status=130 ] || fail "typed rows, Ctrl-C: $ended, expected 130"
        took=$(awk -v from="$interrupted_at" -v to="${ended##* }" 'BEGIN { print to - from }')
        awk -v took="$took" 'BEGIN { exit !(took < 2) }' || fail "typed rows, Ctrl-C: the run ended $took s after it"
    else
        fail "typed rows: Ctrl-C did not end the run: $(screen)"
        console send-keys -t console Enter
        wait_for_screen '^typed-status=' 60
    fi
    [ "$(cut -d, -f1 typed.csv | tr '\n' ' ')" = "date 2024.01.02 2024.01.03 " ] ||
        fail "typed rows, Ctrl-C: the output is not the header and the two rows:"$'\n'"$(cat typed.csv)"
else
    fail "typed rows: no report of the bad row on the console: $(screen)"
    console send-keys -t console C-c
    wait_for_screen '^typed-status=' 60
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
KESTRUNE_PROGRESS_DELAY=0 wine "$windows" --csv bars.csv | (trap '' INT; exec python3 slow_reader.py rows.csv)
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
console send-keys -t console "clear" Enter

# The output's reader takes three lines and goes.
cat >closed.sh <<EOF
wine "$windows" --csv bars.csv 2>closed.err | head -n 3 >head.csv
echo "closed-status=\${PIPESTATUS[0]}"
EOF
console send-keys -t console "bash closed.sh" Enter
if wait_for_screen '^closed-status=' 60; then
    screen | grep -q '^closed-status=2$' || fail "reader gone: $(screen | grep closed-status), expected 2"
    [ "$(wc -l <closed.err)" -eq 1 ] && grep -q '^kestrune-levels: writing the output failed: ' closed.err ||
        fail "reader gone: stderr says: $(head -c 300 closed.err)"
    [ "$(wc -l <head.csv)" -eq 3 ] || fail "reader gone: $(wc -l <head.csv) lines read"
else
    fail "the run whose reader went did not end: $(screen)"
fi

if [ "$failures" -eq 0 ]; then
    echo "kestrune-levels.exe in a console: names, typed rows and a file broken off by Ctrl-C, progress line, reader gone"
fi
exit $((failures > 0))
