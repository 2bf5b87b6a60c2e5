#!/usr/bin/env bash
# Compiles our Win32-, WinMM- and Direct3D 8-shaped names beside the real
# Windows SDK headers with the mingw-w64 compilers (64- and 32-bit; syntax
# only, nothing runs):
#   - tests/windows_sdk/windows_headers.cpp: <windows.h>, <mmsystem.h> and
#     <d3d8.h>, then every header of platform/d3d (not gl/), platform/window,
#     platform/audio and app/shell, except the stand-ins and those listed below;
#   - tests/windows_sdk/sdk_layout_check.cpp: our stand-ins' layouts and values
#     against the SDK's.
# Usage: scripts/check-windows-headers.sh [source dir] [work dir]
# Exits 77 (skipped) when neither compiler is installed.
set -euo pipefail

root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
work=${2:-$(mktemp -d)}
mkdir -p "$work"

folders=(platform/d3d platform/window platform/audio app/shell)
# Headers that cannot meet the SDK, with the reason.
declare -A excluded=(
  [platform/window/x11_destroy_watch.h]="includes SDL2: the X11 watch of the SDL window layer"
  [platform/window/window_registry.h]="the SDL window layer's internals: its HWNDs are DeviceWindow pointers"
)

compilers=()
for cxx in x86_64-w64-mingw32-g++-posix i686-w64-mingw32-g++-posix; do
  if command -v "$cxx" >/dev/null 2>&1; then compilers+=("$cxx"); else echo "not installed: $cxx"; fi
done
if [ ${#compilers[@]} -eq 0 ]; then
  echo "skipped: no mingw-w64 compiler (g++-mingw-w64-x86-64-posix, g++-mingw-w64-i686-posix)"
  exit 77
fi

list="$work/windows_headers.inc"
: > "$list"
for folder in "${folders[@]}"; do
  for path in "$root/$folder"/*.h; do
    header=${path#"$root/"}
    case "$header" in *_stand_in.h) continue ;; esac
    if [ -n "${excluded[$header]:-}" ]; then
      echo "excluded: $header (${excluded[$header]})"
      continue
    fi
    echo "#include \"$header\"" >> "$list"
  done
done
echo "headers: $(wc -l < "$list")"

status=0
for cxx in "${compilers[@]}"; do
  for source in windows_headers.cpp sdk_layout_check.cpp; do
    if "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I"$root" -I"$work" \
        "$root/tests/windows_sdk/$source"; then
      echo "ok: $cxx $source"
    else
      echo "FAILED: $cxx $source"
      status=1
    fi
  done
done
exit $status
