#!/usr/bin/env bash
# zones_test.sh WINDOWS_DUMP LINUX_DUMP WINE_PREFIX: every zone of the
# system's files, its spans from 1900 to 2100 as kestrune-levels.exe's zone
# rules (built in) give them under Wine and as this build's give them from
# /usr/share/zoneinfo, byte for byte alike; and TZDIR, which points the
# Windows programs at a folder of newer files, taken.
set -u
windows_dump=$(realpath "$1")
linux_dump=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine.sh" "$(realpath "$3")"
skip_unless_wine_runs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

zoneinfo=/usr/share/zoneinfo
(cd "$zoneinfo" && find . \( -path ./right -o -path ./posix \) -prune -o -type f -print -o -type l -print) |
    sed 's|^\./||' | grep -v -x -e localtime -e posixrules | sort | while read -r name; do
        [ "$(head -c 4 "$zoneinfo/$name")" = TZif ] && echo "$name"
    done >"$work/names"
count=$(wc -l <"$work/names")
[ "$count" -gt 300 ] || { echo "FAIL: only $count zone files in $zoneinfo"; exit 1; }
# Under Wine too, TZDIR set would be taken for a folder: keep it out.
env -u TZDIR "$linux_dump" <"$work/names" >"$work/linux.txt" || { echo "FAIL: the Linux dump failed"; exit 1; }
env -u TZDIR wine "$windows_dump" <"$work/names" 2>"$work/wine.err" | tr -d '\r' >"$work/windows.txt"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || { echo "FAIL: the Windows dump exited $status: $(head -5 "$work/windows.txt" "$work/wine.err")"; exit 1; }
cmp "$work/linux.txt" "$work/windows.txt" || { diff "$work/linux.txt" "$work/windows.txt" | head -10; exit 1; }
echo "ok: $count zones alike on Linux and under Wine"

# A folder of its own through TZDIR: a zone that only it has.
mkdir -p "$work/tzdir/Test"
cp "$zoneinfo/Asia/Tokyo" "$work/tzdir/Test/Zone"
echo Test/Zone >"$work/test-name"
tzdir=$(winepath -w "$work/tzdir" 2>/dev/null)
TZDIR=$tzdir wine "$windows_dump" <"$work/test-name" 2>/dev/null | tr -d '\r' >"$work/tzdir.txt"
grep -q '^Test/Zone: .* 32400$' "$work/tzdir.txt" || { echo "FAIL: TZDIR=$tzdir not taken: $(cat "$work/tzdir.txt")"; exit 1; }
echo "ok: TZDIR taken"
