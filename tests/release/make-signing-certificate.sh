#!/usr/bin/env bash
# Makes a throwaway code-signing authority and a code-signing certificate issued by it, for tests
# and for the test build's packages (never for a release: a customer's Windows does not trust it).
#   make-signing-certificate.sh DIR [AUTHORITY_NAME]
#   make-signing-certificate.sh --public-key PUBLIC_KEY_PEM DIR [AUTHORITY_NAME]
# DIR receives ca.pem (the authority, to verify against), signing.p12 (key and certificate chain)
# and password.txt (its password), readable by the owner only; the authority's key is thrown away.
# With --public-key the certificate is issued for a key whose private half lies elsewhere (on a
# token): DIR then receives ca.pem and chain.pem (that certificate followed by the authority).
set -euo pipefail
public_key=
if [ "$1" = --public-key ]; then
  public_key=$(realpath "$2")
  shift 2
fi
dir=$1 authority=${2:-Dorvex Test Code Signing Authority}
subject="/CN=Velmora Test Signing/O=Velmora"
mkdir -p "$dir"
cd "$dir"
umask 077

openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 3650 -subj "/CN=$authority" \
        -addext "basicConstraints=critical,CA:true" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
cat >signing.ext <<'EXT'
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
EXT
if [ -n "$public_key" ]; then
  openssl x509 -new -force_pubkey "$public_key" -subj "$subject" -CA ca.pem -CAkey ca.key -days 3650 \
          -extfile signing.ext -out signing.pem
  cat signing.pem ca.pem >chain.pem
else
  openssl rand -hex 24 >password.txt
  openssl req -newkey rsa:2048 -nodes -keyout signing.key -out signing.csr -subj "$subject" 2>/dev/null
  openssl x509 -req -in signing.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650 \
          -extfile signing.ext -out signing.pem 2>/dev/null
  openssl pkcs12 -export -inkey signing.key -in signing.pem -certfile ca.pem -name "Velmora Test Signing" \
          -passout file:password.txt -out signing.p12
fi
rm -f ca.key ca.srl signing.key signing.csr signing.ext signing.pem
