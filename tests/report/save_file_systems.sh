#!/usr/bin/env bash
# Runs the save cases that need file systems a program under Wine cannot make for itself:
#   full-disk      a 64 KB tmpfs mapped as a drive, holding an earlier report (mounting needs root)
#   locked-folder  a folder in the prefix's drive C made immutable (chattr +i, root): files in it can
#                  be changed, none created
# Exits 77 (skipped) only when the mount or chattr is not permitted.
# Usage: save_file_systems.sh <wine-run.sh> <dorvex_tests.exe> full-disk|locked-folder
set -euo pipefail
run=$1
exe=$2
case_name=$3
source "$(dirname "${BASH_SOURCE[0]}")/../support/test-prefix.sh"
prefix=$(test_prefix "$run" "$exe")
# Beside the test program: a mount point and a copy of the earlier report.
scratch=$(dirname "$(realpath "$exe")")

mounted= letter= locked=
cleanup() {
  if [ -n "$letter" ]; then rm -f "$prefix/dosdevices/$letter:"; fi
  if [ -n "$mounted" ]; then { umount "$mounted" || umount -l "$mounted"; } && rmdir "$mounted"; fi
  if [ -n "$locked" ]; then chattr -i "$locked"; rm -rf "$locked"; fi
}
trap cleanup EXIT

case $case_name in
full-disk)
  disk=$scratch/save-full-disk-$$
  mkdir -p "$disk"
  if ! mount -t tmpfs -o size=64k tmpfs "$disk" 2>/dev/null; then
    rmdir "$disk"
    echo "skipped: mounting a tmpfs is not permitted here"
    exit 77
  fi
  mounted=$disk
  head -c 5000 /dev/urandom >"$disk/Dorvex.log"
  # A drive letter nobody uses; the mapping lives only as long as this script.
  for l in s r q p o n m u v w x y; do
    if ln -s "$disk" "$prefix/dosdevices/$l:" 2>/dev/null; then
      letter=$l
      break
    fi
  done
  [ -n "$letter" ] || { echo "no free drive letter"; exit 1; }
  cp "$disk/Dorvex.log" "$scratch/save-full-disk-$$.before"
  status=0
  DORVEX_SAVE_FULL_FOLDER="${letter^^}:" "$run" "$exe" --gtest_filter='SaveReportTest.DiskFullPartWay*' || status=$?
  # Seen from this side too: the earlier report is whole and alone.
  cmp "$disk/Dorvex.log" "$scratch/save-full-disk-$$.before" || status=1
  rm -f "$scratch/save-full-disk-$$.before"
  [ "$(ls -A "$disk")" = Dorvex.log ] || { echo "left on the disk: $(ls -A "$disk")"; status=1; }
  exit $status
  ;;
locked-folder)
  name=dorvex-save-locked-$$
  folder=$prefix/drive_c/$name
  mkdir -p "$folder"
  head -c 70000 /dev/zero >"$folder/Dorvex.log"
  if ! chattr +i "$folder" 2>/dev/null; then
    rm -rf "$folder"
    echo "skipped: chattr +i is not permitted here"
    exit 77
  fi
  locked=$folder
  DORVEX_SAVE_LOCKED_FOLDER="C:\\$name" "$run" "$exe" --gtest_filter='SaveReportTest.LockedFolder*'
  ;;
*)
  echo "unknown case $case_name"
  exit 2
  ;;
esac
