#!/usr/bin/env bash
# Opens the window on the sample logs under a virtual X server and saves a
# picture of it to docs/screenshot.png, then opens it again with a ride
# selected (the cursor over its plots) and saves docs/screenshot-ride.png.
# Builds what it needs first.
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
cmake --build "$build" -j 2 --target strovik strovik-loggen strovik-cli

if ! ls samples/*.DRV samples/*.CHG samples/*.LOG >/dev/null 2>&1; then
  "$build/tools/loggen/strovik-loggen" --samples samples
fi
"$build/tools/loggen/strovik-loggen" --set-sample-times samples

mkdir -p docs
export STROVIK_PROGRAM="$build/src/gui/strovik"

# shoot SCREEN OUT SETTLE WM HOVER ARGS...: inside a virtual display of
# SCREEN, start the window with ARGS (under openbox when WM is 1), wait until
# it is mapped, give it SETTLE seconds to paint, move the mouse to HOVER
# ("X Y" from the window's corner; empty: leave it), photograph the screen
# and cut the window out into OUT.
shoot() {
  STROVIK_SHOT=$2 STROVIK_SETTLE=$3 STROVIK_WM=$4 STROVIK_HOVER=$5 STROVIK_ARGS="${*:6}" \
  xvfb-run -a -s "-screen 0 $1" bash -c '
    set -euo pipefail
    wm=""
    if [ "$STROVIK_WM" = 1 ]; then openbox >/dev/null 2>&1 & wm=$!; fi
    # shellcheck disable=SC2086 # the arguments are words
    "$STROVIK_PROGRAM" $STROVIK_ARGS &
    pid=$!
    trap "kill $pid $wm 2>/dev/null || true" EXIT
    id=""
    for _ in $(seq 1 100); do
      id=$(xwininfo -root -tree | awk "/\"Strovik/ && !found { print \$1; found = 1 }")
      [ -n "$id" ] && break
      sleep 0.1
    done
    [ -n "$id" ] || { echo "the window did not come up" >&2; exit 1; }
    sleep "$STROVIK_SETTLE"
    read -r x y w h < <(xwininfo -id "$id" | awk "/Absolute upper-left X/ {x=\$4} /Absolute upper-left Y/ {y=\$4} /Width:/ {w=\$2} /Height:/ {h=\$2} END {print x, y, w, h}")
    if [ -n "$STROVIK_HOVER" ]; then
      read -r hx hy <<<"$STROVIK_HOVER"
      xdotool mousemove $((x + hx)) $((y + hy))
      sleep 1
    fi
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$STROVIK_SHOT"
  '
  echo "wrote $2" >&2
}

# The window on the samples, nothing selected.
shoot 1280x800x24 "$out" 1.5 0 "" samples
# The ride of one sample, named on the command line as a person may start
# it, under a window manager, the mouse over its plots (their values show
# below them).
shoot 1400x1050x24 docs/screenshot-ride.png 3 1 "880 560" samples 00000001.DRV
