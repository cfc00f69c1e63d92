#!/usr/bin/env bash
# kestrune.exe under Wine, on an X server and window manager of its own,
# driven by xdotool as a user would, and read from outside by win32_probe:
# the places, styles and texts of the controls, the Tab order, the worked
# example and more calculations, the key filter's warning with typing going
# on after it, the missing-price warning, Help, the banner's pictures, the
# hover frame, one page opened per click, and Alt+X.
set -u
kestrune=$(realpath "$1")
probe_exe=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine.sh" "$(realpath "$3")"
skip_unless_wine_runs
layout_pixels=$4
worked_example=$5
levels=$6      # this build's kestrune-levels: the same Calculate command
website=$7
email=$8
sponsor_host=$9
assets=${10}
artifacts=${11}
mkdir -p "$artifacts"
source "$here/../e2e/desktop.sh"

start_desktop 1024 768 openbox || exit 1
# Wine's desktop belongs to its wineserver, which the other Windows tests
# keep up without a display: this test has one of its own, on this X
# server, and takes it down again before the server goes.
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
wineserver -p60 </dev/null >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null; stop_desktop' EXIT
mkdir -p "$desktop_tmp/bin"
# Wine's browser hands the address to xdg-open: this one writes it down.
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$desktop_tmp/opened" >"$desktop_tmp/bin/xdg-open"
chmod +x "$desktop_tmp/bin/xdg-open"
touch "$desktop_tmp/opened"
xdotool mousemove 1 1

