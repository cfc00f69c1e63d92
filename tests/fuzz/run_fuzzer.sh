#!/usr/bin/env bash
# Builds the fuzzers with clang and runs one of them over a scratch copy of
# its committed seed corpus (corpus/NAME): for a bounded time, or with
# "runs=N" for N executions. Fuzzers run at once share one build tree: the
# first to come builds them all, the others wait for it under a lock and
# find them built.
set -eu
source_dir=$1 build_dir=$2 name=$3 budget=$4 max_len=$5

mkdir -p "$build_dir"
flock "$build_dir/.build-lock" sh -c '
    cmake -S "$1" -B "$2" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    cmake --build "$2" --parallel "$(nproc)" >/dev/null' sh "$source_dir" "$build_dir"

case $budget in
    runs=*) limit=-runs=${budget#runs=} ;;
    *) limit=-max_total_time=$budget ;;
esac
work_corpus="$build_dir/corpus-$name"
rm -rf "$work_corpus"
mkdir -p "$work_corpus"
cp "$source_dir/corpus/$name"/* "$work_corpus"/
"$build_dir/${name}_fuzzer" "$limit" -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$build_dir/" \
    "$work_corpus" 2>&1 | tail -n 12
exit "${PIPESTATUS[0]}"
