#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: scripts/install-deps.sh [extra-package...]
# (`make web` adds emscripten and libstb-dev; `make test-web` chromium and python3-websocket;
# `make windows` wine64, wine, libz-mingw-w64-dev, libstb-dev, zip and unzip, beside the mingw-w64
# compilers below.)
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libfreetype-dev libfontconfig-dev fontconfig libpng-dev libdeflate-dev nlohmann-json3-dev libx11-dev
  fonts-dejavu-core fonts-dejavu-extra python3-fonttools
  xvfb xauth xdotool x11-apps
  ffmpeg
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "error: missing packages and not root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
