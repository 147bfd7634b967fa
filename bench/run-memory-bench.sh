#!/usr/bin/env bash
# The report shapes whose memory once grew with them, each mode against plain deciphering (--raw):
#   longline  a settings file (a binary file named .INI) whose text is one line of SIZE_MB
#   errors    a drive scan followed by ERROR_LINES error lines (--compare: two such reports, every
#             error line different)
#   changed   --compare of two reports whose settings file of SETTINGS_LINES lines has every line
#             changed, in text and in JSON
#   failure   a failed run whose message runs over ERROR_LINES lines (--compare: two such reports)
#   products  a program versions stage of ERROR_LINES / 2 products, each in a folder of its own
#   folders   a write privileges stage of ERROR_LINES / 4 data folders, each with its write test
# Each shape's first report is also stored (--store) into a new SQLite file, and into a new database
# of a PostgreSQL server the benchmark starts (mode store-pg; left out where the machine has none).
# Prints each mode's best time of ROUNDS and its peak resident memory (/usr/bin/time), and the
# ratio to --raw of the same file (for --compare: of both files).
#
# Usage: bench/run-memory-bench.sh [BUILD_DIR [SIZE_MB [ERROR_LINES [SETTINGS_LINES]]]]
#        (defaults: build/native 100 1000000 1000000)
#   ROUNDS=N     rounds (default 1; at most 3 on a shared machine)
#   SHAPES="..." which shapes run (default "longline errors changed failure products folders")
#   MODES="..."  which modes run besides raw (default all: plain findings json html compare store
#                store-pg...)
#   BENCH_DIR=X, KEEP_BENCH=1 as for run-reader-bench.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh"

size_mb=${2:-100}
error_lines=${3:-1000000}
settings_lines=${4:-1000000}
rounds=${ROUNDS:-1}
bench_start "${1:-build/native}"

# A report up to its settings files stage (header, one product, one write test; CR LF).
report_start() {
  printf '%s\r\n' 'Dorvex.exe, version 1.0.12.1' '' 'Performed on: 12/14/2019 10:31:02 AM' '' \
    'MS Windows type = Windows7' 'MS Windows version = 6.1' '' 'MS Windows language = English (United States)' \
    '-Date Separator = /' '-Decimal Separator = .' '-Thousand Separator = ,' '-Time Separator = :' '' '' \
    '[Check program versions]' 'CSIDL_PROGRAM_FILESX86 =  C:\Program Files (x86)' \
    '-Found C:\Program Files (x86)\Velmora\Lumentra.exe, version 5.0.31.0' '' '' '[Check write privileges]' \
    'CSIDL_APPDATA =  C:\Data' '- Directory C:\Data\Velmora exists' '' 'Write test ok!' '' '' \
    '[Check VirtualStore]' '' 'VirtualStore checked!' '' '' '[Read ini files]'
}

# settings_file NAME: its frame, name and frame.
settings_file() { printf '%s\r\n' "$(printf '%*s' ${#1} '' | tr ' ' '*')" "$1" "$(printf '%*s' ${#1} '' | tr ' ' '*')"; }

# A scan of one library and one program, then its two empty lines, ready for error lines.
scan_start() {
  printf '%s\r\n' '' '' 'Scanning...' '-DLL  ' '-DLL Found OBI32.DLL (3.2.0.0) in C:\Program Files (x86)\Velmora\' \
    '-EXE  ' '-EXE Found Lumentra.exe in C:\Program Files (x86)\Velmora\' '' ''
}

# pad_end FILE: an error line whose folder pads the report to whole cipher blocks.
pad_end() {
  local bytes line
  bytes=$(wc -c < "$1")
  line() { printf -- '-Error scanning directory C:\\P%s\\*: Access denied\r\n' "$(head -c "$1" /dev/zero | tr '\0' x)"; }
  line $(( (16 - (bytes + $(line 0 | wc -c)) % 16) % 16 )) >> "$1"
}

# make_longline FILE: the settings text is one line of SIZE_MB of every byte value but LF (so CRs
# and bytes outside ASCII stand in it), ended by CR LF.
make_longline() {
  local plain=$work/plain.txt
  { report_start; settings_file 'BINARY.INI'
    { head -c $((size_mb * 1024 * 1024 * 11 / 10)) /dev/urandom | LC_ALL=C tr -d '\n' || true; } |
      head -c $((size_mb * 1024 * 1024))  # the first head ends by SIGPIPE
    printf '\r\n'; scan_start; } > "$plain"
  pad_end "$plain"; bench_encipher "$plain" "$1"; rm -f "$plain"
}

