#!/usr/bin/env bash
# Builds the libFuzzer target over the table reader with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it. Memory is limited to 1 GiB: inputs include sparse
# memo files claiming far more, which must cost no more than the 64 MiB memo limit.
#   dbase/fuzz/run.sh [SECONDS] [extra libFuzzer flags]
# Corpus: fuzz-corpus/dbase (seeded from make_seeds); crashes land in build/fuzz-dbase/.
set -eu
cd "$(dirname "$0")/../.."
seconds=${1:-600}
shift || true
out=build/fuzz-dbase
mkdir -p "$out" fuzz-corpus/dbase
src="base/path.cpp base/env.cpp base/env_posix.cpp dbase/dbf_format.cpp dbase/memo_file.cpp
     dbase/mdx_file.cpp dbase/shared_table.cpp dbase/table.cpp dbase/check.cpp"
flags="-std=c++20 -g -O1 -I. -fno-omit-frame-pointer"
clang++ $flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  dbase/fuzz/fuzz_reader.cpp $src -o "$out/fuzz_reader"
clang++ $flags dbase/fuzz/make_seeds.cpp $src -o "$out/make_seeds"
"$out/make_seeds" fuzz-corpus/dbase
cd "$out"
exec ./fuzz_reader -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=1024 \
  "$@" ../../fuzz-corpus/dbase
