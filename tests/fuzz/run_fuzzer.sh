#!/usr/bin/env bash
# Runs one fuzzer of the tree that build_fuzzers.sh made over a scratch
# copy of its committed seed corpus (corpus/NAME): for a bounded time, or
# with "runs=N" for N executions.
set -eu
source_dir=$1 build_dir=$2 name=$3 budget=$4 max_len=$5

case $budget in
    runs=*) limit=-runs=${budget#runs=} ;;
    *) limit=-max_total_time=$budget ;;
esac
work_corpus="$build_dir/corpus-$name"
rm -rf "$work_corpus"
mkdir -p "$work_corpus"
cp "$source_dir/corpus/$name"/* "$work_corpus"/
"$build_dir/${name}_fuzzer" "$limit" -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$build_dir/$name-" \
    "$work_corpus" 2>&1 | tail -n 12
exit "${PIPESTATUS[0]}"
