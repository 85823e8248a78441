#!/usr/bin/env bash
# scripts/ctest_retry.sh against a small CMake project of planted tests: a deterministic test
# that fails runs once and fails the run; a real_input test that fails once and then passes runs
# twice and is named as a second-run pass (the run passes); a real_input test that fails twice
# fails the run and is not named so.
#   tests/ctest_retry_test.sh [SOURCE_ROOT]
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
work=$(mktemp -d "${TMPDIR:-/tmp}/zkretry.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail=0
check() {  # description, condition...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

# One planted test: NAME LABEL(or -) FAILURES (the runs that fail before it passes; 9: always).
project() {
  local dir=$1; shift
  mkdir -p "$dir"
  {
    echo 'cmake_minimum_required(VERSION 3.16)'
    echo 'project(planted NONE)'
    echo 'enable_testing()'
    while [ $# -gt 0 ]; do
      local name=$1 label=$2 failures=$3; shift 3
      # Each run appends a line to NAME.runs; the run fails while the count is <= failures.
      echo "add_test(NAME $name COMMAND sh -c \"echo run >> $dir/$name.runs; test \\\$(wc -l < $dir/$name.runs) -gt $failures\")"
      [ "$label" != - ] && echo "set_tests_properties($name PROPERTIES LABELS $label)"
    done
  } > "$dir/CMakeLists.txt"
  cmake -S "$dir" -B "$dir/build" >/dev/null || exit 2
}
runs() { wc -l < "$1/$2.runs"; }

# A deterministic failure beside a real-input flake.
p=$work/mixed
project "$p" deterministic - 9 flake real_input 1 fine - 0 steady real_input 0
out=$("$root/scripts/ctest_retry.sh" "$p/build" 2>&1); code=$?
check "a deterministic failure fails the run" test "$code" -ne 0
check "the deterministic test ran once" test "$(runs "$p" deterministic)" -eq 1
check "the flake ran twice" test "$(runs "$p" flake)" -eq 2
check "a passing real-input test ran once" test "$(runs "$p" steady)" -eq 1
check "the flake is named as a second-run pass" \
  grep -qx '  flake' <<<"$(sed -n '/passed only at the second run/,$p' <<<"$out")"
check "the deterministic test is not named so" \
  bash -c '! grep -qx "  deterministic" <<<"$1"' _ "$out"

# A real-input flake alone: the run passes and says so.
p=$work/flake
project "$p" flake real_input 1 fine - 0
out=$("$root/scripts/ctest_retry.sh" "$p/build" 2>&1); code=$?
check "a run whose only failure passed at the second run passes" test "$code" -eq 0
check "and names it" grep -q 'passed only at the second run' <<<"$out"

# A real-input test that fails at both runs.
p=$work/broken
project "$p" broken real_input 9 fine - 0
out=$("$root/scripts/ctest_retry.sh" "$p/build" 2>&1); code=$?
check "a real-input test failing twice fails the run" test "$code" -ne 0
check "it ran twice" test "$(runs "$p" broken)" -eq 2
check "it is no second-run pass" bash -c '! grep -q "passed only at the second run" <<<"$1"' _ "$out"

exit $fail
