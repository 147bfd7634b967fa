#!/usr/bin/env bash
# release_per_wine_version.sh PROBE_EXE
# Runs the release probe under each Windows release Wine 8 can report, in a fresh 64-bit and a fresh
# 32-bit prefix, and compares the header's type and version lines with what the classification
# tables give for the facts Wine reports there. Wine answers 6.2 to the version query and to the
# workstation service on win8, win81 and win10, and its ProductName begins with "Microsoft ", so
# win8 and win81 come out of the 6.2 correction as Windows 10 unless ProductName is set to a real
# one (the rows with a name below).
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
probe=$1
source "$here/../support/wine-select.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/dorvex-release-XXXXXX")
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
failures=0

cleanup()
{
  for arch in win64 win32; do
    [ -d "$work/$arch/prefix" ] && WINEPREFIX="$work/$arch/prefix" wineserver -k 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

# prepare ARCH: a fresh prefix with the probe on drive C: (the probe reads its own version, which
# needs a Windows path; z: is gone).
prepare()
{
  export WINEPREFIX="$work/$1/prefix" HOME="$work/$1/home"
  if [ "$1" = win32 ]; then export WINEARCH=win32; else unset WINEARCH; fi
  "$here/../support/make-wineprefix.sh" "$WINEPREFIX" "$1" || { echo "cannot make a $1 prefix"; exit 1; }
  cp "$probe" "$WINEPREFIX/drive_c/release_probe.exe"
  wineserver -p
}

# check VERSION PRODUCT_NAME TYPE_LINE VERSION_LINE
# PRODUCT_NAME is "-" (as winecfg leaves it) or VIEW:NAME, written to the 32- or 64-bit registry view.
check()
{
  wine winecfg -v "$1" </dev/null >/dev/null 2>&1
  if [ "$2" != "-" ]; then
    wine reg add 'HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion' /v ProductName /t REG_SZ /d "${2#*:}" /f \
      "/reg:${2%%:*}" </dev/null >/dev/null 2>&1
  fi
  local out="$work/out.txt"
  wine 'C:\release_probe.exe' >"$out" 2>&1 </dev/null
  local type version
  type=$(sed -n 1p "$out" | tr -d '\r')
  version=$(sed -n 2p "$out" | tr -d '\r')
  if [ "$type" = "MS Windows type = $3" ] && [ "$version" = "MS Windows version = $4" ]; then
    echo "ok   $WINEARCH_NAME $1 ($2): $type / $version"
  else
    echo "FAIL $WINEARCH_NAME $1 ($2): expected \"MS Windows type = $3\" / \"MS Windows version = $4\""
    sed 's/^/     /' "$out"
    failures=$((failures + 1))
  fi
}

server=" (This is a MS Windows server)"

WINEARCH_NAME=win64
prepare win64
check win10 - "Windows10" 6.2
check win81 - "Windows10" 6.2
check win81 "64:Windows 8.1 Pro" "Windows64Bit" 6.2
# The program reads the 64-bit view: a name only in the WOW6432Node copy plays no part.
check win81 "32:Windows 8.1 Pro" "Windows10" 6.2
check win8 - "Windows10" 6.2
check win8 "64:Windows 8 Pro" "Windows8" 6.2
check win7 - "Windows7" 6.1
check win2008r2 - "Windows64Bit$server" 6.1
check win2008 - "Windows64Bit$server" 6.0
check vista - "Windows64Bit" 6.0
check win2003 - "Windows64Bit" 5.2
check winxp64 - "Windows64Bit" 5.2
wineserver -k

if [ "$DORVEX_WINE32" = 0 ]; then
  echo "skipped: the 32-bit prefix (this machine cannot run 32-bit code)"
  [ "$failures" -eq 0 ]
  exit
fi

WINEARCH_NAME=win32
prepare win32
check win10 - "Windows10" 6.2
check win81 - "Windows10" 6.2
check win81 "32:Windows 8.1 Pro" "Windows81" 6.2
check win8 "32:Windows 8 Enterprise" "Windows8" 6.2
check win7 - "Windows7" 6.1
check win2008 - "WindowsServer2008$server" 6.0
check vista - "WindowsVista" 6.0
check win2003 - "Windows2003" 5.2
check winxp - "WindowsXP" 5.1
check win2k - "Windows2K" 5.0
check nt40 - "WindowsNT4$server" 4.0
check nt351 - "WindowsNT3$server" 3.51
check winme - "WindowsME" 4.90
check win98 - "Windows98SE" 4.10
check win95 - "Windows95" 4.0

[ "$failures" -eq 0 ]
