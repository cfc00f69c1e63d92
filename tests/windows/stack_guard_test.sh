#!/usr/bin/env bash
# The stack guard both Windows programs link in: drawn afresh at every
# start, never zero; a smashed stack and an overflowing copy end the program
# with the runtime's abort status and say so; and both programs carry this
# guard, not libssp's, whose CryptGenRandom loads a cryptographic provider
# at every start.
set -u
probe=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine.sh" "$(realpath "$2")"
shift 2
programs=("$@")
skip_unless_wine_runs
[ -f "$probe" ] || { echo "FAIL: no $probe"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

first=$(wine "$probe" guard </dev/null | tr -d '\r')
second=$(wine "$probe" guard </dev/null | tr -d '\r')
[[ $first =~ ^[0-9a-f]{16}$ ]] || fail "no guard printed: '$first'"
[ "$first" != 0000000000000000 ] || fail "the guard is zero"
[ "$first" != "$second" ] || fail "the same guard at two starts: $first"

# mode, size, status, what stderr must say ("" for nothing)
while read -r mode size status said; do
    said=${said//_/ }
    wine "$probe" "$mode" "$size" </dev/null >/dev/null 2>"$scratch/errors"
    got=$?
    errors=$(tr -d '\r' <"$scratch/errors")
    [ "$got" = "$status" ] || fail "$mode $size ended with $got, not $status"
    if [ -n "$said" ]; then
        [ "$errors" = "$said" ] || fail "$mode $size said '$errors', not '$said'"
    else
        [ -z "$errors" ] || fail "$mode $size said '$errors'"
    fi
done <<'CASES'
smash 16 0
smash 32 3 ***_stack_smashing_detected_***:_terminated
overflow 16 0
overflow 17 3 ***_buffer_overflow_detected_***:_terminated
CASES

for program in "${programs[@]}"; do
    name=$(basename "$program")
    imports=$(x86_64-w64-mingw32-objdump -p "$program")
    grep -q 'SystemFunction036' <<<"$imports" || fail "$name does not draw its guard from RtlGenRandom"
    if grep -Eq 'CryptGenRandom|CryptAcquireContext' <<<"$imports"; then
        fail "$name still draws its guard through CryptGenRandom"
    fi
done

[ "$failures" -eq 0 ] && echo "stack guard: every check passed"
exit $((failures > 0))
