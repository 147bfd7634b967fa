#!/usr/bin/env bash
# Makes a private Wine prefix for tests: make-wineprefix.sh PREFIX [win32|win64]
# The z: drive (the whole Linux file system) is removed so that a drive scan sees only C:.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-select.sh"
prefix=$1
arch=${2:-win64}
mkdir -p "$(dirname "$prefix")/home"
export WINEPREFIX=$prefix HOME="$(dirname "$prefix")/home" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ "$arch" = win32 ]; then export WINEARCH=win32; fi
wine wineboot -i >/dev/null 2>&1 </dev/null
wineserver -w
rm -f "$prefix/dosdevices/z:"
# Debian's Wine does not find the Tahoma of fonts-wine by itself and falls back to a wider face
# that cuts the window's texts; fonts in the Windows font folder are always found.
for font in /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf; do
  [ -e "$font" ] && cp "$font" "$prefix/drive_c/windows/Fonts/"
done
touch "$prefix/.dorvex-ready"