probe() { wine "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }
seen=$desktop_tmp/seen
look() { probe "${@:-all}" >"$seen"; cp "$seen" "$artifacts/last-look.txt"; }
# The text of a control in the last look, unquoted.
text_of() {
    sed -n "s/^control $1 [^ ]* .* text=\"\(\([^\"\\\\]\|\\\\.\)*\)\".*/\1/p" "$seen"
}
field() { check_equal "$1" "$(text_of "$2")" "$3"; }
focus_is() { check_equal "$1: focus" "$(sed -n 's/^focus //p' "$seen")" "$2"; }
# Screen point of a control's centre, from the probe's client origin.
centre_of() {
    read -r cx cy _ _ < <(sed -n 's/^client //p' "$seen")
    sed -n "s/^control $1 [^ ]* \([-0-9]*\) \([-0-9]*\) \([0-9]*\) \([0-9]*\) .*/\1 \2 \3 \4/p" "$seen" |
        { read -r x y w h; echo $((cx + x + w / 2)) $((cy + y + h / 2)); }
}
click() { xdotool mousemove --sync $(centre_of "$1") click 1; }
pointer_to() { xdotool mousemove --sync $(centre_of "$1") mousemove_relative 1 1; }
pointer_at() { read -r cx cy _ _ < <(sed -n 's/^client //p' "$seen"); xdotool mousemove --sync $((cx + $1)) $((cy + $2)) mousemove_relative 1 1; }
# Looks until the last look passes CHECK... (the window has taken the keys
# or clicks sent before), 60 s at most; the checks after it say what was
# seen when it never did.
look_until() { wait_until 60 look_and "$@"; }
look_and() { look && "$@"; }
text_is() { [ "$(text_of "$1")" == "$2" ]; }
focus_on() { [ "$(sed -n 's/^focus //p' "$seen")" == "$1" ]; }
# Waits for a box, checks it, closes it with Enter as a user would.
box_shows() {  # what, title, icon, text
    look wait-box 5000 || { fail "$1: no box"; return; }
    local line
    line=$(grep '^box ' "$seen" | head -n 1)
    check_equal "$1: box" "$line" "box title=\"$2\" icon=$3 buttons=\"OK\" owner=1 text=\"$4\""
    xdotool key Return
    look wait-no-box 5000 || { fail "$1: the box did not close"; xdotool key Return; look wait-no-box 3000; }
}

launched=$(date +%s%N)
PATH="$desktop_tmp/bin:$PATH" wine "$kestrune" >"$artifacts/kestrune.log" 2>&1 &
app=$!
look wait-window 30000 || { fail "the window did not come: $(cat "$seen")"; exit 1; }
shown=$(date +%s%N)
echo "window answering $(( (shown - launched) / 1000000 )) ms after the launch"

# The banner's pictures, watched for five seconds while the first look is
# checked: picture 1 for two ticks, then 2, 3, 4 a tick each.
declare -A picture_of
for n in 1 2 3 4 5 6; do picture_of[$(convert "$assets/banner$n.gif" -depth 8 rgb:- | md5sum | cut -c1-32)]=$n; done
read -r cx cy _ _ < <(sed -n 's/^client //p' "$seen")
(
    while (( $(date +%s%N) - shown < 5000000000 )); do
        ms=$(( ($(date +%s%N) - launched) / 1000000 ))
        hash=$(import -window root -crop "550x130+$((cx + 24))+$((cy + 336))" -depth 8 rgb:- 2>/dev/null | md5sum | cut -c1-32)
        echo "$ms ${picture_of[$hash]:-?}"
        sleep 0.15
    done
) >"$desktop_tmp/banner" &
watcher=$!

# The window: title, client size, frame, centred on the work area.
check_equal "title" "$(sed -n 's/^window .* title="\(.*\)"$/\1/p' "$seen")" "Orvanta - Dunsterholm - By Zarevik"
style=$(sed -n 's/^window style=\([0-9a-f]*\) .*/\1/p' "$seen")
(( (0x$style & 0x00020000) != 0 )) || fail "no minimize button: style $style"
(( (0x$style & 0x00010000) == 0 )) || fail "a maximize button: style $style"
(( (0x$style & 0x00040000) == 0 )) || fail "a sizing border: style $style"
(( (0x$style & 0x00C80000) == 0x00C80000 )) || fail "no caption and system menu: style $style"
read -r _ _ cw ch < <(sed -n 's/^client //p' "$seen")
check_equal "client size" "$cw x $ch" "593 x 480"
read -r fl ft fr fb < <(sed -n 's/^frame //p' "$seen")
read -r wl wt wr wb < <(sed -n 's/^workarea //p' "$seen")
for pair in "$fl $((wl + (wr - wl - (fr - fl)) / 2)) left" "$ft $((wt + (wb - wt - (fb - ft)) / 2)) top"; do
    read -r got want side <<<"$pair"
    (( got - want <= 1 && want - got <= 1 )) || fail "not centred on the work area: frame $side $got, expected $want"
done

# Every control's place against the table worked out by hand; labels as
# large as their captions in their fonts, as the table has them where the
# fonts are the real ones.
python3 - "$layout_pixels" "$seen" <<'PY' || fail "layout"
import re, sys
table = dict((m[0], tuple(map(int, m[1:]))) for m in re.findall(r'\{"(\w+)", (\d+), (\d+), (\d+), (\d+)\}', open(sys.argv[1]).read()))
seen = {}
for line in open(sys.argv[2]):
    m = re.match(r'control (\S+) (\S+) (-?\d+) (-?\d+) (\d+) (\d+) visible=(\d) style=(\w+) text="((?:[^"\\]|\\.)*)"(?: caption=(\d+)x(\d+) face="(.*)")?', line)
    if m: seen[m[1]] = m
bad = []
frame = [seen.get("Shape1." + side) for side in ("top", "bottom", "left", "right")]
if all(frame):
    x0 = min(int(f[3]) for f in frame); y0 = min(int(f[4]) for f in frame)
    x1 = max(int(f[3]) + int(f[5]) for f in frame); y1 = max(int(f[4]) + int(f[6]) for f in frame)
    seen_frame = (x0, y0, x1 - x0, y1 - y0)
    if int(frame[0][6]) != 3 or int(frame[2][5]) != 3: bad.append("Shape1 lines are not 3 px wide")
else:
    bad.append("no Shape1 strips"); seen_frame = None
faces = set()
for name, want in table.items():
    if name == "Shape1":
        got = seen_frame
    elif name.startswith("imgAd"):
        got = tuple(map(int, seen[name].group(3, 4, 5, 6))) if name in seen else None
    else:
        got = tuple(map(int, seen[name].group(3, 4, 5, 6))) if name in seen else None
    if got is None: bad.append(f"{name} missing"); continue
    m = seen[name] if name in seen else None
    if m and m[10] is not None:
        faces.add(m[12])
        if got[:2] != want[:2]: bad.append(f"{name} at {got[:2]}, expected {want[:2]}")
        if got[2:] != (int(m[10]), int(m[11])): bad.append(f"{name} sized {got[2:]}, its caption is {m[10]}x{m[11]}")
        # Wine's own Tahoma (fonts-wine), which the test prefix has, keeps
        # Windows' widths but for its bold capitals, up to 5 px wider here.
        slack = 5 if m[12] == "Tahoma" else 2
        if m[12] in ("Tahoma", "Verdana") and any(abs(a - b) > slack for a, b in zip(got[2:], want[2:])):
            bad.append(f"{name} sized {got[2:]} in {m[12]}, expected {want[2:]}")
    elif got != want:
        bad.append(f"{name} at {got}, expected {want}")
for name, m in seen.items():
    style = int(m[8], 16)
    if m[2] == "Edit":
        locked = name not in ("txtOpen", "txtHigh", "txtLow", "txtClose")
        if not style & 0x1: bad.append(f"{name}: text not centred")
        if bool(style & 0x800) != locked: bad.append(f"{name}: read-only is {bool(style & 0x800)}")
        if not style & 0x10000: bad.append(f"{name}: no tab stop")
        if m[9] != "": bad.append(f"{name} is not empty: {m[9]}")
    if m[2] == "Static" and not style & 0x100: bad.append(f"{name}: not SS_NOTIFY")
    if m[2] == "Button" and bool(style & 0xf) != (name == "cmdCalc"): bad.append(f"{name}: default button style {style & 0xf}")
    if name.startswith("Shape1") and m[7] != "0": bad.append(f"{name} shown at start")
    if name.startswith("imgAd") and m[7] != ("1" if name == "imgAd0" else "0"): bad.append(f"{name} visible={m[7]}")
captions = {"Command1": "&Help", "cmdExit": "E&xit", "cmdClear": "C&lear", "cmdCalc": "&Calculate", "lblOpen": "OPEN",
            "lblStatus": "Status", "lnlR1": "Resistance 1", "lblPivot": "Pivot Point", "lblS3": "Support 3", "lblL4": "L4"}
for name, caption in captions.items():
    if name in seen and seen[name][9] != caption: bad.append(f"{name} reads {seen[name][9]!r}, expected {caption!r}")
print("label faces on this system:", ", ".join(sorted(faces)))
for line in bad: print("FAIL: layout:", line)
sys.exit(1 if bad else 0)
PY
focus_is "at start" "txtOpen 0 0"

# The Tab order, round and back.
probe watch-focus 30000 26 >"$desktop_tmp/focus" &
focus_watch=$!
# The watch prints the focus it starts with: the keys go once it is there.
for _ in $(seq 100); do [ -s "$desktop_tmp/focus" ] && break; sleep 0.05; done
xdotool key --delay 120 $(printf 'Tab %.0s' $(seq 24)) shift+Tab
wait "$focus_watch"
order=$(sed 's/^focus //; s/ .*//' "$desktop_tmp/focus" | tr '\n' ' ')
check_equal "Tab order" "$order" "txtOpen txtHigh txtLow txtClose txtR3 txtR2 txtR1 txtPivot txtS1 txtS2 txtS3 txtH4 txtH3 txtH2 txtH1 txtL1 txtL2 txtL3 txtL4 cmdCalc cmdClear txtStatus cmdExit Command1 txtOpen Command1 "

wait "$watcher"
cp "$desktop_tmp/banner" "$artifacts/banner-pictures.txt"
python3 - "$desktop_tmp/banner" $(( (shown - launched) / 1000000 )) <<'PY' || fail "banner rotation: $(tr '\n' ' ' <"$desktop_tmp/banner")"
import sys
samples = [(int(ms), p) for ms, p in (line.split() for line in open(sys.argv[1]))]
runs = []
for ms, picture in samples:
    if not runs or runs[-1][0] != picture: runs.append([picture, ms, ms])
    else: runs[-1][2] = ms
order = [r[0] for r in runs]
if order[:4] != ["1", "2", "3", "4"]: sys.exit(f"pictures in the order {order}")
# Picture 1 stays two ticks, the next ones one tick each.
if runs[0][2] < 1300: sys.exit(f"picture 1 left after {runs[0][2]} ms")
for picture, first, last in runs[1:3]:
    if not 500 <= last - first + 150 <= 1500: sys.exit(f"picture {picture} stayed {last - first} ms")
PY

# The worked example: typed into the fields, Enter in a field calculates.
click txtHigh
read -r high low close < <(awk -F'\t' '$1 == "high" {h = $2} $1 == "low" {l = $2} $1 == "close" {c = $2} END {print h, l, c}' "$worked_example")
xdotool type --delay 30 "$high"; xdotool key Tab; xdotool type --delay 30 "$low"; xdotool key Tab
xdotool type --delay 30 "$close"; xdotool key Return
look_until text_is txtPivot "$(awk -F'\t' '$1 == "P" {print $2}' "$worked_example")"
names=(Pivot S1 S2 S3 R1 R2 R3 H1 H2 H3 H4 L1 L2 L3 L4 Status)
while IFS=$'\t' read -r level text; do
    case "$level" in ''|'#'*|high|low|close) continue ;; P) level=Pivot ;; esac
    field "worked example $level" "txt$level" "$text"