# make_errors FILE TAG: ERROR_LINES error lines after the scan, each folder named with TAG.
make_errors() {
  local plain=$work/plain.txt
  { report_start; settings_file 'SMALL.INI'; printf '%s\r\n' '[Main]' 'Key=1'; scan_start
    seq 1 "$error_lines" | awk -v tag="$2" '{printf "-Error scanning directory C:\\Users\\%s\\Folder%d\\*: Access is denied.\r\n", tag, $1}'
  } > "$plain"
  pad_end "$plain"; bench_encipher "$plain" "$1"; rm -f "$plain"
}

# make_failure FILE TAG: a run that failed at its first step, with a message of ERROR_LINES lines
# holding TAG, then the stage that ran.
make_failure() {
  local plain=$work/plain.txt tail=$work/tail.txt
  printf '%s\r\n' '' '' '[Check program versions]' 'CSIDL_PROGRAM_FILESX86 =  C:\Program Files (x86)' \
    '-No Velmora products found' '' '' > "$tail"
  { printf '%s\r\n' 'Unknown error:' '-Step = Check program versions'
    seq 1 "$error_lines" | awk -v tag="$2" '{printf "%sthe failure'"'"'s message, line %d, %s\r\n", NR == 1 ? "-Error = " : "", $1, tag}'
  } > "$plain"
  # The message's last line pads the report to whole cipher blocks.
  local bytes; bytes=$(( $(wc -c < "$plain") + $(wc -c < "$tail") + 6 ))
  { printf 'end.'; head -c $(( (16 - bytes % 16) % 16 )) /dev/zero | tr '\0' .; printf '\r\n'; cat "$tail"; } >> "$plain"
  bench_encipher "$plain" "$1"; rm -f "$plain" "$tail"
}

# A header, then the stage lines of stdin, padded to whole cipher blocks by spaces at the end of the
# last line (a stage's empty line, which the parse then does not take as one: the report reads as cut).
make_stage_report() {
  local plain=$work/plain.txt
  { report_start | head -n 14; cat; } > "$plain"
  local bytes; bytes=$(wc -c < "$plain")
  head -c $(( (16 - bytes % 16) % 16 )) /dev/zero | tr '\0' ' ' >> "$plain"
  bench_encipher "$plain" "$1"; rm -f "$plain"
}

# make_products FILE TAG: ERROR_LINES / 2 products, each with TAG in its folder.
make_products() {
  { printf '%s\r\n' '[Check program versions]' 'CSIDL_PROGRAM_FILESX86 =  C:\Program Files (x86)'
    seq 1 $((error_lines / 2)) | awk -v tag="$2" '{printf "-Found C:\\P\\%s%d\\Lumentra.exe, version 5.0.%d.0\r\n", tag, $1, $1}'
    printf '\r\n\r\n'; } | make_stage_report "$1"
}

# make_folders FILE TAG: ERROR_LINES / 4 data folders, each with TAG in its name and its write test.
make_folders() {
  { printf '%s\r\n' '[Check program versions]' 'CSIDL_PROGRAM_FILESX86 =  C:\Program Files (x86)' \
      '-No Velmora products found' '' '' '[Check write privileges]'
    seq 1 $((error_lines / 4)) | awk -v tag="$2" '{printf "CSIDL_APPDATA =  C:\\%s%d\r\n- Directory C:\\%s%d\\Velmora exists\r\n\r\nWrite test ok!\r\n\r\n\r\n", tag, $1, tag, $1}'
  } | make_stage_report "$1"
}

# make_changed FILE TAG: one settings file of SETTINGS_LINES lines, each holding TAG.
make_changed() {
  local plain=$work/plain.txt
  { report_start; settings_file 'CHANGED.INI'
    seq 1 "$settings_lines" | awk -v tag="$2" '{printf "Key%d=a value of the settings file, %s\r\n", $1, tag}'
    scan_start; } > "$plain"
  pad_end "$plain"; bench_encipher "$plain" "$1"; rm -f "$plain"
}

