#!/bin/bash
# Renders the pictures of the content shown in the README:
#   docs/textures.png  the ten textures (zembtool texture sheet)
#   docs/scenes.jpg    the six scenes at three times each (zembtool scene render),
#                      one part per row, tiled with ffmpeg
# Usage: docs/make-pictures.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tool=$build/zembtool
[ -x "$tool" ] || { echo "make-pictures: no zembtool in $build (build it first)" >&2; exit 2; }
command -v ffmpeg > /dev/null || { echo "make-pictures: ffmpeg is needed to tile the scene frames" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

groups=()
for g in 0 1 2 3; do
  "$tool" content asm "$root/content/textures/group$g.zsrc" --out "$work/group$g.bin" > /dev/null
  groups+=("$work/group$g.bin")
done
"$tool" texture sheet "${groups[@]}" --out "$root/docs/textures.png" > /dev/null
echo "wrote docs/textures.png"

times=(4 12.5 21)
inputs=()
filter=""
layout=""
n=0
for part in 1 2 3 4 5 6; do
  "$tool" content asm "$root/content/scenes/part$part.zsrc" --out "$work/part$part.bin" > /dev/null
  for t in "${times[@]}"; do
    echo "rendering part $part at $t"
    "$tool" scene render "$work/part$part.bin" --textures "${groups[@]}" --time "$t" \
      --out "$work/frame$n.png" > /dev/null 2>&1
    inputs+=(-i "$work/frame$n.png")
    filter+="[$n:v]scale=320:240[s$n];"
    layout+="$(( (n % 3) * 320 ))_$(( (n / 3) * 240 ))|"
    n=$((n + 1))
  done
done
for i in $(seq 0 $((n - 1))); do filter+="[s$i]"; done
filter+="xstack=inputs=$n:layout=${layout%|}"
ffmpeg -y -loglevel error "${inputs[@]}" -filter_complex "$filter" -frames:v 1 -q:v 3 "$root/docs/scenes.jpg"
echo "wrote docs/scenes.jpg"
