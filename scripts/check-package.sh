#!/usr/bin/env bash
# Installs the Debian package from dist/ with apt, as a user would, and
# checks the installed tree: the files are where the desktop looks for them
# and validate, the installed strovik-cli writes the same CSV bytes from the
# sample logs as the build's, and the installed window comes up under a
# virtual X server and quits. The package is removed again at the end, on
# every way out. Needs root (or sudo); run scripts/package.sh first.
#
#   scripts/check-package.sh [dist/strovik_VERSION_ARCH.deb]
#
#   BUILD_DIR  the build whose strovik-cli is compared (default build)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
deb=${1:-$(ls -t dist/strovik_*_"$(dpkg --print-architecture)".deb 2>/dev/null | head -1)}
[ -f "$deb" ] || { echo "no package in dist/: run scripts/package.sh first" >&2; exit 2; }
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

work=$(mktemp -d "${TMPDIR:-/tmp}/strovik-package.XXXXXX")
cleanup() {
  local rc=$?
  $SUDO apt-get remove -y strovik >/dev/null 2>&1 || true
  rm -rf "$work"
  [ $rc -eq 0 ] || echo "==> check-package.sh FAILED (exit $rc)" >&2
}
trap cleanup EXIT
fail() { echo "check-package.sh: $*" >&2; exit 1; }

DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "./$deb"

# ---- The installed tree ----------------------------------------------------
version=$(dpkg-query -W -f='${Version}' strovik)
[ "$(/usr/bin/strovik-cli --version)" = "strovik-cli $version" ] || fail "strovik-cli --version: $(/usr/bin/strovik-cli --version)"
[ "$(/usr/bin/strovik --version)" = "strovik $version" ] || fail "strovik --version: $(/usr/bin/strovik --version)"
for f in /usr/share/strovik/strovik.ui /usr/share/man/man1/strovik.1.gz /usr/share/man/man1/strovik-cli.1.gz \
  /usr/share/icons/hicolor/scalable/apps/org.strovik.Strovik.svg \
  /usr/share/icons/hicolor/48x48/apps/org.strovik.Strovik.png; do
  [ -s "$f" ] || fail "missing $f"
done
desktop-file-validate /usr/share/applications/org.strovik.Strovik.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.strovik.Strovik.metainfo.xml
zcat /usr/share/man/man1/strovik-cli.1.gz | groff -man -ww -z

# ---- The installed strovik-cli against the build's --------------------------
export TZ=UTC
"$build/tools/loggen/strovik-loggen" --set-sample-times samples
for side in build installed; do
  tool="$build/src/cli/strovik-cli"
  [ "$side" = installed ] && tool=/usr/bin/strovik-cli
  rc=0
  "$tool" convert --out "$work/$side/csv" samples >"$work/$side.out" 2>"$work/$side.err" || rc=$?
  echo "$rc" >>"$work/$side.out"
  "$tool" convert --batch --vin 1ABCD23E4FG567890 --out "$work/$side/batch" samples >>"$work/$side.out" \
    2>>"$work/$side.err" || echo "$?" >>"$work/$side.out"
done
diff -r "$work/build" "$work/installed" || fail "the installed strovik-cli writes other CSV files than the build's"
cmp "$work/build.out" "$work/installed.out" && cmp "$work/build.err" "$work/installed.err" ||
  fail "the installed strovik-cli prints other names, messages or exit codes than the build's"
echo "check-package.sh: the installed strovik-cli wrote the same $(find "$work/installed" -type f | wc -l) CSV files as the build's" >&2

# ---- The installed window -----------------------------------------------------
# Comes up on the samples, shows, and quits with its Quit command (Alt+Q).
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -euo pipefail
  /usr/bin/strovik samples &
  pid=$!
  id=$(timeout 60 xdotool search --sync --onlyvisible --name "^Strovik" | head -1) ||
    { kill $pid; echo "the installed window did not come up" >&2; exit 1; }
  echo "check-package.sh: the installed window shows: $(xwininfo -id "$id" | grep -E "Width|Height" | tr -s " \n" " ")" >&2
  xdotool windowfocus --sync "$id"
  xdotool key --clearmodifiers alt+q
  for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && { kill $pid; echo "the installed window did not quit" >&2; exit 1; }
  wait $pid
'
echo "check-package.sh: all checks passed" >&2
