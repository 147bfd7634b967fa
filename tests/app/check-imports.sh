#!/usr/bin/env bash
# Fails when the program statically imports a DLL that Windows could load from the program's own
# folder: only the KnownDLLs (always taken from the system folder) and comctl32 (bound through the
# manifest to the side-by-side common controls) are allowed.
set -euo pipefail
objdump=$1
program=$2
allowed=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll
 rpcrt4.dll sechost.dll setupapi.dll shell32.dll shlwapi.dll user32.dll ws2_32.dll "
status=0
mapfile -t dlls < <("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
[ "${#dlls[@]}" -gt 0 ] || { echo "no imports found in $program"; exit 1; }
for dll in "${dlls[@]}"; do
  if [[ "$allowed" == *" $dll "* ]]; then
    echo "ok       $dll"
  else
    echo "NOT OK   $dll (load it from the system folder at run time instead)"
    status=1
  fi
done
exit $status
