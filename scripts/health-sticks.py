#!/usr/bin/env python3
"""Generated sticks of every model against the generator's truth.

    scripts/health-sticks.py [--build build] [--sticks 21] [--keep DIR]

For each model, --sticks sticks with seeds, months, fades, rises and charges
per month varied; each is read by `strovik-cli health` with --jobs 1 to 4.
Fails (exit 1) when a run's bytes differ between the jobs, a figure of the
table is NaN, infinite or below 0, a capacity or resistance lies outside the
accuracy docs/user-guide/battery-health.md states, or a stick of 6 months or
more gives a fade per year off by more than 2.5 points or a rise off by more
than a fifth (or 2.5 points). Prints the errors measured. Takes some minutes
(two cores).
"""

import argparse
import csv
import io
import json
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile

# As docs/user-guide/battery-health.md states them: a charge's capacity
# within 1 point of its state of charge's rise (two roundings of half a
# point) and 1 % besides; a ride's resistance within 2 %, or 3.5 % for a
# ride that drains its weakest module (the table cannot tell those apart:
# the rides beyond 2 % are counted).
CAPACITY_POINTS = 1.0
CAPACITY_BESIDES = 0.01
RESISTANCE = 0.02
RESISTANCE_DRAINED = 0.035
FADE_POINTS = 0.025
RISE = 0.2

# Columns whose values may be below 0: temperatures.
SIGNED = {"Max Battery Temp Charging (C)", "Min Battery Temp Charging (C)"}


def run(cmd):
    return subprocess.run(cmd, capture_output=True, check=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--sticks", type=int, default=21, help="sticks per model")
    parser.add_argument("--keep", help="write the sticks here and keep them")
    args = parser.parse_args()
    loggen = os.path.join(args.build, "tools/loggen/strovik-loggen")
    cli = os.path.join(args.build, "src/cli/strovik-cli")
    root = args.keep or tempfile.mkdtemp(prefix="health-sticks-")
    os.makedirs(root, exist_ok=True)
    draw = random.Random(35)
    faults = []
    cap_err, res_err, fade_err, rise_err = [], [], [], []
    logs = 0
    try:
        for model in (0, 1, 2):
            for n in range(args.sticks):
                months = draw.choice([1, 3, 6, 12, 18, 24, 36])
                fade = round(draw.uniform(0.0, min(0.45, 0.95 * 12 / months)), 3)
                rise = round(draw.uniform(0.0, 4.5), 3)
                per_month = draw.choice([1, 2, 3, 4, 6])
                seed = draw.randrange(1, 10**6)
                name = f"m{model}-{n:02d}"
                stick = os.path.join(root, name)
                shutil.rmtree(stick, ignore_errors=True)
                gen = run([loggen, "--stick", stick, "--model", str(model), "--months", str(months),
                           "--capacity-fade", str(fade), "--resistance-rise", str(rise),
                           "--charges-per-month", str(per_month), "--seed", str(seed)])
                if gen.returncode != 0:
                    faults.append(f"{name}: loggen: {gen.stderr.decode(errors='replace').strip()}")
                    continue
                outputs = [run([cli, "health", "--jobs", str(j), stick]) for j in (1, 2, 3, 4)]
                first = outputs[0]
                for j, o in zip((2, 3, 4), outputs[1:]):
                    if (o.stdout, o.stderr, o.returncode) != (first.stdout, first.stderr, first.returncode):
                        faults.append(f"{name}: --jobs {j} differs from --jobs 1")
                truth = json.load(open(os.path.join(stick, "truth.json")))
                rows = list(csv.DictReader(io.StringIO(first.stdout.decode())))
                for row in rows:
                    logs += 1
                    for title, cell in row.items():
                        if title in ("File", "Kind", "Start", "Result", "Note", "Battery Faults") or cell == "":
                            continue
                        v = float(cell)
                        if not math.isfinite(v) or (v < 0 and title not in SIGNED):
                            faults.append(f"{name} {row['File']}: {title} {cell}")
                    t = truth["logs"][row["File"]]
                    if row["Capacity Estimate (Ah)"]:
                        e = float(row["Capacity Estimate (Ah)"]) / t["capacity_ah"] - 1
                        rise_points = float(row["SOC End (%)"]) - float(row["SOC Start (%)"])
                        cap_err.append((e, rise_points))
                        if abs(e) > CAPACITY_POINTS / rise_points + CAPACITY_BESIDES:
                            faults.append(f"{name} {row['File']}: capacity {e:+.2%} over a rise of {rise_points:.0f}")
                    if row["Internal Resistance (mOhm)"]:
                        e = float(row["Internal Resistance (mOhm)"]) / t["resistance_mohm"] - 1
                        res_err.append((e, t["resistance_mohm"]))
                        if abs(e) > RESISTANCE_DRAINED:
                            faults.append(f"{name} {row['File']}: resistance {e:+.2%} at {t['resistance_mohm']:.0f}")
                verdict = first.stderr.decode()
                if months >= 6:
                    for word, truth_value, into in (("fading", fade, fade_err), ("rising", rise, rise_err)):
                        at = verdict.find(word + " ")
                        if at < 0:
                            faults.append(f"{name}: no '{word}' in: {verdict.strip()}")
                            continue
                        got = float(verdict[at + len(word) + 1:].split(" %")[0]) / 100
                        off = got - truth_value
                        into.append(off)
                        allowed = FADE_POINTS if word == "fading" else max(RISE * truth_value, FADE_POINTS)
                        if abs(off) > allowed:
                            faults.append(f"{name}: {word} {got:.3f} a year against {truth_value:.3f}")
                print(f"{name}: {months} months, fade {fade}, rise {rise}, {per_month}/month, seed {seed}, "
                      f"{len(rows)} logs",
                      flush=True)
    finally:
        if not args.keep:
            shutil.rmtree(root, ignore_errors=True)

    def span(values):
        return f"{100 * min(values):+.2f} % to {100 * max(values):+.2f} %" if values else "none"

    print(f"\n{logs} logs of {3 * args.sticks} sticks")
    print(f"capacity: {len(cap_err)} charges, {span([e for e, _ in cap_err])}")
    for lo, hi in ((20, 40), (40, 60), (60, 101)):
        part = [e for e, r in cap_err if lo <= r < hi]
        print(f"  rise {lo}-{hi - 1} points: {len(part)} charges, {span(part)}")
    print(f"resistance: {len(res_err)} rides, {span([e for e, _ in res_err])}, "
          f"up to {max([r for _, r in res_err] or [0]):.0f} mOhm, "
          f"{sum(1 for e, _ in res_err if abs(e) > RESISTANCE)} beyond {RESISTANCE:.0%}")
    print(f"fade per year (6 months or more): off by {span(fade_err)} (points of a year's fraction)")
    print(f"rise per year (6 months or more): off by {span(rise_err)}")
    for f in faults:
        print("FAULT:", f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
