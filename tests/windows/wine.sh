# Sourced: runs Windows programs under Wine in the private prefix "$1",
# without a display and without the prompts to install Mono or Gecko.
wine_prefix=$1
export WINEPREFIX="$wine_prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# `wine` is bin/wine beside this file, for the tests and the programs they
# start alike.
PATH="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/bin:$PATH"
export PATH
unset DISPLAY WAYLAND_DISPLAY
wine_unusable_note="$wine_prefix.unusable"

# One wineserver for the prefix, kept up between programs until it has
# had none for 5 minutes (so that a run cut short leaves nothing for
# long). A server that wine starts by itself (Debian's wineserver says
# -p0) ends with its last program: the next program starts it again and
# boots the prefix's services again, seconds each time, and a program that
# comes while it goes down may fail to start.
start_wineserver() {
    wineserver -p300 </dev/null >/dev/null 2>&1
}

# Starts the server where none is up, and boots it with a program of its
# own: the services the first program of a server starts keep that
# program's standard error open as long as the server lasts, which would
# keep a test reading it waiting. Under a lock, so that no test's program
# comes first to a server another test has just started.
# Neither the server nor the services get the lock's descriptor, which
# would hold the lock as long as they last.
keep_wineserver_up() {
    (
        flock 9
        if start_wineserver 9>&-; then wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-; fi
    ) 9>"$wine_prefix.lock"
}

# Ends the calling test as skipped when the prefix could not be made;
# otherwise sees that its server stays up (a window test before this one
# may have ended it).
skip_unless_wine_runs() {
    if [ -e "$wine_unusable_note" ]; then
        echo "SKIPPED: Wine cannot run on this machine: $(cat "$wine_unusable_note")"
        exit 77
    fi
    [ -d "$wine_prefix" ] || { echo "FAIL: no Wine prefix at $wine_prefix (the wine_prefix test makes it)"; exit 1; }
    keep_wineserver_up
}
