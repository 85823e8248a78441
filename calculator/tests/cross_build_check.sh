#!/usr/bin/env bash
# Runs zcalc of a native and of a Windows build (under Wine) on the same random expressions and
# reports every line where the two differ. The Wine session of the Windows build must be running
# (scripts/wine-session.sh start WIN_BUILD).
# Usage: calculator/tests/cross_build_check.sh NATIVE_BUILD WIN_BUILD [COUNT]
set -eu
native=${1:?native build directory}; win=$(cd "${2:?windows build directory}" && pwd)
count=${3:-20000}
here=$(dirname "$0")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$here/random_expressions.py" 1 "$count" > "$tmp/in.txt"
"$native/bin/zcalc" < "$tmp/in.txt" > "$tmp/native.txt"
. "$win/wine-session.env"
/usr/lib/wine/wine64 "$win/bin/zcalc.exe" < "$tmp/in.txt" > "$tmp/win.txt" 2>/dev/null
if paste -d '\n' "$tmp/in.txt" "$tmp/native.txt" "$tmp/win.txt" | awk 'NR%3==1{e=$0} NR%3==2{n=$0} NR%3==0 && n!=$0 {print e ": " n " | " $0; bad++} END{exit bad>0}'; then
  echo "zcalc: native and Windows builds agree on $count expressions"
else
  exit 1
fi
