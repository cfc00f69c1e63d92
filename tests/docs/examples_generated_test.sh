#!/usr/bin/env bash
# The example histories in examples/ are the generator's output, byte for
# byte: made afresh into a scratch folder, they must match what is kept.
# Usage: examples_generated_test.sh SOURCE_ROOT
set -eu
examples="$1/examples"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$examples/make-examples" "$scratch"
if diff -r -x make-examples -x README.md "$examples" "$scratch" >"$scratch.diff" 2>&1; then
    echo "examples/: the generator's output, $(find "$scratch" -type f | wc -l) files"
else
    echo "FAIL: examples/ differs from what examples/make-examples writes (run it and commit):"
    head -n 40 "$scratch.diff"
    rm -f "$scratch.diff"
    exit 1
fi
rm -f "$scratch.diff"
