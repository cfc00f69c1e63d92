#!/usr/bin/env bash
# Cross-builds kestrune-levels.exe, kestrune.exe and their test programs for
# Windows with mingw-w64 into BUILD; further arguments go to the configure.
set -u
source_dir=$1
build=$2
shift 2
cmake -S "$source_dir" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release "$@" >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --parallel "$(nproc)" >"$build.log" 2>&1 || { tail -40 "$build.log"; exit 1; }
grep -i 'warning' "$build.log" && { echo "FAIL: the cross build has warnings"; exit 1; }
for program in cli/kestrune-levels.exe window/win32/kestrune.exe tests/form/form_tests.exe tests/zones/zones_tests.exe tests/zones/zone_dump.exe \
    tests/windows/probe/win32_probe.exe tests/windows/probe/stack_guard_probe.exe; do
    [ -f "$build/$program" ] || { echo "FAIL: the cross build made no $program"; exit 1; }
done
file "$build/window/win32/kestrune.exe" | grep -q 'PE32+ executable (GUI) x86-64' ||
    { echo "FAIL: kestrune.exe is not a 64-bit Windows GUI program: $(file "$build/window/win32/kestrune.exe")"; exit 1; }
echo "built $build/cli/kestrune-levels.exe and $build/window/win32/kestrune.exe"
