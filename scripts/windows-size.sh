#!/usr/bin/env bash
# Prints the size of the Windows programs and of the zips that carry them:
# for each zip, each program's bytes and what it takes in that zip, then the
# zip's total.
# Usage: scripts/windows-size.sh OUT_DIR ZIP...
set -euo pipefail
out=${1:?usage: windows-size.sh OUT_DIR ZIP...}
shift
[ $# -gt 0 ] || { echo "usage: windows-size.sh OUT_DIR ZIP..." >&2; exit 2; }
mb() { awk -v b="$1" 'BEGIN { printf "%.2f", b / 1048576 }'; }
for zip in "$@"; do
  folder=$(basename "$zip" .zip)
  for f in zemb.exe zemb32.exe zembtool.exe; do
    [ -f "$out/$f" ] || continue
    # The member's compressed size as the zip lists it (unzip -v: length, method, size, ...).
    packed=$(unzip -v "$zip" "$folder/$f" 2>/dev/null | awk -v name="$folder/$f" '$NF == name { print $3 }' || true)
    [ -n "$packed" ] || continue
    raw=$(stat -c %s "$out/$f")
    printf 'zemb: %-13s %9d bytes (%s MB), %9s in %s\n' "$f" "$raw" "$(mb "$raw")" "$packed" "$(basename "$zip")"
  done
  total=$(stat -c %s "$zip")
  printf 'zemb: %-22s %9d bytes (%s MB)\n' "$(basename "$zip")" "$total" "$(mb "$total")"
done
