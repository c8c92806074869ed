#!/usr/bin/env bash
# Walks through the window as a person would, under a virtual X server with
# a window manager, with real keys and clicks (xdotool), and leaves a
# picture of every step for a person to look at:
#
#   scripts/window-walk.sh 1366x768             # pictures in walk/1366x768/
#   scripts/window-walk.sh 2732x1536 2          # at a scale factor of 2
#   STROVIK_BUILD_DIR=build-x STROVIK_WALK_OUT=/tmp/walk scripts/window-walk.sh 1024x640
#
# The steps: a generated stick listed by typing its path into the folder
# field, a ride looked at and a plot added to it, a charge looked at, the
# Battery page read (a point hovered), a conversion started and cancelled, then Tab
# through every control (a picture a step, gathered in tab.png). Prints
# whether the window, frame included, lies inside the screen.
# Needs Xvfb, openbox, xdotool, xwininfo, xprop and ImageMagick; it builds
# nothing but the stick. Not run by CI: it takes about a minute a size.
set -euo pipefail
cd "$(dirname "$0")/.."

screen=${1:?screen size, e.g. 1366x768}
scale=${2:-1}
build=${STROVIK_BUILD_DIR:-build}
out=${STROVIK_WALK_OUT:-walk}/$screen${2:+-scale$scale}
stick=${STROVIK_WALK_STICK:-$(mktemp -d)/stick}
converted=$(mktemp -d)
mkdir -p "$out"
rm -f "$out"/*.png

[ -d "$stick" ] || "$build/tools/loggen/strovik-loggen" --stick "$stick" --months 12 --charges-per-month 8 >/dev/null

export STROVIK_PROGRAM=$build/src/gui/strovik STROVIK_OUT=$out STROVIK_STICK=$stick STROVIK_CONVERTED=$converted
export QT_SCALE_FACTOR=$scale
xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
  set -euo pipefail
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  "$STROVIK_PROGRAM" &
  pid=$!
  trap "kill $pid $wm 2>/dev/null || true" EXIT
  id=""
  for _ in $(seq 1 100); do
    id=$(xdotool search --sync --onlyvisible --name "^Strovik" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || { echo "the window did not come up" >&2; exit 1; }
  sleep 2
  geometry() {
    xwininfo -id "$id" | awk "/Absolute upper-left X/ {x=\$4} /Absolute upper-left Y/ {y=\$4} /Width:/ {w=\$2} /Height:/ {h=\$2} END {print x, y, w, h}"
  }
  read -r X Y W H < <(geometry)
  S=$QT_SCALE_FACTOR
  shot() { sleep "${2:-1}"; import -window root "$STROVIK_OUT/$1.png"; echo "  $1.png"; }
  key() { xdotool key --delay 120 "$@"; }
  type_() { xdotool type --delay 20 "$1"; }
  # A point of the window, given in the unscaled layout, as the screen has it.
  click() { xdotool mousemove $((X + $1 * S)) $((Y + $2 * S)) click 1; }

  # The frame the window manager drew round the window, and the screen.
  read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed "s/.*= //; s/,//g")
  read -r sw sh < <(xwininfo -root | awk "/Width:/ {w=\$2} /Height:/ {h=\$2} END {print w, h}")
  fx=$((X - l)); fy=$((Y - t)); fw=$((W + l + r)); fh=$((H + t + b))
  if [ $fx -ge 0 ] && [ $fy -ge 0 ] && [ $((fx + fw)) -le $sw ] && [ $((fy + fh)) -le $sh ]; then inside=yes; else inside=NO; fi
  echo "window ${W}x${H} at $X,$Y; with its frame ${fw}x${fh} at $fx,$fy on ${sw}x${sh}: inside the screen: $inside"
  shot 01-start

  # The stick, by its path typed into the folder field (Alt+K) and Enter.
  key alt+k ctrl+a
  type_ "$STROVIK_STICK"
  key Return
  shot 02-listed 6

  # A ride: Tab from the field to Choose, then to the list; Down selects
  # its first log (a ride). Then the mouse over the plots.
  key Tab Tab Down
  shot 03-ride 4
  xdotool mousemove $((X + W * 2 / 3)) $((Y + H / 2))
  shot 04-ride-hover 1
  # The wheel over a plot scrolls the page; a click gives it the keyboard
  # (its focus frame shows), then + zooms.
  xdotool click 5 click 5
  shot 05-ride-wheel 1
  click $((W * 2 / 3 / S)) $((H / 2 / S))
  key plus plus
  shot 06-ride-zoomed 1

  # A plot added by its name (Alt+T takes the filter, Alt+P adds): it is
  # scrolled to and marked.
  key alt+t
  type_ "Temp"
  key alt+p
  shot 07-plot-added 0.5

  # A charge: back to the list (Alt+K, Tab, Tab), two logs down.
  key alt+k Tab Tab Down Down
  shot 08-charge 4

  # The Battery page (Alt+Y), a point hovered, then read with the keys.
  key alt+y
  shot 09-battery 3
  xdotool mousemove $((X + W * 2 / 3)) $((Y + H / 3))
  shot 10-battery-hover 2

  # A conversion of every log into its own file: its chooser gets the
  # folder typed, then Cancel (Alt+L) stops it.
  key alt+a alt+e
  sleep 2
  shot 11-output-chooser 0
  type_ "$STROVIK_CONVERTED"
  key Return
  shot 12-converting 1.5
  key alt+l
  shot 13-cancelled 2

  # Tab through every control from the folder field, a picture a step.
  key alt+k
  for i in $(seq -w 1 40); do
    import -window root -resize 50% "$STROVIK_OUT/tab-$i.png"
    key Tab
  done
  montage "$STROVIK_OUT"/tab-*.png -tile 5x -geometry +4+4 "$STROVIK_OUT/tab.png"
  rm -f "$STROVIK_OUT"/tab-*.png
  echo "  tab.png"
  key alt+q
  sleep 1
'
echo "pictures in $out; converted files in $converted"