done <"$worked_example"
field "worked example: txtHigh" txtHigh "$high"
focus_is "after Enter" "txtClose 6 6"

# Entering a field selects its text, by Shift+Tab or by a click; typing
# then replaces it.
xdotool key shift+Tab; look_until focus_on "txtLow 0 6"
focus_is "Shift+Tab into txtLow" "txtLow 0 6"
click txtHigh; look_until focus_on "txtHigh 0 6"
focus_is "a click into txtHigh" "txtHigh 0 6"

# More calculations, each against kestrune-levels' texts.
for triple in "109.50 108.625 109.25" "1.1 1.1 1.1" "1.3000 1.2000 1.2900" "0.5 0.25 0.251"; do
    read -r high low close <<<"$triple"
    click txtOpen; click txtHigh; xdotool type --delay 20 "$high"
    click txtLow; xdotool type --delay 20 "$low"
    click txtClose; xdotool type --delay 20 "$close"
    xdotool key alt+c
    look_until text_is txtPivot "$("$levels" "$high" "$low" "$close" | head -n 1 | cut -f2)"
    field "$triple: txtHigh" txtHigh "$high"
    i=0
    while IFS=$'\t' read -r _ text; do
        field "$triple: ${names[i]}" "txt${names[i]}" "$text"
        i=$((i + 1))
    done < <("$levels" "$high" "$low" "$close")
