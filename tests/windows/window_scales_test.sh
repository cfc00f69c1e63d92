#!/usr/bin/env bash
# kestrune.exe under Wine at the display scales of today's screens: 96, 120,
# 144 and 192 dots per inch (100 % to 200 %), each a screenshot checked
# against what the probe reads of the window: each picture drawn over its
# whole box at that scale, the hover frame on the banner's edge, labels
# apart from every field and button, and each status text whole in
# txtStatus. With Wine's Tahoma in the prefix, as Windows has it, and
# once without it, where Wine stands another font in. And the same after
# WM_DPICHANGED, as a window moved to a monitor of another scale is told.
#
# Usage: window_scales_test.sh KESTRUNE_EXE PROBE_EXE PREFIX ASSETS ARTIFACTS
set -u
kestrune=$(realpath "$1")
probe_exe=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine.sh" "$(realpath "$3")"
skip_unless_wine_runs
assets=$(realpath "$4")
artifacts=$5
mkdir -p "$artifacts"
check="$here/scaled_window_check.py"
source "$here/../e2e/desktop.sh"

fonts="$wine_prefix/drive_c/windows/Fonts"
[ -e "$fonts/tahoma.ttf" ] || { echo "FAIL: no Tahoma in the prefix (wine_prefix.sh puts it there)"; exit 1; }
start_desktop 1600 1200 openbox || exit 1
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
restore() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
    [ -d "$desktop_tmp/tahoma" ] && mv "$desktop_tmp"/tahoma/* "$fonts/" 2>/dev/null
    wineserver -k 2>/dev/null
    stop_desktop
}
trap restore EXIT
xdotool mousemove 1 1
wineserver -p60 </dev/null >/dev/null 2>&1

probe() { wine "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }
shot() { import -window root -depth 8 "ppm:$1"; }
centre_of() {  # look, control
    read -r cx cy _ _ < <(sed -n 's/^client //p' "$1")
    sed -n "s/^control $2 [^ ]* \([-0-9]*\) \([-0-9]*\) \([0-9]*\) \([0-9]*\) .*/\1 \2 \3 \4/p" "$1" |
        { read -r x y w h; echo $((cx + x + w / 2)) $((cy + y + h / 2)); }
}
# Polls the probe until `condition` holds of its look, for 20 s at most;
# the last look stays.
wait_look() {  # look, condition (a grep -E pattern)
    local deadline=$((SECONDS + 20))
    while (( SECONDS < deadline )); do
        probe all >"$1"
        grep -qE "$2" "$1" && return 0
    done
    return 1
}

# Screenshots until one shows every picture drawn as its box at `scale`
# wants, for 20 s at most (a window told of a new scale redraws after it
# answers); the last one's faults are printed.
pictures_drawn() {  # case, look, shot, scale
    local deadline=$((SECONDS + 20)) faults
    while true; do
        shot "$3"
        faults=$(python3 "$check" pictures "$2" "$3" "$assets" "$4") && return 0
        (( SECONDS < deadline )) || break
    done
    echo "$faults" | sed "s/^FAIL: /FAIL: $1: /"
    return 1
}

client_size() { sed -n 's/^client [-0-9]* [-0-9]* \([0-9]*\) \([0-9]*\)$/\1x\2/p' "$1"; }
client_size_at() { echo "$(( (593 * $1 + 48) / 96 ))x$(( (480 * $1 + 48) / 96 ))"; }

