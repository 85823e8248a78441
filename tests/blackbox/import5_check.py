#!/usr/bin/python3
"""Reads the tables that zelkit's version-5 imports made under Wine (left by
import5_blackbox_test in a folder, with expected-NAME.txt: one record a line, name=hex fields)
with Perl XBase (dbf_dump) and python3-dbfread, and compares every field with what the record
layouts say. Usage: import5_check.py FOLDER. Exits 77 (skipped) when a reader is missing."""

import glob
import os
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "base",
                                "tests"))
from interop_checks import SKIP, check, compare, missing_reader, read_dbfread, read_perl, \
    summary  # noqa: E402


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


def same(field, value, wanted):
    """A memo without the NULs at its end, other fields without trailing blanks."""
    value = value or b""
    return (value.rstrip(b"\0") if field == "NOTES" else value.rstrip(b" ")) == wanted


def main():
    folder = sys.argv[1]
    skip = missing_reader(("dbf_dump",))
    if skip:
        print(skip)
        return SKIP
    files = sorted(glob.glob(os.path.join(folder, "expected-*.txt")))
    check(len(files) == 5, "tables left by the black-box test: %r" % files)
    for path in files:
        base = os.path.basename(path)[len("expected-"):-len(".txt")]
        dbf = os.path.join(folder, base + ".DBF")
        want = expected(path)
        compare("dbf_dump " + base, read_perl(dbf), want, same=same)
        compare("dbfread " + base, read_dbfread(dbf), want, same=same)
    return summary()


if __name__ == "__main__":
    sys.exit(main())
