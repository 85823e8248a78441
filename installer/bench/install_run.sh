#!/usr/bin/env bash
# The whole install of zelkit's disk under Wine, process start to the final message, with this
# tree's install.exe against the install.exe of an earlier revision (before the installs became
# all-or-nothing), on the same disk files, as a ratio. The goal: at most 1.10.
#   installer/bench/install_run.sh [BUILD_DIR] [ROUNDS] [BEFORE_REV]
# BUILD_DIR: a Windows build (default build/win); BEFORE_REV: default a84c8bd, the last revision
# with the installer that wrote files straight into place. Rounds alternate between the two
# installers; every round installs into a fresh target (LAUNCH is left out of the control file,
# the group is made and its folder window closed). Both installers are Release builds.
# What it leaves out: the user's reading time (the driver confirms each dialog at once).
set -eu
cd "$(dirname "$0")/../.."
build=${1:-build/win}
rounds=${2:-5}
rev=${3:-a84c8bd}
cmake --build "$build" --target install_time disk >/dev/null
work=$PWD/$build/bench-install
rm -rf "$work"; mkdir -p "$work/src" "$work/after" "$work/before"
# The earlier installer, built from its own sources.
git archive "$rev" | tar -x -C "$work/src"
cmake -S "$work/src" -B "$work/src/build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/src/build" --target install_exe -j 4 >/dev/null
for side in after before; do
  cp "$build"/disk/DISK1/* "$work/$side/"
  sed -i '/^LAUNCH /d' "$work/$side/INSTALL.INI"
done
cp "$work/src/build/bin/install.exe" "$work/before/INSTALL.EXE"
title=$(sed -n '2p' "$work/after/INSTALL.INI" | tr -d '\r')

started=0
if [ ! -f "$build/wine-session.env" ]; then scripts/wine-session.sh start "$build" >/dev/null; started=1; fi
. "$build/wine-session.env"
winpath() { echo "Z:$1" | tr / '\\'; }
target=$work/target
run() {  # side -> seconds
  rm -rf "$target"
  /usr/lib/wine/wine64 "$build/bin/install_time.exe" "$(winpath "$work/$1")" "$(winpath "$target")" \
    "$title" Zelkit 2>/dev/null | tr -d '\r'
}
run after >/dev/null  # warm: the first start of a session pays for Wine's own processes
a=() b=()
for i in $(seq "$rounds"); do
  a+=("$(run after)")
  b+=("$(run before)")
done
median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ma=$(printf '%s\n' "${a[@]}" | median)
mb=$(printf '%s\n' "${b[@]}" | median)
echo "all-or-nothing: ${a[*]}"
echo "before:         ${b[*]}"
awk -v rounds="$rounds" -v ma="$ma" -v mb="$mb" 'BEGIN {
  printf "whole install of the disk, %d rounds each (median): all-or-nothing %.3f s, before %.3f s, ratio %.3f (goal <= 1.10)\n",
         rounds, ma, mb, ma / mb }'
[ $started = 1 ] && scripts/wine-session.sh stop "$build" >/dev/null
exit 0
