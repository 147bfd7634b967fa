#!/usr/bin/env bash
# Runs the drive scan benchmark under Wine (and Xvfb when there is no display) and prints its
# figures. It builds nothing: build the Windows preset first.
#
#   bench/run-scan-bench.sh <build folder> [entries ...]
#
# Sizes default to 10000 100000 1000000. ROUNDS sets the rounds per size (default 5). The trees
# are generated once, deterministically, in a prefix of their own (DORVEX_BENCH_WINEPREFIX, or
# <build folder>/wine/bench-prefix), so that the tests' drive C stays small.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(realpath "${1:?usage: run-scan-bench.sh <build folder> [entries ...]}")
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
exe=$build/bench/dorvex_scan_bench.exe
[ -f "$exe" ] || { echo "no $exe: build the windows preset first" >&2; exit 1; }

export DORVEX_WINEPREFIX=${DORVEX_BENCH_WINEPREFIX:-$build/wine/bench-prefix}
for size in "${sizes[@]}"; do
  echo "=== $size entries ==="
  "$here/../tests/support/wine-run.sh" "$exe" "$size" "${ROUNDS:-5}"
  echo
done
