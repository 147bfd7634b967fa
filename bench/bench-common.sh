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

# bench_start_postgres: starts a PostgreSQL server of the benchmark's own in $work/pg (Unix socket
# only), stopped at the end, when the machine has one (/usr/lib/postgresql/*/bin): $pg_bin is empty
# when it has none. pg_uri NAME gives a database's URI, pg_fresh NAME makes bench_NAME new and
# prints its name.
bench_start_postgres() {
  pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
  [ -n "$pg_bin" ] || return 0
  # The server runs as an unprivileged user: it refuses root.
  run_as=()
  if [ "$(id -u)" -eq 0 ]; then
    pg_user=$(id -u postgres > /dev/null 2>&1 && echo postgres || echo nobody)
    run_as=(runuser -u "$pg_user" --)
    chmod 755 "$work"
    mkdir -p "$work/pg" && chown "$pg_user" "$work/pg"
  else
    pg_user=$(id -un)
    mkdir -p "$work/pg"
  fi
  "${run_as[@]}" "$pg_bin/initdb" -D "$work/pg/data" -A trust -E UTF8 --no-locale > "$work/pg/initdb.log"
  "${run_as[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -w -l "$work/pg/server.log" \
    -o "-c listen_addresses='' -k $work/pg" start > /dev/null
  trap '"${run_as[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -w -m immediate stop > /dev/null; [ -n "${KEEP_BENCH:-}" ] || rm -rf "$work"' EXIT
}
pg_uri() { echo "postgresql:///$1?host=$work/pg&user=$pg_user"; }
pg_fresh() {
  local name=bench_$1
  "$pg_bin/psql" -q "$(pg_uri postgres)" -c "SET client_min_messages = warning" -c "DROP DATABASE IF EXISTS $name" -c "CREATE DATABASE $name" > /dev/null
  echo "$name"
}

# bench_encipher PLAIN REPORT: the report of a plain text of whole blocks.
bench_encipher() {
  [ $(($(wc -c < "$1") % 16)) -eq 0 ] || { echo "$1 is not a whole number of cipher blocks" >&2; exit 1; }
  openssl enc -e -aes-192-cbc -nopad -K "$aes_key" -iv "$iv" -in "$1" -out "$2"
}

# bench_encipher_folder BUILD_DIR PLAIN_DIR REPORT_DIR: each PLAIN_DIR/NAME.txt as REPORT_DIR/NAME.log,
# by the native build's dorvex-encipher-report with thousands of reports a call: a process a report
# (openssl's) took longer than the benchmark itself for 10,000 reports on a loaded machine.
bench_encipher_folder() {
  local tool=$1/packaging/dorvex-encipher-report plain
  [ -x "$tool" ] || { echo "no dorvex-encipher-report at $tool: build the native preset first" >&2; exit 1; }
  printf '%s\n' "$DORVEX_REPORT_KEY" > "$work/report-key.txt"
  for plain in "$2"/*.txt; do
    printf '%s\0%s\0' "$plain" "$3/$(basename "$plain" .txt).log"
  done | xargs -0 -n 2000 "$tool" "$work/report-key.txt"
}

# measure NAME COMMAND...: runs the command, its output thrown away, and keeps the best wall time and
# the best CPU time (user + system) of NAME over the calls in best_time[NAME], best_cpu[NAME], and
# the highest peak resident memory in peak_kb[NAME].
declare -A best_time best_cpu peak_kb
measure() {
  local name=$1; shift
  /usr/bin/time -o "$work/time" -f '%e %U %S %M' "$@" > /dev/null 2> "$work/stderr" || {
    echo "$name failed:" >&2; cat "$work/stderr" >&2; exit 1; }
  local seconds user system kb cpu
  read -r seconds user system kb < "$work/time"
  if [ -z "${peak_kb[$name]:-}" ] || [ "$kb" -gt "${peak_kb[$name]}" ]; then peak_kb[$name]=$kb; fi
  cpu=$(awk "BEGIN{print $user + $system}")
  if [ -z "${best_time[$name]:-}" ] || awk "BEGIN{exit !($seconds < ${best_time[$name]})}"; then
    best_time[$name]=$seconds
  fi
  if [ -z "${best_cpu[$name]:-}" ] || awk "BEGIN{exit !($cpu < ${best_cpu[$name]})}"; then
    best_cpu[$name]=$cpu
  fi
}

ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }

# bench_table BASE NAME...: the best times of BASE and each NAME, and each one's ratio to BASE's.
bench_table() {
  local base=$1 name
  printf '\n%-12s %9s %10s %12s %10s\n' variant seconds "/ $base" "CPU seconds" "/ $base"
  for name in "$@"; do
    printf '%-12s %9s %10s %12s %10s\n' "$name" "${best_time[$name]}" "$(ratio "${best_time[$name]}" "${best_time[$base]}")" \
      "${best_cpu[$name]}" "$(ratio "${best_cpu[$name]}" "${best_cpu[$base]}")"
  done
}
