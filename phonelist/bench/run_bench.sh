#!/usr/bin/env bash
# Imports a version-5 phonebook of RECORDS records through the import and appends the same
# records through the table engine alone, in ROUNDS interleaved rounds (5; the order of the two
# alternates), and prints the medians with their ratio against the goal; also the engine's own
# benchmark figure for appends on the phone book layout.
#   phonelist/bench/run_bench.sh [RECORDS] [ROUNDS]
# Builds import_bench and dbase_bench in build/bench-import (Release).
set -eu
cd "$(dirname "$0")/../.."
n=${1:-100000}
rounds=${2:-5}
cmake -S . -B build/bench-import -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench-import -j6 --target import5_phonebook_bench dbase_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ours=$(build/bench-import/bin/import5_phonebook_bench "$work/import" "$n" "$rounds")
engine=$(build/bench-import/bin/dbase_bench "$work/engine" "$n" append | grep '^append_index')
echo "$ours"
echo "dbase_bench $engine"
rate() { echo "$1" | awk -v k="$2" '$1 == k { print $2 }'; }
awk -v imp="$(rate "$ours" import)" -v app="$(rate "$ours" engine_append)" \
    -v dec="$(rate "$ours" decode)" -v eng="$(echo "$engine" | awk '{ print $2 }')" 'BEGIN {
  printf "GOAL import: %.0f records/s, %.2f of the engine appending the same records (%.0f records/s; medians; goal: at least 0.9)\n", imp, imp / app, app
  printf "engine benchmark append_index: %.0f records/s (a memo in every tenth record only)\n", eng
  printf "decoding alone: %.0f records/s, %.0f times the import: the import costs what the table costs\n", dec, dec / imp
}'
