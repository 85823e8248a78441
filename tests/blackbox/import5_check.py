#!/usr/bin/python3
"""Reads the tables that zelkit's version-5 imports made under Wine (left by
import5_blackbox_test in a folder, with expected-NAME.txt: one record a line, name=hex fields)
with Perl XBase (dbf_dump) and python3-dbfread, and compares every field with what the record
layouts say. Usage: import5_check.py FOLDER. Exits 77 (skipped) when a reader is missing."""

import glob
import os
import shutil
import subprocess
import sys

SKIP = 77
failures = []
checks = [0]


def check(cond, what):
    checks[0] += 1
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def expected(path):
    rows = []
    with open(path, "rb") as f:
        for line in f.read().split(b"\n"):
            if not line:
                continue
            row = {}
            for field in line.split(b"\t"):
                name, _, value = field.partition(b"=")
                row[name.decode()] = bytes.fromhex(value.decode())
            rows.append(row)
    return rows


def field_names(dbf):
    with open(dbf, "rb") as f:
        head = f.read(32)
        size = int.from_bytes(head[8:10], "little")
        descriptors = f.read(size - 32)
    names = []
    for i in range(0, len(descriptors) - 1, 32):
        if descriptors[i] == 0x0D:
            break
        names.append(descriptors[i:i + 11].split(b"\0")[0].decode())
    return names


def read_perl(dbf):
    out = subprocess.run(["dbf_dump", "--fs", "\x01", "--rs", "\x02", dbf],
                         capture_output=True, check=True).stdout
    names = field_names(dbf)
    return [dict(zip(names, row.split(b"\x01"))) for row in out.split(b"\x02")[:-1]]


def read_dbfread(dbf):
    import dbfread
    rows = []
    for r in dbfread.DBF(dbf, encoding="latin-1", char_decode_errors="strict"):
        rows.append({k: (v or "").encode("latin-1") for k, v in r.items()})
    return rows


def compare(reader, got, want):
    check(len(got) == len(want), "%s: %d records, wanted %d" % (reader, len(got), len(want)))
    for i, (g, w) in enumerate(zip(got, want)):
        for field, value in w.items():
            v = g.get(field, b"")
            v = v.rstrip(b"\0") if field == "NOTES" else v.rstrip(b" ")
            check(v == value, "%s record %d %s: %r, wanted %r" % (reader, i + 1, field, v, value))


def main():
    folder = sys.argv[1]
    if not shutil.which("dbf_dump"):
        print("skipped: Perl XBase (libdbd-xbase-perl) is not installed")
        return SKIP
    try:
        import dbfread  # noqa: F401
    except ImportError:
        print("skipped: python3-dbfread is not installed")
        return SKIP
    files = sorted(glob.glob(os.path.join(folder, "expected-*.txt")))
    check(len(files) == 5, "tables left by the black-box test: %r" % files)
    for path in files:
        base = os.path.basename(path)[len("expected-"):-len(".txt")]
        dbf = os.path.join(folder, base + ".DBF")
        want = expected(path)
        compare("dbf_dump " + base, read_perl(dbf), want)
        compare("dbfread " + base, read_dbfread(dbf), want)
    print("%d passed, %d failed" % (checks[0] - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
