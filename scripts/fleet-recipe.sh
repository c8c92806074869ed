#!/usr/bin/env bash
# Runs the fleet recipe of docs/user-guide/fleets.md as a fleet would: a
# stick per job under GNU parallel, the tables stacked into one, which must
# equal the table that one `health --sticks` run makes of the same sticks.
#
#   scripts/fleet-recipe.sh [WORK-DIR]     (default out/fleet-recipe)
#
#   BUILD_DIR  the build whose strovik-cli and strovik-loggen are used (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${BUILD_DIR:-build}")
work=$(realpath -m "${1:-out/fleet-recipe}")
rm -rf "$work"
mkdir -p "$work/fleet" "$work/jobs"
PATH="$build/src/cli:$PATH"
loggen=$build/tools/loggen/strovik-loggen

# Three small sticks of different models and ages.
for stick in 0:S001 1:S002 2:S003; do
  model=${stick%%:*}
  "$loggen" --stick "$work/fleet/${stick#*:}" --months 2 --model "$model" --charges-per-month 4 \
    --seed "$((model + 40))" >/dev/null
done

cd "$work/jobs"
# The recipe, as the guide gives it.
parallel --jobs 4 'strovik-cli health --sticks --jobs 1 {} --out {/}.health.csv 2> {/}.verdict.txt' ::: "$work"/fleet/*
# Stacked: the first table's header once, then every table's lines.
first=1
for table in S*.health.csv; do
  if [ $first = 1 ]; then cat "$table"; first=0; else tail -n +2 "$table"; fi
done >stacked.csv

strovik-cli health --jobs 2 "$work"/fleet/* --out one-run.csv 2>/dev/null
if ! cmp stacked.csv one-run.csv; then
  diff stacked.csv one-run.csv | head -20 >&2
  echo "fleet-recipe: the stacked tables differ from one health run over the sticks" >&2
  exit 1
fi
echo "fleet-recipe: $(($(wc -l <stacked.csv) - 1)) lines of 3 sticks, stacked = one run" >&2
