#!/usr/bin/env bash
# Builds the Debian package dist/strovik_VERSION_ARCH.deb with CPack from the
# build folder (configured when missing): both programs, the panel file, the
# menu entry, icons, AppStream metainfo and the manual pages, its
# dependencies taken from the shared libraries the programs link.
#
#   scripts/package.sh
#
#   BUILD_DIR  the build packaged (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
build=${BUILD_DIR:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$jobs" --target strovik strovik-cli strovik_manual_pages strovik_icons

# The package holds what `cmake --install` puts under the prefix; the
# programs are stripped of their debugging information on the way.
rm -f "$build"/strovik_*.deb
(cd "$build" && cpack -G DEB)
mkdir -p dist
for deb in "$build"/strovik_*_"$(dpkg --print-architecture)".deb; do
  mv "$deb" dist/
  dpkg-deb --info "dist/${deb##*/}" | sed -n '/Package:/,$p' >&2
  dpkg-deb --contents "dist/${deb##*/}" >&2
  echo "dist/${deb##*/}"
done
