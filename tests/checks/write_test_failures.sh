#!/usr/bin/env bash
# Runs the write test's case whose failure comes after the test folder exists: a file system with
# room for the test folder but not for the test file, mounted from the Linux side (as root, as CI
# runs). The other two such failures ("- Unable to delete file", "- Unable to remove directory")
# cannot be made under Wine 8: in an append-only folder Linux refuses the removal, but Wine reports
# DeleteFileW and RemoveDirectoryW as done all the same, since it removes the entry only as the
# last handle closes and ignores a failure there.
# Usage: write_test_failures.sh <wine-run.sh> <dorvex_tests.exe>
set -euo pipefail
run=$1
exe=$2
source "$(dirname "${BASH_SOURCE[0]}")/../support/test-prefix.sh"
prefix=$(test_prefix "$run" "$exe")
name=dorvex-write-failures-$$
tree=$prefix/drive_c/$name
mounted=
cleanup() {
  if [ -n "$mounted" ]; then umount "$tree/no-inodes/Velmora" || true; fi
  rm -rf "$tree"
}
trap cleanup EXIT

# An existing target on a file system with room for one more inode: the test folder, not the file.
mkdir -p "$tree/no-inodes/Velmora"
if ! mount -t tmpfs -o size=1m,nr_inodes=2 tmpfs "$tree/no-inodes/Velmora" 2>/dev/null; then
  echo "mount not permitted here (not root?): skipped"
  exit 0
fi
mounted=1
DORVEX_WRITE_TEST_NO_INODES="C:\\$name\\no-inodes\\Velmora" "$run" "$exe" --gtest_filter='RunWriteTestFailures.*'
