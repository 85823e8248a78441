#!/usr/bin/env bash
# The table engine's benchmarks in one run, each figure beside its goal:
#   1. RECORDS (100 000) records: dbase_bench beside Perl's XBase writing the same records;
#   2. ZK_BENCH_LARGE (1 000 000) records: dbase_bench again (scan and finds at that size),
#      SQLite appending and finding the same records (dbase_sqlite_bench), a fresh process's
#      open and first find timed apart, and zdb find against Perl XBase finding through the same
#      index, whole processes in interleaved rounds (peer_find.py);
#   3. ZK_BENCH_HUGE (3 000 000) records: the peak memory of one zdb find;
#   4. the mingw-w64 build under Wine against the native one appending ZK_BENCH_LARGE records,
#      in interleaved rounds.
#   dbase/bench/run_bench.sh [RECORDS] [BENCH_BINARY]
# ZK_BENCH_ROUNDS (3) rounds where rounds are interleaved; 0 for a size skips its part;
# ZK_BENCH_WINE=0 skips Wine (skipped as well when mingw-w64 or Wine is missing). Without
# BENCH_BINARY it builds dbase_bench, dbase_sqlite_bench and zdb in build/bench-dbase
# (Release), and for Windows in build/bench-dbase-win. The tables are written to a temporary
# folder (about 1.5 GB at 3 000 000 records) and removed.
set -eu
cd "$(dirname "$0")/../.."
n=${1:-100000}
bench=${2:-}
large=${ZK_BENCH_LARGE:-1000000}
huge=${ZK_BENCH_HUGE:-3000000}
rounds=${ZK_BENCH_ROUNDS:-3}
wine=${ZK_BENCH_WINE:-1}
# Builds quietly; shows the compiler's output when the build fails.
build() {
  local dir=$1 log
  shift
  log=$(mktemp)
  if ! { cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" &&
         cmake --build "$dir" -j4 --target $targets; } >"$log" 2>&1; then
    cat "$log"; rm -f "$log"; exit 1
  fi
  rm -f "$log"
}
if [ -z "$bench" ]; then
  targets="dbase_bench zdb"
  [ -f /usr/include/sqlite3.h ] && targets="$targets dbase_sqlite_bench"
  build build/bench-dbase
  bin=build/bench-dbase/bin
  bench=$bin/dbase_bench
else
  bin=$(dirname "$bench")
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
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "=== $n records (warm table: finds, scans and the open run in the process that wrote it)"
ours=$("$bench" "$work/native" "$n")
rm -rf "$work/native"
peer=$(perl dbase/bench/xbase_write.pl "$work" "$n")
rm -f "$work"/xbase.*
echo "$ours"
echo "$peer"
awk -v ours="$(rate "$ours" append_index)" -v peer="$(rate "$peer" xbase_append)" \
    -v finds="$(rate "$ours" find_key)" -v mixed="$(rate "$ours" find_mixed)" 'BEGIN {
  printf "GOAL appends with the index: %.1f times Perl XBase without an index (goal: at least 5)\n", ours / peer
  printf "GOAL exact finds (keys that are there): %.2f million a second (goal: at least 1)\n", finds / 1e6
  printf "     exact finds, every second key missing: %.2f million a second\n", mixed / 1e6
}'

