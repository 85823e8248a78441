#!/usr/bin/env python3
"""zkconv's files read by programs no one here wrote, and theirs read by zkconv.

    clients_test.py ZKCONV ZDB

Phonebooks and calendars are made with zdb (the engine, not zkconv), exported, and read by
Debian's abook (its vCard import), calcurse (its iCalendar import), python3-vobject,
python3-icalendar and Python's csv module; each must hold every record or note with its
values. The vCard abook writes and the iCalendar calcurse and python3-icalendar write are
imported again. A client that is missing is skipped with a notice; the script then exits 77
(CTest: skipped) unless a check failed (exit 1).
"""

import csv
import datetime
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile

ZKCONV, ZDB = sys.argv[1], sys.argv[2]
FIELDS = ["FNAME", "LNAME", "COMPANY", "ADDR1", "ADDR2", "CITY", "STATE", "ZIP", "CONTACT",
          "CATEGORY", "P_WORK", "P_HOME", "P_TECH", "P_FAX", "P_MODEM", "NOTES"]
WIDTHS = [15, 25, 30, 30, 30, 20, 2, 10, 30, 2, 20, 20, 20, 20, 20, 0]

PEOPLE = [
    {"FNAME": "JÖRG", "LNAME": "MÜLLER", "COMPANY": "Müller & Söhne, GmbH", "ADDR1": "Hauptstraße 5",
     "ADDR2": "3. Stock, links", "CITY": "Zürich", "STATE": "ZH", "ZIP": "8001",
     "CONTACT": "Frau Weiß", "CATEGORY": "KU", "P_WORK": "+41 44 123 45 67",
     "P_HOME": "+41 44 765 43 21", "P_TECH": "+41 44 000 11 22", "P_FAX": "+41 44 123 45 68",
     "P_MODEM": "+41 44 123 45 69", "NOTES": "Kunde seit 1994\r\nRabatt: 5 %, \"immer\""},
    {"FNAME": "ANNE", "LNAME": "O'NEIL", "P_HOME": "555-0100", "NOTES": ""},
    {"LNAME": "A" * 25, "FNAME": "B" * 15, "COMPANY": "C" * 30, "ADDR1": "D" * 30,
     "ADDR2": "E" * 30, "CITY": "F" * 20, "STATE": "GH", "ZIP": "1" * 10, "P_WORK": "2" * 20,
     "P_FAX": "3" * 20, "NOTES": "full width\r\n" + "x" * 3000},
    {"COMPANY": "Café Noir", "P_WORK": "01 23 45 67 89", "NOTES": "only a company"},
]
DAYS = [
    ("01/01", "NEW", "New Year's Day\r\nparty at Anne's"),
    ("02/29", "LEAP", ""),
    ("03/07", "", "Jörg's birthday, buy a present\r\n\r\nsecond paragraph; with, commas"),
    ("07/14", "Fête", "Fête nationale"),
    ("12/31", "", "Silvester in Zürich, " + "a long line that iCalendar folds " * 5),
]

failures = []
missing = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def run(*args, **kw):
    return subprocess.run(list(args), capture_output=True, check=True, **kw)


def escape(text):
    out = []
    for b in text.encode("cp1252"):
        c = chr(b)
        out.append({"\\": "\\\\", "\t": "\\t", "\r": "\\r", "\n": "\\n"}.get(c) or
                   (c if 0x20 <= b < 0x7F else "\\x%02X" % b))
    return "".join(out)


def unescape(raw):
    out = bytearray()
    i = 0
    while i < len(raw):
        c = raw[i]
        if c == 0x5C and i + 1 < len(raw):
            n = chr(raw[i + 1])
            if n in "tnr\\":
                out += {"t": b"\t", "n": b"\n", "r": b"\r", "\\": b"\\"}[n]
                i += 2
                continue
            if n == "x":
                out.append(int(raw[i + 2:i + 4], 16))
                i += 4
                continue
        out.append(c)
        i += 1
    return out.decode("cp1252")


