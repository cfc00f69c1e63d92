#!/usr/bin/env bash
# The banner as a screen reader sees it, through AT-SPI on a session bus of
# the test's own: an image named "Sponsor banner" that takes no focus and
# offers a press action, which opens the sponsor's page once.
#
#   banner_accessible_e2e.sh KESTRUNE SPONSOR_HOST
set -u
kestrune=$1 host=$2
here=$(dirname "$0")
source "$here/desktop.sh"

start_desktop 1280 1024 || exit 1
opened="$desktop_tmp/opened"
: >"$opened"
mkdir -p "$desktop_tmp/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$opened" >"$desktop_tmp/bin/xdg-open"
chmod +x "$desktop_tmp/bin/xdg-open"

# Debian's own Python, which has pyatspi, whatever else is first on PATH.
# The session bus ends with the command it runs, the program and the bus
# of assistive tools with it.
# The bus's own services talk on stdout: what was found goes to a file.
dbus-run-session -- bash -c '
    PATH="$1:$PATH" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$2" 2>/dev/null &
    app=$!
    /usr/bin/python3 "$3" --press >"$4"
    # The press hands the page to the opener, which may be slow to start:
    # the program ends once the opener has written it down.
    for _ in $(seq 1200); do [ -s "$5" ] && break; sleep 0.05; done
    kill "$app"
    wait "$app"' _ "$desktop_tmp/bin" "$kestrune" "$here/banner_action.py" "$desktop_tmp/found" "$opened" >/dev/null 2>&1
found=$(cat "$desktop_tmp/found")

check_equal "what AT-SPI shows" "$found" "role image
focusable no
actions Press
pressed"
check_equal "pages opened" "$(cat "$opened")" "http://$host/index.php?id=12378"
if [ "$failures" -eq 0 ]; then echo "banner through AT-SPI: all checks passed"; fi
exit $((failures > 0))
