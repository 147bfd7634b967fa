#!/usr/bin/env bash
# Signs one Windows program with Authenticode (SHA-256) through osslsigncode: the build's signing
# step, also run by the release tests on copies.
#   sign-program.sh [--timestamp-url URL] [--ca-file CA_PEM] KEY OSSLSIGNCODE PASSWORD_FILE SOURCE_DIR IN OUT
# where KEY is either
#   --pkcs12 PKCS12                                        a key in a file; PASSWORD_FILE holds its password
#   --pkcs11-module MODULE --cert CERT_PEM --pkcs11-key URI  a key on a token, used through its PKCS#11
#                                                          module and Debian's OpenSSL pkcs11 engine; CERT_PEM
#                                                          is its certificate with the chain, PASSWORD_FILE
#                                                          holds the token's PIN
# With --ca-file the new signature must verify against that authority before the result is kept.
# The password or PIN is handed over as the name of its file (-readpass), never as text on a
# command line, where every user of the machine can read it, and nothing here prints it.
#
# The signing time is fixed, so that signing the same bytes with the same certificate gives the
# same file: SOURCE_DATE_EPOCH when set, else the time of the commit the sources come from. A
# timestamp server (real releases) adds its own countersignature, which differs on every run.
set -euo pipefail
timestamp=() ca_file= key=() token=
while [ $# -gt 0 ]; do
  case "$1" in
    --timestamp-url) timestamp=(-ts "$2"); shift 2 ;;
    --ca-file) ca_file=$2; shift 2 ;;
    --pkcs12) key+=(-pkcs12 "$2"); shift 2 ;;
    --pkcs11-module) key+=(-pkcs11module "$2"); token=1; shift 2 ;;
    --cert) key+=(-certs "$2"); shift 2 ;;
    --pkcs11-key) key+=(-key "$2"); shift 2 ;;
    *) break ;;
  esac
done
osslsigncode=$1 password_file=$2 source_dir=$3 in=$4 out=$5

# Written beside the result and moved into place: a failed signing leaves no half-signed program,
# and no program signed earlier, that a later step could ship.
partial="$out.partial"
rm -f "$partial" "$out"
trap 'rm -f "$partial"' EXIT

if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  signing_time=$SOURCE_DATE_EPOCH
elif ! signing_time=$(git -c safe.directory='*' -C "$source_dir" log -1 --format=%ct 2>/dev/null); then
  echo "Signing needs a fixed signing time: set SOURCE_DATE_EPOCH (seconds since 1970) or build from a git checkout" >&2
  exit 1
fi
case "$signing_time" in
  '' | *[!0-9]*) echo "SOURCE_DATE_EPOCH must be a number of seconds since 1970, not \"$signing_time\"" >&2; exit 1 ;;
esac

# No standard input: a token module that asks for a PIN finds nobody to answer.
if ! log=$("$osslsigncode" sign "${key[@]}" -readpass "$password_file" -h sha256 -n Dorvex \
             -time "$signing_time" "${timestamp[@]}" -in "$in" -out "$partial" 2>&1 </dev/null); then
  echo "Signing $(basename "$in") failed:" >&2
  echo "$log" >&2
  if [ -n "$token" ] && grep -qi 'PIN incorrect' <<<"$log"; then
    echo "The token refused the PIN in $password_file. A token locks itself after a few wrong PINs:" \
         "correct the file before building again." >&2
  fi
  exit 1
fi

if [ -n "$ca_file" ] && ! log=$("$osslsigncode" verify -CAfile "$ca_file" -in "$partial" 2>&1); then
  echo "The signature of $(basename "$in") does not verify against $ca_file:" >&2
  echo "$log" >&2
  exit 1
fi
mv -f "$partial" "$out"
