#!/usr/bin/env bash
# Expansion speed: the disk's files through the Windows LZ library (LZ32, as install.exe uses
# it) under Wine, against the tree's own expander (zkdisk expand-all, native, each file read and
# written whole) on the same files, printed as ratios.
#   installer/bench/run.sh [BUILD_DIR] [ROUNDS]     (BUILD_DIR: a Windows build, default build/win)
# Both sides are one process that expands a folder ROUNDS times into an output folder; neither
# figure includes starting that process. Two sets: zelkit's disk as built (eleven files, most
# of them small: opening and creating files weighs as much as decoding), and one large file (16
# copies of zelkit.exe) where decoding dominates. The page cache is warm for both.
set -eu
cd "$(dirname "$0")/../.."
build=${1:-build/win}
rounds=${2:-20}
cmake --build "$build" --target lz_bench disk >/dev/null
zkdisk=$build/host/bin/zkdisk
[ -x "$zkdisk" ] || zkdisk=$(grep -o 'ZK_HOST_ZKDISK:FILEPATH=.*' "$build/CMakeCache.txt" | cut -d= -f2)
work=$PWD/$build/bench-lz
rm -rf "$work"; mkdir -p "$work/disk" "$work/big" "$work/out" "$work/ref"
cp "$build"/disk/DISK1/*_ "$work/disk/"
for _ in $(seq 16); do cat "$build/bin/zelkit.exe"; done > "$work/BIG.BIN"
"$zkdisk" compress "$work/BIG.BIN" "$work/big/BIG.BI_"

started=0
if [ ! -f "$build/wine-session.env" ]; then scripts/wine-session.sh start "$build" >/dev/null; started=1; fi
. "$build/wine-session.env"
winpath() { echo "Z:$1" | tr / '\\'; }
secs() { tr -d '\r' | sed 's/.*, \([0-9.]*\) s$/\1/'; }

for set in disk big; do
  n=$rounds; [ "$set" = big ] && n=$(( (rounds + 9) / 10 ))
  lz=$(/usr/lib/wine/wine64 "$build/bin/lz_bench.exe" "$(winpath "$work/$set")" "$n" \
       "$(winpath "$work/out")" 2>/dev/null | secs)
  own=$("$zkdisk" expand-all "$work/$set" "$n" "$work/ref" | secs)
  awk -v set="$set" -v n="$n" -v lz="$lz" -v own="$own" 'BEGIN {
    printf "%-5s %d rounds: LZ32 under Wine %.3f s, zkdisk native %.3f s, ratio LZ32/zkdisk %.2f\n",
           set, n, lz, own, lz / own }'
done
# Both expanders give the same bytes, and the original's.
cmp "$work/out/BIG.BI_" "$work/ref/BIG.BI_" && cmp "$work/out/BIG.BI_" "$work/BIG.BIN" &&
  echo "same output: yes"
[ $started = 1 ] && scripts/wine-session.sh stop "$build" >/dev/null
exit 0
