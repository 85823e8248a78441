#!/usr/bin/env bash
# The calendar's benchmarks: RefreshDayNotes on a 366-record calendar (native, Google
# Benchmark; the goal is under 1 ms for its 53 lookups), then, under Wine, opening the calendar
# window to its first paint as a ratio to opening the calculator window, and RefreshDayNotes in
# the open window.
#   calendar/bench/run.sh [NATIVE_BUILD_DIR] [WIN_BUILD_DIR] [ROUNDS]
#   (defaults build/native-bench, build/win-bench, 25 rounds)
set -eu
cd "$(dirname "$0")/../.."
native=${1:-build/native-bench}; win=${2:-build/win-bench}; rounds=${3:-25}
scripts/deps.sh
bench/build_and_run.sh native "$native" calendar_refresh_bench
bench/build_and_run.sh win "$win" calen_open_bench "$rounds"
