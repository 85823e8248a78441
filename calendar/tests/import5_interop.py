#!/usr/bin/python3
"""Imports version-5 calendars built here from the day-record layout alone, and reads the new
calendar tables with other programs: Perl XBase (dbf_dump for the records and memos, index_dump
for the DAY tag) and python3-dbfread. Each record is compared field by field with what the
layout says it holds.
Usage: import5_interop.py IMPORT5_CALENDAR_CLI. Exits 77 (skipped) when a reader is missing."""

import os
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "base",
                                "tests"))
from interop_checks import SKIP, check, compare, index_keys, missing_reader, read_dbfread, \
    read_perl, summary  # noqa: E402

CLI = sys.argv[1]


def day_record(day, mark=b"", lines=()):
    """798 bytes: 2 not read, DayNumber int16 LE, Mark (length + 1), 22 x (length + 35).
    Slot bytes beyond a text hold filler that must not arrive."""
    rec = bytearray(b"~" * 798)
    rec[0:2] = b"\x34\x12"
    rec[2:4] = struct.pack("<h", day)
    rec[4] = len(mark)
    rec[5:5 + len(mark)] = mark
    for i in range(22):
        text = lines[i] if i < len(lines) else b""
        at = 6 + 36 * i
        rec[at] = len(text)
        rec[at + 1:at + 1 + len(text)] = text
    return bytes(rec)


def notes_of(lines):
    """The day's NOTES as the layout says: each line trimmed of blanks and NULs at both ends,
    empty ones left out, CR LF after each."""
    kept = [l.strip(b" \0") for l in lines]
    return b"".join(l + b"\r\n" for l in kept if l)


FULL = bytes(range(0x41, 0x41 + 26)) + b"012345678"  # 35 characters
# (month file, DayNumber, Mark, lines): what goes in; the key and values are derived from it.
SET_B = [  # only March and November, chosen through November
    ("C03", 1, b"\xe9", [b"Caf\xe9 cr\xe8me \xbd \xff", b"\xc4\xd6\xdc\xdf"]),
    ("C03", 2, b"", []),                                    # blank slots
    ("C03", 3, b"F", [FULL] * 22),                           # full slots
    ("C03", 4, b"*", [b"  Dentist 9:30  "]),                 # two leading, two trailing blanks
    ("C03", 5, b"", [b" " * 35, b"   ", b"\0\0 \0", b" "]),  # all-blank lines
    ("C03", 6, b"", [b"one", b"    ", b"three"]),            # a blank line between two
    ("C11", 30, b"N", [b"November"]),
    ("C11", 31, b"", [b"", b"", b"line three"]),
]
SET_Q = [  # one April file; day numbers outside 1..31 do not arrive
    ("C04", 0, b"0", [b"zero"]),
    ("C04", 31, b"A", [b"31 April"]),
    ("C04", 32, b"X", [b"thirty-two"]),
    ("C04", -1, b"M", [b"minus one"]),
    ("C04", 15, b"", [b"  mid  "]),
]


def write_set(d, base, entries):
    files = {}
    for ext, day, mark, lines in entries:
        files.setdefault(ext, b"")
        files[ext] += day_record(day, mark, lines)
    for ext, data in files.items():
        with open(os.path.join(d, base + "." + ext), "wb") as f:
            f.write(data)


def expected(entries):
    rows = []
    for ext, day, mark, lines in sorted(entries, key=lambda e: int(e[0][1:])):
        if 1 <= day <= 31:
            rows.append({"DAY": ("%02d/%02d" % (int(ext[1:]), day)).encode(),
                         "SMALL_NOTE": mark, "NOTES": notes_of(lines)})
    return rows


def run_import(source, dest):
    r = subprocess.run([CLI, source, dest], capture_output=True)
    check(r.returncode == 0, "import %s: %s" % (source, r.stderr.decode("latin-1")))
    return int(r.stdout or b"-1")


FIELDS = ("DAY", "SMALL_NOTE", "NOTES")


def main():
    skip = missing_reader()
    if skip:
        print(skip)
        return SKIP
    with tempfile.TemporaryDirectory() as d:
        for base, chosen, entries in (("B", "B.C11", SET_B), ("Q", "Q.TXT", SET_Q)):
            write_set(d, base, entries)
            dest = os.path.join(d, base + "NEW.DBF")
            want = expected(entries)
            count = run_import(os.path.join(d, chosen), dest)
            check(count == len(want), "%s: %d imported, wanted %d" % (chosen, count, len(want)))
            compare("dbf_dump " + chosen, read_perl(dest), want, FIELDS)
            compare("dbfread " + chosen, read_dbfread(dest), want, FIELDS)
            keys = index_keys(os.path.join(d, base + "NEW.MDX"), "DAY", 5)
            check(keys == sorted((w["DAY"], i + 1) for i, w in enumerate(want)),
                  "index_dump DAY of %s: %r" % (chosen, keys))
    return summary()


if __name__ == "__main__":
    sys.exit(main())
