#!/usr/bin/env bash
# The reader's benchmark: a generated report deciphered to a file by dorvex-read, as the bytes
# (--raw) and as UTF-8 text, against `openssl enc -d -aes-192-cbc -nopad` with the report key's
# derived AES key and vector on the same bytes, in the same run. Prints the best time of ROUNDS
# and the peak resident memory of each.
#
# Then the triage modes (--findings, --json, --html, --compare) on two report shapes of SIZE_MB:
# one settings file that fills the report, and one library in a few versions on most of its lines
# (2.8 million lines at 200 MiB); each also at 2 MiB. Prints each mode's time and peak memory
# against plain deciphering of the same file (--raw). Then, when chromium is installed, how long the
# page (--html) of a 20 MiB report of each shape takes to load in headless Chromium.
#
# Usage: bench/run-reader-bench.sh [BUILD_DIR [SIZE_MB]]     (defaults: build/native 200)
#   ROUNDS=N           rounds, the variants alternated (default 3; the triage part: TRIAGE_ROUNDS, 1)
#   PARTS="..."        which parts run (default "decipher triage")
#   BASELINE_READER=X  another dorvex-read to measure alongside (an older build)
#   BENCH_DIR=X        the folder below which the generated files go, removed at the end
#                      (default $TMPDIR or /tmp; /dev/shm leaves the disk out of the figures)
#   KEEP_BENCH=1       keeps that folder
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh"

size_mb=${2:-200}
rounds=${ROUNDS:-3}
bench_start "${1:-build/native}"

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
bench_encipher "$plain" "$report"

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

parts=${PARTS:-decipher triage}
if [[ " $parts " == *" decipher "* ]]; then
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
fi

[[ " $parts " == *" triage "* ]] || exit 0

# A report as the program writes it, up to its settings files stage: header, product stage, five
# write tests, no VirtualStore copy (line ends CR LF).
report_start() {
  local crlf=$'\r\n' t
  printf '%s\r\n' 'Dorvex.exe, version 1.0.12.1' '' 'Performed on: 12/14/2019 10:31:02 AM' '' \
    'MS Windows type = Windows7' 'MS Windows version = 6.1' '' 'MS Windows language = English (United States)' \
    '-Date Separator = /' '-Decimal Separator = .' '-Thousand Separator = ,' '-Time Separator = :' '' '' \
    '[Check program versions]' 'CSIDL_PROGRAM_FILESX86 =  C:\Program Files (x86)' \
    '-Found C:\Program Files (x86)\Velmora\Lumentra.exe, version 5.0.31.0' '' '' '[Check write privileges]'
  for t in CSIDL_COMMON_DOCUMENTS CSIDL_COMMON_APPDATA CSIDL_LOCAL_APPDATA CSIDL_APPDATA CSIDL_PERSONAL; do
    printf '%s\r\n' "$t =  C:\Data\$t" "- Directory C:\Data\$t\Velmora exists" \
      "- Directory C:\Data\$t\Velmora\VL_TestDirectory created" \
      "- File C:\Data\$t\Velmora\VL_TestDirectory\VL_TestFile.txt created" \
      "- File C:\Data\$t\Velmora\VL_TestDirectory\VL_TestFile.txt deleted" \
      "- Directory C:\Data\$t\Velmora\VL_TestDirectory removed" '' 'Write test ok!' '' ''
  done
  printf '%s\r\n' '[Check VirtualStore]' '' 'VirtualStore checked!' '' '' '[Read ini files]'
}

# The report's end: a program line whose folder name pads the whole to full cipher blocks.
report_end() {  # bytes so far
  local pad=$(( (16 - ($1 + 42) % 16) % 16 ))
  printf -- '-EXE  \r\n-EXE Found Lumentra.exe in C:\P%s\\\r\n' "$(head -c "$pad" /dev/zero | tr '\0' x)"
}

# shape size_bytes file: a report of about that size.
make_report() {
  local shape=$1 bytes=$2 file=$3 plain=$work/triage.txt
  {
    report_start
    if [ "$shape" = settings ]; then
      # One settings file: a frame, its name, the frame, then its text, line after line.
      printf '%s\r\n' '*******' 'BIG.INI' '*******' '[Main]'
      { LC_ALL=C yes -- $'Key=a value of the settings file, \xe9t\xe9 included\r' || true; } | head -c "$bytes"
      printf '%s\r\n' '' '' 'Scanning...' '-DLL  ' '-DLL Found OBI32.DLL (3.2.0.0) in C:\Program Files (x86)\Velmora\'
    else
      # One library in four versions, on 2.8 million lines at 200 MiB.
      printf '%s\r\n' 'Scanning...' '-DLL  '
      local block="" v
      for v in 1 2 3 4; do
        block+="-DLL Found OBI32.DLL (3.2.0.$v) in C:\Program Files (x86)\Velmora\Part$v\\"$'\r\n'
      done
      { LC_ALL=C yes -- "${block%$'\n'}" || true; } | head -c "$bytes" | head -n -1
    fi
  } > "$plain"
  report_end "$(wc -c < "$plain")" >> "$plain"
  bench_encipher "$plain" "$file"
  rm -f "$plain"
}

