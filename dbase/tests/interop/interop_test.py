#!/usr/bin/python3
"""Checks tables written by our engine with other programs, and tables of other programs with
our engine:
  - Perl XBase (libdbd-xbase-perl): dbf_dump reads every record and memo; index_dump walks the
    MDX tag: every key, in order, pointing at the right record.
  - python3-dbfread reads every record and memo.
  - python3-dbf writes a dBase III table that our engine reads, updates and checks, and that
    python3-dbf then reads back with our changes.
Usage: interop_test.py ZDB. Exits 77 (skipped) when one of the programs is not installed."""

import os
import random
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
ZDB = sys.argv[1]
failures = []
checks = [0]


def check(cond, what):
    checks[0] += 1
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def zdb(*args, stdin=None):
    r = subprocess.run([ZDB, *args], input=stdin, capture_output=True)
    if r.returncode != 0:
        raise RuntimeError("zdb %s: %s%s" % (" ".join(args), r.stdout.decode("latin-1"),
                                               r.stderr.decode("latin-1")))
    return r.stdout.decode("latin-1")


def escape(s):
    return (s.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
            .replace("\r", "\\r"))


PHONE = ["FNAME:C:15", "LNAME:C:25", "COMPANY:C:30", "ADDR1:C:30", "ADDR2:C:30", "CITY:C:20",
         "STATE:C:2", "ZIP:C:10", "CONTACT:C:30", "CATEGORY:C:2", "P_WORK:C:20", "P_HOME:C:20",
         "P_TECH:C:20", "P_FAX:C:20", "P_MODEM:C:20", "NOTES:M"]


def make_people(n):
    rnd = random.Random(7)
    names = ["SMITH", "JONES", "", "O'BRIEN", "M\xdcLLER", "ADAMS", "ZIMMERMANN-SCHMIDT"]
    people = []
    for i in range(n):
        last = rnd.choice(names) + ("" if i % 3 else str(rnd.randrange(1000)))
        notes = ""
        if i % 10 == 0:
            notes = "note %d\r\nsecond line" % i
        if i % 97 == 0:
            notes = "long " * 300  # several 512-byte blocks
        people.append({"FNAME": "F%d" % i, "LNAME": last, "CITY": "CITY%d" % (i % 13),
                       "NOTES": notes})
    return people


def write_phone(path, people):
    zdb("create", path, *PHONE, "--index", "LNAME:LNAME")
    lines = "\n".join("\t".join("%s=%s" % (k, escape(v)) for k, v in p.items())
                      for p in people)
    zdb("load", path, stdin=lines.encode("latin-1"))
    out = zdb("check", path)
    check(out.startswith(path + ": OK"), "zdb check of our table: " + out)


def test_perl(d):
    if not shutil.which("dbf_dump") or not shutil.which("index_dump"):
        return False
    people = make_people(2000)  # three levels of index nodes
    path = os.path.join(d, "PHONE.DBF")
    write_phone(path, people)
    out = subprocess.run(["dbf_dump", "--fs", "\x01", "--rs", "\x02", path],
                         capture_output=True, check=True).stdout.decode("latin-1")
    rows = out.split("\x02")[:-1]
    check(len(rows) == len(people), "dbf_dump: %d rows for %d records" % (len(rows), len(people)))
    names = [f.split(":")[0] for f in PHONE]
    for i, (row, p) in enumerate(zip(rows, people)):
        values = dict(zip(names, row.split("\x01")))
        for k, v in p.items():
            got = values.get(k, "").rstrip(" ") if k != "NOTES" else values.get(k, "")
            if got != v:
                check(False, "dbf_dump record %d field %s: %r, wanted %r" % (i + 1, k, got, v))
                break
    out = subprocess.run(["index_dump", "--tag", "LNAME", os.path.join(d, "PHONE.MDX")],
                         capture_output=True, check=True).stdout.decode("latin-1")
    entries = []
    for line in out.splitlines():  # the key padded to its length, a blank, the record
        entries.append((line[:25].rstrip(" "), int(line[25:])))
    check(len(entries) == len(people), "index_dump: %d keys for %d records" %
          (len(entries), len(people)))
    expected = sorted(((p["LNAME"].encode("latin-1").ljust(25), i + 1)
                       for i, p in enumerate(people)))
    got = [(k.encode("latin-1").ljust(25), r) for k, r in entries]
    check(got == expected, "index_dump: keys, their order or their records differ")
    # zdb find lists every record of one key in index order (record order among equals).
    smiths = [i + 1 for i, p in enumerate(people) if p["LNAME"] == "SMITH"]
    found = [int(line.split("\t")[0]) for line in zdb("find", path, "lname", "SMITH").splitlines()]
    check(found == smiths and len(found) > 1, "zdb find SMITH: %r" % found[:5])
    near = zdb("nearest", path, "LNAME", "SMITH1").split("\t")[0]
    after = sorted((p["LNAME"].encode("latin-1"), i + 1) for i, p in enumerate(people)
                   if p["LNAME"].encode("latin-1") >= b"SMITH1")
    check(int(near) == after[0][1], "zdb nearest SMITH1: record %s" % near)
    print("perl: %d records and %d index keys checked" % (len(rows), len(entries)))
    return True


