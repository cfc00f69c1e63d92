#!/usr/bin/env bash
# Runs a widget test where the user is: on an X server and window manager of
# its own, with the desktop's URL opener replaced by one that writes each
# address it is given, one a line, to the file named in KESTRUNE_OPENED_LOG.
#
#   run_on_desktop.sh WIDTH HEIGHT TEST [ARGUMENT...]
set -u
width=$1 height=$2
shift 2
source "$(dirname "$0")/../e2e/desktop.sh"

start_desktop "$width" "$height" || exit 1
mkdir -p "$desktop_tmp/bin"
export KESTRUNE_OPENED_LOG="$desktop_tmp/opened"
: >"$KESTRUNE_OPENED_LOG"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"$KESTRUNE_OPENED_LOG"\n' >"$desktop_tmp/bin/xdg-open"
chmod +x "$desktop_tmp/bin/xdg-open"
xdotool mousemove 0 0

# A test stopped from outside still takes its desktop down with it.
trap 'kill "$test_pid" 2>/dev/null; exit 143' TERM INT
PATH="$desktop_tmp/bin:$PATH" QT_QPA_PLATFORM=xcb "$@" &
test_pid=$!
wait "$test_pid"
