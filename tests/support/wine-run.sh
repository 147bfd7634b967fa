#!/usr/bin/env bash
# Runs a Windows program under Wine in the test run's private prefix (CTest's emulator).
# DORVEX_WINEPREFIX names the prefix; without it one is made once per user in the temp folder.
# Without DISPLAY the program runs under its own Xvfb, so window tests work from a bare ctest.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=${DORVEX_WINEPREFIX:-${TMPDIR:-/tmp}/dorvex-wine-$(id -u)/prefix}
if [ ! -e "$prefix/.dorvex-ready" ]; then
  (
    flock 9
    [ -e "$prefix/.dorvex-ready" ] || "$here/make-wineprefix.sh" "$prefix"
  ) 9>"$(mkdir -p "$(dirname "$prefix")" && echo "$(dirname "$prefix")/.lock")"
fi
export WINEPREFIX=$prefix HOME="$(dirname "$prefix")/home" WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="

# Wine's background processes inherit the standard handles and outlive the program: give them a
# file, not CTest's pipe, or the test would wait for them to end.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" wine "$@" >"$out" 2>&1 </dev/null
else
  wine "$@" >"$out" 2>&1 </dev/null
fi
rc=$?
cat "$out"
exit $rc
