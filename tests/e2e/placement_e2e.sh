#!/usr/bin/env bash
# The window under a given window manager: shown centred in its final place
# from the first moment, with no jump when the frame comes, and kept at
# 593 x 480 and out of the maximized state whatever the window manager
# forces on it.
set -u
kestrune=$1
watcher=$2
window_manager=$3
settle_ms=$4  # how long after first being shown the window may still move
artifacts=$5
mkdir -p "$artifacts"
source "$(dirname "$0")/desktop.sh"

start_desktop 1280 1024 "$window_manager" || exit 1
title="Orvanta - Dunsterholm - By Zarevik"
log="$artifacts/placement-$window_manager.log"

"$watcher" "$title" >"$log" &
desktop_pids+=($!)
for _ in $(seq 100); do grep -q '^ready$' "$log" && break; sleep 0.05; done
"$kestrune" 2>"$artifacts/kestrune-$window_manager.stderr" &
app=$!
window=$(wait_for_window "$title") || { fail "the window did not map"; exit 1; }
sleep 1  # a late move by the program or the window manager shows up by now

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

# Centred in the screen's work area (what panels leave free), frame included.
read -r x y width height <<<"$final_place"
check_equal "client size" "${width}x${height}" "593x480"
# One area for each desktop; the first is the one shown.
read -r area_x area_y area_width area_height _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
off_x=$(( (x - left) * 2 + left + width + right - (area_x * 2 + area_width) ))
off_y=$(( (y - top) * 2 + top + height + bottom - (area_y * 2 + area_height) ))
(( off_x >= -2 && off_x <= 2 && off_y >= -2 && off_y <= 2 )) ||
    fail "not centred in the work area $area_x $area_y ${area_width}x$area_height: client at $x $y, frame $left $right $top $bottom"

wait_for_size() {  # what; waits up to 3 s for 593x480, then checks it
    local size
    for _ in $(seq 60); do
        read -r _ _ w h < <(client_geometry "$window")
        size="${w}x${h}"
        [ "$size" == "593x480" ] && break
        sleep 0.05
    done
    check_equal "$1" "$size" "593x480"
}
not_maximized() {  # what
    local state
    for _ in $(seq 60); do
        state=$(xprop -id "$window" _NET_WM_STATE)
        [[ "$state" != *MAXIMIZED* ]] && break
        sleep 0.05
    done
    [[ "$state" != *MAXIMIZED* ]] || fail "$1: $state"
}

xdotool windowsize "$window" 800 600
sleep 0.5
wait_for_size "size after a resize to 800x600"
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
sleep 0.5
wait_for_size "size after maximizing"
not_maximized "still maximized"
wmctrl -i -r "$window" -b add,fullscreen
sleep 0.5
wait_for_size "size after going full screen"
[[ "$(xprop -id "$window" _NET_WM_STATE)" != *FULLSCREEN* ]] || fail "still full screen"
screenshot "$artifacts/placement-$window_manager.png"

kill "$app" 2>/dev/null
wait "$app" 2>/dev/null
if [ "$failures" -eq 0 ]; then echo "placement under $window_manager: all checks passed"; fi
exit $((failures > 0))
