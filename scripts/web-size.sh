#!/usr/bin/env bash
# Prints the size of the web build, raw and gzipped (what a server sends).
# Usage: scripts/web-size.sh OUT_DIR
set -euo pipefail
out=${1:?usage: web-size.sh OUT_DIR}
total=0
for f in zemb.wasm zemb.js; do
  raw=$(stat -c %s "$out/$f")
  gz=$(gzip -9 -c "$out/$f" | wc -c)
  total=$((total + gz))
  printf 'zemb: %-9s %8d bytes, %8d gzipped\n' "$f" "$raw" "$gz"
done
printf 'zemb: wasm + js %8d bytes gzipped (%s MB); open with: make web-serve\n' "$total" \
  "$(awk -v b="$total" 'BEGIN { printf "%.2f", b / 1048576 }')"
