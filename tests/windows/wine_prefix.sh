#!/usr/bin/env bash
# start PREFIX: makes a fresh private Wine prefix (Wine's first start is
# slow, so this runs once for all Windows tests) and keeps its wineserver
# up meanwhile (wine.sh's start_wineserver). Where Wine cannot run, says
# why, leaves a note for the tests that need it, and exits 77: skipped.
# stop PREFIX: ends that wineserver.
set -u
action=$1
source "$(dirname "$0")/wine.sh" "$2"

unusable() {
    echo "$1" >"$wine_unusable_note"
    echo "SKIPPED: Wine cannot run on this machine: $1"
    exit 77
}

if [ "$action" = stop ]; then
    [ -d "$wine_prefix" ] && command -v wineserver >/dev/null && wineserver -k 2>/dev/null
    exit 0
fi

# A server left up on an earlier prefix at this place would outlive it.
[ -d "$wine_prefix" ] && command -v wineserver >/dev/null && wineserver -k 2>/dev/null
rm -rf "$wine_prefix" "$wine_unusable_note"
mkdir -p "$wine_prefix"
command -v wine >/dev/null || unusable "wine is not installed (scripts/install-deps installs it)"
start_wineserver
wine wineboot --init </dev/null >"$wine_prefix.log" 2>&1 ||
    unusable "wineboot failed: $(tail -3 "$wine_prefix.log" | tr '\n' ' ')"
answer=$(wine cmd /c echo ready </dev/null 2>>"$wine_prefix.log" | tr -d '\r')
[ "$answer" = ready ] || unusable "cmd.exe does not run: '$answer' $(tail -3 "$wine_prefix.log" | tr '\n' ' ')"
# Wine's own Tahoma, metric-compatible with Windows' (fonts-wine), where
# Windows has it: Wine reads the prefix's Fonts folder, not the package's.
for font in /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf; do
    [ -f "$font" ] || unusable "no $font: scripts/install-deps installs fonts-wine"
    cp "$font" "$wine_prefix/drive_c/windows/Fonts/"
done
echo "Wine prefix ready: $wine_prefix ($(wine --version 2>/dev/null))"
