#!/usr/bin/env bash
# Builds everything and runs the whole test suite: once in a plain build
# (with the battery report opened in chromium and the fleet recipe run),
# once more under AddressSanitizer and UndefinedBehaviorSanitizer (the
# window included, offscreen), a short fuzzing run of the log reader and of
# the sheet's deflate coder, the Debian package built, installed and
# checked, and the Windows cross build run under wine. Any failure,
# sanitizer report or fuzzer finding fails the script.
#
#   FUZZ_SECONDS=75     length of the fuzzing runs, both together (0 leaves them out)
#   SOAK_LOGS=300       logs of the soak run (0 leaves it out)
#   PACKAGE=1           the package (0 leaves it out; checking it needs root or sudo)
#   WINDOWS=1           the Windows build under wine (0 leaves it out)
#   BUILD_DIR=build, ASAN_BUILD_DIR=build-asan, FUZZ_BUILD_DIR=build-fuzz-ci
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
fuzz_seconds=${FUZZ_SECONDS:-75}
soak_logs=${SOAK_LOGS:-300}
build=${BUILD_DIR:-build}
asan=${ASAN_BUILD_DIR:-build-asan}
fuzz=${FUZZ_BUILD_DIR:-build-fuzz-ci}
export QT_QPA_PLATFORM=offscreen

# Each step runs as a plain command (never inside a condition, where bash
# would ignore set -e in the functions it calls); a failure ends the script
# and the exit trap names the step.
timings=()
current=""
step() {
  current=$1
  shift
  local start=$SECONDS
  echo "==> $current" >&2
  "$@"
  timings+=("$(printf '%5d s  %s' $((SECONDS - start)) "$current")")
  current=""
}
finish() {
  local rc=$?
  echo "==> time per step" >&2
  printf '%s\n' "${timings[@]}" >&2
  printf '%5d s  total\n' "$SECONDS" >&2
  if [ -n "$current" ]; then echo "==> FAILED in: $current (exit $rc)" >&2; fi
}
trap finish EXIT

# ---- Format -------------------------------------------------------------
# Every C++ file as .clang-format lays it out: format, then no difference.
format_check() {
  git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format -i
  git diff --exit-code -- '*.cpp' '*.hpp'
}
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  step "clang-format" format_check
fi

# ---- Plain build --------------------------------------------------------
step "configure $build" cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTROVIK_BUILD_BENCHMARKS=ON \
  -DSTROVIK_WERROR=ON
step "build $build" cmake --build "$build" -j "$jobs"
step "ctest $build" ctest --test-dir "$build" --output-on-failure -j "$jobs"
# Labels show local time: the core once more east of UTC, with summer time.
step "core tests under TZ=Europe/Kyiv" env TZ=Europe/Kyiv "$build/src/core/strovik_core_tests"
# The battery report opened and printed as a buyer would, in chromium; the
# fleet recipe of the guide run under GNU parallel.
if [ -x "$build/src/cli/strovik-cli" ] && "$build/src/cli/strovik-cli" report --help >/dev/null 2>&1; then
  step "report in a browser" env BUILD_DIR="$build" scripts/report-browser.sh
fi
step "fleet recipe" env BUILD_DIR="$build" scripts/fleet-recipe.sh

# ---- Sanitizers ---------------------------------------------------------
# Every process the tests start (strovik-cli included) inherits these. A
# sanitizer report ends the process with 86, which no tool uses, so that a
# test expecting an exit code of its own cannot take it for one.
sanitizer_common="halt_on_error=1:exitcode=86:print_stacktrace=1"
export ASAN_OPTIONS="$sanitizer_common:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="$sanitizer_common"
step "configure $asan" cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTROVIK_SANITIZE=ON \
  -DSTROVIK_WERROR=ON
step "build $asan" cmake --build "$asan" -j "$jobs"
step "ctest $asan" ctest --test-dir "$asan" --output-on-failure -j "$jobs"
unset ASAN_OPTIONS UBSAN_OPTIONS

# ---- Soak ---------------------------------------------------------------
# A few hundred generated logs, converted by both builds: same bytes.
if [ "$soak_logs" -gt 0 ]; then
  step "soak $soak_logs logs" env SOAK_PLAIN_BUILD="$build" SOAK_ASAN_BUILD="$asan" scripts/soak.sh "$soak_logs"
fi

# ---- Fuzzing ------------------------------------------------------------
# A short run of each target over its seeds and the inputs that once
# failed; new inputs go into a scratch corpus so that the shipped folders
# stay as they are. The log reader gets two thirds of the time, the
# sheet's deflate coder the rest.
fuzz_run() {  # TARGET INPUTS-FOLDER SECONDS
  local dir=$fuzz/run-$1
  rm -rf "$dir"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  local inputs=("$dir/corpus")
  [ -d "$2/seeds" ] && inputs+=("$2/seeds")
  if [ -d "$2/regressions" ]; then
    cp -R "$2/regressions" "$dir/regressions"
    inputs+=("$dir/regressions")
  fi
  ASAN_OPTIONS="detect_leaks=1:halt_on_error=1" "$fuzz/fuzz/$1" \
    -max_total_time="$3" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/" "${inputs[@]}"
  if [ -n "$(ls -A "$dir/artifacts")" ]; then
    echo "fuzzer findings in $dir/artifacts:" >&2
    ls -l "$dir/artifacts" >&2
    return 1
  fi
}
if [ "$fuzz_seconds" -gt 0 ]; then
  log_seconds=$(((fuzz_seconds * 2 + 2) / 3))
  deflater_seconds=$((fuzz_seconds - log_seconds))
  step "configure $fuzz" env CXX=clang++ cmake -S . -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSTROVIK_BUILD_FUZZERS=ON -DSTROVIK_BUILD_TESTS=OFF -DSTROVIK_BUILD_GUI=OFF
  step "build $fuzz" cmake --build "$fuzz" -j "$jobs" --target strovik_log_fuzzer strovik_match_deflater_fuzzer
  step "fuzz log reader ${log_seconds} s" fuzz_run strovik_log_fuzzer fuzz "$log_seconds"
  if [ "$deflater_seconds" -gt 0 ]; then
    step "fuzz deflate coder ${deflater_seconds} s" fuzz_run strovik_match_deflater_fuzzer fuzz/match_deflater \
      "$deflater_seconds"
  fi
fi

# ---- Package ------------------------------------------------------------
# Built from the plain build, installed with apt, checked, removed.
if [ "${PACKAGE:-1}" = 1 ]; then
  step "package" env BUILD_DIR="$build" scripts/package.sh
  step "check package" env BUILD_DIR="$build" scripts/check-package.sh
fi

# ---- Windows ------------------------------------------------------------
if [ "${WINDOWS:-1}" = 1 ]; then
  step "windows" env BUILD_DIR="$build" scripts/windows.sh
fi
