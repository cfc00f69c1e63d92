#!/usr/bin/env bash
# Builds every fuzzer with clang into one tree: the libraries once, each
# harness linked against them.
set -eu
source_dir=$1 build_dir=$2
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel 2 --target number_rules_fuzzer bar_dates_fuzzer csv_batch_fuzzer \
    csv_fields_fuzzer level_chart_fuzzer >/dev/null
