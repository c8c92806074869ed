#!/usr/bin/env bash
# Opens the window on the sample logs under a virtual X server and saves a
# picture of it to docs/screenshot.png. Builds what it needs first.
#
#   scripts/screenshot.sh            # build dir "build"
#   STROVIK_BUILD_DIR=build-x scripts/screenshot.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build=${STROVIK_BUILD_DIR:-build}
out=docs/screenshot.png

if [ ! -f "$build/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTROVIK_BUILD_GUI=ON
fi
cmake --build "$build" -j 2 --target strovik strovik-loggen

if ! ls samples/*.DRV samples/*.CHG samples/*.LOG >/dev/null 2>&1; then
  "$build/tools/loggen/strovik-loggen" --samples samples
fi
"$build/tools/loggen/strovik-loggen" --set-sample-times samples

mkdir -p docs
export STROVIK_PROGRAM="$build/src/gui/strovik"
export STROVIK_SHOT="$out"
# Inside the virtual display: start the window on the samples, wait until
# it is mapped and has painted, photograph the screen, cut the window out.
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -euo pipefail
  "$STROVIK_PROGRAM" samples &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  id=""
  for _ in $(seq 1 100); do
    id=$(xwininfo -root -tree | awk "/\"Strovik/ { print \$1; exit }")
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || { echo "the window did not come up" >&2; exit 1; }
  sleep 1.5
  geometry=$(xwininfo -id "$id" | awk "/Absolute upper-left X/ {x=\$4} /Absolute upper-left Y/ {y=\$4} /Width:/ {w=\$2} /Height:/ {h=\$2} END {printf \"%dx%d+%d+%d\", w, h, x, y}")
  import -window root -crop "$geometry" +repage "$STROVIK_SHOT"
'
echo "wrote $out" >&2
