#!/usr/bin/env bash
# Builds the libFuzzer target over the control-file parser with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it.
#   installer/fuzz/run.sh [SECONDS] [extra libFuzzer flags]
# Corpus: fuzz-corpus/installer (seeded by make_seeds.sh); crashes land in build/fuzz-installer/.
set -eu
cd "$(dirname "$0")/../.."
seconds=${1:-600}
shift || true
out=build/fuzz-installer
mkdir -p "$out" fuzz-corpus/installer
clang++ -std=c++20 -g -O1 -I. -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  installer/fuzz/fuzz_control_file.cpp installer/control_file.cpp installer/install_rules.cpp \
  -o "$out/fuzz_control_file"
installer/fuzz/make_seeds.sh fuzz-corpus/installer
cd "$out"
exec ./fuzz_control_file -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  "$@" ../../fuzz-corpus/installer
