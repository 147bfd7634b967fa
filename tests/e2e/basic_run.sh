#!/usr/bin/env bash
# A whole run: Verify pressed, the real save dialog answered, the file deciphered with the Linux
# reader; checks the report's frame, the file's length and the end of the program.
#   basic_run.sh DORVEX_EXE DRIVER_EXE READER KEY_FILE WORK_DIR
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/machine.sh"
dorvex=$1 driver=$2 reader=$3 key_file=$4 work=$5
template=$work/template/prefix

fail() { echo "FAIL: $*"; cat "$machine/driver.txt" 2>/dev/null; end_machine; exit 1; }

new_machine "$work/basic" "$template"
install_dorvex "$dorvex" "$driver"
# The start-up probe creates the Velmora data folder below Local AppData; a fresh machine has none.
local_velmora="$(drive_c)/users/$(id -un)/AppData/Local/Velmora"
[ ! -e "$local_velmora" ] || fail "a fresh machine already has $local_velmora"
run_dorvex --save 'C:\users\Public\Documents\report.log' || fail "driver failed"
grep -q '^EXIT: 0$' "$machine/driver.txt" || fail "the program did not end by itself"
grep -q '^STATE dialog: verify=Verify/disabled .*network=disabled .*progress=100' "$machine/driver.txt" ||
  fail "control states at the save dialog"

saved="$(drive_c)/users/Public/Documents/report.log"
[ -f "$saved" ] || fail "no report saved"
decipher "$reader" "$key_file" "$saved" >"$machine/report.txt" || fail "reader failed"
# Cipher bytes are as many as the ANSI report's (the reader's raw output is that ANSI text).
raw_length=$("$reader" --raw --key-file "$key_file" "$saved" | wc -c)
[ "$raw_length" -eq "$(stat -c %s "$saved")" ] || fail "file length differs from the ANSI report's"

tr -d '\r' <"$machine/report.txt" >"$machine/report.lf"
# Made at start-up, so the write test found it there and left it (one it made itself it removes).
[ -d "$local_velmora" ] || fail "start-up did not create $local_velmora"
grep -qxF -- "- Directory C:\users\\$(id -un)\AppData\Local\Velmora exists" "$machine/report.lf" ||
  fail "the write test did not find the data folder made at start-up"
head -n1 "$machine/report.lf" | grep -Eq '^(Dorvex\.exe, version [0-9]+\.[0-9]+\.[0-9]+\.[0-9]+|Unknown error:)$' ||
  fail "the report does not begin with the header or the error block"
previous=0
for heading in '[Check program versions]' '[Check write privileges]' '[Check VirtualStore]' '[Read ini files]' 'Scanning...'; do
  line=$(grep -nxF -- "$heading" "$machine/report.lf" | head -n1 | cut -d: -f1)
  [ -n "$line" ] || fail "missing $heading"
  [ "$line" -gt "$previous" ] || fail "$heading out of order"
  previous=$line
done
# Two empty lines before the first heading, after the header or the error block.
first=$(grep -nxF -- '[Check program versions]' "$machine/report.lf" | cut -d: -f1)
[ "$(sed -n "$((first - 1))p;$((first - 2))p" "$machine/report.lf" | tr -d '\n')" = "" ] ||
  fail "no two empty lines before the first heading"
discard_machine
echo "report:"
cat "$machine/report.lf"
echo "PASS"
