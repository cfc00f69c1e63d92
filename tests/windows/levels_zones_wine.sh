#!/usr/bin/env bash
# tests/cli/zones_test.py on kestrune-levels.exe under Wine (its zone rules
# the built-in ones), every run's output held against this build's too.
set -u
windows=$(realpath "$1")
linux=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine.sh" "$(realpath "$3")"
skip_unless_wine_runs
env -u TZDIR python3 "$here/../cli/zones_test.py" "$windows" --against "$linux"
