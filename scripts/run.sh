#!/usr/bin/env bash
# The main job: build, convert the shipped sample logs into out/samples, and
# open the window on them when a display is there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs" --target strovik-cli strovik strovik-loggen

# A checkout stamps every sample with its own time; give them the times they
# were recorded at, so that they list (and inherit models) in that order.
build/tools/loggen/strovik-loggen --set-sample-times samples

mkdir -p out/samples
set +e
build/src/cli/strovik-cli convert --out out/samples samples
status=$?
set -e
# 3 means a log was damaged: the samples hold one on purpose.
if [ $status -ne 0 ] && [ $status -ne 3 ]; then exit $status; fi
echo "CSV files written to out/samples" >&2

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/gui/strovik
fi
