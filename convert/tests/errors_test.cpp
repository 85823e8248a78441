// Bad input is a clear error naming the file and the line, and leaves nothing behind; an
// existing table or file is only replaced when asked, and then as the engine's create
// replaces a table (proved by failing every write of the import in turn).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "calendar/calendar_table.h"
#include "convert/text.h"
#include "convert/zkconv.h"
#include "dbase/table.h"
#include "phonelist/address_table.h"

namespace zk::convert {
namespace {

void Put(MemEnv& env, const std::string& path, const std::string& text) {
    env.SetContents(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Runs the whole command in this process on the in-memory files. What it prints to standard output
// is dropped, and *err is overwritten, so it holds the messages of the latest call only.
int Zkconv(MemEnv& env, const std::vector<std::string>& args, std::string* err) {
    std::ostringstream o, e;
    int code = RunZkconv(args, o, e, &env);
    *err = e.str();
    return code;
}

struct BadInput {
    // Also the path given to import, so its extension chooses the format to be read.
    const char* name;
    const char* text;
    const char* says;  // the start of the message after "zkconv: "
};

TEST(Errors, BadInputNamesFileAndLineAndLeavesNoTable) {
    const BadInput cases[] = {
        {"cut.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\nFN:John Sm",
         "cut.vcf:1: the vCard begun here has no END:VCARD"},
        {"twice.vcf", "BEGIN:VCARD\nN:A;;;;\nEND:VCARD\nBEGIN:VCARD\nN:B;;;;\nBEGIN:VCARD\n",
         "twice.vcf:4: the vCard begun here has no END:VCARD before the next one (line 6)"},
        {"junk.vcf", "BEGIN:VCARD\nN:A;;;;\nthis is no content line\nEND:VCARD\n",
         "junk.vcf:3: not a content line"},
        {"after.vcf", "BEGIN:VCARD\nN:A;;;;\nEND:VCARD\nNOTE:stray\n",
         "after.vcf:4: NOTE outside a vCard"},
        {"cal.vcf", "BEGIN:VCALENDAR\nEND:VCALENDAR\n",
         "cal.vcf:1: an iCalendar file, not a vCard"},
        {"text.vcf", "Dear John,\nthis is a letter.\n", "text.vcf:1: not a content line"},
        {"empty.vcf", "", "empty.vcf:1: not a vCard file: it is empty"},
        {"quote.csv", "LNAME,NOTES\r\nSmith,\"a memo\r\nthat never ends\r\n",
         "quote.csv:2: the quoted value opened here is not closed"},
        {"inner.csv", "LNAME,FNAME\nSmi\"th,John\n", "inner.csv:2: a quote inside a value"},
        {"after.csv", "LNAME,FNAME\n\"Smith\"x,John\n", "after.csv:2: a quoted value is followed"},
        {"count.csv", "LNAME,FNAME\nSmith,John\nDoe\n",
         "count.csv:3: a row of 1 values, the header has 2"},
        {"other.csv", "name;phone\nSmith;555\n", "other.csv:1: the first row names no field"},
        {"vcard.csv", "BEGIN:VCARD\nEND:VCARD\n", "vcard.csv:1: the first row names no field"},
        {"none.ics",
         "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VTODO\nSUMMARY:x\nEND:VTODO\nEND:VCALENDAR\n",
         "none.ics:6: the calendar holds no event"},
        {"cut.ics", "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20270307\n",
         "cut.ics:2: the event begun here has no END:VEVENT"},
        {"nodate.ics", "BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:x\nEND:VEVENT\nEND:VCALENDAR\n",
         "nodate.ics:2: an event without DTSTART"},
        {"baddate.ics",
         "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART:20270230\nEND:VEVENT\nEND:VCALENDAR\n",
         "baddate.ics:3: DTSTART \"20270230\" is not a date"},
        {"card.ics", "BEGIN:VCARD\nEND:VCARD\n", "card.ics:1: a vCard file, not an iCalendar"},
        {"nocal.ics", "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART:20270101\nEND:VEVENT\n",
         "nocal.ics:1: the calendar begun here has no END:VCALENDAR"},
        {"dbf.ics", "\x8B\x7B\x01\x01\0\0\0\0", "dbf.ics:1: not a content line"},
    };
    for (const BadInput& c : cases) {
        // A new file system for each case, so that the count of files below sees only what this
        // import left.
        MemEnv env;
        Put(env, c.name, std::string(c.text, c.text + std::char_traits<char>::length(c.text)));
        std::string err;
        // Exit code 1 is a failed conversion; a wrong command line gives 2, as the next test
        // shows.
        EXPECT_EQ(Zkconv(env, {"import", c.name, "NEW.DBF"}, &err), 1) << c.name;
        // rfind with position 0 can match only at the start, so this compares a prefix and leaves
        // the rest of the message free to change.
        EXPECT_EQ(err.rfind(std::string("zkconv: ") + c.says, 0), 0u) << err;
        // Nothing but the input is left.
        EXPECT_EQ(env.ListDir("").size(), 1u) << c.name;
    }
}

TEST(Errors, MissingFilesAndTablesOfTheWrongKind) {
    MemEnv env;
    CreateBlankPhonebook("PHONE.DBF", &env);
    Put(env, "in.vcf", "BEGIN:VCARD\nN:A;;;;\nEND:VCARD\n");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"export", "MISSING.DBF", "out.vcf"}, "MISSING.DBF: no such table"},
        {{"import", "missing.vcf", "NEW.DBF"}, "missing.vcf: no such file"},
        {{"export", "PHONE.DBF", "out.ics"}, "PHONE.DBF: a phonebook is not written as iCalendar"},
        {{"export", "in.vcf", "out.csv"}, "in.vcf: "},  // the engine: no dBase table
        {{"export", "PHONE.DBF", "out.txt"}, "out.txt: the extension names no format"},
        {{"import", "in.vcf", "PHONE.DBF"}, "PHONE.DBF: the table exists (--replace replaces it)"},
        {{"export", "PHONE.DBF", "in.vcf"}, "in.vcf: the file exists (--replace replaces it)"},
        // Not even when asked: the output would take the place of the table's memo file.
        {{"export", "PHONE", "phone.dbt", "--format", "csv", "--replace"},
         "phone.dbt: is a file of the table PHONE"},
    };
    // The cases share one file system. Each must be refused without writing, and the checks at the
    // end of the test look at the table and the input file after all of them.
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(Zkconv(env, c.args, &err), 1) << c.args[1];
        EXPECT_EQ(err.rfind(std::string("zkconv: ") + c.says, 0), 0u) << err;
    }
    std::string err;
    // Wrong command lines: no output file, a vCard version that is not accepted, --vcard for a CSV
    // file, and an unknown option.
    EXPECT_EQ(Zkconv(env, {"export", "PHONE.DBF"}, &err), 2);
    EXPECT_EQ(Zkconv(env, {"export", "PHONE.DBF", "x.vcf", "--vcard", "2"}, &err), 2);
    EXPECT_EQ(Zkconv(env, {"export", "PHONE.DBF", "x.csv", "--vcard", "4"}, &err), 2);
    EXPECT_EQ(Zkconv(env, {"import", "in.vcf", "X.DBF", "--frobnicate"}, &err), 2);
    // Looks at the last call alone, the one with --frobnicate, because every call replaces err.
    EXPECT_NE(err.find("usage:"), std::string::npos) << err;
    // The refused import left the table as it was; the refused export the file.
    dbase::Table t(&env);
    t.Open("", "PHONE.DBF");
    // The card in in.vcf would have become a record here had the refused import gone through.
    EXPECT_EQ(t.RecordCount(), 0u);
    t.Close();
    // The three lines put there at the start are 12, 8 and 10 bytes long.
    EXPECT_EQ(env.Contents("in.vcf")->size(), 30u);
}

