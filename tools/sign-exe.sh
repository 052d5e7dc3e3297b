#!/usr/bin/env bash
# Signs one Windows executable in place with an Authenticode signature (SHA-256 digests,
# the product's name and address), and timestamps it when a timestamp server is given.
# The build runs it right after linking the Client and the setup.
#
#   sign-exe.sh (--pkcs12 FILE | --certs CHAIN.pem --key KEY.pem) --name NAME --url URL
#               [--timestamp URL] EXE
#
# The key's password, when it has one, is read from TOVI_SIGN_PASSWORD only (empty: none): it never
# goes on a command line or into a build file. On any failure the unsigned executable
# is deleted, so that no unsigned file is left looking finished and the next build
# links and signs it again.
set -euo pipefail

usage() {
  echo "usage: $0 (--pkcs12 FILE | --certs CHAIN.pem --key KEY.pem) --name NAME --url URL [--timestamp URL] EXE" >&2
  exit 2
}

pkcs12="" certs="" key="" name="" url="" timestamp="" exe=""
while [ $# -gt 0 ]; do
  case "$1" in
    --pkcs12) pkcs12="${2-}"; shift 2 || usage ;;
    --certs) certs="${2-}"; shift 2 || usage ;;
    --key) key="${2-}"; shift 2 || usage ;;
    --name) name="${2-}"; shift 2 || usage ;;
    --url) url="${2-}"; shift 2 || usage ;;
    --timestamp) timestamp="${2-}"; shift 2 || usage ;;
    -*) usage ;;
    *) [ -z "$exe" ] || usage; exe="$1"; shift ;;
  esac
done
[ -n "$exe" ] && [ -n "$name" ] && [ -n "$url" ] || usage
if [ -n "$pkcs12" ]; then
  [ -z "$certs$key" ] || usage
  credentials=(-pkcs12 "$pkcs12")
else
  [ -n "$certs" ] && [ -n "$key" ] || usage
  credentials=(-certs "$certs" -key "$key")
fi

signed="$exe.signing"
fail() {
  echo "sign-exe.sh: $1; $exe is not signed and was deleted" >&2
  rm -f -- "$exe" "$signed"
  exit 1
}
[ -f "$exe" ] || { echo "sign-exe.sh: no file $exe" >&2; exit 1; }

args=(sign "${credentials[@]}" -h sha256 -n "$name" -i "$url")
# The server's answer is countersigned with SHA-256 too (RFC 3161).
[ -z "$timestamp" ] || args+=(-ts "$timestamp")
rm -f -- "$signed"
# Run without a terminal: a key that needs a password it was not given fails at once
# instead of waiting at a prompt in the middle of a build.
if [ -n "${TOVI_SIGN_PASSWORD:-}" ]; then
  # Read through a pipe the shell opens: the password never appears in a process list.
  output=$(setsid -w osslsigncode "${args[@]}" -readpass <(printf '%s' "$TOVI_SIGN_PASSWORD") \
             -in "$exe" -out "$signed" </dev/null 2>&1) || { echo "$output" >&2; fail "osslsigncode could not sign it"; }
else
  output=$(setsid -w osslsigncode "${args[@]}" -in "$exe" -out "$signed" </dev/null 2>&1) \
    || { echo "$output" >&2; fail "osslsigncode could not sign it"; }
fi
chmod --reference="$exe" -- "$signed" && mv -f -- "$signed" "$exe" || fail "the signed file could not replace it"
