#!/usr/bin/env bash
# The real program under its own X server and window manager, driven by the
# keyboard and the mouse as a user would.
set -u
kestrune=$1
artifacts=$2
assets=$3
sponsor_host=$4
mkdir -p "$artifacts"
source "$(dirname "$0")/desktop.sh"

# Without a display the program says so and points to the command-line tool.
message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$kestrune" 2>&1); status=$?
check_equal "status without a display" "$status" 1
[[ "$message" == *kestrune-levels* && $(wc -l <<<"$message") -eq 1 ]] || fail "no-display message: $message"
message=$(env -u QT_QPA_PLATFORM DISPLAY=:4999 "$kestrune" 2>&1); status=$?
check_equal "status with an unreachable display" "$status" 1
[[ "$message" == *kestrune-levels* ]] || fail "unreachable-display message: $message"

start_desktop 1280 1024 || exit 1
# The desktop's URL opener, replaced by one that writes down its arguments.
mkdir -p "$desktop_tmp/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$#" "$@" >>"%s"\n' "$desktop_tmp/opened" >"$desktop_tmp/bin/xdg-open"
chmod +x "$desktop_tmp/bin/xdg-open"
xdotool mousemove 0 0

title="Orvanta - Dunsterholm - By Zarevik"
launched=$(date +%s%N)  # the banner's timer starts after this
PATH="$desktop_tmp/bin:$PATH" "$kestrune" 2>"$artifacts/kestrune.stderr" &
app=$!
window=$(wait_for_window "$title") || {
    fail "the window was not shown within 60 s; kestrune said: $(cat "$artifacts/kestrune.stderr")"
    signal_child TERM "$app"
    exit 1
}
mapped=$(date +%s%N)  # the timer was started before the window was shown

# The banner's picture cycle, watched for eleven seconds from the start.
im=$(command -v convert-im6.q16 || command -v magick || echo convert)
declare -A picture_of
for n in 1 2 3 4 5 6; do
    picture_of[$("$im" "$assets/banner$n.gif" -depth 8 rgb:- | md5sum | cut -c1-32)]=$n
done
read -r x y _ _ < <(client_geometry "$window")
banner_at="550x130+$((x + 24))+$((y + 336))"
samples=()
rm -f "$artifacts"/banner-*ms-picture-*.png
start=$(date +%s%N)
while (( $(date +%s%N) - start < 11500000000 )); do
    began=$(( ($(date +%s%N) - start) / 1000000 ))
    import -window root -crop "$banner_at" +repage "$desktop_tmp/banner.png" 2>/dev/null
    hash=$("$im" "$desktop_tmp/banner.png" -depth 8 rgb:- | md5sum | cut -c1-32)
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    samples+=("$ms:${picture_of[$hash]:-?}")
    # When the last look at the first picture began: the change came later.
    if [ -z "${changed:-}" ]; then
        if [ "${picture_of[$hash]:-?}" == 1 ]; then last_first_began=$began; else changed=1; fi
    fi
    # One picture of the series for each change, for a person to look at.
    if [ "${picture_of[$hash]:-?}" != "${shown:-}" ]; then
        shown=${picture_of[$hash]:-?}
        cp "$desktop_tmp/banner.png" "$artifacts/banner-$(printf '%05d' "$ms")ms-picture-$shown.png"
    fi
