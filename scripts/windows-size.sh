#!/usr/bin/env bash
# Prints the size of the Windows programs and of the zip that carries them:
# each program's bytes and what it takes in the zip, then the zip's total.
# Usage: scripts/windows-size.sh OUT_DIR ZIP
set -euo pipefail
out=${1:?usage: windows-size.sh OUT_DIR ZIP}
zip=${2:?usage: windows-size.sh OUT_DIR ZIP}
mb() { awk -v b="$1" 'BEGIN { printf "%.2f", b / 1048576 }'; }
for f in zemb.exe zemb32.exe zembtool.exe; do
  [ -f "$out/$f" ] || continue
  raw=$(stat -c %s "$out/$f")
  # The member's compressed size as the zip lists it (unzip -v: length, method, size, ...).
  packed=$(unzip -v "$zip" "zemb-windows/$f" | awk -v name="zemb-windows/$f" '$NF == name { print $3 }')
  printf 'zemb: %-13s %9d bytes (%s MB), %9s in the zip\n' "$f" "$raw" "$(mb "$raw")" "${packed:-?}"
done
total=$(stat -c %s "$zip")
printf 'zemb: %-13s %9d bytes (%s MB)\n' "$(basename "$zip")" "$total" "$(mb "$total")"