# Started at `dpi`, or with `moved_to` at another: started at `dpi` and
# then told by WM_DPICHANGED that its monitor has `moved_to` (a window
# moved to another monitor), every check made at the new scale.
one_scale() {  # dpi, name of the case, [moved_to]
    local dpi=$1 case=$2 look="$desktop_tmp/$2.look" scale=1
    local started=$SECONDS
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    wine "$kestrune" >"$artifacts/$case.log" 2>&1 &
    local app=$!
    probe wait-window 30000 >"$look" || { fail "$case: the window did not come"; signal_child TERM "$app"; return; }
    if [ -n "${3:-}" ]; then
        check_equal "$case: client size before the change" "$(client_size "$look")" "$(client_size_at "$dpi")"
        dpi=$3
        probe dpi-changed "$dpi" >"$look" || fail "$case: WM_DPICHANGED was not answered"
    fi
    (( dpi > 96 )) && scale=2
    cp "$look" "$artifacts/$case.look"
    check_equal "$case: client size" "$(client_size "$look")" "$(client_size_at "$dpi")"
    python3 "$check" apart "$look" | sed "s/^FAIL: /FAIL: $case: /"
    [ "${PIPESTATUS[0]}" -eq 0 ] || failures=$((failures + 1))

    pictures_drawn "$case" "$look" "$desktop_tmp/$case.ppm" "$scale" ||
        { failures=$((failures + 1)); convert "$desktop_tmp/$case.ppm" "$artifacts/$case.png"; }

    # The hover frame, over the banner's edge.
    xdotool mousemove --sync $(centre_of "$look" imgAd0) mousemove_relative 1 1
    wait_look "$look" '^control Shape1\.right .* visible=1 ' || fail "$case: no frame over the banner"
    shot "$desktop_tmp/$case-frame.ppm"
    python3 "$check" frame "$look" "$desktop_tmp/$case-frame.ppm" | sed "s/^FAIL: /FAIL: $case: /"
    [ "${PIPESTATUS[0]}" -eq 0 ] || { failures=$((failures + 1)); convert "$desktop_tmp/$case-frame.ppm" "$artifacts/$case-frame.png"; }

    # Each status text, as a calculation brings it. A click into a price
    # field selects its text, and so does Tab: typing replaces it.
    local triple text
    for triple in "2 1 1.9|Close > Pivot Point" "2 1 1.1|Close < Pivot Point" "2 1 1.5|Close = Pivot Point"; do
        text=${triple#*|}
        read -r high low close <<<"${triple%|*}"
        # Each key goes once the field it is for has the focus.
        xdotool mousemove $(centre_of "$look" txtHigh) click 1
        wait_look "$look" '^focus txtHigh ' && xdotool type --delay 20 "$high" && xdotool key Tab &&
            wait_look "$look" '^focus txtLow ' && xdotool type --delay 20 "$low" && xdotool key Tab &&
            wait_look "$look" '^focus txtClose ' && xdotool type --delay 20 "$close" &&
            wait_look "$look" "^control txtClose .* text=\"$close\"" && xdotool key Return &&
            wait_look "$look" "^control txtStatus .* text=\"$text\"" ||
            { fail "$case: txtStatus never read '$text': $(grep -E '^focus|txt(High|Low|Close|Status) ' "$look" | tr '\n' ' ')"; continue; }
        shot "$desktop_tmp/$case-status.ppm"
        python3 "$check" status "$look" "$desktop_tmp/$case-status.ppm" "$text" | sed "s/^FAIL: /FAIL: $case: /"
        [ "${PIPESTATUS[0]}" -eq 0 ] || { failures=$((failures + 1)); convert "$desktop_tmp/$case-status.ppm" "$artifacts/$case-status.png"; }
    done
    xdotool mousemove 1 1 key alt+x
    probe wait-gone 10000 || fail "$case: Alt+X did not end the program"
    wait "$app"
    echo "$case: checked in $((SECONDS - started)) s"
}

for dpi in ${KESTRUNE_TEST_DPIS:-96 120 144 192}; do one_scale "$dpi" "dpi$dpi"; done
# Moved to a monitor of another scale, up and down.
one_scale 96 dpi96-moved-to-192 192
one_scale 144 dpi144-moved-to-96 96
# Without Wine's Tahoma: the font Wine stands in for it.
mkdir -p "$desktop_tmp/tahoma"
mv "$fonts"/tahoma*.ttf "$desktop_tmp/tahoma/"
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
wineserver -p60 </dev/null >/dev/null 2>&1
one_scale 144 dpi144-no-tahoma

if [ "$failures" -eq 0 ]; then echo "kestrune.exe at 96, 120, 144 and 192 dots per inch, and moved between 96 and 192 and 144 and 96: pictures, frame, labels and status checked"; fi
exit $((failures > 0))
