#!/usr/bin/env bash
# Builds the libFuzzer target over zkconv's three readers (vCard, CSV, iCalendar) with clang
# (AddressSanitizer and UndefinedBehaviorSanitizer) and runs it.
#   convert/fuzz/run.sh [SECONDS] [extra libFuzzer flags]
# Corpus: fuzz-corpus/convert, seeded with the test files; crashes land in build/fuzz-convert/.
# Reproduce one with build/fuzz-convert/fuzz_readers CRASH_FILE.
set -eu
cd "$(dirname "$0")/../.."
seconds=${1:-600}
shift || true
out=build/fuzz-convert corpus=fuzz-corpus/convert
mkdir -p "$out" "$corpus"
src="base/path.cpp base/env.cpp base/env_posix.cpp dbase/dbf_format.cpp dbase/memo_file.cpp
     dbase/mdx_file.cpp dbase/shared_table.cpp dbase/table.cpp phonelist/address_table.cpp
     convert/text.cpp convert/records.cpp convert/content_line.cpp convert/vcard.cpp
     convert/csv.cpp convert/icalendar.cpp"
clang++ -std=c++20 -g -O1 -I. -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined \
  -fno-sanitize-recover=undefined convert/fuzz/fuzz_readers.cpp $src -o "$out/fuzz_readers"
# Seeds: a byte naming the reader, then a file of its kind.
seed() { { printf "$1"; cat; } > "$corpus/seed-$2"; }
seed '\x00' abook < convert/tests/data/abook.vcf
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\nFN:John Smith\r\nORG:Acme;Unit\r\nADR;TYPE=HOME:;x;1 Main;City;ST;123;US\r\nTEL;TYPE=WORK,VOICE:1\r\nTEL;TYPE=CELL:2\r\nCATEGORIES:A,B\r\nNOTE:a\\nb\\, c\r\nitem1.EMAIL;TYPE="a,b":x@y\r\nEND:VCARD\r\n' | seed '\x00' card
printf 'LNAME,FNAME,NOTES,EMAIL\r\nSmith,John,"a ""memo""\r\nline",x@y\r\nDoe,,,\r\n' | seed '\x01' csv
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:zelkit-C-0307@zkconv\r\nDTSTART;VALUE=DATE:19800307\r\nDTEND;VALUE=DATE:19800308\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Bday\r\nDESCRIPTION:Bday\\nparty\r\nX-ZELKIT-SMALL-NOTE:\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nDTSTART:20270307T100000Z\r\nSUMMARY:Meeting\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nEND:VALARM\r\nEND:VEVENT\r\nBEGIN:VTODO\r\nEND:VTODO\r\nEND:VCALENDAR\r\n' | seed '\x02' ics
cd "$out"
exec ./fuzz_readers -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=1024 \
  "$@" ../../$corpus
