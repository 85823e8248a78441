"""What the interop tests share that read our tables with other programs (Perl XBase's
dbf_dump and index_dump, python3-dbfread): the tally of checks and its summary, the skip when
a reader is missing, the records as each reader gives them, and their comparison field by field
with what they should hold. Imported by the scripts beside the imports' tests and the black-box
tests (they put this folder on their path)."""

import shutil
import subprocess

SKIP = 77
failures = []
checks = [0]


def check(cond, what):
    checks[0] += 1
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def summary():
    """Prints the tally; returns the exit status: 1 when a check failed, else 0."""
    print("%d passed, %d failed" % (checks[0] - len(failures), len(failures)))
    return 1 if failures else 0


def missing_reader(programs=("dbf_dump", "index_dump")):
    """The skip message when Perl XBase's `programs` or python3-dbfread are not installed;
    None when they all are."""
    if not all(shutil.which(p) for p in programs):
        return "skipped: Perl XBase (libdbd-xbase-perl) is not installed"
    try:
        import dbfread  # noqa: F401
    except ImportError:
        return "skipped: python3-dbfread is not installed"
    return None


def fields_of(dbf):
    """The (name, type letter) of each field, from the table's header."""
    with open(dbf, "rb") as f:
        head = f.read(32)
        size = int.from_bytes(head[8:10], "little")
        descriptors = f.read(size - 32)
    fields = []
    for i in range(0, len(descriptors) - 1, 32):
        if descriptors[i] == 0x0D:
            break
        fields.append((descriptors[i:i + 11].split(b"\0")[0].decode(),
                       chr(descriptors[i + 11])))
    return fields


def read_perl(dbf):
    """The records as dbf_dump gives them: {field: bytes}, character fields without their
    trailing blanks, memos as they are."""
    out = subprocess.run(["dbf_dump", "--fs", "\x01", "--rs", "\x02", dbf],
                         capture_output=True, check=True).stdout
    fields = fields_of(dbf)
    rows = []
    for row in out.split(b"\x02")[:-1]:
        rows.append({name: (value if kind == "M" else value.rstrip(b" "))
                     for (name, kind), value in zip(fields, row.split(b"\x01"))})
    return rows


def read_dbfread(dbf):
    """The records as python3-dbfread gives them: {field: Latin-1 bytes}, memos without the
    NULs at their end."""
    import dbfread
    table = dbfread.DBF(dbf, encoding="latin-1", char_decode_errors="strict")
    memos = [f.name for f in table.fields if f.type == "M"]
    rows = []
    for r in table:
        row = {k: (v or "").encode("latin-1") for k, v in r.items()}
        for m in memos:
            row[m] = row[m].rstrip(b"\0")
        rows.append(row)
    return rows


def index_keys(mdx, tag, width):
    """The keys of `tag` in index order as index_dump walks them: (key bytes, record number)."""
    out = subprocess.run(["index_dump", "--tag", tag, mdx], capture_output=True,
                         check=True).stdout
    return [(line[:width], int(line[width:])) for line in out.splitlines()]


def compare(reader, got, want, fields=None, same=None):
    """Checks the records `got` that `reader` gave against `want`: their number, then each
    field of `fields` (by default those of the wanted record); same(field, value, wanted) says
    when a value agrees (by default: when it is equal)."""
    check(len(got) == len(want), "%s: %d records, wanted %d" % (reader, len(got), len(want)))
    for i, (g, w) in enumerate(zip(got, want)):
        for field in fields or w:
            value = g.get(field)
            ok = value == w[field] if same is None else same(field, value, w[field])
            check(ok, "%s record %d %s: %r, wanted %r" % (reader, i + 1, field, value, w[field]))
