#!/usr/bin/env python3
"""The blank tables the setup dialog's New Calendar and New Phonebook made (left in DIR by
setup_blackbox_test), read by other programs: Perl XBase (the fields through XBase, the index
tags through index_dump) and dbfread. Both must see the fields in order with their types and
widths, no records, and the one index tag of the right name. With ZDB, the native zdb of the
tree, its strict check must pass as well (the black-box test has run the Windows zdb's already;
a native zdb that is not built is left out).

    setup_tables_interop.py DIR [ZDB]

Exits 0 when all agree, 1 on a difference, 77 (a skip) when a reader is not installed.
"""

import os
import shutil
import subprocess
import sys

SKIP = 77

TABLES = {
    "NEWCAL": ([("DAY", "C", 5), ("SMALL_NOTE", "C", 4), ("NOTES", "M", 10)], "DAY"),
    "NEWPHONE": ([("FNAME", "C", 15), ("LNAME", "C", 25), ("COMPANY", "C", 30),
                  ("ADDR1", "C", 30), ("ADDR2", "C", 30), ("CITY", "C", 20), ("STATE", "C", 2),
                  ("ZIP", "C", 10), ("CONTACT", "C", 30), ("CATEGORY", "C", 2),
                  ("P_WORK", "C", 20), ("P_HOME", "C", 20), ("P_TECH", "C", 20),
                  ("P_FAX", "C", 20), ("P_MODEM", "C", 20), ("NOTES", "M", 10)], "LNAME"),
}

PERL_FIELDS = r"""
use XBase;
my $t = XBase->new(shift) or die XBase->errstr . "\n";
my @n = $t->field_names; my @y = $t->field_types; my @l = $t->field_lengths;
print join("\n", map { "$n[$_] $y[$_] $l[$_]" } 0 .. $#n), "\n";
print "records ", $t->last_record + 1, "\n";
"""

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def perl_fields(path):
    out = subprocess.run(["perl", "-e", PERL_FIELDS, path], capture_output=True, text=True)
    check(out.returncode == 0, "Perl XBase cannot open %s: %s" % (path, out.stderr.strip()))
    lines = out.stdout.splitlines()
    fields = [(n, t, int(l)) for n, t, l in (line.split() for line in lines[:-1])]
    records = int(lines[-1].split()[1]) if lines else -1
    return fields, records


def dbfread_fields(path):
    import dbfread
    table = dbfread.DBF(path, load=True)
    return [(f.name, f.type, f.length) for f in table.fields], len(table.records)


def index_tags(mdx):
    out = subprocess.run(["index_dump", mdx], capture_output=True, text=True)
    check(out.returncode == 0, "index_dump cannot read %s: %s" % (mdx, out.stderr.strip()))
    return out.stdout.split()


def main():
    directory = sys.argv[1]
    zdb = sys.argv[2] if len(sys.argv) > 2 else ""
    if not shutil.which("perl") or not shutil.which("index_dump"):
        print("skipped: Perl XBase (libdbd-xbase-perl) is not installed")
        return SKIP
    try:
        import dbfread  # noqa: F401
    except ImportError:
        print("skipped: dbfread (python3-dbfread) is not installed")
        return SKIP
    for name, (fields, tag) in TABLES.items():
        dbf = os.path.join(directory, name + ".DBF")
        mdx = os.path.join(directory, name + ".MDX")
        check(os.path.exists(dbf) and os.path.exists(mdx), "%s: no table left to read" % name)
        if failures:
            break
        got, records = perl_fields(dbf)
        check(got == fields, "Perl XBase fields of %s: %r" % (name, got))
        check(records == 0, "Perl XBase: %s has %d records" % (name, records))
        got, records = dbfread_fields(dbf)
        # dbfread gives a memo field's width as stored, 10 in dBase.
        check(got == fields, "dbfread fields of %s: %r" % (name, got))
        check(records == 0, "dbfread: %s has %d records" % (name, records))
        if zdb and os.access(zdb, os.X_OK):
            r = subprocess.run([zdb, "check", dbf], capture_output=True, text=True)
            check(r.returncode == 0, "zdb check %s: %s%s" % (name, r.stdout, r.stderr))
        tags = index_tags(mdx)
        check(tags == [tag], "index_dump tags of %s: %r, wanted [%r]" % (name, tags, tag))
        keys = subprocess.run(["index_dump", "--tag", tag, mdx], capture_output=True, text=True)
        check(keys.returncode == 0 and keys.stdout.strip() == "",
              "index_dump --tag %s of %s: %r %r" % (tag, name, keys.stdout, keys.stderr))
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
