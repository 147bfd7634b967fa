#!/usr/bin/env bash
# One wildcard rule over one report of many distinct libraries: `dorvex-read --json` without the rule
# and with it (a rule matching every library, its message naming each placeholder), in the same run.
# A rule's cost must grow with the report as --json's does, not faster: the ratio stays flat as
# LIBRARIES grows.
#
# Usage: bench/run-rules-wide-bench.sh [BUILD_DIR [LIBRARIES]]   (defaults: build/native 100000)
#   ROUNDS=N, BENCH_DIR=X, KEEP_BENCH=1 as for run-rules-bench.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench-common.sh"

libraries=${2:-100000}
rounds=${ROUNDS:-3}
bench_start "${1:-build/native}"

echo "Generating a report of $libraries distinct libraries in $work"
python3 - "$work" "$libraries" <<'PY'
import sys
work, count = sys.argv[1], int(sys.argv[2])
lines = ["Dorvex.exe, version 1.0.12.1", "", "Performed on: 12/14/2019 10:31:02 AM", "",
         "MS Windows type = Windows10", "MS Windows version = 6.2", "",
         "MS Windows language = English (United States)", "-Date Separator = /",
         "-Decimal Separator = .", "-Thousand Separator = ,", "-Time Separator = :", "", "",
         "[Check program versions]", "CSIDL_PROGRAM_FILESX86 =  C:\\Program Files (x86)", "", "",
         "[Check write privileges]", "", "", "[Check VirtualStore]", "", "VirtualStore checked!", "", "",
         "[Read ini files]", "PAD", "", "", "Scanning...", "-DLL  "]
# Distinct names, versions and folders, in the scan's order of names.
lines += [f"-DLL Found LIB{i:06}.DLL ({i % 13}.{i % 7}.{i % 100}.0) in C:\\Apps\\Vendor{i % 997:03}\\"
          for i in range(count)]
lines += ["-EXE  "]
text = "\r\n".join(lines) + "\r\n"
pad = "; " + " " * ((16 - (len(text) - 3 + 2) % 16) % 16)
text = text.replace("\r\nPAD\r\n", "\r\n" + pad + "\r\n")
assert len(text) % 16 == 0
with open(f"{work}/plain.txt", "w", newline="") as f:
    f.write(text)
with open(f"{work}/rules.toml", "w") as f:
    f.write('[[rule]]\nid = "every-library"\nseverity = "info"\n'
            'message = "{name} {version} in {folder} ({path})"\nlibrary = { name = "*" }\n')
PY
bench_encipher "$work/plain.txt" "$work/report.log"
"$reader" --check-rules "$work/rules.toml"

for ((round = 1; round <= rounds; ++round)); do
  measure json "$reader" --json -o "$work/plain.jsonl" "$work/report.log"
  measure json-rule "$reader" --json --rules "$work/rules.toml" -o "$work/rule.jsonl" "$work/report.log"
done
grep -q '"code":"rule:every-library"' "$work/rule.jsonl" || { echo "the rule found nothing" >&2; exit 1; }

bench_table json json-rule
echo "(best of $rounds rounds; one report of $libraries distinct libraries, $(du -h "$work/report.log" | cut -f1)" \
  "enciphered; CPU = user + system; $(nproc) cores)"
