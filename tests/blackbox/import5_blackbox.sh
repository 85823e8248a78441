#!/usr/bin/env bash
# CTest's run of the version-5 import black-box test: the test under Wine (through the Wine
# runner), which leaves the new tables in a fresh folder, then Perl XBase and dbfread reading
# them natively (import5_check.py; exit 77, a skip, when one is missing).
#   import5_blackbox.sh WINE_RUN TEST_EXE CHECK_PY
set -u
run=$1 exe=$2 check=$3
keep=$(mktemp -d "${TMPDIR:-/tmp}/import5-tables.XXXXXX")
trap 'rm -rf "$keep"' EXIT
ZK_IMPORT5_KEEP=$keep "$run" "$exe" || exit $?
/usr/bin/python3 "$check" "$keep"
