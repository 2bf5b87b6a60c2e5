#!/usr/bin/env bash
# make demo: plays the demo when there is a display. Without one it renders the
# whole demo (150 s, 1280x720, 30 fps, with sound) to out/zemb.mp4, installing
# ffmpeg first when it is missing. ZEMB_DEMO_CAPTURE replaces the capture
# options (default "--size 1280x720 --fps 30").
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  errors=$(mktemp)
  trap 'rm -f "$errors"' EXIT
  set +e
  "$build/zemb" 2> >(tee "$errors" >&2)
  code=$?
  set -e
  # 1 is the demo's own exit code after it has played twice; 0 is Escape.
  if [ "$code" -eq 0 ] || { [ "$code" -eq 1 ] && ! grep -q 'no display found' "$errors"; }; then
    exit 0
  fi
  if [ "$code" -ne 1 ]; then exit "$code"; fi
fi

echo "No display found: rendering the demo to out/zemb.mp4 instead."
if ! command -v ffmpeg >/dev/null 2>&1; then
  bash "$root/scripts/install-deps.sh" ffmpeg
fi
mkdir -p out
# shellcheck disable=SC2086 # the options are words
"$build/zemb" --capture out/zemb.mp4 ${ZEMB_DEMO_CAPTURE:---size 1280x720 --fps 30} >/dev/null
echo
echo "Done: out/zemb.mp4"
echo "Watch it with any video player, e.g. 'ffplay out/zemb.mp4' or 'mpv out/zemb.mp4',"
echo "or copy it to a machine with a display."
