#!/usr/bin/env bash
# zkconv's export and import of 100 000 phonebook records against the engine's scan and
# append of the same records (see zkconv_bench.cpp for what is measured and left out).
#   convert/bench/run.sh [RECORDS]
set -eu
cd "$(dirname "$0")/../.."
build=build/bench-convert
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 --target zkconv_bench >/dev/null
"$build/bin/zkconv_bench" "${1:-100000}"
