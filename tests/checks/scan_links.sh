#!/usr/bin/env bash
# Runs the drive scan's cases that need what a program under Wine cannot make itself: Unix symlinks
# to folders inside the test prefix's drive C (Wine lists them as folders with the reparse-point
# attribute) and a drive letter mapped onto a folder.
# Usage: scan_links.sh <wine-run.sh> <dorvex_tests.exe>
set -euo pipefail
run=$1
exe=$2
fixtures=$(dirname "$exe")/fixtures
source "$(dirname "${BASH_SOURCE[0]}")/../support/test-prefix.sh"
prefix=$(test_prefix "$run" "$exe")
name=dorvex-scan-links-$$
tree=$prefix/drive_c/$name
rootname=dorvex-scan-root-$$
root=$prefix/drive_c/$rootname
letter=
cleanup() {
  rm -rf "$tree" "$root"
  if [ -n "$letter" ]; then rm -f "$prefix/dosdevices/$letter:"; fi
}
trap cleanup EXIT

mkdir -p "$tree/top/a/b" "$tree/top/c" "$tree/outside" "$root"
cp "$fixtures/version_3_2_0_0.dll" "$tree/top/OBI32.DLL"
cp "$fixtures/version_10_0_0_2.dll" "$tree/top/c/YEX.DLL"
cp "$fixtures/version_3_2_0_0.dll" "$tree/outside/GORP.DLL"
ln -s "$tree/top/a" "$tree/top/a/self"
ln -s ../.. "$tree/top/a/b/up"
ln -s "$tree/top/c" "$tree/top/a/b/sib"
ln -s "$tree/outside" "$tree/top/out"
cp "$fixtures/version_10_0_0_2.dll" "$root/KRAMBO3.DLL"

# A drive letter nobody uses; the mapping lives only as long as this script.
for l in r s t u v w x y q p o n m; do
  if [ ! -e "$prefix/dosdevices/$l:" ] && ln -s "../drive_c/$rootname" "$prefix/dosdevices/$l:" 2>/dev/null; then
    letter=$l
    break
  fi
done
[ -n "$letter" ] || { echo "no free drive letter"; exit 1; }

DORVEX_SCAN_LINK_TREE="C:\\$name" DORVEX_SCAN_DRIVE_ROOT="${letter^^}:\\" \
  "$run" "$exe" --gtest_filter='ScanFolderLinks.*:ScanDrivesRoot.*'
