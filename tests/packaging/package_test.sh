#!/usr/bin/env bash
# Builds the Debian package from a clean copy of the sources both ways: as
# docs/building.md says (CMake and CPack) and as Debian does (dpkg-buildpackage,
# without the tests, which the test command has just run). With
# KESTRUNE_CHECK_REPRODUCIBLE=1 each is built a second time in another folder
# and must come out bit for bit the same.
# lintian checks both, blhc the Debian build's log; the CPack package's
# contents are checked, both are unpacked into scratch roots and
# debian/tests (the autopkgtest tests) run against each.
set -u
source_dir=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
source "$(dirname "$0")/../e2e/desktop.sh"

# What a clone would hold: the tracked files and new ones not ignored.
copy_sources() {  # destination
    mkdir -p "$1"
    if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
            xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' _ | tar --null -T - -cf -) | tar -C "$1" -xf -
    else
        tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$1" -xf -
    fi
}
sources="$work/src"
copy_sources "$sources"

# The CPack package holds the programs alone: the Python module, which
# python3-kestrune carries, is not built here.
cpack_build() {  # build folder
    cmake -S "$sources" -B "$1" -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_BUILD_TESTS=OFF -DKESTRUNE_BUILD_BENCHMARKS=OFF \
        -DKESTRUNE_BUILD_PYTHON=OFF \
        >"$1.configure.log" 2>&1 || { cat "$1.configure.log"; return 1; }
    cmake --build "$1" --parallel "$(nproc)" >"$1.build.log" 2>&1 || { tail -30 "$1.build.log"; return 1; }
    (cd "$1" && cpack -G DEB >"$1.cpack.log" 2>&1) || { cat "$1.cpack.log"; return 1; }
}
build="$work/build"
cpack_build "$build" || exit 1
package=$(ls "$build"/kestrune_*_*.deb 2>/dev/null | head -n 1)
[ -n "$package" ] || { echo "no package was built"; exit 1; }

# The source package, as a builder takes it (lintian checks it below).
(cd "$work" && dpkg-source -b src >"$work/dpkg-source.log" 2>&1) || { tail -5 "$work/dpkg-source.log"; exit 1; }

# dpkg-buildpackage leaves its packages beside the source folder.
debian_build() {  # source folder
    (cd "$1" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage -b -us -uc >"$1/../dpkg-buildpackage.log" 2>&1) ||
        { tail -30 "$1/../dpkg-buildpackage.log"; return 1; }
}
debian_build "$sources" || exit 1
version=$(dpkg-parsechangelog -l "$sources/debian/changelog" -S Version)
architecture=$(dpkg --print-architecture)
debian_package="$work/kestrune_${version}_$architecture.deb"
debug_package="$work/kestrune-dbgsym_${version}_$architecture.deb"
python_package="$work/python3-kestrune_${version}_$architecture.deb"
[ -f "$debian_package" ] && [ -f "$debug_package" ] && [ -f "$python_package" ] ||
    { echo "dpkg-buildpackage made: $(ls "$work")"; exit 1; }

# The same sources built again elsewhere, with the same SOURCE_DATE_EPOCH
# (CPack's defaults to the release day, dpkg-buildpackage's is the
# changelog's), give the same packages. Two more release builds do not fit
# the test command's time on two cores: scripts/bench asks for them.
if [ "${KESTRUNE_CHECK_REPRODUCIBLE:-0}" = 1 ]; then
    again="$work/again"
    mkdir -p "$again"
    cpack_build "$again/build" || exit 1
    copy_sources "$again/src"
    debian_build "$again/src" || exit 1
    for pair in "$package $again/build/$(basename "$package")" "$debian_package $again/$(basename "$debian_package")" \
        "$debug_package $again/$(basename "$debug_package")"; do
        read -r built twin <<<"$pair"
        cmp -s "$built" "$twin" ||
            fail "$(basename "$built") differs when built again: $(diff <(dpkg-deb -c "$built") <(dpkg-deb -c "$twin") | head -5)"
    done
else
    echo "reproducibility: not built twice here (scripts/bench does, with KESTRUNE_CHECK_REPRODUCIBLE=1)"
fi

# Every compile and link line of the Debian build carries dpkg-buildflags'
# flags: hardening, -g, format checks, -O2 and nothing stronger.
blhc --all "$work/dpkg-buildpackage.log" >"$work/blhc.log" 2>&1 || fail "blhc: $(head -5 "$work/blhc.log")"
grep -E '^cd .* && /usr/bin/c\+\+ .* -c ' "$work/dpkg-buildpackage.log" | grep -E -- ' -O3 | -O1 | -Ofast ' | head -2 |
    while read -r line; do fail "the Debian build compiles with its own optimisation: ${line:0:200}"; done
# The debug symbols of both programs are in kestrune-dbgsym, found by build
# id.
debian_root="$work/debian-root"
dpkg -x "$debian_package" "$debian_root"
for program in kestrune kestrune-levels; do
    build_id=$(readelf -n "$debian_root/usr/bin/$program" | sed -n 's/^ *Build ID: //p')
    dpkg-deb -c "$debug_package" | grep "usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug$" >/dev/null ||
        fail "kestrune-dbgsym has no debug symbols for $program (build id '$build_id')"
done

