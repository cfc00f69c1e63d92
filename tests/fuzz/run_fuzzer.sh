#!/usr/bin/env bash
# Builds the number-rules fuzzer with clang and runs it for a bounded time
# over a scratch copy of the committed seed corpus.
set -eu
source_dir=$1 build_dir=$2 seconds=$3

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" >/dev/null

work_corpus="$build_dir/corpus"
rm -rf "$work_corpus"
mkdir -p "$work_corpus"
cp "$source_dir"/corpus/* "$work_corpus"/
"$build_dir/number_rules_fuzzer" -max_total_time="$seconds" -max_len=512 -print_final_stats=1 -artifact_prefix="$build_dir/" \
    "$work_corpus" 2>&1 | tail -n 12
exit "${PIPESTATUS[0]}"
