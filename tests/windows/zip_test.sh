#!/usr/bin/env bash
# scripts/windows-zip on the cross-built tree: the zip holds the window and
# the command-line tool, the README and the licence in one folder, and the
# programs need no DLL beside them, only the system's own.
set -u
source_dir=$1
build=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -f "$build"/kestrune-*-windows-x86_64.zip
zip=$("$source_dir/scripts/windows-zip" "$build" 2>&1 | tail -n 1)
[ -f "$zip" ] || { echo "FAIL: scripts/windows-zip made no zip: $zip"; exit 1; }
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT

python3 - "$zip" "$unpacked" <<'PY' || fail "the zip's entries"
import sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
names = sorted(archive.namelist())
folder = names[0].split("/")[0]
expected = sorted(f"{folder}/{name}" for name in ("kestrune.exe", "kestrune-levels.exe", "README.md", "LICENSE.txt"))
if names != expected:
    sys.exit(f"entries {names}, expected {expected}")
archive.extractall(sys.argv[2])
PY
folder=$(ls "$unpacked")
cmp -s "$unpacked/$folder/README.md" "$source_dir/README.md" || fail "the zip's README is not the README"
cmp -s "$unpacked/$folder/LICENSE.txt" "$source_dir/LICENSE" || fail "the zip's LICENSE.txt is not the licence"
grep -q 'MIT License' "$unpacked/$folder/LICENSE.txt" || fail "the licence is not MIT's"

# Only DLLs that every Windows has: no compiler runtime beside the programs.
needs_only() {  # program, kind, DLLs it may need
    local program="$unpacked/$folder/$1" kind=$2
    shift 2
    file "$program" | grep -q "PE32+ executable ($kind) x86-64" || fail "not a 64-bit Windows $kind program: $(file "$program")"
    while read -r dll; do
        [[ " $* " == *" ${dll,,} "* ]] || fail "$(basename "$program") needs $dll"
    done < <(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
}
needs_only kestrune-levels.exe console kernel32.dll msvcrt.dll advapi32.dll
needs_only kestrune.exe GUI kernel32.dll msvcrt.dll advapi32.dll user32.dll gdi32.dll comctl32.dll gdiplus.dll \
    ole32.dll shell32.dll shlwapi.dll

if [ "$failures" -eq 0 ]; then echo "windows zip: $(basename "$zip") holds what it should"; fi
exit $((failures > 0))
