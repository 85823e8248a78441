#!/usr/bin/env bash
# Builds the libFuzzer target over the version-5 calendar and phonebook readers with clang
# (AddressSanitizer and UndefinedBehaviorSanitizer) and runs it.
#   tests/fuzz/import5_run.sh [SECONDS] [extra libFuzzer flags]
# Corpus: fuzz-corpus/import5 (seeded with one record of each kind); crashes land in
# build/fuzz-import5/.
set -eu
cd "$(dirname "$0")/../.."
seconds=${1:-600}
shift || true
out=build/fuzz-import5
mkdir -p "$out" fuzz-corpus/import5
src="base/path.cpp base/env.cpp base/env_posix.cpp base/real6.cpp base/text_helpers.cpp
     dbase/dbf_format.cpp dbase/memo_file.cpp dbase/mdx_file.cpp dbase/shared_table.cpp
     dbase/table.cpp dbase/check.cpp calendar/calendar_table.cpp calendar/import5_calendar.cpp
     phonelist/address_table.cpp phonelist/import5_phonebook.cpp"
flags="-std=c++20 -g -O1 -I. -fno-omit-frame-pointer"
clang++ $flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  tests/fuzz/import5_fuzz.cpp $src -o "$out/import5_fuzz"
# Seeds: a calendar day record (mode 0) and a phonebook record (mode 1), each with texts.
python3 - fuzz-corpus/import5 <<'PY'
import os, sys
d = sys.argv[1]
cal = bytearray(798)
cal[2] = 7; cal[4] = 1; cal[5] = ord("X")
for i, line in enumerate([b"  two blanks  ", b"", b"third"]):
    cal[6 + 36 * i] = len(line); cal[7 + 36 * i:7 + 36 * i + len(line)] = line
open(os.path.join(d, "calendar"), "wb").write(b"\x00" + bytes(cal) * 2)
pho = bytearray(732)
for off, text in [(0, b"ANNA"), (16, b"SMITH"), (196, b"ABC"), (305, b"note")]:
    pho[off] = len(text); pho[off + 1:off + 1 + len(text)] = text
dead = bytearray(pho); dead[16] = 3; dead[17] = 0
open(os.path.join(d, "phonebook"), "wb").write(b"\x01" + bytes(pho) + bytes(dead) + bytes(pho[:100]))
PY
cd "$out"
exec ./import5_fuzz -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  "$@" ../../fuzz-corpus/import5
