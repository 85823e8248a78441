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
# The goal for opening: under 64 KiB of the index read (the index is read page by page).
goal() {
  awk -v where="$1" '{
    for (i = 1; i <= NF; ++i) if ($i ~ /^mdx_bytes_read=/ || ($i == "MDX" && $(i + 1) ~ /^[0-9]/)) {
      v = $i ~ /=/ ? substr($i, 16) : $(i + 1)
      m = v ~ /k$/ ? 1000 : v ~ /M$/ ? 1000000 : 1  # the counters of Google Benchmark: k is 1000
      sub(/[kM]$/, "", v)
      printf "GOAL opening the phonebook (%s) read %.0f bytes of the index (goal: under 65536)\n", where, v * m
    }
  }'
}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
bench/build_and_run.sh native "$native" phone_bench | tee "$out"
goal "in the engine, natively" <"$out"
bench/build_and_run.sh win "$win" phone_search_bench "$rounds" | tee "$out"
goal "the window, under Wine" <"$out"
