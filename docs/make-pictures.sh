#!/bin/bash
# Renders the pictures of the content shown in the README:
#   docs/textures.png  the ten textures (zembtool texture sheet)
#   docs/scenes.jpg    the six scenes, one part per row, each at three moments:
#                      for each moment the plain render and, beside it, the
#                      picture as the viewer sees it through the demo's gamma
#                      ramp of that moment (zembtool scene render --gamma);
#                      6 x 6 tiles of 320 x 240, a thin gap between the
#                      moments and between the parts, tiled with ffmpeg
# The content is read from content/ (textures and scene sources), so the
# pictures follow the sources without rebuilding the embedded content.
# Usage: docs/make-pictures.sh [BUILD_DIR]   (default: build; configured and
#        zembtool built there first when needed, with JOBS jobs, default 2)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
jobs=${JOBS:-2}
command -v ffmpeg > /dev/null || { echo "make-pictures: ffmpeg is needed to tile the scene frames" >&2; exit 2; }

if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "make-pictures: configuring $build"
  launcher=()
  command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" > /dev/null
fi
echo "make-pictures: building zembtool in $build"
cmake --build "$build" -j "$jobs" --target zembtool > /dev/null
tool=$build/zembtool

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs one zembtool command quietly; shows its messages when it fails.
run() {
  if ! "$tool" "$@" > "$work/log" 2>&1; then
    echo "make-pictures: zembtool $* failed:" >&2
    cat "$work/log" >&2
    exit 1
  fi
}

groups=()
for g in 0 1 2 3; do
  run content asm "$root/content/textures/group$g.zsrc" --out "$work/group$g.bin"
  groups+=("$work/group$g.bin")
done
run texture sheet "${groups[@]}" --out "$root/docs/textures.png"
echo "wrote docs/textures.png"

# Clock units (0.5 s). The ramp fades in over the first 5 units of a part and
# out after 20: these three lie where it is at full strength, early, in the
# middle and late in the part, and each meets the ramp at another phase.
times=(6 12.5 19)
looks=(plain viewed)
tile_w=320
tile_h=240
gap=6
columns=$(( ${#times[@]} * ${#looks[@]} ))
total=$(( 6 * columns ))
width=$(( columns * tile_w + (${#times[@]} - 1) * gap ))
height=$(( 6 * tile_h + 5 * gap ))
inputs=()
filter=""
layout=""
n=0
for part in 1 2 3 4 5 6; do
  run content asm "$root/content/scenes/part$part.zsrc" --out "$work/part$part.bin"
  for t in "${times[@]}"; do
    for look in "${looks[@]}"; do
      echo "rendering $((n + 1))/$total: part $part at $t units, $look"
      ramp=()
      [ "$look" = viewed ] && ramp=(--gamma)
      run scene render "$work/part$part.bin" --textures "${groups[@]}" --time "$t" "${ramp[@]}" \
        --out "$work/frame$n.png"
      inputs+=(-i "$work/frame$n.png")
      filter+="[$n:v]scale=$tile_w:$tile_h[s$n];"
      column=$(( n % columns ))
      row=$(( n / columns ))
      layout+="$(( column * tile_w + column / ${#looks[@]} * gap ))_$(( row * (tile_h + gap) ))|"
      n=$((n + 1))
    done
  done
done
for i in $(seq 0 $((n - 1))); do filter+="[s$i]"; done
filter+="xstack=inputs=$n:layout=${layout%|}:fill=0x202020"
ffmpeg -y -loglevel error "${inputs[@]}" -filter_complex "$filter" -frames:v 1 -q:v 5 "$root/docs/scenes.jpg"
echo "wrote docs/scenes.jpg ($width x $height: a row per part; per moment plain, then viewed)"
