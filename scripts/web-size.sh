#!/usr/bin/env bash
# Prints the size of the web build's two pages, raw and gzipped (what a server sends).
# Usage: scripts/web-size.sh OUT_DIR
set -euo pipefail
out=${1:?usage: web-size.sh OUT_DIR}
# page NAME FILE...: each file's sizes, then the page's gzipped total.
page() {
  local name=$1 total=0 raw gz f
  shift
  for f in "$@"; do
    raw=$(stat -c %s "$out/$f")
    gz=$(gzip -9 -c "$out/$f" | wc -c)
    total=$((total + gz))
    printf 'zemb: %-15s %8d bytes, %8d gzipped\n' "$f" "$raw" "$gz"
  done
  printf 'zemb: %s %8d bytes gzipped (%s MB)\n' "$name" "$total" "$(awk -v b="$total" 'BEGIN { printf "%.2f", b / 1048576 }')"
}
page "player (index.html):" index.html player.js zemb.wasm zemb.js
page "editor (edit.html): " edit.html editor.js editor.css zemb-edit.wasm zemb-edit.js
echo "zemb: open with: make web-serve, then / or /edit.html"
