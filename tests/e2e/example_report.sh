#!/usr/bin/env bash
# A whole run on a machine laid out like the example report of the product documentation: one
# product, all five data folders present, a settings file, a VirtualStore copy, one component
# library. The deciphered report must equal the example line by line.
#   example_report.sh DORVEX_EXE DRIVER_EXE READER KEY_FILE FIXTURE_DIR WORK_DIR
set -uo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/machine.sh"
dorvex=$1 driver=$2 reader=$3 key_file=$4 fixtures=$5 work=$6
template=$work/template/prefix

fail() { echo "FAIL: $*"; cat "$machine/driver.txt" 2>/dev/null; end_machine; exit 1; }

new_machine "$work/example" "$template"
c=$(drive_c)
user=$(id -un)
mkdir -p "$c/Program Files (x86)/Velmora" "$c/users/Public/Velmora" "$c/ProgramData/Velmora" \
         "$c/users/$user/AppData/Local/Velmora" "$c/users/$user/AppData/Roaming/Velmora" \
         "$c/users/$user/Documents/My Velmora Projects" \
         "$c/users/$user/AppData/Local/VirtualStore/Program Files (x86)/Velmora/Sub"
cp "$fixtures/version_5_0_31_0.dll" "$c/Program Files (x86)/Velmora/Lumentra.exe"
cp "$fixtures/version_3_2_0_0.dll" "$c/Program Files (x86)/Velmora/OBI32.DLL"
printf '[Main]\r\nLanguage=EN\r\n' >"$c/users/$user/AppData/Roaming/Velmora/options.ini"
printf 'x' >"$c/users/$user/AppData/Local/VirtualStore/Program Files (x86)/Velmora/Sub/old.cfg"

install_dorvex "$dorvex" "$driver"
run_dorvex --save 'C:\users\Public\report.log' || fail "driver failed"
grep -q '^EXIT: 0$' "$machine/driver.txt" || fail "the program did not end by itself"
saved="$c/users/Public/report.log"
decipher "$reader" "$key_file" "$saved" >"$machine/report.txt" || fail "reader failed"
python3 "$here/compare_report.py" "$here/example_report.expected" "$machine/report.txt" "$user" ||
  { sed 's/\r$//' "$machine/report.txt"; fail "report differs from the example"; }
[ ! -e "$c/users/$user/AppData/Local/VirtualStore/Program Files (x86)/Velmora" ] || fail "VirtualStore copy left"
discard_machine
echo PASS
