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
# Times are medians with a warm cache; before every run the previous output
# is removed and the page cache written back (sync), so that no run pays for
# the one before it.
#
#   scripts/bench.sh [--build DIR] [--scratch DIR] [--size MB] [--runs N] [--keep]
#
# The scratch folder takes several GB (the six CSVs of 50 MB logs, 4.3 GB
# together, are kept while they are compared); everything in it but the logs
# is deleted at the end, the logs too unless --keep.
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
# The convert runs and the copies they are compared with are interleaved
# round by round (scripts/interleaved.py): on a shared machine the speed of
# the cores drifts, and each ratio then compares runs taken side by side.
cases=(
  "model0 --model 0 --modules 0"
  "model0-monitors --model 0 --modules 7"
  "model1 --model 1 --modules 0"
  "model1-monitors --model 1 --modules 2"
  "model2 --model 2 --modules 0"
  "model2-monitors --model 2 --modules 7"
)
mkdir -p "$scratch/csv"
csv_args=()
: >"$results/cases.txt"
for c in "${cases[@]}"; do
  read -r name args <<<"$c"
  in="logs/$name"
  # shellcheck disable=SC2086
  generate "$scratch/$in" 00000001.DRV $args --size "$size" --seed 7
  out="$scratch/out-$name"
  rm -rf "$out"
  rss=$(max_rss "$cli" convert --out "$out" "$scratch/$in")
  mv "$out"/*.csv "$scratch/csv/$name.csv"
  rm -rf "$out"
  rows=$(($(wc -l <"$scratch/csv/$name.csv") - 1))
  echo "$in $name $(stat -c %s "$scratch/$in/00000001.DRV") $rows $(stat -c %s "$scratch/csv/$name.csv") $rss" >>"$results/cases.txt"
  csv_args+=(--csv "$in=csv/$name.csv")
done
here=$(pwd)
(cd "$scratch" && python3 "$here/scripts/interleaved.py" --runs "$runs" --json "$results/large.json" "${csv_args[@]}" \
  "$cli convert --out out {in}" "$cli convert --jobs 1 --out out {in}" "dd if={csv} of=copy.csv bs=1M status=none" >/dev/null)
python3 - "$results/cases.txt" "$results/large.json" "$cli" <<'EOF'
import json, sys
cases, medians, cli = open(sys.argv[1]).read().split("\n"), json.load(open(sys.argv[2])), sys.argv[3]
print(f"\n{'case':<16} {'log MB':>7} {'convert s':>9} {'log MB/s':>8} {'rows/s':>9} {'CSV MB/s':>8} {'max RSS':>8} "
      f"{'cat s':>6} {'/cat':>5} {'dd s':>6} {'/dd':>5} {'jobs 1 s':>8} {'/cat':>5}")
for line in filter(None, cases):
    folder, name, log, rows, csv, rss = line.split()
    m = medians[folder]
    t, one, cat = m[f"{cli} convert --out out {{in}}"], m[f"{cli} convert --jobs 1 --out out {{in}}"], m["cat"]
    dd = m["dd if={csv} of=copy.csv bs=1M status=none"]
    print(f"{name:<16} {int(log)/1e6:7.1f} {t:9.3f} {int(log)/1e6/t:8.1f} {int(rows)/t:9.0f} {int(csv)/1e6/t:8.1f} "
          f"{int(rss)/1024:6.1f}MB {cat:6.3f} {t/cat:4.2f}x {dd:6.3f} {t/dd:4.2f}x {one:8.3f} {one/cat:4.2f}x")
EOF
rm -rf "$scratch/csv"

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
