#!/usr/bin/env bash
# Runs the table engine's benchmark and Perl's XBase writing the same records in one run, then
# the benchmark on a large table and the same benchmark built with mingw-w64 under Wine, and
# prints the figures with their ratios against the goals.
#   dbase/bench/run_bench.sh [RECORDS] [BENCH_BINARY]
# RECORDS: 100000 by default; ZK_BENCH_LARGE records (1000000 by default, 0: none) for the
# large table. Without BENCH_BINARY it builds dbase_bench in build/bench-dbase (Release), and
# for Windows in build/bench-dbase-win (skipped when mingw-w64 or Wine is missing, or with
# ZK_BENCH_WINE=0).
set -eu
cd "$(dirname "$0")/../.."
n=${1:-100000}
bench=${2:-}
large=${ZK_BENCH_LARGE:-1000000}
wine=${ZK_BENCH_WINE:-1}
# Builds quietly; shows the compiler's output when the build fails.
build() {
  local log
  log=$(mktemp)
  if ! { cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Release "${@:2}" &&
         cmake --build "$1" -j6 --target dbase_bench; } >"$log" 2>&1; then
    cat "$log"; rm -f "$log"; exit 1
  fi
  rm -f "$log"
}
if [ -z "$bench" ]; then
  build build/bench-dbase
  bench=build/bench-dbase/bin/dbase_bench
else
  wine=0
fi
if [ "$wine" = 1 ] && { ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || [ ! -x /usr/lib/wine/wine64 ]; }; then
  echo "(no mingw-w64 or Wine: the Windows run is skipped)"
  wine=0
fi
work=$(mktemp -d)
cleanup() {
  if [ "$wine" = 1 ]; then scripts/wine-session.sh stop build/bench-dbase-win >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
rate() { echo "$1" | awk -v k="$2" '$1 == k { print $2 }'; }

ours=$("$bench" "$work/native" "$n")
peer=$(perl dbase/bench/xbase_write.pl "$work" "$n")
echo "$ours"
echo "$peer"
awk -v ours="$(rate "$ours" append_index)" -v peer="$(rate "$peer" xbase_append)" \
    -v finds="$(rate "$ours" find_key)" -v nearest="$(rate "$ours" find_nearest)" 'BEGIN {
  printf "appends with the index: %.1f times Perl XBase without an index (goal: at least 5)\n", ours / peer
  printf "exact finds: %.2f million a second (goal: at least 1)\n", finds / 1e6
  printf "find nearest: %.2f million a second\n", nearest / 1e6
}'

if [ "$large" != 0 ]; then
  echo "--- $large records"
  big=$("$bench" "$work/large" "$large")
  rm -rf "$work/large"
  echo "$big"
  awk -v small="$(rate "$ours" scan_index)" -v big="$(rate "$big" scan_index)" \
      -v finds="$(rate "$big" find_key)" -v n="$n" -v large="$large" 'BEGIN {
    printf "scan in index order, %d records against %d: %.2f of the rate per record (goal: at least 0.5)\n", large, n, big / small
    printf "exact finds at %d records: %.2f million a second (goal: at least 1)\n", large, finds / 1e6
  }'
fi

if [ "$wine" = 1 ]; then
  echo "--- under Wine (mingw-w64 build)"
  build build/bench-dbase-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
  scripts/wine-session.sh start build/bench-dbase-win >/dev/null
  mkdir -p "$work/wine"
  windows=$(cd build/bench-dbase-win && ../../cmake/wine-run.sh bin/dbase_bench.exe "Z:$work/wine" "$n")
  echo "$windows"
  awk -v native="$(rate "$ours" append_index)" -v win="$(rate "$windows" append_index)" \
      -v peer="$(rate "$peer" xbase_append)" \
      -v nopen="$(rate "$ours" open)" -v wopen="$(rate "$windows" open)" 'BEGIN {
    printf "appends with the index under Wine: %.2f of the native rate (goal: at least 0.5), %.1f times Perl XBase\n", win / native, win / peer
    printf "open under Wine: %.1f ms against %.1f ms natively\n", wopen, nopen
  }'
fi
