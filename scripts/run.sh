#!/usr/bin/env bash
# The demo run: installs and builds as the tests do, makes a throwaway Wine machine with a sample
# Velmora installation, runs Dorvex.exe there and prints the saved report deciphered.
# With a DISPLAY the window is yours: press Verify and save. Without one it runs under Xvfb,
# driven through window messages, and a screenshot of the window is kept. Then prints the
# report's findings, with those of the sample rules that ship in the release packages.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"

bash scripts/install-deps.sh
build_all >/dev/null

source tests/e2e/machine.sh
source tests/e2e/sample_machine.sh
work="$root/build/demo"
new_machine "$work/machine" "$root/build/$wine_preset/e2e/template/prefix"
trap end_machine EXIT
lay_out_sample_machine "$root/build/$wine_preset/tests/fixtures"
install_dorvex "build/$wine_preset/release/Dorvex.exe" "build/$wine_preset/tests/support/dorvex-driver.exe"
documents="$(drive_c)/users/Public/Documents"
mkdir -p "$documents"
screenshot="$work/window.png"

if [ -n "${DISPLAY:-}" ]; then
  echo "Dorvex is open on $DISPLAY: press Verify and save the report (default: Dorvex.log in Public\\Documents)."
  (cd "$documents" && wine 'C:\users\Public\Downloads\Dorvex.exe' >"$work/wine.log" 2>&1 </dev/null)
  saved=$(ls -t "$documents"/*.log 2>/dev/null | head -n1 || true)
else
  trap 'end_machine; stop_display' EXIT
  start_display
  run_dorvex --hold-ms 3000 --save 'C:\users\Public\Documents\Dorvex.log' &
  driver=$!
  for _ in $(seq 600); do grep -q '^CAPTION' "$machine/driver.log" 2>/dev/null && break; sleep 0.1; done
  sleep 1
  window=$(xwininfo -root -tree | awk '/"Dorvex \(/ {print $1; exit}')
  import -window "${window:-root}" "$screenshot"
  wait "$driver"
  saved="$documents/Dorvex.log"
fi

if [ -z "${saved:-}" ] || [ ! -f "$saved" ]; then
  echo "No report was saved."
  exit 1
fi
echo "----- report, deciphered with dorvex-read -----"
build/native/reader/dorvex-read --key-file build/report-key.txt "$saved"
echo "----- findings, with support's sample rules (packaging/rules/velmora-sample.toml) -----"
# The sample alone: a DORVEX_RULES of the caller's would add rules the demo does not describe.
DORVEX_RULES= build/native/reader/dorvex-read --key-file build/report-key.txt --findings \
  --rules packaging/rules/velmora-sample.toml "$saved"
echo "-----------------------------------------------"
echo "Enciphered report: $saved"
[ -f "$screenshot" ] && echo "Screenshot of the window: $screenshot"
exit 0
