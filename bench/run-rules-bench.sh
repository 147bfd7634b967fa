#!/usr/bin/env bash
# Support's rules benchmark: `dorvex-read --json` over a folder of typical generated reports, without
# rules and with a generated rules file of RULES rules of every kind of condition, in the same
# run. Prints the best time of ROUNDS of each, the cost of the rules, and how many rule findings
# they gave (so that the rules are seen to match, not only to be read).
#
# Usage: bench/run-rules-bench.sh [BUILD_DIR [REPORTS [RULES]]]   (defaults: build/native 1000 200)
#   ROUNDS=N     rounds, the variants alternated (default 3)
#   BENCH_DIR=X  the folder below which the generated files go, removed at the end
#                (default $TMPDIR or /tmp; /dev/shm leaves the disk out of the figures)
#   KEEP_BENCH=1 keeps that folder
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh"

reports=${2:-1000}
rules=${3:-200}
rounds=${ROUNDS:-3}
bench_start "${1:-build/native}"
# Plain CBC over whole blocks (bench-common.sh): each generated report is padded to a whole number
# of blocks inside a settings file's text.

echo "Generating $reports reports and $rules rules in $work"
mkdir -p "$work/plain" "$work/reports"
python3 - "$work" "$reports" "$rules" "$(dirname "${BASH_SOURCE[0]}")" <<'PY'
import sys
sys.path.insert(0, sys.argv[4])
from typical_reports import *
work, count, rule_count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
write_reports(work, count)

# Like support's rules, each names one known problem, so that a report meets a few of them.
ranges = ["< 0.3", ">= 5.0, < 5.1", ">= 12.5", "= 1.0.12.1", ">= 3.2, < 3.2.1", "<= 0.1.5"]
kinds = [
    lambda i: f'library = {{ name = "{rng.choice(libraries)}", version = "{rng.choice(ranges)}" }}',
    lambda i: f'library = {{ name = "VLM{rng.randint(0, 29)}?.DLL", folder = \'?:\\Backup\\*\', version = "{rng.choice(ranges)}" }}',
    lambda i: f'library = {{ name = "{rng.choice(libraries)}", several_folders = true }}',
    lambda i: f'library = {{ name = "{rng.choice(libraries)}", present = false }}',
    lambda i: f'program = {{ name = "{rng.choice(programs)}", folder = "E:\\\\*" }}',
    lambda i: f'product = {{ name = "{rng.choice(products)}", version = "{rng.choice(ranges)}" }}',
    lambda i: f'windows = {{ type = "{rng.choice(types)}", thousand_separator = ".", language = "German*" }}',
    lambda i: 'windows = { separators_equal = ["decimal", "thousand"] }',
    lambda i: f'write_test = {{ label = "{rng.choice(labels)}", step = "create directory" }}',
    lambda i: 'setting = { file = "OPTIONS.INI", section = "Main", key = "DataPath", matches = \'^\\\\\\\\\' }',
    lambda i: f'setting = {{ file = "OPTIONS.INI", section = "main", key = "language", equals = "{rng.choice(["fr", "it"])}" }}',
    lambda i: f'finding = {{ code = "component-*", subject = "*{rng.choice(libraries)}" }}',
]
with open(f"{work}/rules.toml", "w") as f:
    for i in range(rule_count):
        f.write(f'[[rule]]\nid = "bench-{i}"\nseverity = "{rng.choice(["error", "warning", "info"])}"\n'
                f'message = "rule {i} holds"\n{kinds[i % len(kinds)](i)}\n\n')
PY
for plain in "$work"/plain/*.txt; do
  bench_encipher "$plain" "$work/reports/$(basename "$plain" .txt).log"
done
"$reader" --check-rules "$work/rules.toml"

for ((round = 1; round <= rounds; ++round)); do
  measure json "$reader" --json -o "$work/plain.jsonl" "$work/reports"
  measure json-rules "$reader" --json --rules "$work/rules.toml" -o "$work/rules.jsonl" "$work/reports"
done

# Every report read, and the rules found something: else the figures compare different work.
[ "$(grep -c '"status":"ok"' "$work/plain.jsonl")" -eq "$reports" ] || { echo "not every report was read" >&2; exit 1; }
found=$(grep -o '"code":"rule:' "$work/rules.jsonl" | wc -l)
[ "$found" -gt 0 ] || { echo "the rules found nothing" >&2; exit 1; }

bench_table json json-rules
echo "rules add $(awk "BEGIN{printf \"%.1f\", (${best_cpu[json-rules]} / ${best_cpu[json]} - 1) * 100}")% CPU time to --json;" \
  "$found rule findings over $reports reports ($(du -sh "$work/reports" | cut -f1) enciphered)"
echo "(best of $rounds rounds; $reports reports, $rules rules; CPU = user + system; $(nproc) cores)"
