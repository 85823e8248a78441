// The version-5 phonebook import, from files built byte by byte from the record layout (every
// field a length byte and a slot: first name at 0 with 15 characters, last name 16/25, company
// 42/30, address lines 73/30 and 104/30, city 135/20, state 156/2, zip 159/10, contact 170/25,
// category 196/3, phones 200, 221, 242, 263, 284 with 20 each, seven note lines from 305 with
// 60 each; 732 bytes), compared field by field with the address table it makes.
#include "phonelist/import5_phonebook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/env.h"
#include "base/read_fault_env.h"
#include "base/tests/import_test_support.h"
#include "dbase/check.h"
#include "dbase/table.h"
#include "phonelist/address_table.h"
#include "phonelist/tests/phonebook5_layout.h"

namespace zk {
namespace {

using namespace std::string_literals;
using import_test::Bytes;
using import_test::Concat;
using import_test::IoErrorOf;

constexpr size_t kRecord = 732;

using phonebook5_test::kLayout;
using phonebook5_test::kTableFields;
using phonebook5_test::Slot;

using Values = std::map<std::string, std::string>;  // old field -> text; others empty

const Slot& SlotOf(const std::string& name) {
    for (const Slot& s : kLayout) {
        if (name == s.name) return s;
    }
    throw std::logic_error("no slot " + name);
}

// A record: each text with its own length; slot bytes beyond a text hold filler that the
// import must ignore.
Bytes Record(const Values& v) {
    Bytes r(kRecord, '#');
    for (const Slot& s : kLayout) r[s.offset] = 0;
    for (const auto& [name, text] : v) {
        const Slot& s = SlotOf(name);
        r[s.offset] = static_cast<uint8_t>(text.size());
        std::memcpy(&r[s.offset + 1], text.data(), std::min(text.size(), s.capacity));
    }
    return r;
}

// A table record: field -> value as the table returns it; fields not named are empty, NOTES
// not named is seven empty lines.
Values Expect(Values v) {
    v.emplace("NOTES", "\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    for (const char* f : kTableFields) v.emplace(f, "");
    return v;
}

std::vector<Values> ReadPhonebook(Env* env, const std::string& path) {
    dbase::CheckReport report = dbase::CheckTable(path, env);
    EXPECT_TRUE(report.ok()) << testing::PrintToString(report.faults);
    dbase::Table t(env);
    t.Open("", path, "LNAME");  // the index answers too
    t.SetIndex("");
    EXPECT_EQ(t.FieldCount(), 16);
    std::vector<Values> rows;
    for (t.First(); !t.Eof(); t.Next()) {
        Values v;
        for (const char* f : kTableFields) v[f] = t.FieldByName(f).AsString();
        rows.push_back(v);
    }
    t.Close();
    return rows;
}

void ExpectRows(const std::vector<Values>& got, const std::vector<Values>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        for (const char* f : kTableFields) {
            EXPECT_EQ(got[i].at(f), want[i].at(f)) << "record " << i + 1 << " field " << f;
        }
    }
}

// prefix followed by i in decimal.
std::string Numbered(const char* prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

std::string Full(size_t n, char first) {  // n distinct-looking characters
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>(first + i % 26);
    return s;
}

TEST(Phonebook5ImportTest, RecordsMapFieldByField) {
    Values full;
    Values fullExpected;
    std::string fullNotes;
    for (const Slot& s : kLayout) {
        full[s.name] = Full(s.capacity, static_cast<char>('A' + s.offset % 7));
    }
    for (const auto& [name, text] : full) {
        if (name.rfind("NOTE", 0) != 0) fullExpected[name] = text;
    }
    fullExpected["CATEGORY"] = full["CATEGORY"].substr(0, 2);
    for (int i = 1; i <= 7; ++i) fullNotes += full["NOTE" + std::to_string(i)] + "\r\n";
    fullExpected["NOTES"] = fullNotes;

    struct Case {
        const char* what;
        Values record;
        std::vector<Values> rows;  // one row, or none for a dead record
    } cases[] = {
        {"full slots, every field", full, {Expect(fullExpected)}},
        {"blank slots: an empty record with seven empty note lines", {}, {Expect({})}},
        {"Latin-1 text byte for byte",
         {{"FNAME", "J\xf6rg"},
          {"LNAME", "M\xdcLLER"},
          {"CITY", "K\xf6ln \xa7\xff"},
          {"NOTE1",
           "Gr\xfc\xdf"
           "e"}},
         {Expect({{"FNAME", "J\xf6rg"},
                  {"LNAME", "M\xdcLLER"},
                  {"CITY", "K\xf6ln \xa7\xff"},
                  {"NOTES",
                   "Gr\xfc\xdf"
                   "e\r\n\r\n\r\n\r\n\r\n\r\n\r\n"}})}},
        {"category ABC arrives as AB; a contact of 25 characters whole",
         {{"LNAME", "SMITH"}, {"CATEGORY", "ABC"}, {"CONTACT", Full(25, 'a')}},
         {Expect({{"LNAME", "SMITH"}, {"CATEGORY", "AB"}, {"CONTACT", Full(25, 'a')}})}},
        {"note lines first and second, five empty ones kept",
         {{"LNAME", "X"}, {"NOTE1", "first"}, {"NOTE2", "second"}},
         {Expect({{"LNAME", "X"}, {"NOTES", "first\r\nsecond\r\n\r\n\r\n\r\n\r\n\r\n"}})}},
        {"an empty note line between two is kept, blanks in lines too",
         {{"NOTE1", "  one  "}, {"NOTE3", "three"}, {"NOTE7", "seven"}},
         {Expect({{"NOTES", "  one  \r\n\r\nthree\r\n\r\n\r\n\r\nseven\r\n"}})}},
        {"leading blanks of a field stay, trailing ones are the table's padding",
         {{"LNAME", "  DOE  "}, {"FNAME", " J"}},
         {Expect({{"LNAME", "  DOE"}, {"FNAME", " J"}})}},
        {"dead: last name NUL, A, B", {{"LNAME", "\0AB"s}, {"FNAME", "GONE"}}, {}},
        {"dead: last name of length 1 holding NUL", {{"LNAME", "\0"s}}, {}},
        {"alive: last name of length 0, whatever its slot holds",
         {{"FNAME", "ANNA"}},  // the slot's first character is the filler '#'
         {Expect({{"FNAME", "ANNA"}})}},
        {"alive: a NUL later in the last name",
         {{"LNAME", "A\0B"s}},
         {Expect({{"LNAME", "A\0B"s}})}},
    };
    std::vector<Bytes> records;
    std::vector<Values> expected;
    for (const Case& c : cases) {
        records.push_back(Record(c.record));
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    }
    // A last name of length 0 whose slot starts with NUL is alive too.
    Bytes emptyWithNul = Record({{"FNAME", "NUL"}});
    emptyWithNul[17] = 0;
    records.push_back(emptyWithNul);
    expected.push_back(Expect({{"FNAME", "NUL"}}));

    MemEnv env;
    env.SetContents("old/CLIENTS.PHO", Concat(records));
    EXPECT_EQ(ImportPhonebook5("old/CLIENTS.PHO", "new/CLIENTS.DBF", &env), expected.size());
    ExpectRows(ReadPhonebook(&env, "new/CLIENTS.DBF"), expected);
}

// Every length byte is taken at most as its slot's capacity: the text is the whole slot and
// nothing of the next field, also for the record's last slot.
TEST(Phonebook5ImportTest, LengthBytesBeyondCapacity) {
    for (int beyond : {0, 1, 100, 255}) {  // added to the capacity, 255 at most
        for (const Slot& s : kLayout) {
            size_t length = std::min<size_t>(s.capacity + beyond, 255);
            SCOPED_TRACE(std::string(s.name) + " length " + std::to_string(length));
            const std::string one(1, 'v');  // one character in every field
            Values v;
            for (const Slot& t : kLayout) v[t.name] = one;
            Bytes r = Record(v);
            r[s.offset] = static_cast<uint8_t>(length);
            Values want = v;
            // The slot: "v" then filler up to the capacity.
            want[s.name] = one + std::string(s.capacity - 1, '#');
            Values table;
            std::string notes;
            for (const Slot& t : kLayout) {
                if (std::string(t.name).rfind("NOTE", 0) == 0) {
                    notes += want[t.name] + "\r\n";
                } else {
                    table[t.name] = want[t.name];
                }
            }
            table["CATEGORY"] = table["CATEGORY"].substr(0, 2);
            table["NOTES"] = notes;
            MemEnv env;
            env.SetContents("X.PHO", r);
            ASSERT_EQ(ImportPhonebook5("X.PHO", "X.DBF", &env), 1u);
            ExpectRows(ReadPhonebook(&env, "X.DBF"), {Expect(table)});
        }
    }
}

TEST(Phonebook5ImportTest, EmptySourceGivesAnEmptyPhonebook) {
    MemEnv env;
    env.SetContents("E.PHO", {});
    EXPECT_EQ(ImportPhonebook5("E.PHO", "E.DBF", &env), 0u);
    EXPECT_TRUE(ReadPhonebook(&env, "E.DBF").empty());
}

TEST(Phonebook5ImportTest, ReplacesAnExistingPhonebook) {
    MemEnv env;
    env.SetContents("A.PHO", Concat({Record({{"LNAME", "ONE"}}), Record({{"LNAME", "TWO"}})}));
    ImportPhonebook5("A.PHO", "A.DBF", &env);
    env.SetContents("A.PHO", Record({{"LNAME", "THREE"}}));
    ImportPhonebook5("A.PHO", "A.DBF", &env);
    ExpectRows(ReadPhonebook(&env, "A.DBF"), {Expect({{"LNAME", "THREE"}})});
}

// The new table would replace the file it is read from: refused before anything is written.
TEST(Phonebook5ImportTest, RefusesToReplaceItsOwnSource) {
    MemEnv env;
    const Bytes old = Record({{"LNAME", "KEPT"}});
    for (const char* destination : {"A.PHO", "a.pho"}) {
        SCOPED_TRACE(destination);
        env.SetContents("A.PHO", old);
        EXPECT_THROW(ImportPhonebook5("A.PHO", destination, &env), Error);
        EXPECT_EQ(*env.Contents("A.PHO"), old);
        EXPECT_FALSE(env.FileExists("A.DBT"));
    }
}

// Many records: the source is read in blocks; every record arrives, in file order, with the
// dead ones left out, and the index orders them by last name.
TEST(Phonebook5ImportTest, ManyRecordsInFileOrder) {
    std::vector<Bytes> records;
    std::vector<Values> expected;
    for (int i = 0; i < 300; ++i) {
        std::string last = Numbered("N", (i * 37) % 300);
        if (i % 7 == 3) {
            records.push_back(Record({{"LNAME", "\0DEAD"s}, {"FNAME", std::to_string(i)}}));
            continue;
        }
        records.push_back(Record({{"LNAME", last}, {"FNAME", std::to_string(i)}}));
        expected.push_back(Expect({{"LNAME", last}, {"FNAME", std::to_string(i)}}));
    }
    MemEnv env;
    env.SetContents("M.PHO", Concat(records));
    EXPECT_EQ(ImportPhonebook5("M.PHO", "M.DBF", &env), expected.size());
    ExpectRows(ReadPhonebook(&env, "M.DBF"), expected);
    dbase::Table t(&env);
    t.Open("", "M.DBF", "LNAME");
    std::string prior;
    size_t n = 0;
    for (t.First(); !t.Eof(); t.Next(), ++n) {
        std::string last = t.FieldByName("LNAME").AsString();
        EXPECT_LE(prior, last);
        prior = last;
    }
    EXPECT_EQ(n, expected.size());
    EXPECT_TRUE(t.FindKey("N37"));
    EXPECT_EQ(t.FieldByName("FNAME").AsString(), "1");
}

// Failures: the error leaves after the source and the table were closed, with every live
// record before it in the table.
TEST(Phonebook5ImportTest, FailuresKeepWhatWasPostedAndCloseEverything) {
    // A hostile file: length bytes beyond capacity, dead records, then a partial record.
    Bytes hostile = Record({{"LNAME", "FIRST"}});
    hostile[16] = 200;  // LNAME: the whole slot
    Bytes dead = Record({{"LNAME", "\0XY"s}});
    dead[0] = 255;
    Bytes second = Record({{"LNAME", "SECOND"}, {"CATEGORY", "XYZ"}});
    second[196] = 255;
    const std::string firstLast = "FIRST" + std::string(20, '#');
    std::vector<Bytes> records = {hostile, dead, second, dead, Record({{"LNAME", "THIRD"}})};
    Bytes many;
    for (int i = 0; i < 100; ++i) {
        Bytes r = Record({{"LNAME", Numbered("R", i)}});
        many.insert(many.end(), r.begin(), r.end());
    }
    struct Case {
        const char* what;
        std::function<void(MemEnv&, ReadFaultEnv&)> setUp;
        std::string message;  // part of the error's text
        std::vector<std::string> lastNames;
    } cases[] = {
        {"a hostile phonebook ending in a partial record",
         [&](MemEnv& m, ReadFaultEnv&) {
             Bytes all = Concat(records);
             m.SetContents("P.PHO", Bytes(all.begin(), all.end() - 1));
         },
         "Read beyond end of file",
         {firstLast, "SECOND"}},
        {"a single byte",
         [&](MemEnv& m, ReadFaultEnv&) { m.SetContents("P.PHO", Bytes{7}); },
         "Read beyond end of file",
         {}},
        {"one record and one byte",
         [&](MemEnv& m, ReadFaultEnv&) {
             Bytes b = records[2];
             b.push_back(0);
             m.SetContents("P.PHO", b);
         },
         "Read beyond end of file",
         {"SECOND"}},
        {"the source vanishes before it is opened",
         [](MemEnv&, ReadFaultEnv& f) { f.Vanish("P.PHO"); },
         "P.PHO",
         {}},
        {"the second read of a long source fails",
         [&](MemEnv& m, ReadFaultEnv& f) {
             m.SetContents("P.PHO", many);
             f.FailRead("P.PHO", 2);
         },
         "P.PHO: read failed",
         [] {
             std::vector<std::string> v;
             for (int i = 0; i < 64; ++i) v.push_back(Numbered("R", i));
             return v;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemEnv mem;
        mem.SetContents("P.PHO", Concat(records));
        ReadFaultEnv env(&mem);
        c.setUp(mem, env);
        const std::string error = IoErrorOf([&] { ImportPhonebook5("P.PHO", "P.DBF", &env); });
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(env.OpenFiles(), 0) << "a file was left open";
        std::vector<std::string> names;
        for (const Values& v : ReadPhonebook(&mem, "P.DBF")) names.push_back(v.at("LNAME"));
        EXPECT_EQ(names, c.lastNames);
    }
}

// However many complete records come before a partial one, all of them arrive; a source of
// complete records alone ends without an error.
TEST(Phonebook5ImportTest, PartialRecordAfterAnyNumberOfRecords) {
    for (int complete : {0, 1, 63, 64, 65, 127, 128, 129, 200}) {
        for (size_t tail : {size_t(0), size_t(1), kRecord - 1}) {
            SCOPED_TRACE(std::to_string(complete) + " records and " + std::to_string(tail) +
                         " bytes");
            Bytes file;
            std::vector<std::string> names;
            for (int i = 0; i < complete; ++i) {
                Bytes r = Record({{"LNAME", Numbered("R", i)}});
                file.insert(file.end(), r.begin(), r.end());
                names.push_back(Numbered("R", i));
            }
            Bytes last = Record({{"LNAME", "PARTIAL"}});
            file.insert(file.end(), last.begin(), last.begin() + static_cast<long>(tail));
            MemEnv env;
            env.SetContents("P.PHO", file);
            if (tail == 0) {
                EXPECT_EQ(ImportPhonebook5("P.PHO", "P.DBF", &env), names.size());
            } else {
                EXPECT_THROW(ImportPhonebook5("P.PHO", "P.DBF", &env), IoError);
            }
            std::vector<std::string> got;
            for (const Values& v : ReadPhonebook(&env, "P.DBF")) got.push_back(v.at("LNAME"));
            EXPECT_EQ(got, names);
        }
    }
}

TEST(Phonebook5ImportTest, ShortRecordErrorTextIsExact) {
    MemEnv env;
    env.SetContents("S.PHO", Bytes(kRecord + 731, 0));
    EXPECT_EQ(IoErrorOf([&] { ImportPhonebook5("S.PHO", "S.DBF", &env); }),
              "Read beyond end of file");
}

// A write failing at any point ends the import with an error and a sound table holding the
// records posted before, in order; once no write fails, all of them are there.
TEST(Phonebook5ImportTest, EveryFailedWriteLeavesASoundPrefix) {
    std::vector<Bytes> records;
    std::vector<std::string> all;
    for (int i = 0; i < 5; ++i) {
        std::string last = Numbered("L", i);
        records.push_back(
            Record({{"LNAME", last}, {"NOTE1", Full(60, 'a')}, {"NOTE7", Full(60 - i, 'b')}}));
        all.push_back(last);
    }
    import_test::ExpectEveryFailedWriteLeavesASoundPrefix(
        "P.PHO", Concat(records), [](Env* env) { CreateBlankPhonebook("P.DBF", env); },
        [](Env* env) { ImportPhonebook5("P.PHO", "P.DBF", env); },
        [](Env* env) {
            std::vector<std::string> names;
            for (const Values& v : ReadPhonebook(env, "P.DBF")) names.push_back(v.at("LNAME"));
            return names;
        },
        all);
}

}  // namespace
}  // namespace zk
