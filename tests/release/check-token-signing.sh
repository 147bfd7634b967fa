#!/usr/bin/env bash
# Signing through a token, as a release with a publicly trusted certificate is signed: a software
# token (SoftHSM) made here generates its key inside itself, a throwaway authority certifies the
# token's public key, and the release build's signing step (tests/release/signing-build) signs the
# build's unsigned programs through the token's PKCS#11 module. The signatures verify against that
# authority and are reproducible; a wrong PIN fails the build and leaves no program; settings that
# contradict each other or name missing files stop the configuration; the PIN reaches no command
# line and no output, and no file outside the token holds the private key.
#   check-token-signing.sh SOURCE_DIR OSSLSIGNCODE WORK_DIR UNSIGNED_PROGRAM...
set -euo pipefail
source_dir=$1 osslsigncode=$2 work=$3
shift 3
programs=("$@")
module=/usr/lib/softhsm/libsofthsm2.so
key_uri='pkcs11:token=Velmora%20Test;object=signing;type=private'
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -f "$module" ] || { echo "FAIL: no SoftHSM module at $module: install softhsm2 (scripts/install-deps.sh)"; exit 1; }
command -v pkcs11-tool >/dev/null || { echo "FAIL: no pkcs11-tool: install opensc (scripts/install-deps.sh)"; exit 1; }
# Only what this script gives the builds counts.
unset DORVEX_SIGN_PKCS11_MODULE DORVEX_SIGN_PKCS11_KEY DORVEX_SIGN_CERT DORVEX_SIGN_PKCS12 \
      DORVEX_SIGN_PASSWORD_FILE DORVEX_SIGN_TIMESTAMP_URL DORVEX_SIGN_CA_FILE SOURCE_DATE_EPOCH

rm -rf "$work"
mkdir -p "$work/token"
cd "$work"
umask 077

# --- The token: a private SoftHSM token folder, its PINs in files, the key generated inside it.
export SOFTHSM2_CONF="$work/softhsm2.conf"
printf 'directories.tokendir = %s\nobjectstore.backend = file\nlog.level = ERROR\n' "$work/token" >"$SOFTHSM2_CONF"
openssl rand -hex 16 >pin.txt
openssl rand -hex 16 >wrong-pin.txt
pin=$(cat pin.txt)
# pkcs11-tool reads the PINs from the environment (env:NAME), not from its command line.
TOKEN_SO_PIN=$(openssl rand -hex 16) TOKEN_PIN=$pin
export TOKEN_SO_PIN TOKEN_PIN
token_tool() { pkcs11-tool --module "$module" --token-label "Velmora Test" "$@" >>token.log 2>&1; }
pkcs11-tool --module "$module" --init-token --label "Velmora Test" --so-pin env:TOKEN_SO_PIN >token.log 2>&1
token_tool --login --login-type so --so-pin env:TOKEN_SO_PIN --init-pin --pin env:TOKEN_PIN
token_tool --login --pin env:TOKEN_PIN --keypairgen --key-type rsa:3072 --label signing --id 01
token_tool --read-object --type pubkey --label signing --output-file public.der
token_tool --login --pin env:TOKEN_PIN --list-objects --type privkey
unset TOKEN_SO_PIN TOKEN_PIN
grep -q 'never extractable, local' token.log ||
  fail "the token's key was not generated inside it or can leave it: $(cat token.log)"

# --- Throwaway authorities: one certifies the token's public key, the other does not.
openssl pkey -pubin -inform DER -in public.der -out public.pem
bash "$source_dir/tests/release/make-signing-certificate.sh" --public-key public.pem trusted "Token Test Authority"
bash "$source_dir/tests/release/make-signing-certificate.sh" --public-key public.pem other "Some Other Authority"

# osslsigncode as the signing step runs it, with every command line it was given kept.
cat >osslsigncode-logged <<EOF
#!/usr/bin/env bash
printf '%s\n' "\$*" >>"$work/command-lines.log"
exec "$osslsigncode" "\$@"
EOF
chmod +x osslsigncode-logged

