#!/usr/bin/env bash
# The store's benchmark: `dorvex-read --store` of a folder of typical generated reports into a new
# SQLite file and into a PostgreSQL database of a server started for it (Unix socket), against
# `--json` of the same folder to a file, in the same run; then the same folder stored again (every
# report already stored). Prints the best time of ROUNDS of each, its ratio to --json, the
# reader's peak resident memory, and the database's size per report.
#
# Usage: bench/run-store-bench.sh [BUILD_DIR [REPORTS]]   (defaults: build/native 1000)
#   ROUNDS=N     rounds (default 3)
#   BENCH_DIR=X  the folder below which the generated files go, removed at the end
#   KEEP_BENCH=1 keeps that folder
# Without a PostgreSQL server (/usr/lib/postgresql/*/bin) the PostgreSQL rows are left out.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh"

reports=${2:-1000}
rounds=${ROUNDS:-3}
build=${1:-build/native}
bench_start "$build"
chmod 755 "$work"

echo "Generating $reports reports in $work"
mkdir -p "$work/plain" "$work/reports"
python3 "$(dirname "${BASH_SOURCE[0]}")/typical_reports.py" "$work" "$reports"
bench_encipher_folder "$build" "$work/plain" "$work/reports"
rm -r "$work/plain"

bench_start_postgres

variants=(json sqlite sqlite-again)
[ -n "$pg_bin" ] && variants+=(postgresql postgresql-again)
for ((round = 1; round <= rounds; ++round)); do
  measure json "$reader" --json -o "$work/all.jsonl" "$work/reports"
  rm -f "$work/store.db"*
  measure sqlite "$reader" --store "$work/store.db" -q "$work/reports"
  measure sqlite-again "$reader" --store "$work/store.db" -q "$work/reports"
  if [ -n "$pg_bin" ]; then
    pg_fresh store > /dev/null
    measure postgresql "$reader" --store "$(pg_uri bench_store)" -q "$work/reports"
    measure postgresql-again "$reader" --store "$(pg_uri bench_store)" -q "$work/reports"
  fi
done

# Every report stored once: else the figures compare different work.
stored=$(python3 -c "import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute('select count(*) from reports').fetchone()[0])" "$work/store.db")
[ "$stored" -eq "$reports" ] || { echo "$stored of $reports reports stored in SQLite" >&2; exit 1; }
sqlite_bytes=$(cat "$work"/store.db* | wc -c)  # with its WAL, if one is left
pg_bytes=0
if [ -n "$pg_bin" ]; then
  [ "$("$pg_bin/psql" -tA "$(pg_uri bench_store)" -c 'select count(*) from reports')" -eq "$reports" ] ||
    { echo "not every report was stored in PostgreSQL" >&2; exit 1; }
  pg_bytes=$("$pg_bin/psql" -tA "$(pg_uri bench_store)" -c "select pg_database_size('bench_store')")
fi

# The reader's own CPU time (user + system) beside the wall time: the PostgreSQL server's work is
# in the wall time only.
printf '\n%-18s %9s %10s %12s %10s %9s\n' variant seconds "/ --json" "CPU seconds" "/ --json" "peak MiB"
for name in "${variants[@]}"; do
  printf '%-18s %9s %10s %12s %10s %9s\n' "$name" "${best_time[$name]}" "$(ratio "${best_time[$name]}" "${best_time[json]}")" \
    "${best_cpu[$name]}" "$(ratio "${best_cpu[$name]}" "${best_cpu[json]}")" "$(awk "BEGIN{printf \"%.1f\", ${peak_kb[$name]} / 1024}")"
done
echo "size per report: SQLite $((sqlite_bytes / reports)) bytes" \
  "$([ -n "$pg_bin" ] && echo "PostgreSQL $((pg_bytes / reports)) bytes (the database's whole size, its empty catalog included)")"
echo "(best of $rounds rounds; $reports reports, $(du -sh "$work/reports" | cut -f1) enciphered; $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg))"
