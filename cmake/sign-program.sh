#!/usr/bin/env bash
# Signs one Windows program with Authenticode (SHA-256) through osslsigncode: the build's signing
# step, also run by the release tests on copies.
#   sign-program.sh [--timestamp-url URL] [--ca-file CA_PEM] OSSLSIGNCODE PKCS12 PASSWORD_FILE SOURCE_DIR IN OUT
# With --ca-file the new signature must verify against that authority before the result is kept.
# The password is handed over as the name of its file (-readpass), never as text on a command line,
# where every user of the machine can read it, and nothing here prints it.
#
# The signing time is fixed, so that signing the same bytes with the same certificate gives the
# same file: SOURCE_DATE_EPOCH when set, else the time of the commit the sources come from. A
# timestamp server (real releases) adds its own countersignature, which differs on every run.
set -euo pipefail
timestamp=() ca_file=
while [ $# -gt 0 ]; do
  case "$1" in
    --timestamp-url) timestamp=(-ts "$2"); shift 2 ;;
    --ca-file) ca_file=$2; shift 2 ;;
    *) break ;;
  esac
done
osslsigncode=$1 pkcs12=$2 password_file=$3 source_dir=$4 in=$5 out=$6

if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  signing_time=$SOURCE_DATE_EPOCH
elif ! signing_time=$(git -c safe.directory='*' -C "$source_dir" log -1 --format=%ct 2>/dev/null); then
  echo "Signing needs a fixed signing time: set SOURCE_DATE_EPOCH (seconds since 1970) or build from a git checkout" >&2
  exit 1
fi
case "$signing_time" in
  '' | *[!0-9]*) echo "SOURCE_DATE_EPOCH must be a number of seconds since 1970, not \"$signing_time\"" >&2; exit 1 ;;
esac

# Written beside the result and moved into place: a failed signing leaves no half-signed program
# that a later step could ship.
partial="$out.partial"
rm -f "$partial"
trap 'rm -f "$partial"' EXIT
if ! log=$("$osslsigncode" sign -pkcs12 "$pkcs12" -readpass "$password_file" -h sha256 -n Dorvex \
             -time "$signing_time" "${timestamp[@]}" -in "$in" -out "$partial" 2>&1); then
  echo "Signing $(basename "$in") failed:" >&2
  echo "$log" >&2
  exit 1
fi

if [ -n "$ca_file" ] && ! log=$("$osslsigncode" verify -CAfile "$ca_file" -in "$partial" 2>&1); then
  echo "The signature of $(basename "$in") does not verify against $ca_file:" >&2
  echo "$log" >&2
  exit 1
fi
mv -f "$partial" "$out"
