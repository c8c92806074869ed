#!/usr/bin/env bash
# Whole-process benchmarks of strovik-cli on large generated logs:
#   - convert one large log of each model, with and without module-monitor
#     records, as `convert` does by default (one writer per core sharing the
#     file) and with --jobs 1 (one writer): log MB/s, rows/s, CSV MB/s, peak
#     memory (max RSS), and the time against `cat` and `dd bs=1M` copying
#     the CSV it produced on the same disk;
#   - peak memory for a log ten times smaller (it must not grow with the log);
#   - --jobs 2 against --jobs 1 over 8 logs;
#   - `list` over a folder of 2048 logs of 1 MB.
# Times are medians of hyperfine runs with a warm cache; before every run the
# previous output is removed and the page cache written back (sync), so that
# no run pays for the one before it.
#
#   scripts/bench.sh [--build DIR] [--scratch DIR] [--size MB] [--runs N] [--keep]
#
# The scratch folder takes several GB (the CSVs of a 50 MB log are up to
# 1.2 GB each); everything in it but the logs is deleted at the end, the
# logs too unless --keep.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-perf
scratch=bench-scratch
size_mb=50
runs=10
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --scratch) scratch=$2; shift 2 ;;
    --size) size_mb=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

cli=$(realpath "$build/src/cli/strovik-cli")
loggen=$(realpath "$build/tools/loggen/strovik-loggen")
for tool in "$cli" "$loggen"; do
  [ -x "$tool" ] || { echo "missing $tool: build with -DCMAKE_BUILD_TYPE=Release -DSTROVIK_BUILD_BENCHMARKS=ON" >&2; exit 2; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is needed (scripts/install-deps.sh)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (package time)" >&2; exit 2; }

mkdir -p "$scratch"
scratch=$(realpath "$scratch")
results="$scratch/results"
mkdir -p "$results"
size=$((size_mb * 1000 * 1000))

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(free -g | awk '/Mem:/{print $2}') GB memory; load $(cut -d' ' -f1-3 /proc/loadavg)"

# generate DIR NAME ARGS...: one log, unless it is there already.
generate() {
  local dir=$1 name=$2
  shift 2
  mkdir -p "$dir"
  [ -s "$dir/$name" ] || "$loggen" "$@" -o "$dir/$name" >/dev/null
}

# Median seconds of a hyperfine JSON export.
median() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$1"; }

# Max RSS in KB of one run of the command.
max_rss() {
  /usr/bin/time -f '%M' -o "$results/rss.txt" "$@" >/dev/null 2>&1 || true
  tail -1 "$results/rss.txt"
}

# ---- One large log per case ------------------------------------------------
cases=(
  "model0 --model 0 --modules 0"
  "model0-monitors --model 0 --modules 7"
  "model1 --model 1 --modules 0"
  "model1-monitors --model 1 --modules 2"
  "model2 --model 2 --modules 0"
  "model2-monitors --model 2 --modules 7"
)
printf '\n%-16s %8s %9s %9s %10s %9s %9s %8s %7s %7s %7s %9s %7s\n' case "log MB" "convert s" "log MB/s" "rows/s" "CSV MB/s" "max RSS" "cat s" "/cat" "dd s" "/dd" "jobs 1 s" "/cat"
for c in "${cases[@]}"; do
  read -r name args <<<"$c"
  in="$scratch/logs/$name"
  # shellcheck disable=SC2086
  generate "$in" 00000001.DRV $args --size "$size" --seed 7
  out="$scratch/out-$name"
  hyperfine --style none -w 1 -r "$runs" --prepare "rm -rf '$out'; sync" \
    --export-json "$results/$name-convert.json" "$cli convert --out $out $in" >/dev/null
  convert_s=$(median "$results/$name-convert.json")
  hyperfine --style none -w 1 -r "$runs" --prepare "rm -rf '$out'; sync" \
    --export-json "$results/$name-convert-jobs1.json" "$cli convert --jobs 1 --out $out $in" >/dev/null
  jobs1_s=$(median "$results/$name-convert-jobs1.json")
  rm -rf "$out"
  rss=$(max_rss "$cli" convert --out "$out" "$in")
  csv=$(ls "$out"/*.csv)
  csv_bytes=$(stat -c %s "$csv")
  rows=$(($(wc -l <"$csv") - 1))
  log_bytes=$(stat -c %s "$in/00000001.DRV")
  hyperfine --style none -w 1 -r "$runs" --prepare "rm -f '$scratch/copy.csv'; sync" \
    --export-json "$results/$name-cat.json" "cat '$csv' > '$scratch/copy.csv'" >/dev/null
  cat_s=$(median "$results/$name-cat.json")
  # cat copies inside the kernel (copy_file_range); dd reads and writes
  # through a buffer of its own, as a program that looks at the bytes must.
  hyperfine --style none -w 1 -r "$runs" --prepare "rm -f '$scratch/copy.csv'; sync" \
    --export-json "$results/$name-dd.json" "dd if='$csv' of='$scratch/copy.csv' bs=1M status=none" >/dev/null
  dd_s=$(median "$results/$name-dd.json")
  rm -rf "$out" "$scratch/copy.csv"
  python3 - "$name" "$log_bytes" "$convert_s" "$rows" "$csv_bytes" "$rss" "$cat_s" "$dd_s" "$jobs1_s" <<'EOF'
import sys
name, log, t, rows, csv, rss, cat, dd, one = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6]), float(sys.argv[7]), float(sys.argv[8]), float(sys.argv[9])
print(f"{name:<16} {log/1e6:8.1f} {t:9.3f} {log/1e6/t:9.1f} {rows/t:10.0f} {csv/1e6/t:9.1f} {rss/1024:7.1f}MB {cat:8.3f} {t/cat:6.2f}x {dd:7.3f} {t/dd:6.2f}x {one:9.3f} {one/cat:6.2f}x")
EOF
done

# ---- Peak memory against log size ------------------------------------------
small="$scratch/logs/model2-monitors-small"
generate "$small" 00000001.DRV --model 2 --modules 7 --size $((size / 10)) --seed 7
rss_small=$(max_rss "$cli" convert --out "$scratch/out-small" "$small")
rss_large=$(max_rss "$cli" convert --out "$scratch/out-large" "$scratch/logs/model2-monitors")
rm -rf "$scratch/out-small" "$scratch/out-large"
python3 - "$rss_small" "$rss_large" "$size_mb" <<'EOF'
import sys
small, large, mb = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
print(f"\npeak memory: {small/1024:.1f} MB for a {mb/10:g} MB log, {large/1024:.1f} MB for a {mb} MB log "
      f"(ten times larger: {100*(large-small)/small:+.1f} %)")
EOF

# ---- --jobs 2 against --jobs 1 over 8 logs ---------------------------------
jobs_in="$scratch/logs/jobs"
for i in 1 2 3 4 5 6 7 8; do
  generate "$jobs_in" "0000000$i.DRV" --model 2 --modules 7 --size $((size / 8)) --seed "$i" --start "2013-06-0$i 09:30:00"
done
for j in 1 2; do
  hyperfine --style none -w 1 -r "$runs" --prepare "rm -rf '$scratch/out-jobs'; sync" \
    --export-json "$results/jobs$j.json" "$cli convert --jobs $j --out $scratch/out-jobs $jobs_in" >/dev/null
done
rm -rf "$scratch/out-jobs"
python3 - "$(median "$results/jobs1.json")" "$(median "$results/jobs2.json")" <<'EOF'
import sys
one, two = float(sys.argv[1]), float(sys.argv[2])
print(f"\n8 logs: --jobs 1 {one:.3f} s, --jobs 2 {two:.3f} s: {one/two:.2f} times as fast")
EOF

# ---- list over 2048 logs of 1 MB --------------------------------------------
list_in="$scratch/logs/list"
if [ "$(find "$list_in" -maxdepth 1 -name '*.*' 2>/dev/null | wc -l)" -ne 2048 ]; then
  rm -rf "$list_in"
  mkdir -p "$list_in"
  # A few distinct logs of every model and kind, copied to 2048 names.
  seeds="$scratch/logs/list-seeds"
  n=0
  for model in 0 1 2; do
    for kind in drive charge; do
      n=$((n + 1))
      generate "$seeds" "seed$n.log" --model "$model" --kind "$kind" --modules 2 --size 1000000 --seed "$n"
    done
  done
  for i in $(seq 1 2048); do
    ext=$([ $((i % 3)) -eq 0 ] && echo CHG || echo DRV)
    cp "$seeds/seed$((i % 6 + 1)).log" "$list_in/$(printf '%08d' "$i").$ext"
  done
fi
hyperfine --style none -w 2 -r "$runs" --export-json "$results/list.json" "$cli list $list_in" >/dev/null
listed=$("$cli" list "$list_in" 2>/dev/null | wc -l)
echo
echo "list of $listed logs of 1 MB: $(median "$results/list.json") s"

if [ "$keep" -eq 0 ]; then
  rm -rf "$scratch/logs"
fi
echo "hyperfine exports: $results"