triage_rounds=${TRIAGE_ROUNDS:-1}
declare -A t_time t_kb
triage_measure() {  # key output command...
  local key=$1 output=$2; shift 2
  rm -f "$output"
  local status=0
  /usr/bin/time -o "$work/time" -f '%e %M' "$@" > "$output.stdout" 2> "$work/stderr" || status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 8 ] || { echo "$key failed ($status):" >&2; cat "$work/stderr" >&2; exit 1; }
  local seconds kb
  read -r seconds kb < <(tail -n 1 "$work/time")
  if [ -z "${t_time[$key]:-}" ] || awk "BEGIN{exit !($seconds < ${t_time[$key]})}"; then t_time[$key]=$seconds; fi
  if [ -z "${t_kb[$key]:-}" ] || [ "$kb" -gt "${t_kb[$key]}" ]; then t_kb[$key]=$kb; fi
  rm -f "$output" "$output.stdout"
}

modes=(raw findings json html compare)
sizes=("$size_mb" 2)
for shape in settings libraries; do
  for mb in "${sizes[@]}"; do
    report=$work/$shape-$mb.log
    echo "Generating the $shape report of $mb MiB"
    make_report "$shape" $((mb * 1024 * 1024)) "$report"
    for ((round = 1; round <= triage_rounds; ++round)); do
      for mode in "${modes[@]}"; do
        out=$work/out
        case $mode in
          raw) triage_measure "$shape $mb $mode" "$out" "$reader" --raw -o "$out" "$report" ;;
          compare) triage_measure "$shape $mb $mode" "$out" "$reader" --compare "$report" "$report" -o "$out" ;;
          *) triage_measure "$shape $mb $mode" "$out" "$reader" --"$mode" "$report" -o "$out" ;;
        esac
      done
    done
    rm -f "$report"
  done
done

printf '\n%-10s %-9s %5s %9s %8s %10s %14s\n' shape mode MiB seconds "/ raw" "peak MiB" "/ peak at 2MiB"
for shape in settings libraries; do
  for mb in "${sizes[@]}"; do
    for mode in "${modes[@]}"; do
      key="$shape $mb $mode"
      printf '%-10s %-9s %5s %9s %8s %10s %14s\n' "$shape" "$mode" "$mb" "${t_time[$key]}" \
        "$(awk "BEGIN{printf \"%.2f\", ${t_time[$key]} / (${t_time[$shape $mb raw]} > 0 ? ${t_time[$shape $mb raw]} : 0.01)}")" \
        "$(awk "BEGIN{printf \"%.1f\", ${t_kb[$key]} / 1024}")" \
        "$(awk "BEGIN{printf \"%.2f\", ${t_kb[$key]} / ${t_kb[$shape 2 $mode]}}")"
    done
  done
done
echo "(best time of $triage_rounds round(s); peak = peak resident memory; $(nproc) cores)"

# The page of a 20 MiB report of each shape in headless Chromium: the load time is from start to the
# loaded page's first screen captured (--screenshot waits for the load event), the target 10 seconds;
# then, untimed, its whole DOM is written out to show that all of it was parsed (dumping 25 MiB of DOM
# takes far longer than loading it). A blank page gives Chromium's own start-up for reference.
chromium=$(command -v chromium || true)
if [ -z "$chromium" ]; then
  echo "(no chromium: the page-load check is skipped)"
  exit 0
fi
# Headless as root needs --no-sandbox; a container's small /dev/shm needs --disable-dev-shm-usage.
chromium_run() {
  timeout 120 "$chromium" --headless --no-sandbox --disable-gpu --disable-dev-shm-usage --no-first-run \
    --disable-background-networking --disable-component-update --user-data-dir="$work/profile" "$@"
}
seconds_of() {
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null 2>&1 || true
  end=$(date +%s.%N)
  awk "BEGIN{printf \"%.2f\", $end - $start}"
}
echo
echo "Chromium's start-up (a blank page): $(seconds_of chromium_run --screenshot="$work/blank.png" about:blank) s"
printf '%-10s %10s %12s %10s\n' shape "page MiB" "load seconds" "DOM MiB"
for shape in settings libraries; do
  report=$work/$shape-page.log
  make_report "$shape" $((20 * 1024 * 1024)) "$report"
  "$reader" --html "$report" -o "$work/page.html" 2> /dev/null || [ $? -eq 8 ]
  rm -f "$work/shot.png"
  load=$(seconds_of chromium_run --window-size=1280,1024 --screenshot="$work/shot.png" "file://$work/page.html")
  chromium_run --dump-dom "file://$work/page.html" > "$work/dom.html" 2> /dev/null || true
  if [ ! -s "$work/shot.png" ] || ! grep -q '</html>' "$work/dom.html"; then
    printf '%-10s %10s %12s\n' "$shape" "$(awk "BEGIN{printf \"%.1f\", $(wc -c < "$work/page.html") / 1048576}")" \
      "not loaded in 120 s"
    continue
  fi
  printf '%-10s %10s %12s %10s\n' "$shape" "$(awk "BEGIN{printf \"%.1f\", $(wc -c < "$work/page.html") / 1048576}")" \
    "$load" "$(awk "BEGIN{printf \"%.1f\", $(wc -c < "$work/dom.html") / 1048576}")"
  rm -f "$report" "$work/page.html" "$work/dom.html" "$work/shot.png"
done
