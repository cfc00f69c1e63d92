#!/usr/bin/env bash
# Signing: the packages are unsigned by default; with a certificate and key
# given at build time (here a throwaway self-signed pair), sign.sh signs
# both programs and the installer so that the signatures verify, and the
# programs keep their version resource and icon.
#   signing_test.sh SOURCE BUILD VERSION
set -u
source_dir=$(realpath "$1")
build=$(realpath "$2")
version=$3
here=$(cd "$(dirname "$0")" && pwd)
name=kestrune-$version-windows-x86_64
stage=$build/packages/$name
msi=$build/$name.msi
[ -f "$msi" ] && [ -d "$stage" ] || { echo "FAIL: scripts/windows-packages made no $msi"; exit 1; }
command -v osslsigncode >/dev/null || { echo "FAIL: osslsigncode is not installed (scripts/install-deps installs it)"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
unset KESTRUNE_SIGN_CERT KESTRUNE_SIGN_KEY KESTRUNE_SIGN_PASS_FILE KESTRUNE_SIGN_TIMESTAMP_URL

for file in "$stage/kestrune.exe" "$stage/kestrune-levels.exe" "$msi"; do
    osslsigncode verify -in "$file" 2>&1 | grep -qi -e 'No signature found' -e 'has no signature' || fail "$(basename "$file") is signed by default"
done

cp "$stage/kestrune.exe" "$stage/kestrune-levels.exe" "$msi" "$scratch/"
openssl req -x509 -newkey rsa:2048 -sha256 -days 1 -subj "/CN=Kestrune test signer" \
    -keyout "$scratch/key.pem" -out "$scratch/cert.pem" -passout pass:test-only >/dev/null 2>&1 ||
    { echo "FAIL: openssl could not make a test certificate"; exit 1; }
echo test-only >"$scratch/pass"

# The certificate without its key is refused, and signs nothing.
KESTRUNE_SIGN_CERT=$scratch/cert.pem "$source_dir/packaging/windows/sign.sh" "$scratch/kestrune.exe" 2>/dev/null &&
    fail "sign.sh signed with no key"
cmp -s "$scratch/kestrune.exe" "$stage/kestrune.exe" || fail "sign.sh changed a program it could not sign"

KESTRUNE_SIGN_CERT=$scratch/cert.pem KESTRUNE_SIGN_KEY=$scratch/key.pem KESTRUNE_SIGN_PASS_FILE=$scratch/pass \
    "$source_dir/packaging/windows/sign.sh" "$scratch/kestrune.exe" "$scratch/kestrune-levels.exe" "$scratch/$name.msi" ||
    fail "sign.sh failed"
for file in kestrune.exe kestrune-levels.exe "$name.msi"; do
    osslsigncode verify -CAfile "$scratch/cert.pem" -in "$scratch/$file" >"$scratch/verify.log" 2>&1 ||
        fail "$file: the signature does not verify: $(grep -i -m2 -e fail -e error "$scratch/verify.log" | tr '\n' ' ')"
done
python3 "$here/resources_test.py" "$version" "$source_dir/LICENSE" "$source_dir/assets/kestrune.ico" \
    "$scratch/kestrune.exe" "$scratch/kestrune-levels.exe" >/dev/null || fail "signing broke the resources"

if [ "$failures" -eq 0 ]; then echo "signing: unsigned by default; signed with a key given, the signatures verify"; fi
exit $((failures > 0))
