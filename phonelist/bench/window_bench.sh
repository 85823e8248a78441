#!/usr/bin/env bash
# The phone list's benchmarks on a 100 000-record phonebook: natively (Google Benchmark) one
# search keystroke in the engine and through the window's table work (goal under 1 ms) and
# opening the phonebook with the bytes read; then, under Wine, opening
# the window (time, bytes read of each file) and one keystroke to the repainted window (goal
# one frame, 16 ms).
#   phonelist/bench/window_bench.sh [NATIVE_BUILD_DIR] [WIN_BUILD_DIR] [ROUNDS]
#   (defaults build/native-bench, build/win-bench, 5 rounds)
set -eu
cd "$(dirname "$0")/../.."
native=${1:-build/native-bench}; win=${2:-build/win-bench}; rounds=${3:-5}
scripts/deps.sh
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$native" -j 6 --target phone_bench
"$native/bin/phone_bench"
cmake -S . -B "$win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$win" -j 6 --target phone_search_bench
scripts/wine-session.sh start "$win" >/dev/null
trap 'scripts/wine-session.sh stop "$win"' EXIT
(cd "$win" && "$OLDPWD/cmake/wine-run.sh" bin/phone_search_bench.exe "$rounds")
