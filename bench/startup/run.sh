#!/usr/bin/env bash
# Start-up benchmark of zelkit under Wine: time from process start to the bar's first paint and
# to the end of its slide, against an empty Win32 window program started the same way; prints
# the medians and the ratios.
#   bench/startup/run.sh [BUILD_DIR] [ROUNDS]     (default build/win-bench, 15 rounds)
set -eu
cd "$(dirname "$0")/../.."
build=${1:-build/win-bench}; rounds=${2:-15}
scripts/deps.sh
bench/build_and_run.sh win "$build" startup_bench "$rounds"
