#!/usr/bin/env bash
# Fails when the 32-bit program is not marked large-address-aware (a 64-bit program always is).
set -euo pipefail
objdump=$1
program=$2
headers=$("$objdump" -p "$program")
if ! grep -q 'file format pei-i386' <<<"$headers"; then
  echo "not a 32-bit program: nothing to check"
  exit 0
fi
if grep -q 'large address aware' <<<"$headers"; then
  echo "ok       large address aware"
else
  echo "NOT OK   $program is not large address aware (link it with --large-address-aware)"
  exit 1
fi
