#!/usr/bin/env bash
# Makes a private Wine prefix for tests: make-wineprefix.sh PREFIX [win32|win64]
# The z: drive (the whole Linux file system) is removed so that a drive scan sees only C:.
set -euo pipefail
prefix=$1
arch=${2:-win64}
mkdir -p "$(dirname "$prefix")/home"
export WINEPREFIX=$prefix HOME="$(dirname "$prefix")/home" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ "$arch" = win32 ]; then export WINEARCH=win32; fi
wineboot -i >/dev/null 2>&1 </dev/null
wineserver -w
rm -f "$prefix/dosdevices/z:"
touch "$prefix/.dorvex-ready"
