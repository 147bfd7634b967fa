# The set-up the reader's benchmarks share; sourced by run-reader-bench.sh and run-rules-bench.sh.
#
# bench_start BUILD_DIR: checks that BUILD_DIR holds a reader ($reader), makes the work folder ($work)
# below BENCH_DIR (default $TMPDIR or /tmp; /dev/shm leaves the disk out of the figures), removed at
# the end unless KEEP_BENCH is set, and sets the made-up key ($DORVEX_REPORT_KEY) and the report
# cipher's AES key and vector ($aes_key, $iv) for bench_encipher.
#
# The report cipher with the SHA1 digest: the AES key is the SHA-1 of the key text padded with zero
# bytes to 24 (AES-192), the vector the zero block enciphered with that key. The cipher is plain CBC
# over whole blocks; only a last, partial block differs (the tail rule). A generated report is a
# whole number of blocks, so openssl makes its cipher text and reads it back.
bench_start() {
  reader=$1/reader/dorvex-read
  [ -x "$reader" ] || { echo "no reader at $reader: build the native preset first" >&2; exit 1; }
  command -v openssl > /dev/null || { echo "the benchmarks need openssl" >&2; exit 1; }
  work=$(mktemp -d -p "${BENCH_DIR:-${TMPDIR:-/tmp}}")
  trap '[ -n "${KEEP_BENCH:-}" ] || rm -rf "$work"' EXIT
  export DORVEX_REPORT_KEY=6F2C0E1A-93B4-4D5E-8A7F-0B1C2D3E4F50
  unset DORVEX_RULES
  aes_key=$(printf %s "$DORVEX_REPORT_KEY" | openssl dgst -sha1 -binary | xxd -p -c 64)00000000
  iv=$(head -c 16 /dev/zero | openssl enc -aes-192-ecb -nopad -K "$aes_key" | xxd -p -c 64)
}

# bench_encipher PLAIN REPORT: the report of a plain text of whole blocks.
bench_encipher() {
  [ $(($(wc -c < "$1") % 16)) -eq 0 ] || { echo "$1 is not a whole number of cipher blocks" >&2; exit 1; }
  openssl enc -e -aes-192-cbc -nopad -K "$aes_key" -iv "$iv" -in "$1" -out "$2"
}
