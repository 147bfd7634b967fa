#!/usr/bin/env bash
# The test command: installs what is missing, builds both presets and runs every test
# (the Windows ones under Wine in a private prefix made for this run, window tests under Xvfb),
# then the native suite under the sanitizers and the reader's fuzz targets (README, "How the tests run").
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"

bash scripts/install-deps.sh
build_all

# A fresh private Wine prefix for this run, shared by all Windows tests; one wineserver kept running.
rm -rf "build/$wine_preset/wine"
export DORVEX_WINEPREFIX="$root/build/$wine_preset/wine/prefix"
tests/support/make-wineprefix.sh "$DORVEX_WINEPREFIX"

cleanup() {
  WINEPREFIX=$DORVEX_WINEPREFIX wineserver -k 2>/dev/null || true
  stop_display
}
trap cleanup EXIT
start_display
WINEPREFIX=$DORVEX_WINEPREFIX wineserver -p </dev/null >/dev/null 2>&1

status=0
ctest --preset native || status=1
if [ "$wine_preset" = windows ]; then
  ctest --preset windows || status=1
else
  # The product's own checks need no Wine; everything that runs a Windows program uses the 64-bit build.
  ctest --preset windows -L host || status=1
  ctest --preset windows64 -LE host || status=1
fi

# The native suite again under AddressSanitizer with UndefinedBehaviorSanitizer, and under
# ThreadSanitizer: any report of theirs stops its test and fails it.
for preset in asan tsan; do
  build_sanitized "$preset"
done
ctest --preset asan || status=1
tsan_ctest --preset tsan || status=1
# The fuzz targets: each over its whole corpus, then each for a short while on new inputs.
build_sanitized fuzz
ctest --preset fuzz || status=1
bash scripts/fuzz.sh "${DORVEX_FUZZ_SECONDS:-30}" || status=1

# The release packages: Dorvex-<version>-win32.zip (programs signed with the test certificate)
# and the Linux reader archive, each with its SHA256SUMS.
(cd build/windows && cpack >/dev/null && ls "$root"/build/windows/Dorvex-*-win32.zip)
(cd build/native && cpack >/dev/null && ls "$root"/build/native/dorvex-read-*.tar.gz)
exit $status
