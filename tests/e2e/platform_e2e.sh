#!/usr/bin/env bash
# Where no window platform can be started the program says so in one line
# and ends with status 1, never with the toolkit's abort and a core dump;
# where X can be reached beside Wayland, the window opens on X.
set -u
kestrune=$1
source "$(dirname "$0")/desktop.sh"

# A core dump, should one come, lands in the working folder.
ulimit -c unlimited 2>/dev/null || true
cd "$desktop_tmp" || exit 1
mkdir -p runtime && chmod 700 runtime

# Each case: what | environment settings (DISPLAY and WAYLAND_DISPLAY unset
# unless given) | a word the line must hold.
cases=(
    "no display at all|-|DISPLAY is not set"
    "a Wayland socket that does not exist|WAYLAND_DISPLAY=/nonexistent|'/nonexistent'"
    "a Wayland display whose compositor is gone|WAYLAND_DISPLAY=wayland-7 XDG_RUNTIME_DIR=$desktop_tmp/runtime|'wayland-7'"
    "Wayland without a runtime folder|WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR=|'wayland-0'"
    "Wayland asked for by the user|QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=/nonexistent|'wayland'"
    "a platform plugin that is not installed|QT_QPA_PLATFORM=nosuchplatform|'nosuchplatform'"
    "an unreachable X display|DISPLAY=:4999|':4999'"
    "neither X nor Wayland reachable|DISPLAY=:4999 WAYLAND_DISPLAY=/nonexistent|':4999'"
)
for case in "${cases[@]}"; do
    IFS='|' read -r what settings word <<<"$case"
    [ "$settings" == "-" ] && settings=""
    rm -f core core.*
    # shellcheck disable=SC2086 # the settings are words on purpose
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $settings "$kestrune" 2>&1); status=$?
    check_equal "$what: status" "$status" 1
    check_equal "$what: lines said" "$(printf '%s\n' "$output" | wc -l)" 1
    [[ "$output" == kestrune:*"$word"*kestrune-levels* ]] || fail "$what: said '$output'"
    compgen -G "core*" >/dev/null && fail "$what: left a core file"
done

# With X and a Wayland display given, the window opens on X, in its place.
start_desktop 1280 1024 || exit 1
title="Orvanta - Dunsterholm - By Zarevik"
WAYLAND_DISPLAY=/nonexistent XDG_SESSION_TYPE=wayland "$kestrune" 2>"$desktop_tmp/stderr" &
app=$!
if window=$(wait_for_window "$title"); then
    read -r _ _ width height < <(client_geometry "$window")
    check_equal "size on X beside Wayland" "${width}x${height}" "593x480"
else
    fail "no window on X beside a Wayland display: $(cat "$desktop_tmp/stderr")"
fi
signal_child TERM "$app"
wait "$app" 2>/dev/null

if [ "$failures" -eq 0 ]; then echo "platform choice: all checks passed"; fi
exit $((failures > 0))
