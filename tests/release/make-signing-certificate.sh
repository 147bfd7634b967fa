#!/usr/bin/env bash
# Makes a throwaway code-signing authority and a code-signing certificate issued by it, for tests
# and for the test build's packages (never for a release: a customer's Windows does not trust it).
#   make-signing-certificate.sh DIR [AUTHORITY_NAME]
# DIR receives ca.pem (the authority, to verify against), signing.p12 (key and certificate chain)
# and password.txt (its password), readable by the owner only; the authority's key is thrown away.
set -euo pipefail
dir=$1 authority=${2:-Dorvex Test Code Signing Authority}
mkdir -p "$dir"
cd "$dir"
umask 077
openssl rand -hex 24 >password.txt

openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 3650 -subj "/CN=$authority" \
        -addext "basicConstraints=critical,CA:true" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
cat >signing.ext <<'EXT'
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
EXT
openssl req -newkey rsa:2048 -nodes -keyout signing.key -out signing.csr \
        -subj "/CN=Velmora Test Signing/O=Velmora" 2>/dev/null
openssl x509 -req -in signing.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650 \
        -extfile signing.ext -out signing.pem 2>/dev/null
openssl pkcs12 -export -inkey signing.key -in signing.pem -certfile ca.pem -name "Velmora Test Signing" \
        -passout file:password.txt -out signing.p12
rm -f ca.key ca.srl signing.key signing.csr signing.ext signing.pem