TEST(Errors, ACalendarWithoutNotesOrWithABadDayKeyWritesNoFile) {
    MemEnv env;
    CreateBlankCalendar("CAL.DBF", &env);
    dbase::Table t(&env);
    t.Open("", "CAL.DBF");
    t.Append();
    t.FieldByName("DAY").SetAsString("03/07");  // appended by the window, no note
    t.Post();
    t.Close();
    std::string err;
    // A record with a day but neither small note nor memo gives no event, and a calendar without
    // events is refused instead of being written empty.
    EXPECT_EQ(Zkconv(env, {"export", "CAL.DBF", "out.ics"}, &err), 1);
    EXPECT_EQ(err.rfind("zkconv: CAL.DBF: no day holds a note", 0), 0u) << err;
    t.Open("", "CAL.DBF");
    t.Append();
    t.FieldByName("DAY").SetAsString("02/30");
    // The note matters: it makes this record one to export, so that its day key is looked at.
    t.FieldByName("SMALL_NOTE").SetAsString("x");
    t.Post();
    t.Close();
    EXPECT_EQ(Zkconv(env, {"export", "CAL.DBF", "out.ics"}, &err), 1);
    // Records are counted as they stand in the table, so the empty 03/07 is number 1 although it
    // would not be exported.
    EXPECT_EQ(err.rfind("zkconv: CAL.DBF: record 2: the day key \"02/30\" is no day", 0), 0u)
        << err;
    EXPECT_FALSE(env.FileExists("out.ics"));
    // Nor may a partly written output stay behind under this temporary name.
    EXPECT_FALSE(env.FileExists("out.~cs"));
}