done
runs=()  # picture:first-ms:last-ms
for sample in "${samples[@]}"; do
    ms=${sample%%:*} picture=${sample#*:}
    last=""; [ ${#runs[@]} -gt 0 ] && last=${runs[-1]}
    if [ -n "$last" ] && [ "${last%%:*}" == "$picture" ]; then
        runs[-1]="${last%:*}:$ms"
    else
        runs+=("$picture:$ms:$ms")
    fi
done
echo "banner runs (picture:from-ms:to-ms): ${runs[*]}" >"$artifacts/banner-runs.txt"
sequence=$(for run in "${runs[@]}"; do printf '%s' "${run%%:*}"; done)
[[ "$sequence" == 1234561* ]] || fail "banner pictures in the order $sequence (${runs[*]})"
if [[ "$sequence" == 1234561* ]]; then
    # The first change comes with the second tick, two seconds after the
    # timer started: at least that long after the launch, and no later than
    # that after the window was mapped (plus the timer's and the drawing's
    # slack).
    second=${runs[1]#*:}
    first_change=$(( ${second%%:*} + (start - launched) / 1000000 ))
    (( first_change >= 1900 )) || fail "the first change came ${first_change} ms after the launch: ${runs[*]}"
    still_first=$(( ${last_first_began:-0} + (start - mapped) / 1000000 ))
    echo "first picture last seen ${still_first} ms after the map" >>"$artifacts/banner-runs.txt"
    (( still_first <= 2400 )) || fail "the first picture still showed ${still_first} ms after the window mapped: ${runs[*]}"
    # A picture's change lies between the last sample of the one before and
    # its own first sample, so a picture's time on screen is known only
    # within the samples around it: from its own first to last sample at
    # least, from the last sample before it to the first after it at most.
    # A loaded machine samples less often and so widens the span; the span
    # must reach into the bounds.
    stayed_within() {  # RUN LOW HIGH
        local run=${runs[$1]} before=${runs[$(($1 - 1))]} after=${runs[$(($1 + 1))]}
        local first=${run#*:}; first=${first%%:*}
        local last=${run##*:} before_last=${before##*:}
        local after_first=${after#*:}; after_first=${after_first%%:*}
        (( last - first <= $3 && after_first - before_last >= $2 ))
    }
    for i in 1 2 3 4; do
        stayed_within $i 600 1400 || fail "picture $((i + 1)) did not stay one second: ${runs[*]}"
    done
    stayed_within 5 3500 4500 || fail "picture 6 did not stay four seconds: ${runs[*]}"
fi

pixel_at() {  # client x, y: prints r,g,b
    import -window root -crop "1x1+$((x + $1))+$((y + $2))" -depth 8 txt:- 2>/dev/null |
        sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
# A pointer move over the banner shows the dark red frame; over the bare
# surface it hides it again.
framed() { [ "$(pixel_at 25 400)" == "192,0,0" ]; }
xdotool mousemove --sync $((x + 300)) $((y + 400))
wait_until 30 framed || fail "frame on the banner's left edge: got '$(pixel_at 25 400)', expected '192,0,0'"
screenshot "$artifacts/frame.png"
xdotool mousemove --sync $((x + 8)) $((y + 470))
wait_until 30 eval '! framed' || fail "the frame stayed after a move over the bare surface"

# A click on the banner hands the sponsor page to the desktop's opener, as
# one argument.
click_at "$window" 300 400
wait_until 60 test -s "$desktop_tmp/opened"
check_equal "address handed to the opener" "$(cat "$desktop_tmp/opened" 2>/dev/null | tr '\n' ' ')" \
    "1 http://$sponsor_host/index.php?id=12378 "

read -r x y width height < <(client_geometry "$window")
check_equal "client size" "${width}x${height}" "593x480"
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
frame_centre_x=$(( x - left + (left + width + right) / 2 ))
frame_centre_y=$(( y - top + (top + height + bottom) / 2 ))
(( ${frame_centre_x#-} - 640 <= 1 && 640 - frame_centre_x <= 1 )) || fail "not centred horizontally: $frame_centre_x"
(( frame_centre_y - 512 <= 1 && 512 - frame_centre_y <= 1 )) || fail "not centred vertically: $frame_centre_y"
actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
[[ "$actions" != *MAXIMIZE* && "$actions" != *RESIZE* ]] || fail "the window may be maximized or resized: $actions"
screenshot "$artifacts/window.png"

# The caret stands in txtOpen: the four prices typed at once land in order.
xdotool type --delay 20 "1.2100"; xdotool key Tab
xdotool type --delay 20 "1.2345"; xdotool key Tab
xdotool type --delay 20 "1.2000"; xdotool key Tab
xdotool type --delay 20 "1.2172"; xdotool key Return
declare -A expected=(
    [txtR3]="128 121:1.269" [txtR2]="128 153:1.2517" [txtR1]="128 185:1.2345" [txtPivot]="128 217:1.2172"
    [txtS1]="128 249:1.2" [txtS2]="128 281:1.1827" [txtS3]="128 313:1.1655"
    [txtH4]="312 81:1.2362" [txtH3]="312 113:1.2267" [txtH2]="312 145:1.2235" [txtH1]="312 177:1.2204"
    [txtL1]="312 217:1.214" [txtL2]="312 249:1.2109" [txtL3]="312 281:1.2077" [txtL4]="312 313:1.1982"
    [txtStatus]="428 41:Close < Pivot Point"
)
for field in "${!expected[@]}"; do
    point=${expected[$field]%%:*}
    check_equal "$field" "$(read_field "$window" $point)" "${expected[$field]#*:}"
done
screenshot "$artifacts/calculated.png"

# A letter in a price field brings the warning box, titled "Kestrune".
# Closed, it hands the keys back to the window.
box_closed() {
    ! xdotool search --onlyvisible --name "^Kestrune\$" >/dev/null && [ "$(xdotool getactivewindow 2>/dev/null)" == "$window" ]
}
click_at "$window" 140 41
xdotool type --delay 20 "a"
if box=$(wait_for_window "Kestrune"); then
    screenshot "$artifacts/warning.png"
    xdotool key Return
    wait_until 30 box_closed || fail "the warning box did not close"
else
    fail "no warning box titled Kestrune"
fi
check_equal "txtPivot after the refused letter" "$(read_field "$window" 128 217)" "1.2172"

# Ctrl+V typed in a price field is a refused character too: the warning
# comes and nothing is pasted (the calculation still sees the old high).
printf '9' | xclip -selection clipboard
click_at "$window" 140 41
xdotool key ctrl+v
if box=$(wait_for_window "Kestrune"); then
    xdotool key Return
    wait_until 30 box_closed || fail "the warning box after Ctrl+V did not close"
else
    fail "Ctrl+V in a price field brought no warning"
fi
xdotool key Return
check_equal "txtPivot after the refused paste" "$(read_field "$window" 128 217)" "1.2172"

# Alt+X ends the program.
xdotool key alt+x
if ! wait_until 60 eval '! child_alive "$app"'; then
    fail "Alt+X did not end the program"
    signal_child TERM "$app"
else
    wait "$app"; check_equal "exit status after Alt+X" "$?" 0
fi

if [ "$failures" -eq 0 ]; then echo "window end-to-end: all checks passed"; fi
exit $((failures > 0))
