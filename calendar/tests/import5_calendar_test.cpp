// The version-5 calendar import, from month files built byte by byte from the day-record
// layout (offset 2: DayNumber, signed 16-bit little-endian; offset 4: Mark, length byte and one
// character; offset 6: 22 lines of a length byte and 35 characters), compared field by field
// with the calendar table it makes.
#include "calendar/import5_calendar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/env.h"
#include "base/read_fault_env.h"
#include "base/tests/import_test_support.h"
#include "calendar/calendar_table.h"
#include "dbase/check.h"
#include "dbase/table.h"

namespace zk {
namespace {

using namespace std::string_literals;
using import_test::Bytes;
using import_test::Concat;
using import_test::IoErrorOf;

// 6 bytes of number and mark fields plus 22 line slots of 36 bytes (a length byte and 35
// characters): 6 + 22 * 36 = 798.
constexpr size_t kRecord = 798;

// A day record: `lines` are written with their own lengths; slot bytes beyond a text hold
// filler that the import must ignore.
struct Day {
    // Wider than the 16 bits stored, so the cases can name values the import has to refuse;
    // DayRecord keeps the low two bytes.
    int day;
    // The whole size goes into the length byte but just the first character is stored, so an
    // honest record has at most one character here. An empty mark leaves the filler in its
    // character byte.
    std::string mark;
    // Slots past the end of this list are written as blank lines, and entries past the 22nd are
    // not used.
    std::vector<std::string> lines;
};

Bytes DayRecord(const Day& d) {
    Bytes r(kRecord, '#');  // filler in every byte no field claims
    r[0] = 0x34;            // not read
    r[1] = 0x12;
    // Masking and shifting the int give its two's complement bytes, low byte first: -1 becomes FF
    // FF, and 257 becomes 01 01, which a reader of the low byte alone would take for day 1.
    r[2] = static_cast<uint8_t>(d.day & 0xFF);
    r[3] = static_cast<uint8_t>((d.day >> 8) & 0xFF);
    r[4] = static_cast<uint8_t>(d.mark.size());
    if (!d.mark.empty()) r[5] = static_cast<uint8_t>(d.mark[0]);
    for (size_t i = 0; i < 22; ++i) {
        size_t slot = 6 + 36 * i;
        // The zero must replace the filler: '#' has the code 35, so an untouched length byte would
        // read as a full line of 35 '#' characters.
        r[slot] = 0;
        if (i < d.lines.size()) {
            r[slot] = static_cast<uint8_t>(d.lines[i].size());
            // Copies just the text, so the '#' bytes after it stay. A reader that ignores the
            // length byte brings them into the notes, where the comparison shows them.
            std::memcpy(&r[slot + 1], d.lines[i].data(), d.lines[i].size());
        }
    }
    return r;
}

struct Row {
    std::string day, smallNote, notes;
    // Compares the three fields byte for byte. Both the single-row checks and the comparisons of
    // whole vectors rely on it.
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this operator through the type's namespace and prints a failed row with it.
// PrintToString escapes control characters, so a missing "\r\n" or a stray NUL can be seen in the
// message.
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "{" << testing::PrintToString(r.day) << ", " << testing::PrintToString(r.smallNote)
              << ", " << testing::PrintToString(r.notes) << "}";
}

// The table's records in record order, and the table checked sound.
std::vector<Row> ReadCalendar(Env* env, const std::string& path) {
    // The check comes before the table is opened, so a damaged file is reported as such and not as
    // odd rows. It is an EXPECT because ASSERT macros return without a value and cannot stand in a
    // function that returns rows.
    dbase::CheckReport report = dbase::CheckTable(path, env);
    EXPECT_TRUE(report.ok()) << testing::PrintToString(report.faults);
    dbase::Table t(env);
    t.Open("", path, "DAY");  // the index answers too
    t.SetIndex("");
    std::vector<Row> rows;
    for (t.First(); !t.Eof(); t.Next()) {
        rows.push_back({t.FieldByName("DAY").AsString(), t.FieldByName("SMALL_NOTE").AsString(),
                        t.FieldByName("NOTES").AsString()});
    }
    t.Close();
    return rows;
}

// 26 letters and 9 digits make 35. All characters differ, so a lost, doubled or shifted one shows
// in the comparison.
const std::string k35 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678";  // a full line slot

// The cases become consecutive records of one file, so a skipped record must also leave the
// reading position right for the next one. Their days are not in ascending order, so the
// comparison also shows that rows keep the order of the file. Texts with embedded NULs need the s
// suffix, as a plain literal would end at the first NUL.
TEST(Calendar5ImportTest, DayRecordsMapToDayNotes) {
    struct Case {
        const char* what;
        Day day;                // in the April file
        std::vector<Row> rows;  // what it becomes: one row or none
    } cases[] = {
        {"Latin-1 text taken byte for byte",
         {5, "\xe9", {"Caf\xe9 M\xfcller \xa7 \xff"}},
         {{"04/05", "\xe9", "Caf\xe9 M\xfcller \xa7 \xff\r\n"}}},
        {"blank slots: no mark, no lines", {1, "", {}}, {{"04/01", "", ""}}},
        {"full slots: 22 lines of 35 characters",
         {10, "Z", std::vector<std::string>(22, k35)},
         {{"04/10", "Z",
           [] {
               // Each of the 22 lines gets its own line end, the last one too: 22 * 37 = 814
               // characters in one note.
               std::string s;
               for (int i = 0; i < 22; ++i) s += k35 + "\r\n";
               return s;
           }()}}},
        {"two leading and two trailing blanks go",
         {12, "*", {"  Dentist 9:30  "}},
         {{"04/12", "*", "Dentist 9:30\r\n"}}},
        {"all-blank lines give empty notes",
         {13, "", {"   ", std::string(35, ' '), "\0\0 \0"s, " "}},
         {{"04/13", "", ""}}},
        {"a blank line between two is dropped; NULs trimmed at both ends",
         {14, "", {"first", "    ", "\0 third \0\0"s, "", "fifth  x"}},
         {{"04/14", "", "first\r\nthird\r\nfifth  x\r\n"}}},
        {"the last line alone",
         {15, "", {"", "", "", "", "", "", "", "", "", "", "",
                   "", "", "", "", "", "", "", "", "", "", "line 22"}},
         {{"04/15", "", "line 22\r\n"}}},
        {"day 31 in April is taken as it is", {31, "", {"x"}}, {{"04/31", "", "x\r\n"}}},
        {"day 0 skipped", {0, "A", {"zero"}}, {}},
        {"day 32 skipped", {32, "A", {"thirty-two"}}, {}},
        {"day -1 skipped", {-1, "A", {"minus one"}}, {}},
        {"day -32768 skipped", {-32768, "A", {"min"}}, {}},
        {"day 257 (low byte 1) skipped", {257, "A", {"wide"}}, {}},
        {"day 9 gets its leading zero", {9, "9", {"nine"}}, {{"04/09", "9", "nine\r\n"}}},
    };
    // Both lists grow in step with the cases: one record for each case, but no row where the day
    // is outside 1 to 31.
    std::vector<Bytes> records;
    std::vector<Row> expected;
    for (const Case& c : cases) {
        records.push_back(DayRecord(c.day));
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    }
    MemEnv env;
    env.SetContents("old/B.C04", Concat(records));
    // The result counts the rows written, not the records read: the 14 records here give 9, as the
    // days 0, 32, -1, -32768 and 257 are left out.
    EXPECT_EQ(ImportCalendar5("old/B.C04", "new/B.DBF", &env), expected.size());
    std::vector<Row> rows = ReadCalendar(&env, "new/B.DBF");
    // An ASSERT, because the loop below indexes both vectors with the same i.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], expected[i]) << "row " << i;
}

// Length bytes beyond their slot: the text is the whole slot, and nothing of the next field.
TEST(Calendar5ImportTest, LengthBytesAreTakenAtMostAsTheSlot) {
    struct Case {
        const char* what;
        size_t offset;  // of the length byte
        uint8_t length;
        Row row;
    } cases[] = {
        {"Mark length 2 keeps one character", 4, 2, {"04/20", "M", "first\r\nsecond\r\n"}},
        {"Mark length 255", 4, 255, {"04/20", "M", "first\r\nsecond\r\n"}},
        {"line 1 length 36 stops before line 2's length byte",
         6,
         36,
         {"04/20", "M", "first" + std::string(30, '#') + "\r\nsecond\r\n"}},
        {"line 1 length 255",
         6,
         255,
         {"04/20", "M", "first" + std::string(30, '#') + "\r\nsecond\r\n"}},
        {"line 22 length 255 stays inside the record",
         6 + 21 * 36,
         255,
         {"04/20", "M", "first\r\nsecond\r\n" + std::string(35, '#') + "\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes r = DayRecord({20, "M", {"first", "second"}});
        r[c.offset] = c.length;
        MemEnv env;
        env.SetContents("B.C04", r);
        ImportCalendar5("B.C04", "B.DBF", &env);
        std::vector<Row> rows = ReadCalendar(&env, "B.DBF");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], c.row);
    }
}

// Month files present, the file chosen, and what is imported: one record per file, its
// mark the file's letter.
TEST(Calendar5ImportTest, MonthSetFromAnyMember) {
    // Every file holds a record for day 7, so the month in DAY can come from the file name alone,
    // and the mark tells which file the row came from. Files marked 'x' must not be read.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, char>> files;  // path, mark of its one record
        // Names the set, not the file to read: it may lack an extension, have another one, or not
        // exist at all.
        std::string chosen;
        std::vector<std::string> rows;  // DAY and SMALL_NOTE of each record
    } cases[] = {
        {"only March and November, chosen through November",
         {{"d/B.C03", 'm'}, {"d/B.C11", 'n'}},
         "d/B.C11",
         {"03/07 m", "11/07 n"}},
        {"a whole year, chosen through July",
         {{"d/B.C01", 'a'},
          {"d/B.C02", 'b'},
          {"d/B.C03", 'c'},
          {"d/B.C04", 'd'},
          {"d/B.C05", 'e'},
          {"d/B.C06", 'f'},
          {"d/B.C07", 'g'},
          {"d/B.C08", 'h'},
          {"d/B.C09", 'i'},
          {"d/B.C10", 'j'},
          {"d/B.C11", 'k'},
          {"d/B.C12", 'l'}},
         "d/B.C07",
         {"01/07 a", "02/07 b", "03/07 c", "04/07 d", "05/07 e", "06/07 f", "07/07 g", "08/07 h",
          "09/07 i", "10/07 j", "11/07 k", "12/07 l"}},
        {"a name without extension gets the suffixes appended",
         {{"d/B.C02", 'b'}, {"d/B.C12", 'l'}, {"d/BC.C01", 'x'}},
         "d/B",
         {"02/07 b", "12/07 l"}},
        {"a source chosen as B.TXT still looks for B.C01 ... B.C12",
         {{"d/B.TXT", 't'}, {"d/B.C05", 'e'}},
         "d/B.TXT",
         {"05/07 e"}},
        {"other sets and other extensions in the directory are left alone",
         {{"d/A.C01", 'x'},
          {"d/B.C1", 'x'},
          {"d/B.C13", 'x'},
          {"d/B.C00", 'x'},
          {"d/B.C06", 'f'},
          {"e/B.C07", 'x'}},
         "d/B.C06",
         {"06/07 f"}},
        {"only the last dot of the name counts",
         {{"d/B.OLD.C09", 'i'}, {"d/B.C09", 'x'}},
         "d/B.OLD.C01",
         {"09/07 i"}},
        {"a dot in the directory is not an extension", {{"d.x/B.C08", 'h'}}, "d.x/B", {"08/07 h"}},
        {"month files named in another letter case",
         {{"d/b.c02", 'b'}, {"d/B.c10", 'j'}},
         "d/b.C01",
         {"02/07 b", "10/07 j"}},
        {"the chosen file itself is missing: the others still count",
         {{"d/B.C04", 'd'}},
         "d/B.C03",
         {"04/07 d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemEnv env;
        for (const auto& [path, mark] : c.files) {
            // The path serves as the note text; the rows compared below leave it out.
            env.SetContents(path, DayRecord({7, std::string(1, mark), {path}}));
        }
        // The count is the total over all the months found, not that of the chosen file.
        EXPECT_EQ(ImportCalendar5(c.chosen, "out/NEW.DBF", &env), c.rows.size());
        std::vector<std::string> rows;
        for (const Row& r : ReadCalendar(&env, "out/NEW.DBF")) {
            rows.push_back(r.day + " " + r.smallNote);
        }
        EXPECT_EQ(rows, c.rows);
    }
}

// An empty file holds zero whole records, which is a valid month, unlike a file of one byte. In
// both cases a table has to be created, since ReadCalendar opens and checks it.
TEST(Calendar5ImportTest, EmptyMonthFileAndNoFileAtAllGiveEmptyTables) {
    MemEnv env;
    env.SetContents("B.C01", {});
    EXPECT_EQ(ImportCalendar5("B.C01", "E.DBF", &env), 0u);
    EXPECT_TRUE(ReadCalendar(&env, "E.DBF").empty());
    EXPECT_EQ(ImportCalendar5("NONE.C01", "F.DBF", &env), 0u);
    EXPECT_TRUE(ReadCalendar(&env, "F.DBF").empty());
}

// A day is not a unique key: the second record neither replaces the first nor merges with it, and
// both keep the order of the file. The date has no year, so 29 February is taken without a leap
// year test.
TEST(Calendar5ImportTest, TwoRecordsOfOneDayGiveTwoRecords) {
    MemEnv env;
    env.SetContents("B.C02",
                    Concat({DayRecord({29, "1", {"one"}}), DayRecord({29, "2", {"two"}})}));
    ImportCalendar5("B.C02", "B.DBF", &env);
    EXPECT_EQ(ReadCalendar(&env, "B.DBF"),
              (std::vector<Row>{{"02/29", "1", "one\r\n"}, {"02/29", "2", "two\r\n"}}));
}

// The second import starts from an empty table and does not append: the row 01/01 of the first run
// must be gone.
TEST(Calendar5ImportTest, ReplacesAnExistingTable) {
    MemEnv env;
    env.SetContents("B.C01", DayRecord({1, "a", {"first"}}));
    ImportCalendar5("B.C01", "B.DBF", &env);
    env.SetContents("B.C01", DayRecord({2, "b", {"second"}}));
    ImportCalendar5("B.C01", "B.DBF", &env);
    EXPECT_EQ(ReadCalendar(&env, "B.DBF"), (std::vector<Row>{{"01/02", "b", "second\r\n"}}));
}

// The new table would replace a month file of the set: refused before anything is written,
// whichever member was chosen.
TEST(Calendar5ImportTest, RefusesToReplaceAMonthFileOfItsSet) {
    MemEnv env;
    const Bytes march = DayRecord({5, "m", {"kept"}});
    // "b.c03" differs from the existing file just in letter case, and "B.C11" belongs to the set
    // although no such file exists. The chosen B.C07 does not exist either, so the refusal has to
    // rest on names alone.
    for (const char* destination : {"B.C03", "b.c03", "B.C11"}) {
        SCOPED_TRACE(destination);
        // Put back for each destination, so that one failed round does not spoil the next.
        env.SetContents("B.C03", march);
        EXPECT_THROW(ImportCalendar5("B.C07", destination, &env), Error);
        EXPECT_EQ(*env.Contents("B.C03"), march);
        // A memo file would show that the creation of the table had begun before the refusal.
        EXPECT_FALSE(env.FileExists("B.DBT"));
    }
}

// Failures: the error leaves after the month file and the table were closed, with every record
// posted before it in the table, and nothing of later months.
TEST(Calendar5ImportTest, FailuresKeepWhatWasPostedAndCloseEverything) {
    // The five records have five different days, so the list of days in the table tells exactly
    // how far the import came. The import is started through March, yet January is read first.
    const Bytes jan = Concat({DayRecord({1, "a", {"jan 1"}}), DayRecord({2, "b", {"jan 2"}})});
    const Bytes feb = Concat({DayRecord({3, "c", {"feb 3"}}), DayRecord({4, "d", {"feb 4"}})});
    const Bytes mar = DayRecord({5, "e", {"mar 5"}});
    struct Case {
        const char* what;
        // Gets both environments: the first to change a file's contents, the second to make a
        // lookup, open or read of it fail. It runs once all three months are in place, so it
        // overrides them.
        std::function<void(MemEnv&, ReadFaultEnv&)> setUp;
        std::string message;  // part of the error's text
        std::vector<std::string> days;
    } cases[] = {
        {"February ends inside its second record",
         [&](MemEnv& m, ReadFaultEnv&) {
             // Two records less one byte are 1595 bytes: the first 798 form a whole record that is
             // posted, and the 797 left are too few for the second.
             m.SetContents("d/B.C02", Bytes(feb.begin(), feb.end() - 1));
         },
         "Read beyond end of file",
         {"01/01", "01/02", "02/03"}},
        {"February holds a single byte",
         [&](MemEnv& m, ReadFaultEnv&) { m.SetContents("d/B.C02", Bytes{1}); },
         "Read beyond end of file",
         {"01/01", "01/02"}},
        {"February's record is one byte long: 799 bytes",
         [&](MemEnv& m, ReadFaultEnv&) {
             Bytes b = DayRecord({3, "c", {"feb 3"}});
             b.push_back(0);
             m.SetContents("d/B.C02", b);
         },
         "Read beyond end of file",
         {"01/01", "01/02", "02/03"}},
        {"February vanishes between the look-up and the open",
         [](MemEnv&, ReadFaultEnv& f) { f.Vanish("d/B.C02"); },
         "d/B.C02",
         {"01/01", "01/02"}},
        {"February's first read fails",
         [](MemEnv&, ReadFaultEnv& f) { f.FailRead("d/B.C02", 1); },
         "d/B.C02: read failed",
         {"01/01", "01/02"}},
        {"January's first read fails",
         [](MemEnv&, ReadFaultEnv& f) { f.FailRead("d/B.C01", 1); },
         "d/B.C01: read failed",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemEnv mem;
        mem.SetContents("d/B.C01", jan);
        mem.SetContents("d/B.C02", feb);
        mem.SetContents("d/B.C03", mar);
        ReadFaultEnv env(&mem);
        c.setUp(mem, env);
        // The import runs on the fault environment, but the table is read back through the plain
        // one beneath it, so the planned faults cannot disturb the check.
        const std::string error = IoErrorOf([&] { ImportCalendar5("d/B.C03", "d/B.DBF", &env); });
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Counted after the error has left the import, so it covers the month file and the table's
        // own files alike.
        EXPECT_EQ(env.OpenFiles(), 0) << "a file was left open";
        std::vector<std::string> days;
        for (const Row& r : ReadCalendar(&mem, "d/B.DBF")) days.push_back(r.day);
        EXPECT_EQ(days, c.days);
    }
}

// The failure cases above look for a part of the message; here the whole text must match, with no
// file name around it.
TEST(Calendar5ImportTest, ShortRecordErrorTextIsExact) {
    MemEnv env;
    env.SetContents("B.C01", Bytes(10, 0));
    EXPECT_EQ(IoErrorOf([&] { ImportCalendar5("B.C01", "B.DBF", &env); }),
              "Read beyond end of file");
}

TEST(Calendar5ImportTest, TableThatCannotBeCreatedImportsNothing) {
    MemEnv mem;
    mem.SetContents("B.C01", DayRecord({1, "a", {"x"}}));
    FaultEnv env(&mem);
    env.Arm(1, FaultEnv::Mode::kFail);
    EXPECT_THROW(ImportCalendar5("B.C01", "B.DBF", &env), IoError);
    // The failed creation must leave the source file where it was.
    EXPECT_TRUE(mem.FileExists("B.C01"));
}

// A write failing at any point of the import ends it with an error and a sound table holding
// the records posted before, in order; once no write fails, all of them are there.
TEST(Calendar5ImportTest, EveryFailedWriteLeavesASoundPrefix) {
    std::vector<Bytes> records;
    std::vector<std::string> all;
    for (int d = 1; d <= 6; ++d) {
        records.push_back(DayRecord({d, "x", {std::string(d * 30, 'n')}}));  // memos of 1..2 lines
        // The fixed zero fits days of one digit, which is enough for 1 to 6.
        all.push_back("05/0" + std::to_string(d));
    }
    // The three callbacks create a blank table, run the import and read the days back. Because the
    // days rise from 05/01 to 05/06, a list of them shows at a glance which records were posted
    // and whether one is missing in between.
    import_test::ExpectEveryFailedWriteLeavesASoundPrefix(
        "B.C05", Concat(records), [](Env* env) { CreateBlankCalendar("B.DBF", env); },
        [](Env* env) { ImportCalendar5("B.C05", "B.DBF", env); },
        [](Env* env) {
            std::vector<std::string> days;
            for (const Row& r : ReadCalendar(env, "B.DBF")) days.push_back(r.day);
            return days;
        },
        all);
}

TEST(Calendar5ImportTest, MonthFileNames) {
    struct {
        std::string source;
        int month;
        std::string file;
    } cases[] = {
        {"C:\\OLD\\B.C07", 1, "C:\\OLD\\B.C01"},
        {"d/B.C07", 12, "d/B.C12"},
        {"B", 3, "B.C03"},
        {"d/B.TXT", 10, "d/B.C10"},
        {"d.x/B", 9, "d.x/B.C09"},
        {"d/A.B.C", 11, "d/A.B.C11"},
    };
    // The part from the last dot of the name is replaced by ".C" and the month in two digits, so
    // "d/A.B.C" becomes "d/A.B.C11". In "d.x/B" the dot belongs to the directory, and the suffix
    // is appended.
    for (const auto& c : cases) EXPECT_EQ(Calendar5MonthFile(c.source, c.month), c.file);
}

}  // namespace
}  // namespace zk
