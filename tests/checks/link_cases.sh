#!/usr/bin/env bash
# Runs the folder-link cases of the recursive delete: lays out Unix symlinks in a folder beside the
# test program (Windows calls cannot create links under Wine) and runs the tests on them.
# Usage: link_cases.sh <wine-run.sh> <dorvex_tests.exe>
set -euo pipefail
run=$1
exe=$2
# Beside the test program, where Wine shows it on whatever drive the program is started from.
name=link-cases-$$
root=$(dirname "$(realpath "$exe")")/$name
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/outside" "$root/outside-top" "$root/store/Velmora/sub" "$root/top"
echo keep >"$root/outside/keep.txt"
echo keep >"$root/outside-top/keep.txt"
echo keep >"$root/store/keep.txt"
echo a >"$root/store/Velmora/a.txt"
echo z >"$root/store/Velmora/sub/z.txt"
ln -s "$root/outside" "$root/store/Velmora/sub/dirlink"
ln -s "$root/store" "$root/store/Velmora/loop"
ln -s "$root/outside-top" "$root/top/Velmora"
DORVEX_LINK_FIXTURE=$name "$run" "$exe" --gtest_filter='DeleteVirtualStoreFolderLinks.*'
# Seen from this side too: nothing a link pointed at is gone.
for kept in outside/keep.txt store/keep.txt outside-top/keep.txt; do
  [ -f "$root/$kept" ] || { echo "deleted through a link: $kept"; exit 1; }
done
