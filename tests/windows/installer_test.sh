#!/usr/bin/env bash
# The installer scripts/windows-packages made, under Wine's msiexec in a
# fresh prefix of its own: an older version installed silently, then this
# one over it (the upgrade replaces it), both programs under Program Files,
# the Start-menu shortcut to the window, the Add/Remove Programs entry, the
# installed kestrune-levels.exe on the worked example, the older version
# refused over it, and a silent uninstall that leaves the prefix as it
# found it.
#
#   installer_test.sh SOURCE BUILD VERSION SHARED_PREFIX WORKED_EXAMPLE
set -u
source_dir=$(realpath "$1")
build=$(realpath "$2")
version=$3
worked_example=$(realpath "$5")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine.sh" "$(realpath -m "$4")"
skip_unless_wine_runs

name=kestrune-$version-windows-x86_64
msi=$build/$name.msi
stage=$build/packages/$name
[ -f "$msi" ] && [ -d "$stage" ] || { echo "FAIL: scripts/windows-packages made no $msi"; exit 1; }

scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix
# No menu entries on this machine for the shortcut, and nothing of Wine's
# in this machine's home.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
export XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config
cleanup() {
    wineserver -k 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

drive_c=$WINEPREFIX/drive_c
folder="$drive_c/Program Files/Kestrune"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# The prefix's files and registry, for comparing before and after: Wine
# writes the registry to its files when its server ends.
settle() { wineserver -w; }
snapshot() {  # file
    settle
    (cd "$drive_c" && find . -path ./windows/temp -prune -o -path './users/*/Temp' -prune -o -print | sort) >"$1"
}
registry_mentions() {  # grep's patterns: the registry lines that name one
    settle
    grep -ih "$@" "$WINEPREFIX"/*.reg
}
product_code() {  # version: the installed product's code, from its uninstall entry
    wine reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' | awk -v version="$1" '
        /^HKEY_/ { key = $0 }
        $1 == "DisplayName" && $3 == "Kestrune" { named[key] = 1 }
        $1 == "DisplayVersion" && $3 == version { versioned[key] = 1 }
        END { for (key in named) if (key in versioned) { sub(/.*\\/, "", key); print key } }' | head -1
}
value_of() {  # key, value name
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^  /, ""); print }'
}

wineserver -p0 </dev/null >/dev/null 2>&1
wine wineboot --init >"$scratch/wineboot.log" 2>&1 || { echo "FAIL: wineboot: $(tail -3 "$scratch/wineboot.log")"; exit 1; }
snapshot "$scratch/before"
[ -z "$(registry_mentions -e kestrune)" ] || { echo "FAIL: the fresh prefix already names Kestrune"; exit 1; }

# An older version of the same package first: the same files, version 0.0.0.
"$source_dir/packaging/windows/msi.sh" "$stage" 0.0.0 "$scratch/old.msi" || exit 1
wine msiexec /i "$(winepath -w "$scratch/old.msi")" /qn
status=$?
[ "$status" -eq 0 ] || fail "msiexec /i old.msi /qn exits $status"
old_code=$(product_code 0.0.0)
[ -n "$old_code" ] || fail "the older version has no uninstall entry"

wine msiexec /i "$(winepath -w "$msi")" /qn
status=$?
[ "$status" -eq 0 ] || fail "msiexec /i $name.msi /qn exits $status"

# The upgrade removed the older version: one entry, this version's.
code=$(product_code "$version")
[ -n "$code" ] || fail "no uninstall entry for Kestrune $version"
entries=$(wine reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' | grep -c 'DisplayName *REG_SZ *Kestrune$')
[ "$entries" -eq 1 ] || fail "$entries uninstall entries named Kestrune after the upgrade, expected 1"
[ -z "$old_code" ] || [ "$old_code" != "$code" ] || fail "the older version has this version's product code"
key="$uninstall_key\\$code"
for expected in "DisplayName=Kestrune" "DisplayVersion=$version" "Publisher=Kestrune developers" \
                 "NoModify=0x1" "WindowsInstaller=0x1"; do
    actual=$(value_of "$key" "${expected%%=*}")
    [ "$actual" = "${expected#*=}" ] || fail "uninstall entry ${expected%%=*} is '$actual', expected '${expected#*=}'"
done
[ "$(value_of "$key" InstallLocation)" = 'C:\Program Files\Kestrune\' ] ||
    fail "uninstall entry InstallLocation is '$(value_of "$key" InstallLocation)'"
value_of "$key" UninstallString | grep -qi "msiexec.exe /[IX]$code" || fail "uninstall entry: no msiexec UninstallString"
# The icon: Windows Installer keeps a copy of the package's and names it in
# the product's registration (Windows also as the entry's DisplayIcon; Wine
# there only).
packed=$(python3 -c 'import sys; h = sys.argv[1].strip("{}").replace("-", "")
print(h[7::-1] + h[11:7:-1] + h[15:11:-1] + "".join(h[i + 1] + h[i] for i in range(16, 32, 2)))' "$code")
icon=$(value_of "HKLM\\Software\\Classes\\Installer\\Products\\$packed" ProductIcon)
[ -n "$icon" ] && cmp -s "$(winepath -u "$icon" 2>/dev/null)" "$source_dir/assets/kestrune.ico" ||
    fail "Add/Remove Programs icon '$icon' is not assets/kestrune.ico"

# Both programs, the README and the licence, as packed, and nothing else.
[ "$(cd "$folder" 2>/dev/null && ls | sort | tr '\n' ' ')" = "LICENSE.txt README.txt kestrune-levels.exe kestrune.exe " ] ||
    fail "Program Files\\Kestrune holds: $(ls "$folder" 2>&1 | tr '\n' ' ')"
for file in kestrune.exe kestrune-levels.exe README.txt LICENSE.txt; do
    cmp -s "$folder/$file" "$stage/$file" || fail "the installed $file is not the one packed"
done

# The shortcut: a Start-menu link to the installed window. Windows puts a
# per-machine package's in the common Start menu; Wine's msiexec puts it in
# the user's.
links=$(cd "$drive_c" && find ProgramData/Microsoft/Windows/'Start Menu' users/*/AppData/Roaming/Microsoft/Windows/'Start Menu' \
        -name '*.lnk' 2>/dev/null)
if [ "$(printf '%s\n' "$links" | grep -c .)" -ne 1 ] || [ "${links##*/}" != Kestrune.lnk ] ||
   [[ "$links" != */'Start Menu/Programs/Kestrune.lnk' ]]; then
    fail "Start-menu shortcuts: '$links', expected one Programs\\Kestrune.lnk"
else
    target=$(python3 "$here/shortcut_target.py" "$drive_c/$links")
    [ "$target" = 'C:\Program Files\Kestrune\kestrune.exe' ] || fail "the shortcut points to '$target'"
fi

# The installed command line gives the worked example.
prices=$(awk -F'\t' '$1 == "high" || $1 == "low" || $1 == "close" { print $2 }' "$worked_example" | tr '\n' ' ')
expected=$(awk -F'\t' '!/^#/ && $1 != "high" && $1 != "low" && $1 != "close"' "$worked_example")
# shellcheck disable=SC2086 # three prices
actual=$(wine 'C:\Program Files\Kestrune\kestrune-levels.exe' $prices 2>"$scratch/levels.err")
status=$?
[ "$status" -eq 0 ] && [ "$actual" = "$expected" ] && [ ! -s "$scratch/levels.err" ] ||
    fail "installed kestrune-levels.exe $prices: status $status, $(diff <(echo "$expected") <(echo "$actual") | head -4) $(head -c 200 "$scratch/levels.err")"

# The older version does not go back over this one.
wine msiexec /i "$(winepath -w "$scratch/old.msi")" /qn
status=$?
[ "$status" -ne 0 ] || fail "msiexec /i old.msi /qn over $version exits 0"
[ "$(product_code 0.0.0)" = "" ] && [ "$(product_code "$version")" = "$code" ] ||
    fail "installing the older version over $version changed what is installed"
cmp -s "$folder/kestrune-levels.exe" "$stage/kestrune-levels.exe" || fail "the older version's install touched the files"

# Nothing outside its folder and the Start menu but Windows Installer's own
# record (the cached package and icon).
snapshot "$scratch/installed"
outside=$(comm -13 "$scratch/before" "$scratch/installed" |
    grep -v -e '^\./Program Files/Kestrune' -e '/Start Menu/Programs/Kestrune\.lnk$' -e '^\./windows/Installer')
[ -z "$outside" ] || fail "installed outside its folder: $(echo "$outside" | head -5 | tr '\n' ' ')"

wine msiexec /x "$(winepath -w "$msi")" /qn
status=$?
[ "$status" -eq 0 ] || fail "msiexec /x $name.msi /qn exits $status"
snapshot "$scratch/after"
# Windows Installer's own folder stays, as on every Windows.
left=$(comm -3 "$scratch/before" "$scratch/after" | grep -vx $'\t\\./windows/Installer')
[ -z "$left" ] || fail "the uninstall left the prefix changed: $(echo "$left" | head -5 | tr '\n' ' ')"
mentions=$(registry_mentions -e kestrune -e "${code//[\{\}]/}" -e "$packed")
[ -z "$mentions" ] || fail "the uninstall left in the registry: $(echo "$mentions" | head -3 | tr '\n' ' ')"

if [ "$failures" -eq 0 ]; then
    echo "installer: $name.msi upgrades 0.0.0, installs both programs, the shortcut and its entry, and uninstalls cleanly"
fi
exit $((failures > 0))
