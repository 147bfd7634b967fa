#!/usr/bin/env bash
# Builds Dorvex.exe again from the same sources and key in another folder and compares the bytes:
# the PE time stamp is fixed and no build path is embedded, so they must be identical.
#   check-reproducible.sh SOURCE_DIR BUILT_EXE KEY_FILE WORK_DIR TOOLCHAIN_FILE
set -euo pipefail
source_dir=$1 built=$2 key_file=$3 work=$4 toolchain=$5
rm -rf "$work"
cmake -S "$source_dir" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DDORVEX_BUILD_TESTS=OFF -DDORVEX_REPORT_KEY="$(head -n1 "$key_file")" >/dev/null
cmake --build "$work" --target Dorvex >/dev/null
if cmp "$built" "$work/app/Dorvex.exe"; then
  echo "identical: $(sha256sum <"$built" | cut -c1-16)"
  rm -rf "$work"
else
  echo "Dorvex.exe differs between two builds of the same sources"
  exit 1
fi
