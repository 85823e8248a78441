#!/usr/bin/env bash
# Expansion speed: the disk's files through the Windows LZ library (LZ32, as install.exe uses
# it) under Wine against Debian's msexpand on the same files, printed as ratios.
#   installer/bench/run.sh [BUILD_DIR] [ROUNDS]     (BUILD_DIR: a Windows build, default build/win)
# Two sets: zelkit's disk as built (small files: msexpand's figure includes starting one
# process per file, as the installer's own figure includes nothing of that kind), and one large
# file (16 copies of zelkit.exe) where the expansion itself dominates.
set -eu
cd "$(dirname "$0")/../.."
build=${1:-build/win}
rounds=${2:-20}
cmake --build "$build" --target lz_bench disk >/dev/null
work=$PWD/$build/bench-lz
rm -rf "$work"; mkdir -p "$work/disk" "$work/big" "$work/out"
cp "$build"/disk/DISK1/*_ "$work/disk/"
for _ in $(seq 16); do cat "$build/bin/zelkit.exe"; done > "$work/big/BIG.BIN"
mscompress "$work/big/BIG.BIN" && rm "$work/big/BIG.BIN"

started=0
if [ ! -f "$build/wine-session.env" ]; then scripts/wine-session.sh start "$build" >/dev/null; started=1; fi
. "$build/wine-session.env"
winpath() { echo "Z:$1" | tr / '\\'; }

measure() {  # set rounds -> prints "lz32_seconds msexpand_seconds"
  local dir=$1 n=$2
  local lz
  lz=$(/usr/lib/wine/wine64 "$build/bin/lz_bench.exe" "$(winpath "$dir")" "$n" "$(winpath "$work/out")" 2>/dev/null | tr -d '\r')
  local t0 t1
  t0=$(date +%s%N)
  for _ in $(seq "$n"); do
    for f in "$dir"/*_; do msexpand < "$f" > "$work/out/$(basename "$f").x"; done
  done
  t1=$(date +%s%N)
  echo "$lz" | sed 's/.*, \([0-9.]*\) s$/\1/' | tr '\n' ' '
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f\n", (b - a) / 1e9 }'
}

for set in disk big; do
  n=$rounds; [ "$set" = big ] && n=$(( (rounds + 9) / 10 ))
  read -r lz ms < <(measure "$work/$set" "$n")
  awk -v set="$set" -v n="$n" -v lz="$lz" -v ms="$ms" 'BEGIN {
    printf "%-5s %d rounds: LZ32 under Wine %.3f s, msexpand %.3f s, ratio LZ32/msexpand %.4f (msexpand/LZ32 %.1f)\n",
           set, n, lz, ms, lz / ms, ms / lz }'
done
# Both tools give the same bytes.
cmp "$work/out/BIG.BIN_" "$work/out/BIG.BIN_.x" && echo "same output: yes"
[ $started = 1 ] && scripts/wine-session.sh stop "$build" >/dev/null
exit 0
