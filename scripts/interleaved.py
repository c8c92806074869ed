#!/usr/bin/env python3
"""Times commands against `cat` copying a CSV, the runs interleaved.

On a shared machine the speed of the cores drifts from minute to minute;
running every command once per round, round after round, lets each ratio
compare runs taken under the same conditions. Before every run the output
folder and the copy are removed and the page cache written back (sync).

    scripts/interleaved.py [--runs 8] [--json FILE] --csv CASE=FILE.csv ... -- 'CMD {in}' ...

Each CASE is a folder of logs; {in} in a command stands for it (and {csv}
for the case's CSV), and the command writes into ./out or ./copy.csv.
FILE.csv is the CSV that case gives (what `cat` copies). Prints per case the
median seconds of `cat` and of each command, and each command's median over
cat's; --json writes the medians as {case: {command: seconds}}.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=8)
    parser.add_argument("--csv", action="append", required=True, help="CASE=FILE.csv")
    parser.add_argument("--json", help="write the medians here")
    parser.add_argument("commands", nargs="+")
    args = parser.parse_args()

    def prepare():
        shutil.rmtree("out", ignore_errors=True)
        if os.path.exists("copy.csv"):
            os.remove("copy.csv")
        subprocess.run(["sync"], check=True)

    def timed(command):
        prepare()
        start = time.perf_counter()
        subprocess.run(command, shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return time.perf_counter() - start

    medians = {}
    for pair in args.csv:
        case, csv = pair.split("=", 1)
        commands = [("cat", f"cat '{csv}' > copy.csv")] + [
            (c, c.replace("{in}", case).replace("{csv}", f"'{csv}'")) for c in args.commands
        ]
        times = {name: [] for name, _ in commands}
        for round_ in range(args.runs + 1):  # the first round warms the cache
            for name, command in commands:
                t = timed(command)
                if round_ > 0:
                    times[name].append(t)
        medians[case] = {name: statistics.median(t) for name, t in times.items()}
        cat = medians[case]["cat"]
        line = f"{case}: cat {cat:.3f} s"
        for name, _ in commands[1:]:
            line += f" | {name}: {medians[case][name]:.3f} s, {medians[case][name] / cat:.2f} x cat"
        print(line, flush=True)
    prepare()
    if args.json:
        with open(args.json, "w") as out:
            json.dump(medians, out, indent=1)


if __name__ == "__main__":
    main()
