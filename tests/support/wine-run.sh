#!/usr/bin/env bash
# Runs a Windows program of a build folder under Wine (CTest's emulator): wine-run.sh PROGRAM [ARGS]
#
# The prefix is DORVEX_WINEPREFIX, or one private prefix per build folder, made on first use.
# The build folder is mapped to drive T: and the program started from there: Wine shows programs
# outside every drive under a \\?\unix\ path, on which the version functions fail.
# Without DISPLAY the program runs under its own Xvfb, so window tests work from a bare ctest.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine-select.sh"
program=$(realpath "$1")
shift

build=$(dirname "$program")
while [ "$build" != / ] && [ ! -e "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
[ "$build" = / ] && build=$(dirname "$program")

prefix=${DORVEX_WINEPREFIX:-$build/wine/prefix}
if [ ! -e "$prefix/.dorvex-ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    [ -e "$prefix/.dorvex-ready" ] || "$here/make-wineprefix.sh" "$prefix"
  ) 9>"$(dirname "$prefix")/.lock"
fi
export WINEPREFIX=$prefix HOME="$(dirname "$prefix")/home" WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="

ln -sfn "$build" "$prefix/dosdevices/t:"
relative=${program#"$build"/}
windows_program="T:\\${relative//\//\\}"

# Wine's background processes inherit the standard handles and outlive the program: give them a
# file, not CTest's pipe, or the test would wait for them to end.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" wine "$windows_program" "$@" >"$out" 2>&1 </dev/null
else
  wine "$windows_program" "$@" >"$out" 2>&1 </dev/null
fi
rc=$?
cat "$out"
exit $rc
