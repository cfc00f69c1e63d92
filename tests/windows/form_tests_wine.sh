#!/usr/bin/env bash
# A cross-built GoogleTest program (the window's rules, the zone rules), run under Wine.
set -u
tests=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine.sh" "$(realpath "$2")"
skip_unless_wine_runs
[ -f "$tests" ] || { echo "FAIL: no $tests"; exit 1; }
wine "$tests" --gtest_brief=1 </dev/null 2>&1 | tr -d '\r' | tee "$tests.log" | tail -n 5
exit "${PIPESTATUS[0]}"