def vunescape(value):
    """abook keeps a vCard's values escaped; its notes keep line breaks as \\n."""
    return re.sub(r"\\([\\,;nN])", lambda m: "\r\n" if m.group(1) in "nN" else m.group(1), value)


def make_table(path, fields, rows):
    spec = [f"{n}:M" if w == 0 else f"{n}:C:{w}" for n, w in fields]
    index = ["--index", "LNAME:LNAME"] if fields[0][0] == "FNAME" else ["--index", "DAY:DAY"]
    run(ZDB, "create", path, *spec, *index)
    lines = ["\t".join(f"{k}={escape(v)}" for k, v in row.items() if v) for row in rows]
    run(ZDB, "load", path, input="\n".join(lines).encode() + b"\n")


def dump(path):
    rows = []
    for line in run(ZDB, "dump", path).stdout.split(b"\n"):
        if not line:
            continue
        row = {}
        for pair in line.split(b"\t")[1:]:
            name, _, value = pair.partition(b"=")
            row[name.decode()] = unescape(value)
        rows.append(row)
    return rows


def zkconv(*args):
    done = subprocess.run([ZKCONV, *args], capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"zkconv {' '.join(args)}: {done.stderr}")
    return done.stdout


def have_module(name):
    try:
        __import__(name)
        return True
    except ImportError:
        missing.append("python3-" + name)
        return False


def have_program(name):
    if shutil.which(name):
        return True
    missing.append(name)
    return False


def full(person):
    return {f: person.get(f, "") for f in FIELDS}


def summary(day):
    _, small, notes = day
    if small:
        return small
    return next((l for l in notes.split("\r\n") if l.strip()), "")


