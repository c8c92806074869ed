#!/usr/bin/env bash
# Soak run: a folder of a few hundred small generated logs (some damaged,
# some without a capabilities record, some with VINs full of separators,
# quotes and commas) is listed and converted twice: by the sanitizer build
# with two jobs, and by a plain build one log at a time. The two must print
# the same, exit the same and leave byte-for-byte the same folders; any
# sanitizer report fails the run.
#
#   scripts/soak.sh [LOG_COUNT]          (default 300)
#
#   SOAK_PLAIN_BUILD  plain build folder          (default build)
#   SOAK_ASAN_BUILD   build with STROVIK_SANITIZE  (default build-asan)
#   SOAK_KEEP=1       keep the scratch folder and print where it is
set -euo pipefail
cd "$(dirname "$0")/.."

count=${1:-300}
plain=${SOAK_PLAIN_BUILD:-build}
asan=${SOAK_ASAN_BUILD:-build-asan}
jobs=$(nproc 2>/dev/null || echo 2)

configure_if_missing() {
  local dir=$1
  shift
  [ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}
configure_if_missing "$plain"
configure_if_missing "$asan" -DSTROVIK_SANITIZE=ON
if ! grep -q '^STROVIK_SANITIZE:BOOL=ON' "$asan/CMakeCache.txt"; then
  echo "$asan is not a sanitizer build (STROVIK_SANITIZE is off)" >&2
  exit 2
fi
cmake --build "$plain" -j "$jobs" --target strovik-cli strovik-loggen
cmake --build "$asan" -j "$jobs" --target strovik-cli

work=$(mktemp -d "${TMPDIR:-/tmp}/strovik-soak.XXXXXX")
if [ "${SOAK_KEEP:-0}" = 1 ]; then
  echo "scratch folder: $work" >&2
else
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/logs"

# ---- The logs -----------------------------------------------------------
loggen="$plain/tools/loggen/strovik-loggen"
hostile_vins=('1ABCD23E4FG567890' '../..,"x"/abcdefg' 'A,B,C;"D"\E:F*G?H' 'ZZZZZZZZZZZZZZZZZ')
kinds=(drive charge)
extensions=(DRV CHG LOG)
for ((i = 0; i < count; i++)); do
  model=$((i % 3))
  kind=${kinds[$(((i / 3) % 2))]}
  name=$(printf '%08d.%s' "$i" "${extensions[$((i % 3))]}")
  args=(--model "$model" --kind "$kind" --duration $((10 + (i * 7) % 50)) --seed "$i"
        --modules $(((i * 5) % 8)) -o "$work/logs/$name")
  case $((i % 11)) in
    1) args+=(--truncate 0.$((3 + i % 6))) ;;
    4) args+=(--unknown-tag 0.$((2 + i % 7))) ;;
    7) args+=(--bad-marker 0.$((4 + i % 5))) ;;
  esac
  # The capabilities record carries the VIN flag: no VIN without it.
  if ((i % 13 == 5)); then
    args+=(--no-capabilities)
  elif ((i % 4 == 0)); then
    args+=(--vin "${hostile_vins[$(((i / 4) % ${#hostile_vins[@]}))]}")
  fi
  [ $((i % 17)) -eq 9 ] && args+=(--old-fault-layout)
  "$loggen" "${args[@]}" >/dev/null
  # Times a minute apart, every fifth sharing the one before, so that
  # output names repeat now and then.
  minute=$i
  ((i % 5 == 4)) && minute=$((i - 1))
  touch -d "2013-06-01 00:00:00 UTC + $minute minutes" "$work/logs/$name"
done
echo "generated $count logs into $work/logs" >&2

# ---- Two conversions ----------------------------------------------------
export ASAN_OPTIONS="halt_on_error=1:exitcode=86:detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:exitcode=86:print_stacktrace=1"

status=0
run_tool() {  # label, build, arguments...
  local label=$1 build=$2
  shift 2
  local rc=0
  "$build/src/cli/strovik-cli" "$@" >"$work/$label.out" 2>"$work/$label.err" || rc=$?
  echo "$rc" >"$work/$label.rc"
  if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Undefined|Leak)' "$work/$label.err"; then
    echo "sanitizer report in $label:" >&2
    cat "$work/$label.err" >&2
    status=1
  fi
  case $rc in
    0 | 3) ;;
    *) echo "$label: exit code $rc" >&2; tail -5 "$work/$label.err" >&2; status=1 ;;
  esac
}
same() {  # what, file or folder A, file or folder B
  if ! diff -r "$2" "$3" >"$work/diff.txt" 2>&1; then
    echo "$1 differs:" >&2
    head -20 "$work/diff.txt" >&2
    status=1
  fi
}

run_tool list-asan "$asan" list "$work/logs"
run_tool list-plain "$plain" list "$work/logs"
same "list output" "$work/list-asan.out" "$work/list-plain.out"

for naming in 1 2; do
  run_tool "single$naming-asan" "$asan" convert --jobs 2 --naming "$naming" --vin 'U/S,"E"R' \
    --out "$work/single$naming-asan" "$work/logs"
  run_tool "single$naming-plain" "$plain" convert --jobs 1 --naming "$naming" --vin 'U/S,"E"R' \
    --out "$work/single$naming-plain" "$work/logs"
  for part in rc out err; do
    same "naming $naming: $part" "$work/single$naming-asan.$part" "$work/single$naming-plain.$part"
  done
  same "naming $naming: output folder" "$work/single$naming-asan" "$work/single$naming-plain"
done

run_tool batch-asan "$asan" convert --batch --jobs 2 --vin 'B/../A,"T"' --out "$work/batch-asan" "$work/logs"
run_tool batch-plain "$plain" convert --batch --jobs 1 --vin 'B/../A,"T"' --out "$work/batch-plain" "$work/logs"
for part in rc out err; do same "batch: $part" "$work/batch-asan.$part" "$work/batch-plain.$part"; done
same "batch: output folder" "$work/batch-asan" "$work/batch-plain"

files=$(find "$work/single1-plain" -type f | wc -l)
bytes=$(du -sb "$work/single1-plain" | cut -f1)
echo "listed $(wc -l <"$work/list-plain.out") logs; naming 1 wrote $files CSV files ($bytes bytes), exit $(cat "$work/single1-plain.rc");" \
  "stderr lines: $(wc -l <"$work/single1-plain.err")" >&2
if [ "$status" -eq 0 ]; then
  echo "soak: same output from both builds, no sanitizer report" >&2
else
  echo "soak: FAILED" >&2
fi
exit "$status"
