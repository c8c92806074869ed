#!/bin/bash
# Byte-for-byte comparison of every conversion output, before and after:
#   scripts/compare-outputs.sh BEFORE_CLI AFTER_CLI LOGGEN
# Logs of every model and kind, with and without module monitors, damaged
# and oddly laid out ones among them; each format, one file per log (one
# job and shared among jobs) and a batch per model.
set -u
BEFORE=$1 AFTER=$2 L=$3
W=$(mktemp -d /tmp/sinks-cmp.XXXX)
n=0
for m in 0 1 2; do
  mkdir -p $W/logs$m
  for kind in drive charge; do
    for mods in 0 7; do
      n=$((n+1)); name=$(printf '%08d' $n)
      $L --model $m --kind $kind --modules $mods --size 1500000 --seed $n \
         --vin 1ABCDEFGH1234567$m -o $W/logs$m/$name.$([ $kind = drive ] && echo DRV || echo CHG) >/dev/null
    done
  done
  n=$((n+1)); $L --model $m --kind drive --modules 3 --size 800000 --seed $n --old-fault-layout -o $W/logs$m/$(printf '%08d' $n).LOG >/dev/null
  n=$((n+1)); $L --model $m --kind drive --modules 2 --size 800000 --seed $n --no-capabilities -o $W/logs$m/$(printf '%08d' $n).DRV >/dev/null
  n=$((n+1)); $L --model $m --kind charge --size 800000 --seed $n -o $W/logs$m/$(printf '%08d' $n).CHG >/dev/null
  f=$W/logs$m/$(printf '%08d' $n).CHG; truncate -s $(( $(stat -c %s $f) * 2 / 3 )) $f   # damaged: cut short
done
status=0
for side in before after; do
  cli=$BEFORE; [ $side = after ] && cli=$AFTER
  for m in 0 1 2; do
    for fmt in csv csv-eu xlsx; do
      for jobs in 1 2; do
        o=$W/$side/m$m-$fmt-j$jobs; mkdir -p $o
        $cli convert --jobs $jobs --format $fmt --naming 2 --vin USER0VIN --out $o $W/logs$m >/dev/null 2>$o.err; echo $? >> $o.err
      done
      o=$W/$side/m$m-$fmt-batch; mkdir -p $o
      $cli convert --batch --format $fmt --vin "USER;VIN" --out $o $W/logs$m >/dev/null 2>$o.err; echo $? >> $o.err
    done
  done
done
files=0
while IFS= read -r -d '' f; do
  files=$((files+1))
  cmp -s "$W/before/$f" "$W/after/$f" || { echo "DIFFERS: $f"; status=1; }
done < <(cd $W/before && find . -type f -print0 | sort -z)
[ "$(cd $W/before && find . | sort)" = "$(cd $W/after && find . | sort)" ] || { echo "file lists differ"; status=1; }
echo "$files files compared, $(du -sh $W/before | cut -f1) each side; status $status"
rm -rf $W
exit $status
