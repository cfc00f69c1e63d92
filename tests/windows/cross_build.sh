#!/usr/bin/env bash
# Cross-builds kestrune.exe and kestrune-levels.exe for Windows with
# mingw-w64 into BUILD.
set -u
source_dir=$1
build=$2
cmake -S "$source_dir" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --parallel "$(nproc)" >"$build.log" 2>&1 || { tail -40 "$build.log"; exit 1; }
grep -i 'warning' "$build.log" && { echo "FAIL: the cross build has warnings"; exit 1; }
for program in window/win32/kestrune.exe cli/kestrune-levels.exe; do
    [ -f "$build/$program" ] || { echo "FAIL: the cross build made no $program"; exit 1; }
done
echo "built $build/window/win32/kestrune.exe and $build/cli/kestrune-levels.exe"
