#!/usr/bin/env bash
# sign.sh FILE...: signs Windows programs and installers in place with
# osslsigncode (Authenticode, SHA-256), with the certificate and key given
# at build time: KESTRUNE_SIGN_CERT and KESTRUNE_SIGN_KEY (PEM files; a key
# with a passphrase takes it from the file KESTRUNE_SIGN_PASS_FILE), and a
# time-stamp server KESTRUNE_SIGN_TIMESTAMP_URL if given. Without
# KESTRUNE_SIGN_CERT it does nothing: the files stay unsigned.
set -eu
[ -n "${KESTRUNE_SIGN_CERT:-}" ] || exit 0
: "${KESTRUNE_SIGN_KEY:?sign.sh: KESTRUNE_SIGN_CERT is set but KESTRUNE_SIGN_KEY is not}"
command -v osslsigncode >/dev/null || { echo "sign.sh: osslsigncode is not installed" >&2; exit 1; }

options=(-certs "$KESTRUNE_SIGN_CERT" -key "$KESTRUNE_SIGN_KEY" -n Kestrune -h sha256)
[ -n "${KESTRUNE_SIGN_PASS_FILE:-}" ] && options+=(-readpass "$KESTRUNE_SIGN_PASS_FILE")
[ -n "${KESTRUNE_SIGN_TIMESTAMP_URL:-}" ] && options+=(-ts "$KESTRUNE_SIGN_TIMESTAMP_URL")
for file in "$@"; do
    osslsigncode sign "${options[@]}" -in "$file" -out "$file.signed" >/dev/null
    mv "$file.signed" "$file"
done
