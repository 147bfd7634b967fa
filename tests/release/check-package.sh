#!/usr/bin/env bash
# Makes the release package of a build folder with cpack, unpacks it and checks what a support
# engineer relies on: exactly the expected files, SHA256SUMS naming every program and matching the
# unpacked bytes, and, where the build signs, programs whose signatures verify.
#   check-package.sh BUILD_DIR PACKAGE_FILE WORK_DIR "PROGRAM..." "OTHER_FILE..." [OSSLSIGNCODE CA_FILE]
# PACKAGE_FILE is the name cpack gives the package; CA_FILE may be empty (signed, but no authority
# to verify against: each program must still carry a signature).
set -euo pipefail
build=$1 package=$2 work=$3 programs=$4 others=$5 osslsigncode=${6:-} ca_file=${7:-}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work/unpacked"
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
[ -f "$work/$package" ] || { echo "FAIL: cpack made no $package: $(ls "$work")"; exit 1; }
(cd "$work/unpacked" && cmake -E tar xf "$work/$package")
cd "$work/unpacked"

expected=$(printf '%s\n' $programs $others SHA256SUMS | sort)
found=$(find . -type f -printf '%P\n' | sort)
[ "$found" = "$expected" ] || fail "the package holds $(echo $found), expected $(echo $expected)"

listed=$(sed 's/^[0-9a-f]\{64\}  //' SHA256SUMS | sort)
[ "$listed" = "$(printf '%s\n' $programs | sort)" ] || fail "SHA256SUMS lists $(echo $listed), expected the programs $programs"
sha256sum --quiet -c SHA256SUMS || fail "SHA256SUMS does not match the packaged programs"

if [ -n "$osslsigncode" ]; then
  for program in $programs; do
    if [ -n "$ca_file" ]; then
      "$osslsigncode" verify -CAfile "$ca_file" -in "$program" >"$work/verify.log" 2>&1 ||
        fail "$program does not verify against $ca_file: $(cat "$work/verify.log")"
    else
      "$osslsigncode" extract-signature -in "$program" -out "$work/signature.der" >/dev/null 2>&1 ||
        fail "$program carries no signature"
      rm -f "$work/signature.der"
    fi
  done
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures package check(s) failed"
  exit 1
fi
echo "$package: $(echo $found)"
rm -rf "$work"
