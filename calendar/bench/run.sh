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
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$native" -j 6 --target calendar_refresh_bench
"$native/bin/calendar_refresh_bench"
cmake -S . -B "$win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$win" -j 6 --target calen_open_bench
scripts/wine-session.sh start "$win" >/dev/null
trap 'scripts/wine-session.sh stop "$win"' EXIT
(cd "$win" && "$OLDPWD/cmake/wine-run.sh" bin/calen_open_bench.exe "$rounds")
