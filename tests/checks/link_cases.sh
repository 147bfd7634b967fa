#!/usr/bin/env bash
# Runs the folder-link cases of the VirtualStore deletion: lays out Unix symlinks in a folder beside
# the test program (Windows calls cannot create links under Wine) and runs the tests on them.
# Usage: link_cases.sh <wine-run.sh> <dorvex_tests.exe>
set -euo pipefail
run=$1
exe=$2
# Beside the test program, where Wine shows it on whatever drive the program is started from.
name=link-cases-$$
root=$(dirname "$(realpath "$exe")")/$name
trap 'rm -rf "$root"' EXIT
# Links inside the copy.
mkdir -p "$root/outside" "$root/store/Velmora/sub"
echo keep >"$root/outside/keep.txt"
echo keep >"$root/store/keep.txt"
echo a >"$root/store/Velmora/a.txt"
echo z >"$root/store/Velmora/sub/z.txt"
ln -s "$root/outside" "$root/store/Velmora/sub/dirlink"
ln -s "$root/store" "$root/store/Velmora/loop"

# A link at each level from VirtualStore down to the copy; each points into real/, which stands
# for the real program folders the copy mirrors.
vs=VirtualStore
pf='Program Files (x86)'
mkdir -p "$root/real/store/$pf/Velmora" "$root/real/programs/Velmora" "$root/real/copy" "$root/real/copy-empty"
echo keep >"$root/real/store/$pf/Velmora/keep.txt"
echo keep >"$root/real/programs/Velmora/keep.txt"
echo keep >"$root/real/copy/keep.txt"
mkdir -p "$root/levels/store/Local" "$root/levels/programs/Local/$vs" "$root/levels/copy/Local/$vs/$pf" \
         "$root/levels/copy-empty/Local/$vs/$pf"
ln -s "$root/real/store" "$root/levels/store/Local/$vs"
ln -s "$root/real/programs" "$root/levels/programs/Local/$vs/$pf"
ln -s "$root/real/copy" "$root/levels/copy/Local/$vs/$pf/Velmora"
ln -s "$root/real/copy-empty" "$root/levels/copy-empty/Local/$vs/$pf/Velmora"
# Local AppData itself may be a link (moved to another disk): the copy below it is deleted.
mkdir -p "$root/moved/$vs/$pf/Velmora/sub" "$root/levels/moved"
echo a >"$root/moved/$vs/$pf/Velmora/sub/a.txt"
ln -s "$root/moved" "$root/levels/moved/Local"

snapshot() { (cd "$root" && find outside store/keep.txt real -printf '%y %s %p\n' | LC_ALL=C sort); }
before=$(snapshot)
DORVEX_LINK_FIXTURE=$name "$run" "$exe" --gtest_filter='DeleteVirtualStoreFolderLinks.*'
# Seen from this side too: nothing a link pointed at changed.
after=$(snapshot)
if [ "$before" != "$after" ]; then
  echo "changed through a link:"
  diff <(echo "$before") <(echo "$after") || true
  exit 1
fi
[ ! -e "$root/moved/$vs/$pf/Velmora" ] || { echo "the copy below a moved Local AppData was kept"; exit 1; }
