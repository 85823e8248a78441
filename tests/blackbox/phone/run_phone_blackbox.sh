#!/usr/bin/env bash
# The phone list from outside, on a 10 000-record phonebook written by Perl's XBase: each
# scenario of phone_blackbox_test.exe runs zelkit.exe on a fresh copy of the phonebook under
# Wine; afterwards the phonebook must pass `zdb check` and Perl XBase's index_dump must list
# LNAME in order (check_phonebook.pl). Exits 77 (skipped) when zdb of the native build or Perl
# XBase is missing.
#   run_phone_blackbox.sh ZDB WINE_RUN TEST_EXE
set -u
zdb=$1 winerun=$2 exe=$3
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -x "$zdb" ] || ! perl -MXBase -e1 2>/dev/null || ! command -v index_dump >/dev/null; then
  echo "skipped: needs $zdb (the native build) and Perl XBase"; exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/zkphone.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/fixture"
perl "$here/make_phonebook.pl" "$zdb" "$work/fixture" 10000 || exit 1
scenarios=$("$winerun" "$exe" --gtest_list_tests | awk '/^[^ ]/ {s=$1} /^  / {print s $1}')
fail=0
for s in $scenarios; do
  rm -rf "$work/out"; mkdir "$work/out"
  echo "=== $s"
  if ! ZK_PHONE_FIXTURE="$work/fixture" ZK_PHONE_OUT="$work/out" \
       "$winerun" "$exe" --gtest_filter="$s"; then
    fail=1; continue
  fi
  if [ ! -f "$work/out/PHONE.DBF" ]; then echo "no phonebook copied out"; fail=1; continue; fi
  report=$("$zdb" check "$work/out/PHONE.DBF") || { echo "$report"; fail=1; continue; }
  echo "$report"
  expected=$(cat "$work/out/EXPECT.TXT" 2>/dev/null || echo "")
  perl "$here/check_phonebook.pl" "$work/out" $expected || { fail=1; continue; }
done
exit $fail
