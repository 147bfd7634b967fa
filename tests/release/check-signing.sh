#!/usr/bin/env bash
# The build's signing step (cmake/sign-program.sh) on copies of the unsigned Dorvex.exe, with
# throwaway authorities made here: the signature verifies against its authority only, any changed
# byte breaks it, the same bytes signed at the same time give the same file, and the password
# reaches no command line and no output.
#   check-signing.sh SOURCE_DIR OSSLSIGNCODE UNSIGNED_EXE WORK_DIR
set -euo pipefail
source_dir=$1 osslsigncode=$2 unsigned=$3 work=$4
sign_step="$source_dir/cmake/sign-program.sh"
make_certificate="$source_dir/tests/release/make-signing-certificate.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work"
cd "$work"
bash "$make_certificate" trusted "Dorvex Test Authority"
bash "$make_certificate" other "Some Other Authority"
password=$(cat trusted/password.txt)

# osslsigncode as the signing step runs it, with every command line it was given kept.
cat >osslsigncode-logged <<EOF
#!/usr/bin/env bash
printf '%s\n' "\$*" >>"$work/command-lines.log"
exec "$osslsigncode" "\$@"
EOF
chmod +x osslsigncode-logged

# sign CERT_DIR OUT [options...]: the build's step on the unsigned program; its output in OUT.log.
sign() {
  local certificate=$1 out=$2
  shift 2
  bash "$sign_step" "$@" --pkcs12 "$certificate/signing.p12" "$work/osslsigncode-logged" "$certificate/password.txt" \
       "$source_dir" "$unsigned" "$out" >"$out.log" 2>&1
}
verifies() { "$osslsigncode" verify -CAfile "$1" -in "$2" >"$2.verify.log" 2>&1; }

# --- A signature that holds, with SHA-256 and the given signing time.
SOURCE_DATE_EPOCH=1781654400 sign trusted signed.exe || fail "signing failed: $(cat signed.exe.log)"
if verifies trusted/ca.pem signed.exe; then
  grep -q 'Message digest algorithm *: SHA256' signed.exe.verify.log || fail "the digest is not SHA-256"
  grep -qF "Signing time: $(date -u -d @1781654400 '+%b %e %H:%M:%S %Y') GMT" signed.exe.verify.log ||
    fail "the signing time is not SOURCE_DATE_EPOCH: $(grep 'Signing time' signed.exe.verify.log)"
else
  fail "the signed program does not verify against its authority: $(cat signed.exe.verify.log)"
fi
cmp -s "$unsigned" signed.exe && fail "signing left the program unchanged"

# --- Only its own authority vouches for it.
verifies other/ca.pem signed.exe && fail "the signature verifies against an authority that did not issue it"
sign other by-other.exe || fail "signing with the other certificate failed"
verifies trusted/ca.pem by-other.exe && fail "a program signed by another authority verifies against ours"

# --- A changed byte anywhere the signature covers makes it fail: the PE header's time stamp, the
# middle of the program, the last byte before the signature.
pe_header=$(od -An -tu4 -j 60 -N4 signed.exe | tr -d ' ')
unsigned_size=$(stat -c %s "$unsigned")
for place in "header:$((pe_header + 8))" "middle:$((unsigned_size / 2))" "end:$((unsigned_size - 1))"; do
  name=${place%%:*} offset=${place#*:}
  cp signed.exe "changed-$name.exe"
  byte=$(od -An -tu1 -j "$offset" -N1 signed.exe | tr -d ' ')
  printf "\\$(printf '%03o' $((byte ^ 0x5a)))" | dd of="changed-$name.exe" bs=1 seek="$offset" conv=notrunc status=none
  cmp -s signed.exe "changed-$name.exe" && fail "the byte at $offset ($name) was not changed"
  verifies trusted/ca.pem "changed-$name.exe" && fail "a program with a changed byte ($name, offset $offset) still verifies"
done

# --- Reproducible: the same bytes, certificate and time give the same file; another time does not.
SOURCE_DATE_EPOCH=1781654400 sign trusted again.exe || fail "signing a second time failed"
cmp -s signed.exe again.exe || fail "signing the same program twice at the same time gives different files"
SOURCE_DATE_EPOCH=1781740800 sign trusted later.exe || fail "signing at another time failed"
cmp -s signed.exe later.exe && fail "the signing time does not reach the signature"
# Without SOURCE_DATE_EPOCH the time of the sources' commit is used.
(unset SOURCE_DATE_EPOCH; sign trusted commit-time.exe) || fail "signing at the commit's time failed: $(cat commit-time.exe.log)"
commit_time=$(git -c safe.directory='*' -C "$source_dir" log -1 --format=%ct)
verifies trusted/ca.pem commit-time.exe || fail "the program signed at the commit's time does not verify"
grep -qF "Signing time: $(date -u -d "@$commit_time" '+%b %e %H:%M:%S %Y') GMT" commit-time.exe.verify.log ||
  fail "the signing time is not the commit's time: $(grep 'Signing time' commit-time.exe.verify.log)"

# --- The step's own check: a signature that the given authority does not vouch for is not kept.
sign trusted unvouched.exe --ca-file other/ca.pem && fail "signing succeeded although the signature does not verify"
[ -e unvouched.exe ] && fail "a signature that does not verify was kept"
sign trusted vouched.exe --ca-file trusted/ca.pem || fail "signing with the check failed: $(cat vouched.exe.log)"

# --- A wrong password fails the step and leaves nothing behind.
cp other/password.txt wrong-password.txt
bash "$sign_step" --pkcs12 trusted/signing.p12 "$work/osslsigncode-logged" wrong-password.txt "$source_dir" \
     "$unsigned" wrong.exe >wrong.exe.log 2>&1 && fail "signing with a wrong password succeeded"
ls wrong.exe* 2>/dev/null | grep -qv '\.log$' && fail "a failed signing left a file: $(ls wrong.exe*)"

# --- The password is on no command line and in no output.
grep -q -- '-readpass' command-lines.log || fail "the password was not read from its file"
grep -rqF -- "$password" command-lines.log ./*.log && fail "the password appears on a command line or in an output"
grep -qF -- "$(cat other/password.txt)" command-lines.log ./*.log && fail "the wrong password appears in an output"

if [ "$failures" -gt 0 ]; then
  echo "$failures signing check(s) failed"
  exit 1
fi
echo "signing checks passed"
rm -rf "$work"
