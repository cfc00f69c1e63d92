#!/usr/bin/env bash
# Builds the Debian package from the sources as the README says, has lintian
# check it, checks what it holds, unpacks it into a scratch root and runs
# both programs from their installed paths.
set -u
source_dir=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
source "$(dirname "$0")/../e2e/desktop.sh"

build="$work/build"
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_BUILD_TESTS=OFF -DKESTRUNE_BUILD_BENCHMARKS=OFF >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; exit 1; }
cmake --build "$build" --parallel "$(nproc)" >"$work/build.log" 2>&1 || { tail -30 "$work/build.log"; exit 1; }
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
package=$(ls "$build"/kestrune_*_*.deb 2>/dev/null | head -n 1)
[ -n "$package" ] || { echo "no package was built"; exit 1; }

# lintian, pedantic: nothing at all, except info and pedantic tags overridden
# by the package with a one-line reason ("N: reason" above the "O:" line).
lintian --pedantic --display-info --display-experimental --show-overrides --tag-display-limit 0 --fail-on none \
    "$package" >"$work/lintian.raw" 2>&1 || fail "lintian did not run: $(tail -3 "$work/lintian.raw")"
grep -v '^running with root privileges' "$work/lintian.raw" >"$work/lintian.log"
grep -E '^[EWIPX]: ' "$work/lintian.log" && fail "lintian reports the above"
previous=""
while IFS= read -r line; do
    if [[ "$line" == "O: "* ]]; then
        tag=$(cut -d' ' -f3 <<<"$line")
        [[ "$previous" == "N: "?* ]] || fail "lintian override without a reason: $line"
        severity=$(lintian-explain-tags "$tag" 2>/dev/null | head -n 1 | cut -c1)
        [[ "$severity" == [IP] ]] || fail "lintian tag $tag (${severity:-unknown}) is not one to override"
    fi
    previous=$line
done <"$work/lintian.log"

