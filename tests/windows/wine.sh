# Sourced: runs Windows programs under Wine in the private prefix "$1",
# without a display and without the prompts to install Mono or Gecko.
wine_prefix=$1
export WINEPREFIX="$wine_prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wine_unusable_note="$wine_prefix.unusable"

# Ends the calling test as skipped when the prefix could not be made.
skip_unless_wine_runs() {
    if [ -e "$wine_unusable_note" ]; then
        echo "SKIPPED: Wine cannot run on this machine: $(cat "$wine_unusable_note")"
        exit 77
    fi
    [ -d "$wine_prefix" ] || { echo "FAIL: no Wine prefix at $wine_prefix (the wine_prefix test makes it)"; exit 1; }
}
