#!/usr/bin/env bash
# The reader's benchmark: a generated report deciphered to a file by dorvex-read, as the bytes
# (--raw) and as UTF-8 text, against `openssl enc -d -aes-192-cbc -nopad` with the report key's
# derived AES key and vector on the same bytes, in the same run. Prints the best time of ROUNDS
# and the peak resident memory of each.
#
# Usage: bench/run-reader-bench.sh [BUILD_DIR [SIZE_MB]]     (defaults: build/native 200)
#   ROUNDS=N           rounds, the variants alternated (default 3)
#   BASELINE_READER=X  another dorvex-read to measure alongside (an older build)
#   BENCH_DIR=X        the folder below which the generated files go, removed at the end
#                      (default $TMPDIR or /tmp; /dev/shm leaves the disk out of the figures)
set -euo pipefail

build=${1:-build/native}
size_mb=${2:-200}
rounds=${ROUNDS:-3}
reader=$build/reader/dorvex-read
[ -x "$reader" ] || { echo "no reader at $reader: build the native preset first" >&2; exit 1; }

work=$(mktemp -d -p "${BENCH_DIR:-${TMPDIR:-/tmp}}")
trap 'rm -rf "$work"' EXIT

# A made-up key. The report cipher with the SHA1 digest: the AES key is the SHA-1 of the key text
# padded with zero bytes to 24 (AES-192), the vector the zero block enciphered with that key. The
# cipher is plain CBC over whole blocks; only a last, partial block differs (the tail rule). The
# report here is a whole number of blocks, so openssl makes its cipher text too and reads it back.
export DORVEX_REPORT_KEY=6F2C0E1A-93B4-4D5E-8A7F-0B1C2D3E4F50
aes_key=$(printf %s "$DORVEX_REPORT_KEY" | openssl dgst -sha1 -binary | xxd -p -c 64)00000000
iv=$(head -c 16 /dev/zero | openssl enc -aes-192-ecb -nopad -K "$aes_key" | xxd -p -c 64)

# Lines of 64 bytes with CR LF, a byte outside ASCII in each (0xE9, "é" in code page 1252).
plain=$work/plain.txt
report=$work/Dorvex.log
line=$(printf -- '-DLL Found C:\\Program Files\\Caf\xe9\\Parsine\\parsine32.dll 1.0.0.1\r')
[ "$(printf %s "$line" | wc -c)" -eq 63 ] || { echo "the generated line must be 63 bytes" >&2; exit 1; }
size=$((size_mb * 1024 * 1024))
echo "Generating a report of $size_mb MiB in $work"
{
  printf 'Dorvex.exe, version 1.0.0.1\r\n%-33s\r\n' 'Performed on: 17/12/2026 03:00'
  { LC_ALL=C yes -- "$line" || true; } | head -c $((size - 64))  # yes ends by SIGPIPE
} > "$plain"
openssl enc -e -aes-192-cbc -nopad -K "$aes_key" -iv "$iv" -in "$plain" -out "$report"

declare -A best_time best_cpu peak_kb
measure() {  # name output command...
  local name=$1 output=$2; shift 2
  rm -f "$output"  # each variant writes a new file
  /usr/bin/time -o "$work/time" -f '%e %U %S %M' "$@" > /dev/null 2> "$work/stderr" || {
    echo "$name failed:" >&2; cat "$work/stderr" >&2; exit 1; }
  local seconds user system kb cpu
  read -r seconds user system kb < "$work/time"
  cpu=$(awk "BEGIN{print $user + $system}")
  if [ -z "${best_time[$name]:-}" ] || awk "BEGIN{exit !($seconds < ${best_time[$name]})}"; then
    best_time[$name]=$seconds
  fi
  if [ -z "${best_cpu[$name]:-}" ] || awk "BEGIN{exit !($cpu < ${best_cpu[$name]})}"; then
    best_cpu[$name]=$cpu
  fi
  if [ -z "${peak_kb[$name]:-}" ] || [ "$kb" -gt "${peak_kb[$name]}" ]; then peak_kb[$name]=$kb; fi
}

variants=(openssl raw text)
[ -n "${BASELINE_READER:-}" ] && variants+=(baseline-raw baseline-text)
for ((round = 1; round <= rounds; ++round)); do
  out=$work/openssl.out
  measure openssl "$out" openssl enc -d -aes-192-cbc -nopad -K "$aes_key" -iv "$iv" -in "$report" -out "$out"
  measure raw "$work/raw.out" "$reader" --raw -o "$work/raw.out" "$report"
  measure text "$work/text.out" "$reader" -o "$work/text.out" "$report"
  if [ -n "${BASELINE_READER:-}" ]; then
    measure baseline-raw "$work/baseline-raw.out" "$BASELINE_READER" --raw -o "$work/baseline-raw.out" "$report"
    measure baseline-text "$work/baseline-text.out" "$BASELINE_READER" -o "$work/baseline-text.out" "$report"
  fi
done

# Both must give the generated text, or the figures compare different work.
cmp "$plain" "$work/openssl.out"
cmp "$plain" "$work/raw.out"
[ "$(wc -c < "$work/text.out")" -eq $((size + (size / 64 - 1))) ] ||
  { echo "the UTF-8 text has an unexpected size" >&2; exit 1; }

printf '\n%-14s %9s %10s %12s %10s %13s\n' variant seconds "/ openssl" "CPU seconds" "/ openssl" "peak RSS MiB"
ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }
for name in "${variants[@]}"; do
  printf '%-14s %9s %10s %12s %10s %13s\n' "$name" "${best_time[$name]}" \
    "$(ratio "${best_time[$name]}" "${best_time[openssl]}")" "${best_cpu[$name]}" \
    "$(ratio "${best_cpu[$name]}" "${best_cpu[openssl]}")" "$(awk "BEGIN{printf \"%.1f\", ${peak_kb[$name]} / 1024}")"
done
echo "(best of $rounds rounds; $size_mb MiB report; CPU = user + system; $(nproc) cores; $(openssl version | cut -d' ' -f1-2))"