depends=$(dpkg-deb -f "$package" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
if [ "$(id -u)" -eq 0 ]; then
    apt-get install --simulate --no-install-recommends "$package" >"$work/apt.log" 2>&1 ||
        fail "apt-get cannot install the package: $(tail -5 "$work/apt.log")"
fi

root="$work/root"
dpkg -x "$package" "$root"
app_id=org.kestrune.Kestrune
desktop_file="$root/usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop_file" >"$work/desktop.log" 2>&1 || fail "desktop entry: $(cat "$work/desktop.log")"
grep -q '^Categories=.*Office;.*Finance;' "$desktop_file" || fail "desktop entry is not in Office/Finance"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    fail "metainfo: $(cat "$work/appstream.log")"
for size in 16 32 48 64 128 256; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" == "${size}x${size}" ] || fail "icon $size missing or not ${size}x${size}"
done
[ -s "$root/usr/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"
grep -qx '  <project_license>MIT</project_license>' "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metainfo does not give the MIT licence"

# Both manual pages render without a warning, and every page they point to
# is in the package.
man_dir="$root/usr/share/man/man1"
for program in kestrune kestrune-levels; do
    page="$man_dir/$program.1.gz"
    rendered="$work/$program.1.txt"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$rendered")
    [ -z "$warnings" ] || fail "$program(1) warnings: $warnings"
    grep -qE "^ +$program +- +pivot +point" "$rendered" || fail "$program(1) does not render: $(head -5 "$rendered")"
    for reference in $(sed -n '/^SEE ALSO/,$p' "$rendered" | grep -oE '[a-z][a-z0-9-]*\(1\)' | sed 's/(1)//'); do
        [ -f "$man_dir/$reference.1.gz" ] || fail "$program(1) points to $reference(1), which the package lacks"
    done
done
grep -qE 'needs +a +graphical +display' "$work/kestrune.1.txt" || fail "kestrune(1) does not say it needs a display"
for key in 'Tab, Shift\+Tab' Enter 'Alt\+C' 'Alt\+L' 'Alt\+H' 'Alt\+X'; do
    grep -qE "^ +$key( |$)" "$work/kestrune.1.txt" || fail "kestrune(1) does not explain $key"
done

# The copyright file is machine-readable and carries the licence of LICENSE
# word for word; the changelog parses and names the package's version and
# maintainer.
doc="$root/usr/share/doc/kestrune"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
    fail "copyright is not in the machine-readable format"
sed -n '/^License: Expat$/,$p' "$doc/copyright" | tail -n +2 | sed 's/^ //; s/^\.$//' >"$work/license.txt"
sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE" | cmp -s - "$work/license.txt" ||
    fail "the copyright's licence text differs from LICENSE: $(diff <(sed -n '/^Permission/,$p' "$source_dir/LICENSE") "$work/license.txt" | head -5)"
zcat "$doc/changelog.gz" >"$work/changelog"
check_equal "changelog version" "$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1)" "$(dpkg-deb -f "$package" Version)"
check_equal "changelog maintainer" "$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer 2>&1)" "$(dpkg-deb -f "$package" Maintainer)"
[[ "$(dpkg-deb -f "$package" Maintainer)" == "Kestrune developers <"*">" ]] ||
    fail "Maintainer is not a name and an address: $(dpkg-deb -f "$package" Maintainer)"

# Hardened as Debian builds: what lintian does not look at. Stack protector
# calls, and IBT landing pads in the program's own code, beyond those the
# C library's start files bring (the linked program loses the property note
# where those files lack it).
landing_pads() { objdump -d "$1" | grep -c endbr64; }
printf 'int main() {}\n' | c++ -x c++ -fcf-protection=none -o "$work/empty" -
for program in kestrune kestrune-levels; do
    binary="$root/usr/bin/$program"
    nm -D "$binary" | grep -q ' U __stack_chk_fail@' || fail "$program has no stack protector"
    if [ "$(dpkg-deb -f "$package" Architecture)" = amd64 ]; then
        (( $(landing_pads "$binary") > $(landing_pads "$work/empty") )) || fail "$program was built without -fcf-protection"
    fi
done
# The hardened, optimised and stripped kestrune-levels computes bit for bit
# what the rules give.
"$here/../cli/kestrune_levels_test.sh" "$root/usr/bin/kestrune-levels" >"$work/levels.log" 2>&1 ||
    fail "installed kestrune-levels: $(grep FAIL "$work/levels.log" | head -5)"
"$here/../cli/batch_test.sh" "$root/usr/bin/kestrune-levels" >"$work/batch.log" 2>&1 ||
    fail "installed kestrune-levels --csv: $(grep FAIL "$work/batch.log" | head -5)"

# Both programs from their installed paths.
installed_levels=$("$root/usr/bin/kestrune-levels" 1.2345 1.2000 1.2172 | paste -sd' ')
check_equal "installed kestrune-levels" "$installed_levels" \
    "P	1.2172 S1	1.2 S2	1.1827 S3	1.1655 R1	1.2345 R2	1.2517 R3	1.269 H1	1.2204 H2	1.2235 H3	1.2267 H4	1.2362 L1	1.214 L2	1.2109 L3	1.2077 L4	1.1982 Status	Close < Pivot Point"
start_desktop 1024 768 || exit 1
"$root/usr/bin/kestrune" 2>"$work/kestrune.stderr" &
app=$!
if window=$(wait_for_window "Orvanta - Dunsterholm - By Zarevik"); then
    read -r _ _ width height < <(client_geometry "$window")
    check_equal "installed window size" "${width}x${height}" "593x480"
    xdotool key alt+x
else
    fail "the installed kestrune showed no window"
fi
for _ in $(seq 60); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app" 2>/dev/null && { fail "the installed kestrune did not end"; kill "$app"; }

if [ "$failures" -eq 0 ]; then echo "package $(basename "$package"): all checks passed"; fi
exit $((failures > 0))
