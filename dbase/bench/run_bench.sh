#!/usr/bin/env bash
# Runs the table engine's benchmark and Perl's XBase writing the same records in one run, and
# prints the figures with their ratios against the goals.
#   dbase/bench/run_bench.sh [RECORDS] [BENCH_BINARY]
# Without BENCH_BINARY it builds dbase_bench in build/bench-dbase (Release).
set -eu
cd "$(dirname "$0")/../.."
n=${1:-100000}
bench=${2:-}
if [ -z "$bench" ]; then
  cmake -S . -B build/bench-dbase -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/bench-dbase -j8 --target dbase_bench >/dev/null
  bench=build/bench-dbase/bin/dbase_bench
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ours=$("$bench" "$work" "$n")
peer=$(perl dbase/bench/xbase_write.pl "$work" "$n")
echo "$ours"
echo "$peer"
rate() { echo "$1" | awk -v k="$2" '$1 == k { print $2 }'; }
awk -v ours="$(rate "$ours" append_index)" -v peer="$(rate "$peer" xbase_append)" \
    -v finds="$(rate "$ours" find_key)" -v nearest="$(rate "$ours" find_nearest)" 'BEGIN {
  printf "appends with the index: %.1f times Perl XBase without an index (goal: at least 5)\n", ours / peer
  printf "exact finds: %.2f million a second (goal: at least 1)\n", finds / 1e6
  printf "find nearest: %.2f million a second\n", nearest / 1e6
}'
