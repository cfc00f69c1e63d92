#!/usr/bin/env bash
# The zip scripts/windows-packages made in the cross-built tree: one folder
# holding both programs, the README for Windows users and the licence; the
# programs need no DLL beside them, only the system's own.
set -u
source_dir=$1
build=$2
version=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

name=kestrune-$version-windows-x86_64
zip=$build/$name.zip
[ -f "$zip" ] || { echo "FAIL: scripts/windows-packages made no $zip"; exit 1; }
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT

python3 - "$zip" "$unpacked" "$name" <<'PY' || fail "the zip's entries"
import sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
folder = sys.argv[3]
names = sorted(info.filename for info in archive.infolist() if not info.is_dir())
expected = sorted(f"{folder}/{name}" for name in ("kestrune.exe", "kestrune-levels.exe", "README.txt", "LICENSE.txt"))
if names != expected:
    sys.exit(f"entries {names}, expected {expected}")
archive.extractall(sys.argv[2])
PY
folder=$unpacked/$name
cmp -s "$folder/LICENSE.txt" "$source_dir/LICENSE" || fail "the zip's LICENSE.txt is not the licence"
cmp -s "$folder/README.txt" "$build/packaging/windows/README.txt" || fail "the zip's README.txt is not the one built"
"$(dirname "$0")/readme_check.py" "$folder/README.txt" "$version" || fail "README.txt"

# A console program and a window, 64-bit, with only DLLs that every Windows
# has: no compiler runtime beside them.
check_program() {  # file, subsystem, system DLLs it may use
    local program=$folder/$1 subsystem=$2
    shift 2
    file "$program" | grep -q "PE32+ executable ($subsystem) x86-64" || fail "$1: $(file -b "$program")"
    while read -r dll; do
        [[ " $* " == *" ${dll,,} "* ]] || fail "$(basename "$program") needs $dll"
    done < <(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
}
check_program kestrune-levels.exe console kernel32.dll msvcrt.dll advapi32.dll
check_program kestrune.exe GUI kernel32.dll msvcrt.dll advapi32.dll user32.dll gdi32.dll comctl32.dll imm32.dll gdiplus.dll \
    ole32.dll shell32.dll shlwapi.dll

if [ "$failures" -eq 0 ]; then echo "windows zip: $(basename "$zip") holds what it should"; fi
exit $((failures > 0))
