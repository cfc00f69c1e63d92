#!/usr/bin/env bash
# Runs a widget test on a Wayland compositor of its own (weston, headless),
# with no X display to fall back on.
#
#   run_on_wayland.sh TEST [ARGUMENT...]
set -u
runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=""
stop() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap stop EXIT
trap 'kill "$test_pid" 2>/dev/null; exit 143' TERM INT

XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket=wayland-test --width=1280 --height=1024 \
    --idle-time=0 --log="$runtime/weston.log" >/dev/null 2>&1 &
weston_pid=$!
for _ in $(seq 1200); do [ -S "$runtime/wayland-test" ] && break; sleep 0.05; done
[ -S "$runtime/wayland-test" ] || { echo "weston did not start"; cat "$runtime/weston.log"; exit 1; }

env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland "$@" &
test_pid=$!
wait "$test_pid"