done

# A locked field takes the focus and lets its text be copied, not typed.
pivot=$(text_of txtPivot)
click txtPivot
xdotool key 5 Home shift+End ctrl+c
copied() { [ "$(xclip -o -selection clipboard 2>/dev/null)" == "$pivot" ]; }
wait_until 60 copied
look
field "typing into txtPivot" txtPivot "$pivot"
grep -q '^box ' "$seen" && fail "typing into a locked field brought a box"
check_equal "copied from txtPivot" "$(xclip -o -selection clipboard 2>/dev/null)" "$pivot"

# The key filter: refused keys warn, the text stays, typing goes on.
printf '7' | xclip -selection clipboard
click txtOpen; xdotool type "1.2.3"; xdotool key BackSpace
for key in a comma minus plus space Escape ctrl+v ctrl+c ctrl+x; do
    xdotool key "$key"
    box_shows "key $key" Kestrune warning "Only Numbers Allowed"
    field "after $key" txtOpen "1.2."
    focus_is "after the box for $key" "txtOpen 4 4"
done
xdotool type "45"
look_until text_is txtOpen "1.2.45"
field "typing after the boxes" txtOpen "1.2.45"

# Enter on a focused button clicks that button: here Clear.
click txtL4; xdotool key Tab Tab
look_until focus_on cmdClear
focus_is "two Tabs from txtL4" "cmdClear"
xdotool key Return
look_until text_is txtPivot ""
for name in txtOpen txtHigh txtLow txtClose txtPivot txtS3 txtR1 txtH4 txtL4 txtStatus; do field "cleared $name" "$name" ""; done

