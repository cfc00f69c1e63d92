#!/usr/bin/env bash
# The window under a given window manager: shown centred in its final place
# from the first moment, with no jump when the frame comes; then, after each
# thing the window manager is asked to do to it, back at its size, out of the
# maximized and full-screen states and at its first place.
#
#   placement_e2e.sh KESTRUNE WATCHER ARTIFACTS NAME WINDOW_MANAGER SCREEN SIZE SETTLE_MS [REQUEST...]
#
# SCREEN is WIDTHxHEIGHT, SIZE the client area expected in the server's
# pixels (593x480 unscaled), SETTLE_MS how long after first being shown the
# window may still move. WINDOW_MANAGER:late is a window manager that takes
# its time: stopped from before the program starts until the program has
# given up waiting for it and runs its event loop. A REQUEST is resize, maximize, fullscreen (through
# wmctrl), alt+F11 (the window manager's own key) or wait (one more second).
set -u
kestrune=$1 watcher=$2 artifacts=$3 name=$4 window_manager=$5 screen=$6 size=$7 settle_ms=$8
shift 8
mkdir -p "$artifacts"
source "$(dirname "$0")/desktop.sh"

late=0
[[ $window_manager == *:late ]] && late=1 window_manager=${window_manager%:late}
start_desktop "${screen%x*}" "${screen#*x}" "$window_manager" || exit 1
window_manager_pid=${desktop_pids[-1]}
title="Orvanta - Dunsterholm - By Zarevik"
log="$artifacts/placement-$name.log"

"$watcher" "$title" >"$log" &
desktop_pids+=($!)
wait_until 60 grep -q '^ready$' "$log" || { fail "the watcher did not start"; exit 1; }
if (( late )); then
    export KESTRUNE_STARTUP_MARKS="$desktop_tmp/startup-marks"
    # Stopped where it holds no grab of the server, which would stop the
    # program too: the server still answers.
    stopped() {
        signal_child STOP "$window_manager_pid"
        timeout 5 xprop -root _NET_SUPPORTED >/dev/null && return 0
        signal_child CONT "$window_manager_pid"
        return 1
    }
    wait_until 60 stopped || { fail "the window manager could not be stopped outside a grab"; exit 1; }
fi
"$kestrune" 2>"$artifacts/kestrune-$name.stderr" &
app=$!
# Ended with the desktop, whatever stops the test.
desktop_pids+=("$app")
if (( late )); then
    looping() { grep -q ' event loop$' "$KESTRUNE_STARTUP_MARKS" 2>/dev/null; }
    wait_until 60 looping || fail "the program did not reach its event loop while the window manager was stopped"
    signal_child CONT "$window_manager_pid"
fi
# What the server holds of the window, for a failure to tell.
window_seen() {
    local id
    for id in $(xdotool search --name "^$title\$" 2>/dev/null); do
        printf '%s: %s; %s; %s\n' "$id" "$(xwininfo -id "$id" | sed -n 's/^  Map State: //p')" \
            "$(xprop -id "$id" WM_STATE | sed -n 's/.*window state: /WM_STATE /p')" "$(xprop -id "$id" _NET_WM_STATE)"
    done
    printf 'the watcher saw:\n%s\nkestrune said: %s\n' "$(cat "$log")" "$(cat "$artifacts/kestrune-$name.stderr")"
}
window=$(wait_for_window "$title") || { fail "the window was not shown within 60 s: $(window_seen)"; exit 1; }
framed() { xprop -id "$window" _NET_FRAME_EXTENTS | grep -q ' = '; }
wait_until 60 framed || { fail "the window manager set no frame extents within 60 s: $(window_seen)"; exit 1; }
# A move after the settling time is a fault to see: the window is watched
# for a second more. A slow machine can only hide such a move, never make one.
sleep 1

# Every change the watcher saw: MICROSECONDS WINDOW shown|hidden X Y W H.
shown_lines=$(awk '$3 == "shown"' "$log")
[ -n "$shown_lines" ] || { fail "the watcher never saw the window shown: $(cat "$log")"; exit 1; }
read -r first_us _ _ first_place < <(head -n 1 <<<"$shown_lines" | awk '{print $1, $2, $3, $4" "$5" "$6" "$7}')
read -r _ _ _ final_place < <(tail -n 1 "$log" | awk '{print $1, $2, $3, $4" "$5" "$6" "$7}')
check_equal "state at the end" "$(tail -n 1 "$log" | awk '{print $3}')" "shown"
while read -r us _ _ x y w h; do
    if (( us - first_us > settle_ms * 1000 )) && [ "$x $y $w $h" != "$final_place" ]; then
        fail "the window stood at $x $y ${w}x${h} $(( (us - first_us) / 1000 )) ms after being shown, then moved to $final_place"
        break
    fi
done <<<"$shown_lines"
(( settle_ms > 0 )) || check_equal "first place shown" "$first_place" "$final_place"

# Centred in the screen's work area (what panels leave free), frame included:
# the gaps left and right, and above and below, each within a pixel of the
# centre's. The toolkit places a scaled window on its own grid (every second
# pixel at twice the size), so they cannot always be closer.
read -r x y width height <<<"$final_place"
check_equal "client size" "${width}x${height}" "$size"
# One area for each desktop; the first is the one shown.
# kwin_x11 alone sets none: the screen is the area.
read -r area_x area_y area_width area_height _ < <(xprop -root _NET_WORKAREA | sed -n 's/.*= //; s/,//gp')
if [ -z "$area_height" ]; then
    area_x=0 area_y=0
    read -r area_width area_height < <(xdotool getdisplaygeometry)
fi
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
gap_left=$(( x - left - area_x )) gap_right=$(( area_x + area_width - (x + width + right) ))
gap_top=$(( y - top - area_y )) gap_bottom=$(( area_y + area_height - (y + height + bottom) ))
(( (gap_left - gap_right) * (gap_left - gap_right) <= 4 &&
   (gap_top - gap_bottom) * (gap_top - gap_bottom) <= 4 )) ||
    fail "not centred in the work area $area_x $area_y ${area_width}x$area_height: gaps left $gap_left, right $gap_right, top $gap_top, bottom $gap_bottom"

# After each request, once the window manager and the window have had a
# second: the first size and place, and no forced state.
settled() {
    local state
    state=$(xprop -id "$window" _NET_WM_STATE)
    [ "$(client_geometry "$window")" == "$x $y $width $height" ] &&
        [[ "$state" != *MAXIMIZED* && "$state" != *FULLSCREEN* ]]
}
for request in "$@"; do
    case "$request" in
        resize) xdotool windowsize "$window" 800 600 ;;
        maximize) wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz ;;
        fullscreen) wmctrl -i -r "$window" -b add,fullscreen ;;
        alt+F11) xdotool windowactivate --sync "$window" key --clearmodifiers alt+F11 ;;
        wait) ;;
        *) fail "unknown request: $request"; break ;;
    esac
    # The window manager is given a second to act on the request (one
    # that ignores it leaves nothing to wait for), then as long as a loaded
    # machine needs to come back; a window left behind never gets there.
    sleep 1
    # One request left undone is enough to tell; the next would only add
    # their deadlines to the test's.
    wait_until 60 settled || { fail "after $request: client at $(client_geometry "$window"), expected $x $y $width $height;" \
                                    "$(xprop -id "$window" _NET_WM_STATE)"; break; }
done
screenshot "$artifacts/placement-$name.png"

signal_child TERM "$app"
wait "$app" 2>/dev/null
if [ "$failures" -eq 0 ]; then echo "placement $name under $window_manager: all checks passed"; fi
exit $((failures > 0))
