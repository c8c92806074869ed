#!/usr/bin/env python3
"""CPU time of commands, the runs interleaved.

    scripts/cputime.py ROUNDS 'CMD ARGS' ...

Runs every command once per round, round after round (round 0 is a
warm-up and is not counted), with ./out removed and the page cache written
back (sync) before each run. Prints per command the median user + system
CPU time (from wait4, in microseconds, not /usr/bin/time's 10 ms steps)
and the median wall time; with four commands also the medians of the
per-round ratios of the second over the first and the fourth over the
third. Commands are split on blanks (no shell).
"""
import os
import shutil
import statistics
import subprocess
import sys
import time


def main():
    rounds = int(sys.argv[1])
    commands = sys.argv[2:]
    results = [[] for _ in commands]
    for r in range(rounds + 1):
        for i, command in enumerate(commands):
            shutil.rmtree("out", ignore_errors=True)
            os.sync()
            start = time.monotonic()
            process = subprocess.Popen(command.split(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            _, _, usage = os.wait4(process.pid, 0)
            wall = time.monotonic() - start
            if r > 0:
                results[i].append((usage.ru_utime + usage.ru_stime, wall))
    for command, runs in zip(commands, results):
        print("%.4f s CPU  %.4f s wall  (%d runs)  %s" % (statistics.median(x[0] for x in runs),
                                                          statistics.median(x[1] for x in runs), len(runs), command))
    if len(commands) == 4:
        for a, b in ((0, 1), (2, 3)):
            ratios = [y[0] / x[0] for x, y in zip(results[a], results[b])]
            print("CPU, command %d over command %d, median of the rounds: %.3f" % (b + 1, a + 1,
                                                                                  statistics.median(ratios)))
    print("load average", " ".join("%.2f" % v for v in os.getloadavg()))


if __name__ == "__main__":
    main()
