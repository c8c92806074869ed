#!/usr/bin/env bash
# Installs what Strovik needs to build, test and show its window, from
# Debian's packages. Does nothing when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev zlib1g-dev libdeflate-dev libpng-dev libssl-dev
  qt6-base-dev qt6-tools-dev libqt6uitools6 libqt6opengl6-dev libgl-dev imagemagick
  libqcustomplot-dev libqcustomplot2.1-qt6 qt6-svg-dev qt6-charts-dev
  clang libclang-rt-14-dev
  xvfb xauth x11-utils fonts-dejavu-core openbox xdotool
  hyperfine time python3 python3-openpyxl libreoffice-calc-nogui
  chromium tidy poppler-utils parallel
  dpkg-dev file desktop-file-utils appstream librsvg2-bin groff-base xdotool
  g++-mingw-w64-x86-64-posix wine wine64
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
