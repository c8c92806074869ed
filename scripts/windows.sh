#!/usr/bin/env bash
# Proves the core and the command-line tool on Windows: cross-builds them and
# the core tests with Debian's mingw-w64, runs the tests under wine, and runs
# the Windows strovik-cli beside the Linux one on the sample logs, in a log
# folder and an output folder named beyond ASCII. The CSV files must be the
# same bytes, and the printed names, messages and exit codes the same.
#
#   scripts/windows.sh
#
#   WINDOWS_BUILD_DIR  the cross build          (default build-windows)
#   BUILD_DIR          the Linux build compared  (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
win=${WINDOWS_BUILD_DIR:-build-windows}
linux=${BUILD_DIR:-build}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

timings=()
work=""
step() {
  local name=$1 start=$SECONDS
  shift
  echo "==> $name" >&2
  "$@"
  timings+=("$(printf '%5d s  %s' $((SECONDS - start)) "$name")")
}
finish() {
  local rc=$?
  [ -z "$work" ] || rm -rf "$work"
  echo "==> windows.sh: time per step" >&2
  printf '%s\n' "${timings[@]}" >&2
  printf '%5d s  total\n' "$SECONDS" >&2
  [ $rc -eq 0 ] || echo "==> windows.sh FAILED (exit $rc)" >&2
}
trap finish EXIT

# ---- Builds ---------------------------------------------------------------
step "configure $win" cmake -S . -B "$win" -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" -DSTROVIK_BUILD_GUI=OFF -DSTROVIK_BUILD_TESTS=ON -DSTROVIK_XLSX=OFF -DSTROVIK_REPORT=OFF \
  -DSTROVIK_GOOGLETEST_SOURCE=/usr/src/googletest -DSTROVIK_CLI11_HEADERS=/usr/include/CLI
step "build $win" cmake --build "$win" -j "$jobs" --target strovik-cli strovik_core_tests
if [ ! -f "$linux/CMakeCache.txt" ]; then
  step "configure $linux" cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
fi
step "build $linux" cmake --build "$linux" -j "$jobs" --target strovik-cli strovik-loggen

# ---- Wine -----------------------------------------------------------------
# A prefix of our own, no debug chatter, no display, and no offer to fetch
# Mono or Gecko. Names are handed over as UTF-8, whatever the caller's locale.
export WINEPREFIX
WINEPREFIX=$(realpath "$win")/wineprefix
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8 TZ=UTC
unset DISPLAY WAYLAND_DISPLAY
wine=$(command -v wine64 || command -v wine)
wine_prefix() {
  "$wine" wineboot --init
  # A crash ends the program with its exception code, rather than starting
  # the debugger, which exits 0.
  "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d '' /f
}
step "wine prefix" wine_prefix

step "core tests under wine" "$wine" "$win/src/core/strovik_core_tests.exe" --gtest_brief=1

# ---- The command-line tool on the samples ---------------------------------
work=$(mktemp -d "${TMPDIR:-/tmp}/strovik-windows.XXXXXX")
logs="$work/Łogi z USB/журнал"
mkdir -p "$logs"
"$linux/tools/loggen/strovik-loggen" --set-sample-times samples
cp -p samples/*.DRV samples/*.CHG samples/*.LOG "$logs/"
# A log whose own name goes beyond ASCII (twelve characters all the same).
cp -p samples/00000001.DRV "$logs/ÉLAN0001.DRV"
touch -d "2013-01-01 00:00:00 UTC" "$logs/ÉLAN0001.DRV"

status=0
# run SIDE LABEL TOOL ARGS...: output in $work/SIDE/LABEL.{out,err,rc}; line
# ends of the console text are the platform's own (CR LF on Windows).
run() {
  local side=$1 label=$2
  shift 2
  mkdir -p "$work/$side"
  local rc=0
  "$@" >"$work/$side/$label.out" 2>"$work/$side/$label.err" || rc=$?
  echo "$rc" >"$work/$side/$label.rc"
  sed -i 's/\r$//' "$work/$side/$label.out" "$work/$side/$label.err"
}
linux_cli=$(realpath "$linux/src/cli/strovik-cli")
windows_cli=$(realpath "$win/src/cli/strovik-cli.exe")
wpath() { "$wine" winepath -w "$1"; }
compare_tools() {
  local out_linux="$work/linux/выход ÄÖ" out_windows="$work/windows/выход ÄÖ"
  local wlogs wout
  wlogs=$(wpath "$logs")
  run linux version "$linux_cli" --version
  run windows version "$wine" "$windows_cli" --version
  run linux list "$linux_cli" list "$logs"
  run windows list "$wine" "$windows_cli" list "$wlogs"
  local n=0
  for args in "" "--naming 1 --vin 1ABCD23E4FG567890" "--naming 2" "--batch --vin ÜBER"; do
    n=$((n + 1))
    mkdir -p "$out_windows"
    wout=$(wpath "$out_windows/$n")
    # shellcheck disable=SC2086
    run linux "convert$n" "$linux_cli" convert $args --out "$out_linux/$n" "$logs"
    # shellcheck disable=SC2086
    run windows "convert$n" "$wine" "$windows_cli" convert $args --out "$wout" "$wlogs"
  done
  # Log names picked on the command line, one beyond ASCII.
  wout=$(wpath "$out_windows/names")
  run linux names "$linux_cli" convert --out "$out_linux/names" "$logs" ÉLAN0001.DRV 00000004.chg
  run windows names "$wine" "$windows_cli" convert --out "$wout" "$wlogs" ÉLAN0001.DRV 00000004.chg
  local files
  files=$(find "$out_linux" -type f | wc -l)
  if diff -r "$work/linux" "$work/windows" >"$work/diff.txt"; then
    echo "windows.sh: the same CSV bytes ($files files), names, messages and exit codes from both tools" >&2
  else
    echo "windows.sh: the Windows tool differs from the Linux one:" >&2
    head -40 "$work/diff.txt" >&2
    status=1
  fi
  [ "$files" -gt 8 ] || { echo "windows.sh: only $files CSV files written" >&2; status=1; }
}
step "strovik-cli on the samples, Linux and Windows" compare_tools
exit $status
