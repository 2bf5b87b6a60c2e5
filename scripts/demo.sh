#!/usr/bin/env bash
# Runs the demo: in a window when there is a display, otherwise headless.
set -euo pipefail
build=${1:-build}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/zemb"
fi
echo "No display found: running the demo headless."
exec "$build/zemb" --headless
