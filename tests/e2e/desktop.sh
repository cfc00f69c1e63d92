# Sourced by the end-to-end tests: a private X server with a window manager,
# started and stopped by the test itself, and helpers to drive it as a user.
# shellcheck shell=bash

desktop_pids=()
desktop_tmp=$(mktemp -d)

# True while PID is a live child of this shell. The pid of a process that
# has ended is soon another's on a busy machine (pids wrap within minutes
# there), so nothing here signals a pid that this does not vouch for.
child_alive() {  # pid
    local parent state
    read -r parent state < <(ps -o ppid=,stat= -p "$1" 2>/dev/null) || return 1
    [ "$parent" = "$$" ] && [[ "$state" != Z* ]]
}
signal_child() {  # signal, pid
    if child_alive "$2"; then kill "-$1" "$2" 2>/dev/null; fi
    return 0
}

stop_desktop() {
    # Last started first: a window manager whose X server is gone may never
    # end (fluxbox does not), so it goes while the server is still there,
    # and anything left after two seconds is killed.
    local i
    for (( i = ${#desktop_pids[@]} - 1; i >= 0; i-- )); do signal_child TERM "${desktop_pids[i]}"; done
    for _ in $(seq 40); do
        local alive=0
        for pid in "${desktop_pids[@]}"; do child_alive "$pid" && alive=1; done
        [ "$alive" -eq 0 ] && break
        sleep 0.05
    done
    for pid in "${desktop_pids[@]}"; do signal_child KILL "$pid"; done
    wait 2>/dev/null || true
    rm -rf "$desktop_tmp"
}
trap stop_desktop EXIT

# Starts a window manager on the current display: openbox, fluxbox, icewm or
# kwin_x11 (without compositing, which Xvfb cannot give it).
start_window_manager() {  # name
    # Each gets a home of its own, so that nothing of the user's is read or
    # written.
    mkdir -p "$desktop_tmp/home"
    case "$1" in
        openbox) HOME="$desktop_tmp/home" openbox --sm-disable >/dev/null 2>&1 & ;;
        fluxbox) HOME="$desktop_tmp/home" fluxbox >/dev/null 2>&1 & ;;
        icewm) HOME="$desktop_tmp/home" icewm >/dev/null 2>&1 & ;;
        kwin_x11) HOME="$desktop_tmp/home" KWIN_COMPOSE=N QT_QPA_PLATFORM=xcb kwin_x11 >/dev/null 2>&1 & ;;
        *) echo "unknown window manager: $1" >&2; return 1 ;;
    esac
    desktop_pids+=($!)
}

start_desktop() {  # width height [window manager, openbox by default]
    Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp -noreset 3>"$desktop_tmp/display" 2>/dev/null &
    desktop_pids+=($!)
    wait_until 60 test -s "$desktop_tmp/display" || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$desktop_tmp/display")"
    export XDG_RUNTIME_DIR="$desktop_tmp/runtime"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    start_window_manager "${3:-openbox}" || return 1
    # The window manager announces itself before it has finished starting;
    # the client list comes once it manages windows, and a window mapped
    # earlier could be lost.
    manages() { xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '^_NET_CLIENT_LIST(WINDOW)'; }
    wait_until 60 manages && return 0
    echo "the window manager did not start" >&2
    return 1
}

# Runs COMMAND (a function too) until it succeeds; false once SECONDS have
# passed, a deadline that only a fault reaches.
wait_until() {  # seconds command...
    local deadline=$(( $(date +%s) + $1 ))
    shift
    until "$@"; do
        (( $(date +%s) < deadline )) || return 1
        sleep 0.05
    done
}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check_equal() {  # what, actual, expected
    [ "$2" == "$3" ] || fail "$1: got '$2', expected '$3'"
}

# Window geometry as "x y width height" of the client area.
client_geometry() {  # window id
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                            /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x, y, w, h}'
}

# Clicks at a point of the window's client area.
click_at() {  # window id, x, y
    read -r wx wy _ _ < <(client_geometry "$1")
    xdotool mousemove --sync $((wx + $2)) $((wy + $3)) click 1
}

# Text of a locked field at a client point: select it all and copy it.
read_field() {  # window id, x, y
    printf '' | xclip -selection clipboard
    click_at "$1" "$2" "$3"
    xdotool key --clearmodifiers ctrl+a ctrl+c
    local text=""
    for _ in $(seq 20); do
        sleep 0.05
        text=$(xclip -o -selection clipboard 2>/dev/null) && [ -n "$text" ] && break
    done
    printf '%s' "$text"
}

wait_for_window() {  # exact title; prints the id
    local id
    # A first start on a busy machine can take seconds (font caches, linking).
    local deadline=$(( $(date +%s) + 60 ))
    while (( $(date +%s) < deadline )); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

screenshot() {  # file
    import -window root "$1" 2>/dev/null || true
}
