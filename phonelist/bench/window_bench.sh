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
bench/build_and_run.sh native "$native" phone_bench
bench/build_and_run.sh win "$win" phone_search_bench "$rounds"