if [ "$large" != 0 ]; then
  echo "=== $large records"
  big=$("$bench" "$work/large" "$large")
  echo "$big"
  awk -v small="$(rate "$ours" scan_index)" -v big="$(rate "$big" scan_index)" \
      -v smallAll="$(rate "$ours" scan_all_fields)" -v bigAll="$(rate "$big" scan_all_fields)" \
      -v finds="$(rate "$big" find_key)" -v mixed="$(rate "$big" find_mixed)" \
      -v distinct="$(rate "$big" find_distinct)" -v n="$n" -v large="$large" 'BEGIN {
    printf "GOAL scan in index order, %d records against %d: %.2f of the rate per record (goal: at least 0.5)\n", large, n, big / small
    printf "     the same reading every field: %.2f of the rate per record\n", bigAll / smallAll
    printf "GOAL exact finds at %d records: %.2f million a second (goal: at least 1)\n", large, finds / 1e6
    printf "     every second key missing: %.2f million a second; all keys distinct: %.2f million a second\n", mixed / 1e6, distinct / 1e6
  }'
  if [ -x "$bin/dbase_sqlite_bench" ]; then
    lite=$("$bin/dbase_sqlite_bench" "$work/sqlite" "$large")
    rm -rf "$work/sqlite"
    echo "$lite"
    awk -v app="$(rate "$big" append_index)" -v lapp="$(rate "$lite" sqlite_append_index)" \
        -v f="$(rate "$big" find_key)" -v lf="$(rate "$lite" sqlite_find_key)" \
        -v m="$(rate "$big" find_mixed)" -v lm="$(rate "$lite" sqlite_find_mixed)" 'BEGIN {
      printf "GOAL appends into an indexed table: %.2f times SQLite (goal: above 1)\n", app / lapp
      printf "GOAL exact finds: %.2f times SQLite by a prepared statement (goal: above 1); every second key missing: %.2f times\n", f / lf, m / lm
    }'
  else
    echo "(no libsqlite3-dev: the SQLite peer is skipped; scripts/deps.sh installs it)"
  fi
  echo "--- a fresh process: open, then the first find, timed apart (the system's file cache is warm)"
  "$bench" --open-find "$work/large/BENCH.DBF" L25000
  echo "--- zdb find against Perl XBase through the same MDX, whole processes, $rounds interleaved rounds"
  python3 dbase/bench/peer_find.py "$bin/zdb" "$work/large/BENCH.DBF" "$rounds" L00001 L77777 |
    sed -e 's/^find_ratio/GOAL find_ratio/' -e 's/^find_mdx_read/GOAL find_mdx_read/'
  rm -rf "$work/large"
fi

if [ "$huge" != 0 ]; then
  echo "=== $huge records: the peak memory of one zdb find"
  "$bench" "$work/huge" "$huge" append
  /usr/bin/time -f "%M" -o "$work/peak" "$bin/zdb" find "$work/huge/BENCH.DBF" LNAME L00001 >/dev/null
  awk -v kib="$(cat "$work/peak")" -v huge="$huge" 'BEGIN {
    printf "GOAL peak memory of zdb find at %d records: %.1f MB (goal: under 32)\n", huge, kib / 1024
  }'
  rm -rf "$work/huge"
fi

if [ "$wine" = 1 ] && [ "$large" != 0 ]; then
  echo "=== under Wine (mingw-w64 build) against natively, appending $large records, $rounds interleaved rounds"
  targets=dbase_bench
  build build/bench-dbase-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
  scripts/wine-session.sh start build/bench-dbase-win >/dev/null
  native=() windows=()
  for ((r = 0; r < rounds; r++)); do
    for side in native windows; do
      if [ $((r % 2)) = 1 ]; then side=$([ "$side" = native ] && echo windows || echo native); fi
      mkdir -p "$work/$side"
      if [ "$side" = native ]; then
        out=$("$bench" "$work/native" "$large" append)
        native+=("$(rate "$out" append_index)")
      else
        out=$(cd build/bench-dbase-win && ../../cmake/wine-run.sh bin/dbase_bench.exe "Z:$work/windows" "$large" append)
        windows+=("$(rate "$out" append_index)")
      fi
      rm -rf "${work:?}/$side"
    done
  done
  echo "native append_index: ${native[*]} records/s"
  echo "Wine append_index:   ${windows[*]} records/s"
  awk -v nat="$(median "${native[@]}")" -v win="$(median "${windows[@]}")" \
      -v peer="$(rate "$peer" xbase_append)" 'BEGIN {
    printf "GOAL appends under Wine: %.2f of the native rate (medians; goal: at least 0.5), %.1f times Perl XBase (goal: at least 5)\n", win / nat, win / peer
  }'
fi
