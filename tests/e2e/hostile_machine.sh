#!/usr/bin/env bash
# Whole runs of Dorvex.exe on machines that customers really have: link loops, long paths,
# names outside the ANSI code page, a VirtualStore copy with a link out of it, data folders that
# cannot be written, huge and binary settings files and one larger than memory, Cancel, a
# dismissed dialog, a save that fails, a minimised window. Each case gets its own throwaway Wine machine; the report is deciphered with
# the Linux reader, and the disk is compared before and after.
#   hostile_machine.sh DORVEX_EXE DRIVER_EXE READER KEY_FILE FIXTURE_DIR WORK_DIR [CASE...]
set -uo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/machine.sh"
dorvex=$1 driver=$2 reader=$3 key_file=$4 fixtures=$5 work=$6
shift 6
template=$work/template/prefix
user=$(id -un)
failures=0
immutable=()

unlock_all() {
  for path in "${immutable[@]}"; do chattr -i "$path" 2>/dev/null; done
  immutable=()
}
trap 'unlock_all; end_machine' EXIT

lock() { chattr +i "$1" && immutable+=("$1"); }

# True for a 32-bit PE program (machine field 0x14c).
is_32_bit() {
  [ "$(python3 -c 'import sys; d = open(sys.argv[1], "rb").read(4096); o = int.from_bytes(d[60:64], "little")
print(int.from_bytes(d[o + 4:o + 6], "little"))' "$1")" = 332 ]
}

fail() {
  echo "FAIL [$case_name]: $*"
  failures=$((failures + 1))
  return 1
}

report_has() { grep -qxF -- "$1" "$machine/report.lf" || fail "report lacks: $1"; }
report_lacks() { ! grep -qF -- "$1" "$machine/report.lf" || fail "report holds: $1"; }

# Every file and folder below C: with its size, except what Wine itself changes on every start.
snapshot() {
  (cd "$(drive_c)" && find . \( -path ./windows -o -path "./users/$user/Temp" -o -path ./users/Public/Downloads \
        -o -path ./dorvex-driver -o -path "./users/$user/AppData/Local/Microsoft" \) -prune -o -printf '%y %s %p\n' |
     LC_ALL=C sort) >"$1"
}

begin() {
  case_name=$1
  echo "=== $case_name"
  new_machine "$work/hostile-$case_name" "$template"
  c=$(drive_c)
  roaming="$c/users/$user/AppData/Roaming"
  local_appdata="$c/users/$user/AppData/Local"
  mkdir -p "$c/Program Files (x86)/Velmora"
  cp "$fixtures/version_5_0_31_0.dll" "$c/Program Files (x86)/Velmora/Lumentra.exe"
  install_dorvex "$dorvex" "$driver"
}

# Runs Dorvex; deciphers the saved report into $machine/report.lf when SAVE is given.
run_and_read() {
  local save=$1
  shift
  snapshot "$machine/before.txt"
  if [ -n "$save" ]; then
    run_dorvex --save "$save" "$@" || { fail "driver failed: $(cat "$machine/driver.txt")"; return 1; }
  else
    run_dorvex "$@" || { fail "driver failed: $(cat "$machine/driver.txt")"; return 1; }
  fi
  snapshot "$machine/after.txt"
  saved_file="$c/${save#C:\\}"
  saved_file=${saved_file//\\//}
  if [ -n "$save" ] && [ -f "$saved_file" ]; then
    "$reader" --key-file "$key_file" "$saved_file" | tr -d '\r' >"$machine/report.lf" ||
      fail "reader failed on $saved_file"
    head -n1 "$machine/report.lf" | grep -q '^Dorvex\.exe, version ' || fail "no header: $(head -n3 "$machine/report.lf")"
    grep -qxF 'Scanning...' "$machine/report.lf" || fail "no scan in the report"
  fi
}

# Nothing changed on disk but the expected paths (extended regular expressions over snapshot lines).
disk_changed_only() {
  local allowed=$1
  diff "$machine/before.txt" "$machine/after.txt" | grep '^[<>]' | grep -Ev -- "$allowed" >"$machine/unexpected.txt"
  [ ! -s "$machine/unexpected.txt" ] || fail "unexpected disk changes: $(head -n5 "$machine/unexpected.txt")"
}

case_links_and_long_paths() {
  begin links_and_long_paths
  mkdir -p "$c/Data/Project"
  cp "$fixtures/version_3_2_0_0.dll" "$c/Data/Project/OBI32.DLL"
  ln -s .. "$c/Data/Project/back-to-data"        # a link to the folder above
  ln -s . "$c/Data/Project/itself"               # a link to the folder itself
  # A library below a path of more than 500 characters. Only Wine finds it: Wine 8 does not stop a
  # search at MAX_PATH, while Windows fails FindFirstFileW on a path past MAX_PATH without the \\?\
  # prefix, so on Windows this folder would end in an error line instead. This pins Wine's
  # behaviour (the scan copes with long paths it is given), not what a customer's Windows reports.
  local deep="$c/Deep"
  for i in $(seq 1 30); do deep="$deep/folder-number-$i"; done   # about 520 characters
  mkdir -p "$deep"
  cp "$fixtures/version_10_0_0_2.dll" "$deep/YEX.DLL"
  run_and_read 'C:\users\Public\report.log' || return
  report_has '-DLL Found OBI32.DLL (3.2.0.0) in C:\Data\Project\'
  [ "$(grep -c 'OBI32.DLL' "$machine/report.lf")" -eq 1 ] || fail "the library behind the link loop is listed more than once"
  grep -q '^-DLL Found YEX.DLL (10.0.0.2) in C:\\Deep\\folder-number-1\\' "$machine/report.lf" ||
    fail "the library below the long path is missing"
}

case_names_outside_the_code_page() {
  begin names_outside_the_code_page
  mkdir -p "$c/Data/Проекты"
  cp "$fixtures/version_5_0_31_0.dll" "$c/Data/Проекты/Lumentra_日本.exe"
  run_and_read 'C:\users\Public\report.log' || return
  # Saved as ANSI (code page 1252): the characters it lacks become "?".
  report_has '-EXE Found Lumentra_??.exe in C:\Data\???????\'
  local raw_length
  raw_length=$("$reader" --raw --key-file "$key_file" "$saved_file" | wc -c)
  [ "$raw_length" -eq "$(stat -c %s "$saved_file")" ] || fail "file length differs from the ANSI report's"
}

case_virtualstore_with_link_out() {
  begin virtualstore_with_link_out
  local store="$local_appdata/VirtualStore/Program Files (x86)/Velmora"
  mkdir -p "$store/Nested/Deeper" "$c/Precious"
  printf 'keep me' >"$c/Precious/work.vlm"
  printf 'keep me too' >"$c/Precious/more.vlm"
  ln -s "../../../../../../../../Precious" "$store/Nested/link-out"
  printf 'ro' >"$store/Nested/Deeper/readonly.cfg"
  chmod a-w "$store/Nested/Deeper/readonly.cfg"
  printf 'hidden' >"$store/Nested/hidden.cfg"
  # Wine keeps the hidden attribute in this extended attribute.
  python3 -c 'import os, sys; os.setxattr(sys.argv[1], "user.DOSATTRIB", b"0x2")' "$store/Nested/hidden.cfg"
  run_and_read 'C:\users\Public\report.log' || return
  [ -f "$c/Precious/work.vlm" ] && [ -f "$c/Precious/more.vlm" ] || fail "files behind the link were deleted"
  [ ! -e "$store/Nested/Deeper" ] || fail "the read-only file's folder survived"
  [ ! -e "$store/Nested/hidden.cfg" ] || fail "the hidden file survived"
  # Windows removes the link itself and then the copy; Wine's RemoveDirectoryW follows the link and
  # fails on the folder behind it, so there the copy stays with only the link in it.
  grep -Eq '^-(Directory .* deleted|Unable to delete directory .*VirtualStore.*Velmora)$' "$machine/report.lf" ||
    fail "no VirtualStore line"
  disk_changed_only "VirtualStore|/Velmora$|/Velmora/|report\.log"
}

case_unwritable_data_folders() {
  begin unwritable_data_folders
  mkdir -p "$c/users/Public/Velmora" "$c/ProgramData/Velmora/VL_TestDirectory" "$local_appdata/Velmora"
  printf 'left by a crash' >"$c/ProgramData/Velmora/VL_TestDirectory/leftover.txt"
  printf 'stale' >"$local_appdata/Velmora/TestWrite.txt"
  lock "$c/users/Public/Velmora"
  run_and_read 'C:\users\Public\report.log' || return
  unlock_all
  report_has '- Unable to create directory C:\users\Public\Velmora\VL_TestDirectory'
  report_has '- Unable to create directory C:\ProgramData\Velmora\VL_TestDirectory'
  [ "$(grep -c '^WRITE TEST KO!$' "$machine/report.lf")" -eq 2 ] || fail "expected two KO verdicts"
  [ "$(cat "$c/ProgramData/Velmora/VL_TestDirectory/leftover.txt")" = 'left by a crash' ] || fail "leftover touched"
  [ "$(cat "$local_appdata/Velmora/TestWrite.txt")" = stale ] || fail "stale TestWrite.txt touched"
  disk_changed_only "report\.log|AppData/Roaming/Velmora$|Documents/My Velmora Projects$"
}

case_big_and_binary_settings() {
  begin big_and_binary_settings
  mkdir -p "$roaming/Velmora"
  python3 -c "
import sys
with open(sys.argv[1], 'w', newline='') as f:
    for i in range(120000):
        f.write('Key%06d=%s\r\n' % (i, 'v' * 30))
" "$roaming/Velmora/huge.ini"
  head -c 4096 /dev/urandom >"$roaming/Velmora/binary.ini"
  # Far larger than the 32-bit program can hold (sparse: it costs no disk), listed last: that file's
  # error line, and the report is saved with the scan all the same. A 64-bit build would read it.
  local too_large=
  if is_32_bit "$dorvex"; then
    too_large=yes
    truncate -s 6G "$roaming/Velmora/zz-larger-than-memory.ini"
  fi
  run_and_read 'C:\users\Public\report.log' || return
  report_has 'HUGE.INI'
  report_has 'BINARY.INI'
  report_has 'Key119999=vvvvvvvvvvvvvvvvvvvvvvvvvvvvvv'
  if [ -n "$too_large" ]; then
    report_has 'ZZ-LARGER-THAN-MEMORY.INI'
    report_has "-Error scanning directory C:\\users\\$user\\AppData\\Roaming\\Velmora\\*.ini: Not enough memory"
    report_has '-EXE Found Lumentra.exe in C:\Program Files (x86)\Velmora\'
  fi
}

case_cancel_during_a_long_scan() {
  begin cancel_during_a_long_scan
  python3 -c "
import os, sys
root = sys.argv[1]
for a in range(60):
    for b in range(60):
        os.makedirs(os.path.join(root, 'A%02d' % a, 'B%02d' % b), exist_ok=True)
" "$c/Zz-Many"
  run_and_read 'C:\users\Public\report.log' --cancel-after-ms 300 || return
  grep -q '^EXIT: 0$' "$machine/driver.txt" || fail "the program did not end after saving"
  report_has '-EXE Found Lumentra.exe in C:\Program Files (x86)\Velmora\'
}

case_dialog_dismissed() {
  begin dialog_dismissed
  run_and_read '' --dismiss || return
  grep -q '^EXIT: 0$' "$machine/driver.txt" || fail "the program did not end"
  ! grep -q '^MESSAGE' "$machine/driver.txt" || fail "a message was shown"
  disk_changed_only "AppData/Local/Velmora$"
}

case_save_fails() {
  begin save_fails
  mkdir -p "$c/Locked"
  lock "$c/Locked"
  run_and_read 'C:\Locked\report.log' || return
  unlock_all
  grep -q '^MESSAGE: Error saving file C:\\Locked\\report.log : Cannot create file "C:\\Locked\\report.log"\. ' \
    "$machine/driver.txt" || fail "message: $(grep MESSAGE "$machine/driver.txt")"
  grep -q '^STATE after-failed-save: verify=Verify/disabled' "$machine/driver.txt" || fail "window state after the failed save"
  [ -z "$(ls -A "$c/Locked")" ] || fail "something was left in the folder: $(ls -A "$c/Locked")"
}

case_minimised_during_the_scan() {
  begin minimised_during_the_scan
  run_and_read 'C:\users\Public\report.log' --minimise || return
  grep -q '^STATE dialog: .*minimised=no' "$machine/driver.txt" || fail "the window was not restored"
}

all_cases=(links_and_long_paths names_outside_the_code_page virtualstore_with_link_out unwritable_data_folders
           big_and_binary_settings cancel_during_a_long_scan dialog_dismissed save_fails minimised_during_the_scan)
[ "$#" -gt 0 ] && all_cases=("$@")
for name in "${all_cases[@]}"; do
  failed_before=$failures
  "case_$name"
  unlock_all
  if [ "$failures" -eq "$failed_before" ]; then discard_machine; else end_machine; fi
done
if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo PASS