wanted_modes=" ${MODES:-store-pg} "
[[ "$wanted_modes" == *" store-pg "* ]] && bench_start_postgres
have_pg=${pg_bin:-}

declare -A best_time peak_kb
measure() {  # key command...
  local key=$1; shift
  local out=$work/out status=0
  rm -f "$out"
  local output=(-o "$out")
  [ "$2" = --store ] && output=()  # it writes a database, no output file
  /usr/bin/time -o "$work/time" -f '%e %M' "$@" "${output[@]}" > /dev/null 2> "$work/stderr" || status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 8 ] || { echo "$key failed ($status):" >&2; cat "$work/stderr" >&2; exit 1; }
  local seconds kb
  read -r seconds kb < <(tail -n 1 "$work/time")
  if [ -z "${best_time[$key]:-}" ] || awk "BEGIN{exit !($seconds < ${best_time[$key]})}"; then best_time[$key]=$seconds; fi
  if [ -z "${peak_kb[$key]:-}" ] || [ "$kb" -gt "${peak_kb[$key]}" ]; then peak_kb[$key]=$kb; fi
  rm -f "$out"
}

printf '%-9s %-16s %9s %8s %9s\n' shape mode seconds "/ raw" "peak MiB"
row() {  # shape mode reference_seconds
  local key="$1 $2"
  printf '%-9s %-16s %9s %8s %9s\n' "$1" "$2" "${best_time[$key]}" \
    "$(awk "BEGIN{printf \"%.2f\", ${best_time[$key]} / ($3 > 0 ? $3 : 0.01)}")" \
    "$(awk "BEGIN{printf \"%.1f\", ${peak_kb[$key]} / 1024}")"
}

for shape in ${SHAPES:-longline errors changed failure products folders}; do
  a=$work/$shape-a.log b=$work/$shape-b.log
  case $shape in
    longline) make_longline "$a"; cp "$a" "$b" ;;
    errors) make_errors "$a" one; make_errors "$b" two ;;
    changed) make_changed "$a" one; make_changed "$b" two ;;
    failure) make_failure "$a" one; make_failure "$b" two ;;
    products) make_products "$a" one; make_products "$b" two ;;
    folders) make_folders "$a" one; make_folders "$b" two ;;
  esac
  modes=(raw raw-b plain findings json html compare compare-json store)
  [ "$shape" = changed ] && modes=(raw raw-b compare compare-json store)
  [ -n "$have_pg" ] && modes+=(store-pg)
  if [ -n "${MODES:-}" ]; then
    chosen=(raw raw-b)
    for mode in "${modes[@]}"; do [[ " $MODES " == *" $mode "* ]] && chosen+=("$mode"); done
    modes=("${chosen[@]}")
  fi
  for ((round = 1; round <= rounds; ++round)); do
    for mode in "${modes[@]}"; do
      case $mode in
        raw) measure "$shape $mode" "$reader" --raw "$a" ;;
        raw-b) measure "$shape $mode" "$reader" --raw "$b" ;;
        plain) measure "$shape $mode" "$reader" "$a" ;;
        compare) measure "$shape $mode" "$reader" --compare "$a" "$b" ;;
        compare-json) measure "$shape $mode" "$reader" --compare --json "$a" "$b" ;;
        store) rm -f "$work/store.db"*; measure "$shape $mode" "$reader" --store "$work/store.db" -q "$a" ;;
        store-pg) measure "$shape $mode" "$reader" --store "$(pg_uri "$(pg_fresh store)")" -q "$a" ;;
        *) measure "$shape $mode" "$reader" --"$mode" "$a" ;;
      esac
    done
  done
  raw=${best_time[$shape raw]}
  both=$(awk "BEGIN{print $raw + ${best_time[$shape raw-b]}}")
  for mode in "${modes[@]}"; do
    case $mode in
      raw-b) ;;
      compare|compare-json) row "$shape" "$mode" "$both" ;;
      *) row "$shape" "$mode" "$raw" ;;
    esac
  done
  rm -f "$a" "$b" "$work/store.db"*
done
echo "(best time of $rounds round(s); / raw: against --raw of the file, for --compare of both files;"
echo " $size_mb MiB line, $error_lines error lines, $settings_lines settings lines; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
