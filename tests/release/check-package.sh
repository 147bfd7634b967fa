#!/usr/bin/env bash
# Makes the release package of a build folder with cpack, unpacks it and checks what a support
# engineer relies on: exactly the expected files, SHA256SUMS naming every program and matching the
# unpacked bytes, the sample rules passing their own tests there, and, where the build signs,
# programs whose signatures verify.
#   check-package.sh BUILD_DIR PACKAGE_FILE WORK_DIR "PROGRAM..." "OTHER_FILE..." READER KEY_FILE
#                    SAMPLE_RULES [OSSLSIGNCODE CA_FILE]
# PACKAGE_FILE is the name cpack gives the package; READER is a dorvex-read that runs here (the
# native one for the Windows package), KEY_FILE the build's report key, SAMPLE_RULES the rules'
# place in the package; CA_FILE may be empty (signed, but no authority to verify against: each
# program must still carry a signature).
set -euo pipefail
build=$1 package=$2 work=$3 programs=$4 others=$5 reader=$6 key_file=$7 sample_rules=$8
osslsigncode=${9:-} ca_file=${10:-}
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

# The sample rules' tests read the packaged reports with the build's key: all pass.
"$reader" --key-file "$key_file" --check-rules "$sample_rules" >"$work/check-rules.log" 2>&1 ||
  fail "the sample rules fail their tests in the package (status $?): $(cat "$work/check-rules.log")"

# A test made to fail (the first near miss, told that its rule fires) is named, with status 10:
# the pass above is the tests' verdict, not their absence.
rules_dir=$(dirname "$sample_rules")
sed '0,/^fires = false$/s//fires = true/' "$sample_rules" >"$rules_dir/flipped-test.toml"
status=0
"$reader" --key-file "$key_file" --check-rules "$rules_dir/flipped-test.toml" >"$work/flipped.log" 2>&1 || status=$?
[ "$status" = 10 ] || fail "a failing sample rule test gave status $status, expected 10: $(cat "$work/flipped.log")"
test_line=$(($(grep -n -m1 '^fires = false$' "$sample_rules" | cut -d: -f1) - 2))
expected_line="$rules_dir/flipped-test.toml:$test_line:1: rule \"lumentra-5.0-runtime\": test of report \"$rules_dir/tests/older-setup.log\" failed: expected a finding, got none"
[ "$(head -n1 "$work/flipped.log")" = "$expected_line" ] && grep -q '^1 of [0-9]* tests failed, ' "$work/flipped.log" ||
  fail "the failing sample rule test is not named alone: $(cat "$work/flipped.log")"
rm -f "$rules_dir/flipped-test.toml"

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