def main():
    work = tempfile.mkdtemp(prefix="zkconv-clients-")
    try:
        phone = os.path.join(work, "PHONE.DBF")
        make_table(phone, list(zip(FIELDS, WIDTHS)), PEOPLE)
        cal = os.path.join(work, "CALENDAR.DBF")
        make_table(cal, [("DAY", 5), ("SMALL_NOTE", 4), ("NOTES", 0)],
                   [{"DAY": d, "SMALL_NOTE": s, "NOTES": n} for d, s, n in DAYS])
        people = [full(p) for p in PEOPLE]
        check(dump(phone) == people, "zdb wrote the phonebook as meant")
        vcf3, vcf4 = os.path.join(work, "out.vcf"), os.path.join(work, "out4.vcf")
        out_csv, ics = os.path.join(work, "out.csv"), os.path.join(work, "out.ics")
        zkconv("export", phone, vcf3)
        zkconv("export", phone, vcf4, "--vcard", "4")
        zkconv("export", phone, out_csv)
        zkconv("export", cal, ics)

        # Python's csv module: the header and every value, the memo included.
        with open(out_csv, newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f))
        check(rows[0] == FIELDS, "CSV header is the field names")
        check([dict(zip(FIELDS, r)) for r in rows[1:]] == people, "CSV rows hold every field")

        if have_module("vobject"):
            import vobject
            for path, version in ((vcf3, "3.0"), (vcf4, "4.0")):
                with open(path, encoding="utf-8") as f:
                    cards = list(vobject.readComponents(f.read()))
                check(len(cards) == len(people), f"vobject reads {len(people)} vCards {version}")
                for card, p in zip(cards, people):
                    check(card.version.value == version, "vobject: VERSION " + version)
                    n = card.n.value
                    check((n.family, n.given) == (p["LNAME"], p["FNAME"]), f"vobject N {p}")
                    check(bool(card.fn.value) or not (p["FNAME"] or p["LNAME"]), "vobject FN")
                    tels = {}
                    for tel in card.contents.get("tel", []):
                        tels[",".join(tel.params.get("TYPE", [])).lower()] = tel.value
                    want = {k: p[f] for k, f in (("work,voice", "P_WORK"), ("home,voice", "P_HOME"),
                                                 ("fax", "P_FAX"), ("x-zelkit-tech", "P_TECH"))
                            if p[f]}
                    if p["P_MODEM"]:
                        want["modem" if version == "3.0" else "x-modem"] = p["P_MODEM"]
                    check(tels == want, f"vobject TEL {version} {tels} {want}")
                    if version == "3.0":
                        note = card.contents.get("note")
                        check((note[0].value if note else "") == p["NOTES"].replace("\r\n", "\n"),
                              "vobject NOTE " + p["LNAME"])
                        org = card.contents.get("org")
                        check((org[0].value[0] if org else "") == p["COMPANY"], "vobject ORG")
                        adr = card.contents.get("adr")
                        if p["ADDR1"] or p["CITY"]:
                            a = adr[0].value
                            check((a.street, a.extended, a.city, a.region, a.code) ==
                                  (p["ADDR1"], p["ADDR2"], p["CITY"], p["STATE"], p["ZIP"]),
                                  f"vobject ADR {a}")
                        cats = card.contents.get("categories")
                        check((cats[0].value if cats else [""]) == [p["CATEGORY"]] or
                              (not cats and not p["CATEGORY"]), "vobject CATEGORIES")
                        con = card.contents.get("x-zelkit-contact")
                        check((con[0].value if con else "") == p["CONTACT"], "vobject CONTACT")

        if have_program("abook"):
            home = os.path.join(work, "home")
            os.makedirs(home)
            env = dict(os.environ, HOME=home)
            for path in (vcf3, vcf4):
                ab = path + ".abook"
                run("abook", "--convert", "--informat", "vcard", "--infile", path,
                    "--outformat", "abook", "--outfile", ab, env=env)
                with open(ab, encoding="utf-8") as f:
                    entries = re.split(r"\n\[\d+\]\n", f.read())[1:]
                check(len(entries) == len(people), f"abook holds {len(people)} records of {path}")
                for entry, p in zip(entries, people):
                    got = dict(l.split("=", 1) for l in entry.strip().split("\n") if "=" in l)
                    name = " ".join(x for x in (p["FNAME"], p["LNAME"]) if x) or p["COMPANY"]
                    check(got.get("name") == name, f"abook name {got.get('name')} {name}")
                    for field, key in (("P_WORK", "workphone"), ("P_HOME", "phone"),
                                       ("P_FAX", "fax"), ("ADDR1", "address"),
                                       ("ADDR2", "address2"), ("CITY", "city"), ("STATE", "state"),
                                       ("ZIP", "zip")):
                        check(vunescape(got.get(key, "")) == p[field],
                              f"abook {key} of {name}: {got.get(key)}")
                    # abook keeps 80 characters of a value.
                    raw = got.get("notes", "")
                    check(vunescape(raw) == p["NOTES"] or
                          (len(raw) == 80 and p["NOTES"].startswith(vunescape(raw))),
                          f"abook notes of {name}")
            # abook's own vCard, imported: what abook holds comes back.
            ab_vcf = os.path.join(work, "abook.vcf")
            run("abook", "--convert", "--informat", "abook", "--infile", vcf3 + ".abook",
                "--outformat", "vcard", "--outfile", ab_vcf, env=env)
            back = os.path.join(work, "FROMABK.DBF")
            zkconv("import", ab_vcf, back)
            rows = dump(back)
            check(len(rows) == len(people), "abook's vCard imports every record")
            for r, p in zip(rows, people):
                for f in ("FNAME", "LNAME", "ADDR1", "ADDR2", "CITY", "STATE", "ZIP", "P_WORK",
                          "P_HOME", "P_FAX"):
                    if p["FNAME"] or p["LNAME"]:
                        check(r[f] == p[f], f"abook's vCard: {f} of {p['LNAME']}: {r[f]!r}")
                check(r["NOTES"] == p["NOTES"] or
                      (len(r["NOTES"]) >= 70 and p["NOTES"].startswith(r["NOTES"])),
                      f"abook's vCard: memo of {p['LNAME']}")

        if have_module("icalendar"):
            import icalendar
            with open(ics, "rb") as f:
                parsed = icalendar.Calendar.from_ical(f.read())
            events = list(parsed.walk("VEVENT"))
            check(len(events) == len(DAYS), "icalendar reads one event per day with a note")
            check(len({str(e["UID"]) for e in events}) == len(DAYS), "icalendar: UIDs differ")
            for e, day in zip(events, DAYS):
                start = e.decoded("DTSTART")
                check(type(start) is datetime.date, "icalendar: an all-day event")
                check(start.strftime("%m/%d") == day[0], f"icalendar DTSTART {start}")
                check(e["RRULE"]["FREQ"] == ["YEARLY"], "icalendar: yearly")
                check(str(e["SUMMARY"]) == summary(day), f"icalendar SUMMARY {e['SUMMARY']}")
                desc = str(e.get("DESCRIPTION", ""))
                check(desc == day[2].replace("\r\n", "\n"), f"icalendar DESCRIPTION {desc!r}")
            # A calendar python3-icalendar writes, imported.
            made = icalendar.Calendar()
            made.add("prodid", "-//test//EN")
            made.add("version", "2.0")
            for when, what in ((datetime.date(2027, 5, 1), "May"),
                               (datetime.datetime(2027, 6, 2, 9, 30), "Meeting at nine")):
                ev = icalendar.Event()
                ev.add("uid", what + "@example.com")
                ev.add("dtstamp", datetime.datetime(2027, 1, 1))
                ev.add("dtstart", when)
                ev.add("summary", what)
                made.add_component(ev)
            theirs = os.path.join(work, "theirs.ics")
            with open(theirs, "wb") as f:
                f.write(made.to_ical())
            back = os.path.join(work, "FROMICAL.DBF")
            said = zkconv("import", theirs, back)
            rows = dump(back)
            check([r["DAY"] for r in rows] == ["05/01", "06/02"], f"icalendar's file: days {rows}")
            check(rows[0]["SMALL_NOTE"] == "May" and "May@example.com" in rows[0]["NOTES"],
                  "icalendar's file: the note and its UID kept")
            check("SUMMARY: Meeting at nine" in rows[1]["NOTES"] and
                  "20270602T093000" in rows[1]["NOTES"], "icalendar's file: time and summary kept")
            check("2 records" in said, "icalendar's file: the summary says 2 records")

        if have_program("calcurse"):
            cdir = os.path.join(work, "calcurse")
            os.makedirs(cdir)
            run("calcurse", "-D", cdir, "-i", ics)
            with open(os.path.join(cdir, "apts"), encoding="utf-8") as f:
                apts = f.read().splitlines()
            check(len(apts) == len(DAYS), f"calcurse holds {len(DAYS)} events: {apts}")
            for day in DAYS:
                m, d = day[0].split("/")
                line = next((a for a in apts if a.startswith(f"{m}/{d}/")), "")
                check("{1Y}" in line and line.endswith(" " + summary(day)),
                      f"calcurse: the yearly event of {day[0]}: {line!r}")
                if day[2]:
                    key = re.search(r">([0-9a-f]+) ", line)
                    with open(os.path.join(cdir, "notes", key.group(1)), encoding="utf-8") as f:
                        check(f.read().rstrip("\n") == day[2].replace("\r\n", "\n"),
                              f"calcurse: the note of {day[0]}")
            # calcurse's own export, imported: the same days, notes and memos.
            theirs = os.path.join(work, "calcurse.ics")
            with open(theirs, "wb") as f:
                f.write(run("calcurse", "-D", cdir, "-xical").stdout)
            back = os.path.join(work, "FROMCC.DBF")
            zkconv("import", theirs, back)
            got = sorted((r["DAY"], r["SMALL_NOTE"], r["NOTES"]) for r in dump(back))
            check(got == sorted(DAYS), f"calcurse's iCalendar imports every day: {got}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    if missing:
        print("SKIPPED (not installed; scripts/deps.sh installs them):", ", ".join(missing))
        return 77
    print("every client read every record")
    return 0


if __name__ == "__main__":
    sys.exit(main())
