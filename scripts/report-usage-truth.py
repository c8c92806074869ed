#!/usr/bin/env python3
"""The battery report's usage figures against the generator's truth.

    scripts/report-usage-truth.py [--build build] [--months 24] [--keep DIR]

For each model, generates a stick of --months months, makes its report with
`strovik-cli report` and reads the usage figures off the page: throughput,
full equivalent cycles, minutes above 45 and 55 C (rides and charges
apart), charges below 0 C and above 45 C, deep discharges, the current
limit's fade a year, charging habits, the lowest insulation resistance and
the episodes of the battery's over-temperature alarm. Prints each against
truth.json; exits 1 when one is off by more than the guide states
(throughput and cycles 1 %, minutes above 45 C 2 %, counts exact, fade a
fifth).
"""

import argparse
import html
import json
import os
import re
import subprocess
import sys
import tempfile


def page_text(path):
    text = open(path, encoding="utf-8").read()
    text = re.sub(r"<[^>]+>", " ", text)
    return re.sub(r"\s+", " ", html.unescape(text))


def number_after(text, label, index=0):
    """The index-th number after the label."""
    at = text.index(label) + len(label)
    return float(re.findall(r"-?\d+(?:\.\d+)?", text[at:])[index])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--months", type=int, default=24)
    parser.add_argument("--keep", help="write the sticks and reports here and keep them")
    args = parser.parse_args()
    loggen = os.path.join(args.build, "tools/loggen/strovik-loggen")
    cli = os.path.join(args.build, "src/cli/strovik-cli")
    root = args.keep or tempfile.mkdtemp(prefix="report-usage-")
    faults = []
    for model in (0, 1, 2):
        stick = os.path.join(root, f"model{model}")
        page = os.path.join(root, f"model{model}.html")
        subprocess.run([loggen, "--stick", stick, "--months", str(args.months), "--model", str(model),
                        "--seed", str(40 + model)], check=True, capture_output=True)
        subprocess.run([cli, "report", stick, "--out", page], check=True, capture_output=True)
        truth = json.load(open(os.path.join(stick, "truth.json")))
        t = page_text(page)
        usage = t[t.index("Energy out of the battery"):]
        got = {
            "kwh_out": number_after(usage, "Energy out of the battery (kWh)", 2),
            "kwh_in": number_after(usage, "Energy into the battery (kWh)", 2),
            "ah_out": number_after(usage, "Charge out (Ah)", 2),
            "ah_in": number_after(usage, "Charge in (Ah)", 2),
            "ride_minutes_above_45": number_after(usage, "above 45 °C", 0),
            "charge_minutes_above_45": number_after(usage, "above 45 °C", 1),
            "ride_minutes_above_55": number_after(usage, "above 55 °C", 0),
            "charge_minutes_above_55": number_after(usage, "above 55 °C", 1),
            "cold_charges": number_after(usage, "charging current below 0 °C:", 0),
            "cold_charging_minutes": number_after(usage, "charging current below 0 °C:", 1),
            "hot_charges": number_after(usage, "minutes); above 45 °C:", 0),
            "hot_charging_minutes": number_after(usage, "minutes); above 45 °C:", 1),
            "deep_discharges": number_after(usage, "or a cell below 3.0 V):", 0),
            "full_equivalent_cycles": number_after(usage, "Full equivalent cycles:", 0),
            "current_limit_fade_per_year": number_after(usage, "discharge current limit falls", 0) / 100.0,
            "full_charge_share": number_after(usage, "Charging habits:", 0) / 100.0,
            "mean_depth_between_charges": number_after(usage, "state of charge fell", 0),
            "over_temperature_alarms": number_after(usage, "Battery Fault: Over Temperature Alarm", 1),
        }
        if model == 0:
            got["lowest_insulation_kohm"] = number_after(usage, "insulation resistance the battery measured:", 0)
        # Off by: a share of the truth, or an absolute amount (the page's printed step).
        allowed = {"kwh_out": (0.01, 0.05), "kwh_in": (0.01, 0.05), "ah_out": (0.01, 0.5), "ah_in": (0.01, 0.5),
                   "full_equivalent_cycles": (0.01, 0.05), "ride_minutes_above_45": (0.02, 0.5),
                   "charge_minutes_above_45": (0.02, 0.5), "ride_minutes_above_55": (0.02, 0.5),
                   "charge_minutes_above_55": (0.02, 0.5), "cold_charging_minutes": (0.02, 0.5),
                   "hot_charging_minutes": (0.02, 0.5), "current_limit_fade_per_year": (0.2, 0.0005),
                   "mean_depth_between_charges": (0.0, 0.5), "full_charge_share": (0.0, 0.005)}
        print(f"model {model} ({args.months} months):")
        for key, value in got.items():
            want = truth[key]
            share, step = allowed.get(key, (0.0, 0.0))
            off = value - want
            ok = abs(off) <= max(share * abs(want), step) + 1e-9
            print(f"  {key:30} {value:10.4g} against {want:10.4g} ({'ok' if ok else 'OFF'})")
            if not ok:
                faults.append(f"model {model}: {key} {value} against {want}")
    for f in faults:
        print(f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
