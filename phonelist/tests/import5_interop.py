#!/usr/bin/python3
"""Imports a version-5 phonebook built here from the record layout alone, and reads the new
address table with other programs: Perl XBase (dbf_dump for the records and memos, index_dump
for the LNAME tag) and python3-dbfread. Each record is compared field by field with what the
layout says it holds. A hostile phonebook (length bytes beyond capacity, dead records, a
partial last record) ends in "Read beyond end of file" with every complete live record kept.
Usage: import5_interop.py IMPORT5_PHONEBOOK_CLI. Exits 77 (skipped) when a reader is missing."""

import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "base",
                                "tests"))
from interop_checks import SKIP, check, compare, index_keys, missing_reader, read_dbfread, \
    read_perl, summary  # noqa: E402

CLI = sys.argv[1]


# (old field, offset, capacity, table field); the seven note lines go to NOTES.
LAYOUT = [("first", 0, 15, "FNAME"), ("last", 16, 25, "LNAME"), ("company", 42, 30, "COMPANY"),
          ("addr1", 73, 30, "ADDR1"), ("addr2", 104, 30, "ADDR2"), ("city", 135, 20, "CITY"),
          ("state", 156, 2, "STATE"), ("zip", 159, 10, "ZIP"), ("contact", 170, 25, "CONTACT"),
          ("category", 196, 3, "CATEGORY"), ("work", 200, 20, "P_WORK"),
          ("home", 221, 20, "P_HOME"), ("tech", 242, 20, "P_TECH"), ("fax", 263, 20, "P_FAX"),
          ("modem", 284, 20, "P_MODEM")] + \
         [("note%d" % (i + 1), 305 + 61 * i, 60, None) for i in range(7)]
WIDTH = {"FNAME": 15, "LNAME": 25, "COMPANY": 30, "ADDR1": 30, "ADDR2": 30, "CITY": 20,
         "STATE": 2, "ZIP": 10, "CONTACT": 30, "CATEGORY": 2, "P_WORK": 20, "P_HOME": 20,
         "P_TECH": 20, "P_FAX": 20, "P_MODEM": 20}
FIELDS = list(WIDTH) + ["NOTES"]


def record(values, lengths=None):
    """732 bytes from {old field: bytes}; `lengths` overrides length bytes ({old field: n}).
    Slot bytes beyond a text hold filler."""
    rec = bytearray(b"~" * 732)
    for name, off, cap, _ in LAYOUT:
        text = values.get(name, b"")
        rec[off] = len(text)
        rec[off + 1:off + 1 + min(len(text), cap)] = text[:cap]
    for name, n in (lengths or {}).items():
        rec[next(off for nm, off, _, _ in LAYOUT if nm == name)] = n
    return bytes(rec)


def table_row(rec):
    """What the layout says the record becomes: each text its length byte's characters (at
    most the capacity), cut to the table field; the note lines with CR LF each; None if dead."""
    row = {}
    notes = b""
    for name, off, cap, field in LAYOUT:
        text = rec[off + 1:off + 1 + min(rec[off], cap)]
        if field:
            row[field] = text[:WIDTH[field]].rstrip(b" ")
        else:
            notes += text + b"\r\n"
    row["NOTES"] = notes
    if rec[16] >= 1 and rec[17] == 0:
        return None
    return row


FULL = {name: bytes((0x41 + (off + i) % 26) for i in range(cap)) for name, off, cap, _ in LAYOUT}
GOOD = [
    record(FULL),                                                         # full slots
    record({}),                                                           # blank slots
    record({"first": b"J\xf6rg", "last": b"M\xdcLLER", "city": b"K\xf6ln \xa7\xff",
            "note1": b"Gr\xfc\xdfe \xbd"}),                               # Latin-1
    record({"last": b"SMITH", "category": b"ABC", "contact": b"C" * 25}),  # ABC -> AB
    record({"last": b"X", "note1": b"first", "note2": b"second"}),        # five empty lines
    record({"last": b"\0AB", "first": b"DEAD"}),                          # dead
    record({"first": b"NO LAST NAME"}),                                    # alive, blank LNAME
    record({"last": b"  DOE  ", "note3": b"  three  "}),                   # blanks kept
]
HOSTILE = [
    record({"last": b"FIRST", "city": b"C"}, {"last": 200, "city": 255}),  # beyond capacity
    record({"last": b"\0XY"}, {"first": 255}),                             # dead
    record({"last": b"SECOND", "category": b"XYZ", "note7": b"n"},
           {"category": 255, "note7": 255}),
    record({"last": b"\0"}),                                               # dead
    record({"last": b"THIRD"}),
]


def run_import(source, dest):
    r = subprocess.run([CLI, source, dest], capture_output=True)
    return r.returncode, r.stdout.strip(), r.stderr.strip()


def dbfread_same(field, value, wanted):
    """dbfread drops trailing NULs and blanks of character fields, as dbf_dump does not."""
    return value == wanted or (field != "NOTES" and value == wanted.rstrip(b"\0 "))


def lname_index(d, name, want):
    keys = index_keys(os.path.join(d, name + ".MDX"), "LNAME", 25)
    wanted = sorted((w["LNAME"].ljust(25), i + 1) for i, w in enumerate(want))
    check(keys == wanted, "index_dump LNAME of %s: %r" % (name, keys[:5]))


def main():
    skip = missing_reader()
    if skip:
        print(skip)
        return SKIP
    with tempfile.TemporaryDirectory() as d:
        cases = [("GOOD", b"".join(GOOD), None, [r for r in map(table_row, GOOD) if r]),
                 ("EMPTY", b"", None, []),
                 ("HOSTILE", b"".join(HOSTILE)[:-1], "Read beyond end of file",
                  [r for r in map(table_row, HOSTILE[:-1]) if r])]
        for name, data, error, want in cases:
            with open(os.path.join(d, name + ".PHO"), "wb") as f:
                f.write(data)
            dest = os.path.join(d, name + ".DBF")
            rc, out, err = run_import(os.path.join(d, name + ".PHO"), dest)
            if error:
                check(rc == 1 and err == error.encode(), "%s: exit %d, %r" % (name, rc, err))
            else:
                check(rc == 0 and out == str(len(want)).encode(),
                      "%s: exit %d, %r %r" % (name, rc, out, err))
            compare("dbf_dump " + name, read_perl(dest), want, FIELDS)
            compare("dbfread " + name, read_dbfread(dest), want, FIELDS, dbfread_same)
            lname_index(d, name, want)
    return summary()


if __name__ == "__main__":
    sys.exit(main())
