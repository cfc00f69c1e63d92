#!/usr/bin/env bash
# Runs kestrune-levels as a user would and compares what it prints.
set -u
levels=$1
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expect_output() {  # expected-text, then the arguments
    local expected=$1; shift
    local actual status
    actual=$("$levels" "$@" 2>&1); status=$?
    [ "$status" -eq 0 ] || fail "'$*' exited $status"
    [ "$actual" == "$expected" ] || fail "'$*' printed:"$'\n'"$actual"$'\n'"expected:"$'\n'"$expected"
}

expect_refusal() {  # status, message, then the arguments
    local want_status=$1 want_message=$2; shift 2
    local out err status
    out=$("$levels" "$@" 2>"$scratch/refusal"); status=$?
    err=$(cat "$scratch/refusal")
    [ "$status" -eq "$want_status" ] || fail "'$*' exited $status, expected $want_status"
    [ -z "$out" ] || fail "'$*' printed to stdout: $out"
    [[ "$err" == *"$want_message"* ]] || fail "'$*' said '$err', expected '$want_message'"
}

tab=$'\t'
expect_output "P${tab}1.2172
S1${tab}1.2
S2${tab}1.1827
S3${tab}1.1655
R1${tab}1.2345
R2${tab}1.2517
R3${tab}1.269
H1${tab}1.2204
H2${tab}1.2235
H3${tab}1.2267
H4${tab}1.2362
L1${tab}1.214
L2${tab}1.2109
L3${tab}1.2077
L4${tab}1.1982
Status${tab}Close < Pivot Point" 1.2345 1.2000 1.2172

expect_output "P${tab}109.12
S1${tab}108.75
S2${tab}108.25
S3${tab}107.88
R1${tab}109.62
R2${tab}110
R3${tab}110.5
H1${tab}109.33
H2${tab}109.41
H3${tab}109.49
H4${tab}109.73
L1${tab}109.17
L2${tab}109.09
L3${tab}109.01
L4${tab}108.77
Status${tab}Close > Pivot Point" 109.50 108.625 109.25

status_line=$("$levels" 1.3 1.1 1.2 | tail -n 1)
[ "$status_line" == "Status${tab}Close = Pivot Point" ] || fail "1.3 1.1 1.2 gave '$status_line'"

# A price beginning with '-' is given after '--'.
l4=$("$levels" -- 10 1 2 | grep '^L4')
[ "$l4" == "L4${tab}-2.95" ] || fail "-- 10 1 2 gave '$l4'"
neg=$("$levels" -- -1 -3 -2 | head -n 1)
[ "$neg" == "P${tab}-2" ] || fail "-- -1 -3 -2 gave '$neg'"

missing="You Must specify High,Low and Close Prices "
expect_refusal 2 "$missing" "" 1.2 1.3
expect_refusal 2 "$missing" 1.4 1.2 ""
expect_refusal 2 "too large" 1e999 1 1
expect_refusal 2 "too large" 1 "" 1e999
expect_refusal 64 "three prices" 1 2
expect_refusal 64 "three prices" 1 2 3 4
expect_refusal 64 "unknown option" -5 1 1
expect_refusal 64 "three prices"

help=$("$levels" --help); status=$?
[ "$status" -eq 0 ] && [[ "$help" == Usage:* ]] || fail "--help exited $status: $help"
version=$("$levels" --version); status=$?
[ "$status" -eq 0 ] && [[ "$version" =~ ^kestrune-levels\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version exited $status: $version"

# Every method and precision reads the prices before it tests for an empty
# one, as the window does: an overflowing price is named even beside an
# empty field.
for method in classic fibonacci woodie demark cpr; do
    for precision in auto 2 4; do
        opening=()
        [ "$method" == woodie ] || [ "$method" == demark ] && opening=(1)
        expect_refusal 2 "too large" --method "$method" --precision "$precision" -- 1e309 "" 1 "${opening[@]}"
        expect_refusal 2 "too large" --method "$method" --precision "$precision" -- "" 1 1e309 "${opening[@]}"
        expect_refusal 2 "$missing" --method "$method" --precision "$precision" -- 1.2 "" 1 "${opening[@]}"
    done
done
expect_refusal 2 "too large" --method woodie -- "" 1 1 1e309
expect_refusal 2 "needs the open" --method demark -- 1.2 1.1 1.15 ""

# A failed write is said on stderr with status 2, whatever was being
# written: every method, --help, a full device and a closed stdout.
while read -r target arguments; do
    read -ra args <<<"$arguments"
    case $target in
        full) "$levels" "${args[@]}" >/dev/full 2>"$scratch/err"; status=$? ;;
        closed) "$levels" "${args[@]}" >&- 2>"$scratch/err"; status=$? ;;
    esac
    [ "$status" -eq 2 ] || fail "'${args[*]}' to a $target stdout exited $status"
    grep -q '^kestrune-levels: writing the output failed: ' "$scratch/err" || fail "'${args[*]}' to a $target stdout said '$(cat "$scratch/err")'"
done <<'CASES'
full 1.2345 1.2000 1.2172
full --precision 4 1.2345 1.2000 1.2172
full --method fibonacci 1.2345 1.2000 1.2172
full --method woodie 1.2345 1.2000 1.2172 1.2180
full --method demark 1.2345 1.2000 1.2172 1.2180
full --method cpr 1.2345 1.2000 1.2172
full --help
full --version
closed 1.2345 1.2000 1.2172
closed --method cpr 1.2345 1.2000 1.2172
closed --help
CASES

if [ "$failures" -eq 0 ]; then echo "kestrune-levels: all checks passed"; fi
exit $((failures > 0))