def test_dbfread(d):
    try:
        import dbfread
    except ImportError:
        return False
    people = make_people(500)
    path = os.path.join(d, "READ.DBF")
    write_phone(path, people)
    table = dbfread.DBF(path, encoding="latin-1", char_decode_errors="strict")
    rows = list(table)
    check(len(rows) == len(people), "dbfread: %d rows" % len(rows))
    for i, (row, p) in enumerate(zip(rows, people)):
        for k, v in p.items():
            got = row[k]
            if k == "NOTES":
                got = (got or "").rstrip("\0")
            if (got or "") != v:
                check(False, "dbfread record %d field %s: %r, wanted %r" % (i + 1, k, got, v))
                break
    print("dbfread: %d records checked" % len(rows))
    return True


def test_python_dbf(d):
    try:
        import dbf
    except ImportError:
        return False
    path = os.path.join(d, "old.dbf")
    t = dbf.Table(path, "name C(20); city C(15); amount N(8,2); born D; notes M",
                  dbf_type="db3")
    t.open(dbf.READ_WRITE)
    t.append(("SMITH", "BOSTON", 12.5, dbf.Date(1990, 1, 2), "memo one\r\nline two"))
    t.append(("ADAMS", "", 0, None, ""))
    t.append(("LONG", "X", 1, None, "z" * 1500))
    t.close()
    out = zdb("dump", path).splitlines()
    check(out[0] == "1\tNAME=SMITH\tCITY=BOSTON\tAMOUNT=12.50\tBORN=19900102\t"
                    "NOTES=memo one\\r\\nline two", "dump of a python-dbf table: " + out[0])
    check(out[2].endswith("NOTES=" + "z" * 1500), "long dBase III memo")
    zdb("append", path, "NAME=NEW", "CITY=OURS", "AMOUNT=3.25", "NOTES=added by zdb\\r\\nok")
    out = zdb("check", path)
    check(out.startswith(path + ": OK"), "zdb check after update: " + out)
    t = dbf.Table(path)
    t.open(dbf.READ_ONLY)
    recs = [(r.name.strip(), r.city.strip(), r.amount, r.notes) for r in t]
    t.close()
    check(len(recs) == 4, "python-dbf reads %d records after our append" % len(recs))
    check(recs[3] == ("NEW", "OURS", 3.25, "added by zdb\r\nok"),
          "python-dbf reads our record as %r" % (recs[3],))
    check(recs[0][3] == "memo one\r\nline two", "python-dbf still reads its own memo")
    print("python-dbf: dBase III table read, updated and read back")
    return True


def main():
    with tempfile.TemporaryDirectory() as d:
        ran = [test_perl(d), test_dbfread(d), test_python_dbf(d)]
    if not all(ran):
        print("skipped: a reader is not installed (libdbd-xbase-perl, python3-dbfread, "
              "python3-dbf)")
        return SKIP
    print("%d passed, %d failed" % (checks[0] - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
