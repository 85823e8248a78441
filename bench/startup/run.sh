#!/usr/bin/env bash
# Start-up benchmark of zelkit under Wine: time from process start to the bar's first paint and
# to the end of its slide, against an empty Win32 window program started the same way; prints
# the medians and the ratios.
#   bench/startup/run.sh [BUILD_DIR] [ROUNDS]     (default build/win-bench, 15 rounds)
set -eu
cd "$(dirname "$0")/../.."
build=${1:-build/win-bench}; rounds=${2:-15}
scripts/deps.sh
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 8 --target startup_bench
scripts/wine-session.sh start "$build" >/dev/null
trap 'scripts/wine-session.sh stop "$build"' EXIT
# The runner finds the session of the build directory from its working directory.
(cd "$build" && "$OLDPWD/cmake/wine-run.sh" bin/startup_bench.exe "$rounds")
