#!/usr/bin/env bash
# Runs the evaluator benchmark and prints, per expression, muparser's time over ours
# (above 1: ours is faster). Usage: calculator/bench/ratios.sh BUILD_DIR
set -eu
bin=${1:?build directory}/bin/calc_bench
"$bin" --benchmark_format=json --benchmark_min_time=0.2 2>/dev/null | python3 -c '
import json, sys
runs = json.load(sys.stdin)["benchmarks"]
t = {}
for r in runs:
    kind = r["name"].split("/")[0]
    t.setdefault(r["label"], {})[kind] = r["cpu_time"]
print("%-12s %12s %12s %8s" % ("expression", "ours ns", "muparser ns", "ratio"))
for label, v in t.items():
    print("%-12s %12.0f %12.0f %8.2f" % (label, v["BM_Zelkit"], v["BM_Muparser"], v["BM_Muparser"] / v["BM_Zelkit"]))
'
