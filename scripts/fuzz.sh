#!/usr/bin/env bash
# Runs every fuzz target of the reader for SECONDS each (default 300), from its corpus in the tree
# (fuzz/corpus/NAME) and what earlier runs found (build/fuzz/corpus-new/NAME, where new inputs go;
# the tree's corpus is only read). An input that crashes a target or breaks one of its checks is
# kept as build/fuzz/artifacts/NAME/crash-... and the script fails.
# FUZZ_TARGETS="rules_file key_file" runs only those.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"

seconds=${1:-300}
targets=${FUZZ_TARGETS:-"report_triage report_decipher rules_file key_file code_page"}
ensure_report_key
build_sanitized fuzz >/dev/null

dictionary() {
  case "$1" in
    report_triage) echo "-dict=$root/fuzz/report.dict" ;;
    rules_file) echo "-dict=$root/fuzz/rules.dict" ;;
  esac
}

status=0
for name in $targets; do
  found="$root/build/fuzz/corpus-new/$name"
  artifacts="$root/build/fuzz/artifacts/$name"
  mkdir -p "$found" "$artifacts"
  echo "fuzz: $name for ${seconds}s"
  # The reader never hangs: an input that takes 10 s is a fault (a timeout artifact).
  if ! ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
       "$root/build/fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$artifacts/" $(dictionary "$name") \
       "$found" "$root/fuzz/corpus/$name" >"$artifacts/last-run.log" 2>&1; then
    echo "fuzz: $name FAILED; the input is in $artifacts, the log in $artifacts/last-run.log" >&2
    grep -E "^(check failed|==[0-9]+==ERROR|SUMMARY)|^  in: " "$artifacts/last-run.log" | head -20 >&2 || true
    status=1
  else
    grep -E "stat::number_of_executed_units|stat::new_units_added" "$artifacts/last-run.log" | sed "s/^/fuzz: $name /"
  fi
done
exit $status