# The missing-price warning, by Alt+C, and Help by Alt+H.
xdotool key alt+c
box_shows "Calculate with no prices" Kestrune warning "You Must specify High,Low and Close Prices "
help="[HIGH] ---> Yesterday Highest Price"
help+="\\r\\n"
help+="\\r\\n[LOW] ---> Yesterday Lowest Price"
help+="\\r\\n"
help+="\\r\\n[OPEN] ---> Yesterday Open Price"
help+="\\r\\n"
help+="\\r\\n[CLOSE] ---> Yesterday Close Price"
help+="\\r\\n====================================="
help+="\\r\\nTo get these Prices just Open your Meta Trader 4 "
help+="\\r\\nand Choose the Currency Pair you want and Choose Daily"
help+="\\r\\nTimeline Then move mouse cursor to yesterday candle "
help+="\\r\\nand you will see prices at the bottom status bar of MetaTrader"
help+="\\r\\n====================================="
help+="\\r\\n"
help+="\\r\\n Website : $website "
help+="\\r\\n Email : $email"
xdotool key alt+h
box_shows "Help" Help information "$help"

# The hover frame: the banner shows it, other controls leave it, the bare
# surface hides it; it is drawn over the banner.
frame_count() { grep -c '^control Shape1\.[a-z]* .* visible=1 ' "$seen"; }
# The frame's pieces shown, once the window has taken the pointer's move
# and shows N of them.
frame_shown() {  # N
    frame_is() { [ "$(frame_count)" == "$1" ]; }
    look_until frame_is "$1"
    frame_count
}
pointer_to imgAd0
check_equal "frame over the banner" "$(frame_shown 4)" 4
import -window root "$desktop_tmp/hover.png"
read -r cx cy _ _ < <(sed -n 's/^client //p' "$seen")
pixel=$(convert "$desktop_tmp/hover.png" -crop "1x1+$((cx + 25))+$((cy + 337))" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}')
check_equal "the frame's colour over the banner" "$pixel" "#C00000"
pointer_to lblR3
check_equal "frame after a label" "$(frame_shown 4)" 4
pointer_to cmdCalc
check_equal "frame after a button" "$(frame_shown 4)" 4
pointer_at 8 60
check_equal "frame after the bare surface" "$(frame_shown 0)" 0
pointer_to txtOpen
check_equal "frame after a text box" "$(frame_shown 0)" 0

# A click on the banner opens the sponsor's page once; a double-click too.
opened() { wc -l <"$desktop_tmp/opened"; }
wait_opened() { for _ in $(seq 600); do [ "$(opened)" -ge "$1" ] && return 0; sleep 0.1; done; return 1; }
pointer_to imgAd0
xdotool click 1
wait_opened 1 || fail "a banner click opened nothing"
xdotool click --repeat 2 --delay 60 1
wait_opened 2 || fail "a double-click opened nothing"
sleep 1.5  # a page too many shows by now: a slow machine can only hide it
check_equal "pages opened by a click and a double-click" "$(opened)" 2
check_equal "the page" "$(sort -u "$desktop_tmp/opened")" "http://$sponsor_host/index.php?id=12378"

# Alt+X ends the program at once.
pointer_to txtOpen
xdotool key alt+x
probe wait-gone 5000 || fail "Alt+X did not end the program"
wait "$app" || fail "kestrune.exe ended with status $?"

if [ "$failures" -eq 0 ]; then echo "kestrune.exe under Wine: everything a user sees checked"; fi
exit $((failures > 0))
