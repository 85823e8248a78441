#!/usr/bin/env bash
# Runs the tests of a build folder one at a time: every test once, and once more only a failed
# test labelled real_input (it drives windows with real mouse and key input, which Wine's focus
# and timing on a busy machine sometimes upset). A test without the label never runs twice. The
# run ends by naming every test that passed only at its second run (a flake is a fault to find);
# it exits 1 when a test failed (a labelled one: at both runs).
#   scripts/ctest_retry.sh BUILD_DIR [CTEST OPTIONS...]
set -u
build=$1
shift
failed_log=$build/Testing/Temporary/LastTestsFailed.log
status=0

# The real-input tests first: a test of the second group that needs one of them as its fixture
# (the tables the setup dialog's black-box test makes) then finds it done, and the fixture is
# not run a second time (-FA).
rm -f "$failed_log"
second=()
if ! ctest --test-dir "$build" --output-on-failure "$@" -L real_input; then
  first=()
  if [ -f "$failed_log" ]; then mapfile -t first < <(sed 's/^[0-9]*://' "$failed_log"); fi
  if [ ${#first[@]} -eq 0 ]; then
    status=1
  else
    names=$(IFS='|'; echo "${first[*]}")
    echo "=== real-input tests that failed, run once more: ${first[*]}"
    rm -f "$failed_log"
    ctest --test-dir "$build" --output-on-failure "$@" -L real_input -R "^($names)\$" || status=1
    still=()
    if [ -f "$failed_log" ]; then mapfile -t still < <(sed 's/^[0-9]*://' "$failed_log"); fi
    for t in "${first[@]}"; do
      if [[ " ${still[*]} " != *" $t "* ]]; then second+=("$t"); fi
    done
  fi
fi

ctest --test-dir "$build" --output-on-failure "$@" -LE real_input -FA '.*' || status=1

if [ ${#second[@]} -gt 0 ]; then
  echo "=== passed only at the second run (real input; a flake to find):"
  printf '  %s\n' "${second[@]}"
fi
exit $status