# The Python module, unpacked, imports with Debian's own python3 and
# reckons as the program does; its package depends on what it imports.
python_root="$work/python-root"
dpkg -x "$python_package" "$python_root"
python_levels=$(cd "$work" && PYTHONPATH="$python_root/usr/lib/python3/dist-packages" PYTHONNOUSERSITE=1 /usr/bin/python3 -c '
import kestrune, pandas as pd
bars = pd.DataFrame({"high": [1.2345, 1.3], "low": [1.2, 1.2], "close": [1.2172, 1.25]},
                    index=pd.to_datetime(["2024-01-08", "2024-01-09"]))
print(kestrune.__file__.startswith("'"$python_root"'/"), kestrune.levels(1.2345, 1.2, 1.2172).texts["S3"],
      kestrune.pivots(bars, texts=True)["P"].iloc[0])' 2>&1)
check_equal "installed Python module" "$python_levels" "True 1.1655 1.2172"
python_depends=$(dpkg-deb -f "$python_package" Depends)
for needed in python3-numpy python3-pandas 'python3 (' libc6 libstdc++6; do
    [[ "$python_depends" == *"$needed"* ]] || fail "python3-kestrune's Depends lacks $needed: $python_depends"
done
dpkg-deb -c "$python_package" | grep "usr/lib/python3/dist-packages/kestrune/__init__.pyi$" >/dev/null ||
    fail "python3-kestrune has no type stub"

# lintian, pedantic, on the CPack package, the Debian build's packages and
# the source package: nothing at all, except info and pedantic tags overridden
# by the package with a one-line reason ("N: reason" above the "O:" line).
lintian --pedantic --display-info --display-experimental --show-overrides --tag-display-limit 0 --fail-on none \
    "$package" "$work/kestrune_${version}_${architecture}.changes" "$work/kestrune_$version.dsc" \
    >"$work/lintian.raw" 2>&1 || fail "lintian did not run: $(tail -3 "$work/lintian.raw")"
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
# The licence text: the lines below the first "License: Expat", up to the
# paragraph's end.
licence_text() { sed -n '/^License: Expat$/,/^$/p' "$1" | sed '1d; /^$/d; s/^ //; s/^\.$//'; }
licence_text "$doc/copyright" >"$work/license.txt"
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

# One version and one release: project(), debian/changelog, both packages
# and both programs; the manual pages and the metainfo are dated with the
# changelog's release day. debian/control names the homepage and the
# maintainer the build settings default to, debian/copyright carries
# LICENSE's text word for word.
project_version=$(sed -n 's/^project(Kestrune VERSION \([^ ]*\) .*/\1/p' "$sources/CMakeLists.txt")
check_equal "project() version against debian/changelog" "$project_version" "$version"
release_day=$(date -u -d "$(dpkg-parsechangelog -l "$sources/debian/changelog" -S Date)" +%F)
for root_and_package in "$root:$package" "$debian_root:$debian_package"; do
    installed=${root_and_package%%:*}
    check_equal "$(basename "${root_and_package#*:}") version" "$(dpkg-deb -f "${root_and_package#*:}" Version)" "$version"
    for program in kestrune kestrune-levels; do
        check_equal "$program --version" "$(env -u DISPLAY -u WAYLAND_DISPLAY "$installed/usr/bin/$program" --version 2>&1)" "$program $version"
        check_equal "$program(1) date" "$(zcat "$installed/usr/share/man/man1/$program.1.gz" | sed -n 's/^\.TH [^ ]* 1 \([^ ]*\) .*/\1/p')" "$release_day"
        lint=$(zcat "$installed/usr/share/man/man1/$program.1.gz" | mandoc -Tlint 2>&1) || fail "mandoc -Tlint $program(1): $lint"
    done
    grep -qF "<release version=\"$version\" date=\"$release_day\"/>" "$installed/usr/share/metainfo/org.kestrune.Kestrune.metainfo.xml" ||
        fail "the metainfo's release is not $version of $release_day"
done
cmake_default() { sed -n "s/^set($1 \"\([^\"]*\)\" CACHE.*/\1/p" "$sources/cmake/BuildSettings.cmake"; }
control_field() { sed -n "s/^$1: //p" "$sources/debian/control"; }
check_equal "debian/control Homepage" "$(control_field Homepage)" "$(cmake_default KESTRUNE_CONTACT_WEBSITE)"
check_equal "debian/control Maintainer" "$(control_field Maintainer)" "Kestrune developers <$(cmake_default KESTRUNE_CONTACT_EMAIL)>"
for field in Maintainer Homepage Section Priority Depends Recommends Suggests Description; do
    check_equal "the two packages' $field" "$(dpkg-deb -f "$package" "$field")" "$(dpkg-deb -f "$debian_package" "$field")"
done
licence_text "$sources/debian/copyright" | cmp -s - <(sed -n '/^Permission is hereby granted/,$p' "$sources/LICENSE") ||
    fail "debian/copyright's licence text differs from LICENSE"

# The autopkgtest tests that debian/tests/control declares, against each
# unpacked package.
tests=$(sed -n 's/^Tests: //p' "$sources/debian/tests/control" | tr ', ' '\n\n' | sed '/^$/d')
[ -n "$tests" ] || fail "debian/tests/control declares no test"
for test_name in $tests; do
    for installed in "$root" "$debian_root"; do
        scratch=$(mktemp -d "$work/autopkgtest.XXXXXX")
        KESTRUNE_ROOT=$installed AUTOPKGTEST_TMP=$scratch "$sources/debian/tests/$test_name" >"$scratch.log" 2>&1 ||
            fail "autopkgtest $test_name against $(basename "$installed"): $(grep FAIL "$scratch.log" | head -5)"
    done
done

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
    # The keys go to the window once it has the focus.
    focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
    xdotool windowactivate "$window" 2>/dev/null
    wait_until 60 focused || fail "the installed kestrune never had the focus"
    xdotool key alt+x
else
    fail "the installed kestrune showed no window"
fi
wait_until 60 eval '! child_alive "$app"' || { fail "the installed kestrune did not end after Alt+X"; signal_child TERM "$app"; }

if [ "$failures" -eq 0 ]; then echo "package $(basename "$package"): all checks passed"; fi
exit $((failures > 0))
