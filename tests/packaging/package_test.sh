#!/usr/bin/env bash
# Builds the Debian package from the sources, checks what it holds, installs
# it into a scratch root and runs both programs from their installed paths.
set -u
source_dir=$1
work=$2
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
manual="$root/usr/share/man/man1/kestrune-levels.1.gz"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 >"$work/manual.txt")
[ -z "$warnings" ] || fail "man page warnings: $warnings"
grep -qE 'kestrune-levels +- +pivot +point' "$work/manual.txt" || fail "man page does not render: $(head -5 "$work/manual.txt")"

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