// The last names of the table at PHONE.DBF, "none" when there is no table.
std::string Names(MemEnv& env) {
    // Opening is tried only when the file exists, so that a missing table is a result to compare
    // and not an error.
    if (!env.FileExists("PHONE.DBF")) return "none";
    dbase::Table t(&env);
    t.Open("", "PHONE.DBF", "LNAME");
    std::string names;
    // Every name is followed by a blank, the last one too, hence "OLD1 OLD2 " in the comparisons.
    for (t.First(); !t.Eof(); t.Next()) names += t.FieldByName("LNAME").AsString() + " ";
    t.Close();
    return names;
}

// The old and new names have nothing in common, so a mixture of both tables would show in Names.
// The old records carry memos, so the replace has memo data to deal with as well as records.
void OldTableAndInput(MemEnv& env) {
    CreateBlankPhonebook("PHONE.DBF", &env);
    dbase::Table t(&env);
    t.Open("", "PHONE.DBF");
    for (const char* name : {"OLD1", "OLD2"}) {
        t.Append();
        t.FieldByName("LNAME").SetAsString(name);
        t.FieldByName("NOTES").SetAsString(std::string("memo of ") + name);
        t.Post();
    }
    t.Close();
    Put(env, "in.vcf",
        "BEGIN:VCARD\nN:NEW1;;;;\nNOTE:a\nEND:VCARD\nBEGIN:VCARD\nN:NEW2;;;;\nEND:VCARD\n");
}

TEST(Replace, AnInterruptedReplaceLeavesTheOldTableNoTableOrTheNew) {
    // Every write is made to fail in two ways: kFail reports an error that the import can still
    // clean up after, kStop stands for a process that ends there.
    for (FaultEnv::Mode mode : {FaultEnv::Mode::kFail, FaultEnv::Mode::kStop}) {
        bool finished = false;
        // n is the write that goes wrong. It grows until an import finishes without reaching its
        // nth write, so no write needs to be known by number here; 200 only bounds the loop.
        for (uint64_t n = 1; !finished && n < 200; ++n) {
            MemEnv base;
            OldTableAndInput(base);
            // The old table was made directly in base, so only the import's own writes are
            // counted.
            FaultEnv env(&base);
            env.Arm(n, mode);
            Options options;
            options.replace = true;
            try {
                ImportFile("in.vcf", "PHONE.DBF", Format::kVCard, options, &env);
            } catch (const Error&) {
                // A failed write is reported; after a stop, nothing the process does counts.
            }
            // The fault was not reached: the import had fewer than n writes and ran undisturbed.
            finished = !env.Hit();
            // Read through base, past the fault, to see what really remained in the files.
            std::string names = Names(base);
            // "none" is allowed because a replace may be cut off between taking the old table away
            // and putting the new one in place. A part of either table or a mixture of the two is
            // not.
            EXPECT_TRUE(names == "OLD1 OLD2 " || names == "NEW1 NEW2 " || names == "none")
                << "write " << n << ": " << names;
            if (finished) {
                EXPECT_EQ(names, "NEW1 NEW2 ");
            }
            // A failure that kept the old table took its temporary files away.
            if (mode == FaultEnv::Mode::kFail && names == "OLD1 OLD2 ") {
                // Asked only after kFail, since after a stop no clean-up can take effect.
                for (const std::string& name : base.ListDir("")) {
                    EXPECT_EQ(name.find('~'), std::string::npos) << "write " << n << ": " << name;
                }
            }
        }
        // Fails if 199 writes were not enough, in which case the later writes would have gone
        // untested.
        EXPECT_TRUE(finished);
    }
}

TEST(Replace, ReplacesOnlyWhenAskedAndThenWhole) {
    MemEnv env;
    OldTableAndInput(env);
    std::string err;
    // Finds PHONE.DBF under its lower-case name and refuses; the next line shows that the records
    // are still the old ones.
    EXPECT_EQ(Zkconv(env, {"import", "in.vcf", "phone.dbf"}, &err), 1);  // any letter case
    EXPECT_EQ(Names(env), "OLD1 OLD2 ");
    EXPECT_EQ(Zkconv(env, {"import", "in.vcf", "PHONE.DBF", "--replace"}, &err), 0) << err;
    // Exactly the two new names: the import replaces the table and does not append to it.
    EXPECT_EQ(Names(env), "NEW1 NEW2 ");
    // A name without extension is a DBF.
    EXPECT_EQ(Zkconv(env, {"import", "in.vcf", "NOEXT"}, &err), 0) << err;
    EXPECT_TRUE(env.FileExists("NOEXT.DBF"));
    // A stray memo file of the name is a table's file too.
    Put(env, "NEW.DBT", "x");
    // NEW.DBF itself does not exist. The import is refused because its memo file would take the
    // place of NEW.DBT, and the message names that file, not the table asked for.
    EXPECT_EQ(Zkconv(env, {"import", "in.vcf", "NEW.DBF"}, &err), 1);
    EXPECT_EQ(err.rfind("zkconv: NEW.DBT: a file of the table exists", 0), 0u) << err;
}

}  // namespace
}  // namespace zk::convert