# configure NAME [NAME=VALUE...] [-D...]: configures the signing build NAME with these settings, the
# first ones as environment variables; its output in NAME.configure.log.
configure() {
  local name=$1 environment=()
  shift
  while [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; do environment+=("$1"); shift; done
  env "${environment[@]}" cmake -S "$source_dir/tests/release/signing-build" -B "$name" -G Ninja \
      -DDORVEX_UNSIGNED_PROGRAMS="$(IFS=';'; echo "${programs[*]}")" \
      -DDORVEX_OSSLSIGNCODE="$work/osslsigncode-logged" "$@" >"$name.configure.log" 2>&1
}
# build NAME: builds it at a fixed signing time; its output in NAME.build.log.
build() { SOURCE_DATE_EPOCH=1781654400 cmake --build "$1" >"$1.build.log" 2>&1; }

token=(-DDORVEX_SIGN_PKCS11_MODULE="$module" "-DDORVEX_SIGN_PKCS11_KEY=$key_uri" -DDORVEX_SIGN_CERT="$work/trusted/chain.pem"
       -DDORVEX_SIGN_PASSWORD_FILE="$work/pin.txt")

# --- Settings that cannot sign stop the configuration with a message naming the fault.
# refused NAME MESSAGE SETTINGS...: configuring with SETTINGS fails and says MESSAGE.
refused() {
  local name=$1 message=$2
  shift 2
  if configure "$name" "$@"; then
    fail "$name: the configuration was accepted"
  elif ! tr -s ' \n' '  ' <"$name.configure.log" | grep -qF -- "$message"; then
    fail "$name: the configuration failed without saying \"$message\": $(cat "$name.configure.log")"
  fi
  rm -rf "$name"
}
touch key.p12
refused both-ways "Both ways of signing are configured" "${token[@]}" -DDORVEX_SIGN_PKCS12="$work/key.p12"
refused both-ways-from-environment "Both ways of signing are configured" DORVEX_SIGN_PKCS12="$work/key.p12" "${token[@]}"
refused no-module "DORVEX_SIGN_PKCS11_MODULE names a file that does not exist" "${token[@]}" \
        -DDORVEX_SIGN_PKCS11_MODULE="$work/missing-module.so"
refused no-certificate "DORVEX_SIGN_CERT names a file that does not exist" "${token[@]}" \
        -DDORVEX_SIGN_CERT="$work/missing.pem"
refused no-pin-file "DORVEX_SIGN_PASSWORD_FILE names a file that does not exist" "${token[@]}" \
        -DDORVEX_SIGN_PASSWORD_FILE="$work/missing-pin.txt"
refused pin-file-not-given "needs DORVEX_SIGN_PASSWORD_FILE" "${token[@]}" -DDORVEX_SIGN_PASSWORD_FILE=
refused key-not-given "DORVEX_SIGN_PKCS11_KEY is missing" "${token[@]}" -DDORVEX_SIGN_PKCS11_KEY=
refused certificate-not-given "DORVEX_SIGN_CERT is missing" "${token[@]}" -DDORVEX_SIGN_CERT=
refused key-not-a-uri "must be a PKCS#11 URI" "${token[@]}" -DDORVEX_SIGN_PKCS11_KEY="$work/public.pem"
refused pin-in-uri "holds the PIN (pin-value)" "${token[@]}" "-DDORVEX_SIGN_PKCS11_KEY=$key_uri;pin-value=$pin"
refused no-pkcs12 "DORVEX_SIGN_PKCS12 names a file that does not exist" -DDORVEX_SIGN_PKCS12="$work/missing.p12" \
        -DDORVEX_SIGN_PASSWORD_FILE="$work/pin.txt"

# --- Both programs signed through the token, the settings taken from the environment.
configure signed DORVEX_SIGN_PKCS11_MODULE="$module" DORVEX_SIGN_PKCS11_KEY="$key_uri" \
          DORVEX_SIGN_CERT="$work/trusted/chain.pem" DORVEX_SIGN_PASSWORD_FILE="$work/pin.txt" \
          -DDORVEX_SIGN_CA_FILE="$work/trusted/ca.pem" || fail "the token's settings were refused: $(cat signed.configure.log)"
build signed || fail "signing through the token failed: $(cat signed.build.log)"
for program in "${programs[@]}"; do
  name=$(basename "$program")
  signed=signed/release/$name
  if ! "$osslsigncode" verify -CAfile trusted/ca.pem -in "$signed" >"$name.verify.log" 2>&1; then
    fail "$name signed through the token does not verify against its authority: $(cat "$name.verify.log")"
    continue
  fi
  grep -q 'Message digest algorithm *: SHA256' "$name.verify.log" || fail "$name: the digest is not SHA-256"
  grep -q 'Subject: /CN=Velmora Test Signing/O=Velmora' "$name.verify.log" || fail "$name is not signed by the token's certificate"
  grep -qF "Signing time: $(date -u -d @1781654400 '+%b %e %H:%M:%S %Y') GMT" "$name.verify.log" ||
    fail "$name: the signing time is not SOURCE_DATE_EPOCH: $(grep 'Signing time' "$name.verify.log")"
  "$osslsigncode" verify -CAfile other/ca.pem -in "$signed" >/dev/null 2>&1 &&
    fail "$name verifies against an authority that did not certify the token's key"
  cmp -s "$program" "$signed" && fail "$name was left unsigned"
done
grep -q -- '-pkcs11module' command-lines.log || fail "osslsigncode was not given the token's module"

# --- Reproducible: another build of the same programs at the same time gives the same files.
configure again "${token[@]}" || fail "configuring a second build failed: $(cat again.configure.log)"
build again || fail "signing a second time failed: $(cat again.build.log)"
for program in "${programs[@]}"; do
  name=$(basename "$program")
  cmp -s "signed/release/$name" "again/release/$name" || fail "$name signed twice at the same time gives different files"
done

# --- A wrong PIN fails the build with a message and leaves no program behind.
configure wrong "${token[@]}" -DDORVEX_SIGN_PASSWORD_FILE="$work/wrong-pin.txt" ||
  fail "configuring with a wrong PIN failed: $(cat wrong.configure.log)"
if build wrong; then
  fail "signing with a wrong PIN succeeded"
else
  grep -q "The token refused the PIN in $work/wrong-pin.txt" wrong.build.log ||
    fail "a wrong PIN failed without saying so: $(cat wrong.build.log)"
fi
leftover=$(find wrong -name '*.exe*')
[ -z "$leftover" ] || fail "signing with a wrong PIN left $leftover"
# Each wrong PIN counts against the few a token allows before it locks: the build tries it once.
attempts=$(grep -c -- "-readpass $work/wrong-pin.txt" command-lines.log || true)
[ "$attempts" = 1 ] || fail "the build tried the wrong PIN $attempts times, not once"

# --- The PINs are on no command line and in no output: only their files hold them.
holders=$(grep -rlF -e "$pin" -e "$(cat wrong-pin.txt)" . --exclude-dir=token | sort | tr '\n' ' ')
[ "$holders" = "./pin.txt ./wrong-pin.txt " ] || fail "a PIN appears outside its file: $holders"
grep -q -- '-readpass' command-lines.log || fail "the PIN was not read from its file"

# --- The private key never left the token: no file outside the token folder holds a private key.
while IFS= read -r -d '' file; do
  if grep -q 'PRIVATE KEY' "$file" ||
     openssl pkey -inform DER -in "$file" -noout -passin pass: >/dev/null 2>&1; then
    fail "$file outside the token holds a private key"
  fi
done < <(find . -path ./token -prune -o -type f -print0)

if [ "$failures" -gt 0 ]; then
  echo "$failures token signing check(s) failed"
  exit 1
fi
echo "token signing checks passed"
rm -rf "$work"
