// Tables written by the engine, exported and imported again, equal the original field by
// field: memos, accents and every byte of the code page, empty fields, fields at their full
// width, text that needs quoting or escaping. Real files through the system's Env (natively
// and under Wine).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/tests/temp_dir.h"
#include "calendar/calendar_table.h"
#include "convert/records.h"
#include "convert/zkconv.h"
#include "dbase/table.h"
#include "phonelist/address_table.h"

namespace zk::convert {
namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string Full(char c, int width) { return std::string(static_cast<size_t>(width), c); }

// Every byte of the code page but NUL and the blank that the fields drop at their end.
std::string AllBytes() {
    std::string s;
    // These are the 223 bytes from 0x21 to 0xFF, among them the comma, quote, semicolon and
    // backslash that the formats have to quote or escape.
    for (int b = 0x21; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

Rows PhoneRows() {
    Rows rows;
    // Every field at its full width.
    std::vector<std::string> full;
    // The loop stops at the memo, which is added last. Each field gets its own letter, A for field
    // 0, B for field 1, so two fields that changed places show in the comparison.
    for (int i = 0; i < kNotes; ++i)
        full.push_back(Full(static_cast<char>('A' + i), PhoneFieldWidth(i)));
    full.push_back(std::string(70000, 'm'));  // a memo of more than one 64 KiB piece
    rows.push_back(full);
    // Accents and the code page's high bytes, text that CSV and vCard must quote or escape.
    rows.push_back({"J\xD6RG", "M\xDCLLER-\x80\x81\x8D\x8F\x90\x9D", "Caf\xE9, \"Bar\"; \\x",
                    "1 Rue d'\xC9t\xE9", ";;", "Z\xFCrich", "ZH", "8000", "Ms. O'Neil, Jr.",
                    "\xE4\xF6", "+41 (0)1", "", "", "", "",
                    "Line one\r\n\r\n  indented, \"q\"\r\n"
                    "tab\there; semi \\n not a break\r\n"});
    // Empty fields, a memo alone, leading blanks, a record with no name at all.
    rows.push_back({"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "only a memo"});
    rows.push_back({"  lead", "", "ACME", "", "", "", "", "", "", "", "", "", "", "", "555", ""});
    rows.push_back(
        {"", "", "", "", "", "", "", "", "Contact Only", "", "", "", "tech", "", "", ""});
    std::string bytes = AllBytes();
    // The slices follow one another without gaps, from 0, 15, 40 and so on up to 210, where the
    // last 13 of the 223 bytes remain. Together they carry every byte once, and the memo carries
    // the whole run twice. Each slice has to stay within the width of its field, or it would not
    // come back whole.
    rows.push_back({bytes.substr(0, 15), bytes.substr(15, 25), bytes.substr(40, 30),
                    bytes.substr(70, 30), bytes.substr(100, 30), bytes.substr(130, 20), "xy",
                    bytes.substr(150, 10), bytes.substr(160, 30), "zz", bytes.substr(190, 20),
                    bytes.substr(210), "tech", "", "", bytes + "\r\n" + bytes});
    return rows;
}

Rows CalendarRows() {
    // ABCD is both the small note and the first line of the memo, and after the import it must
    // still stand in both. The memo of 10/10 opens with blank lines that have to come back too.
    return {
        {"01/01", "NEW", ""},
        {"02/29", "", "Leap day\r\nonly in leap years"},
        {"03/07", "ABCD", "ABCD\r\nsmall note equal to the first line"},
        {"03/08", "", ""},  // a day the window appended: no note, not exported
        {"07/04", "\xE9t\xE9", ""},
        {"10/10", "", "\r\n  \r\nfirst line that is not blank; a, b\\c"},
        {"12/31", "Eve", "Caf\xE9 \x80\x81\r\n" + std::string(5000, 'z')},
    };
}

void WriteTable(const std::string& path, bool calendar, const Rows& rows) {
    if (calendar) {
        CreateBlankCalendar(path);
    } else {
        CreateBlankPhonebook(path);
    }
    dbase::Table t;
    t.Open("", path);
    for (const auto& row : rows) {
        // Each row becomes one record between Append and Post. Values are set by position, so a
        // row must list them in the column order of the table.
        t.Append();
        for (size_t i = 0; i < row.size(); ++i)
            t.FieldByIndex(static_cast<int>(i)).SetAsString(row[i]);
        t.Post();
    }
    t.Close();
}

Rows ReadTable(const std::string& path) {
    dbase::Table t;
    t.Open("", path);
    Rows rows;
    for (t.First(); !t.Eof(); t.Next()) {
        std::vector<std::string> row;
        for (int i = 0; i < t.FieldCount(); ++i) row.push_back(t.FieldByIndex(i).AsString());
        rows.push_back(row);
    }
    t.Close();
    return rows;
}

// ASSERT_EQ returns from this function only, not from the test that called it, and it needs a void
// function. The sizes are checked first because the loops index both sides. In the message records
// count from 1, fields from 0.
void ExpectSame(const Rows& got, const Rows& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t r = 0; r < want.size(); ++r) {
        ASSERT_EQ(got[r].size(), want[r].size()) << what;
        for (size_t f = 0; f < want[r].size(); ++f) {
            EXPECT_EQ(got[r][f], want[r][f]) << what << ": record " << r + 1 << ", field " << f;
        }
    }
}

int Zkconv(const std::vector<std::string>& args, std::string* out = nullptr) {
    std::ostringstream o, e;
    int code = RunZkconv(args, o, e);
    if (out) *out = o.str() + e.str();
    // Reports the output without ending the test, so the uids lambda below can call this and
    // ignore the code, while other callers also assert on it.
    if (code != 0) ADD_FAILURE() << "zkconv failed: " << o.str() << e.str();
    return code;
}

TEST(RoundTrip, PhonebookThroughEachFormat) {
    TempDir dir("zkconv");
    std::string table = dir.Path("PHONE.DBF");
    Rows rows = PhoneRows();
    WriteTable(table, false, rows);
    // The first entry is the file name, the rest are options for the export. The import gets none
    // of them, so it has to read a 4.0 file unaided.
    for (const std::vector<std::string>& way : std::vector<std::vector<std::string>>{
             {"out.vcf"}, {"out4.vcf", "--vcard", "4"}, {"out.csv"}}) {
        std::string file = dir.Path(way[0]);
        std::vector<std::string> args = {"export", table, file};
        args.insert(args.end(), way.begin() + 1, way.end());
        std::string said;
        ASSERT_EQ(Zkconv(args, &said), 0);
        EXPECT_NE(said.find(std::to_string(rows.size()) + " records"), std::string::npos) << said;
        // Gives each pass a table of its own: out.vcf makes BACK1vcf.DBF, out4.vcf with its two
        // options BACK3.vcf.DBF, and out.csv BACK1csv.DBF.
        std::string back =
            dir.Path("BACK" + std::to_string(way.size()) + way[0].substr(4) + ".DBF");
        ASSERT_EQ(Zkconv({"import", file, back}, &said), 0);
        EXPECT_NE(said.find("0 values moved to the memo, 0 characters replaced"), std::string::npos)
            << said;
        ExpectSame(ReadTable(back), rows, way[0]);
    }
}

TEST(RoundTrip, CalendarThroughICalendarLeavesOutOnlyDaysWithoutNotes) {
    TempDir dir("zkconv");
    std::string table = dir.Path("CALENDAR.DBF");
    Rows rows = CalendarRows();
    WriteTable(table, true, rows);
    std::string said;
    ASSERT_EQ(Zkconv({"export", table, dir.Path("cal.ics")}, &said), 0);
    // Seven rows go in; 03/08 has neither a small note nor a memo, which leaves six events and one
    // day reported as left out.
    EXPECT_NE(said.find("6 records written"), std::string::npos) << said;
    EXPECT_NE(said.find("1 days without a note left out"), std::string::npos) << said;
    ASSERT_EQ(Zkconv({"import", dir.Path("cal.ics"), dir.Path("BACK.DBF")}, &said), 0);
    EXPECT_NE(said.find("0 values moved to the memo"), std::string::npos) << said;
    Rows want;
    // The expected rows stay in table order, so ExpectSame checks the order of the days as well.
    for (const auto& row : rows) {
        if (!row[1].empty() || !row[2].empty()) want.push_back(row);
    }
    ExpectSame(ReadTable(dir.Path("BACK.DBF")), want, "cal.ics");
}

TEST(RoundTrip, UidsStayTheSameFromOneExportToTheNext) {
    TempDir dir("zkconv");
    std::string table = dir.Path("CALENDAR.DBF");
    WriteTable(table, true, CalendarRows());
    auto uids = [&](const std::string& name) {
        Zkconv({"export", table, dir.Path(name)});
        std::vector<std::string> found;
        std::string text;
        // Binary mode keeps the CR at the line ends on Windows; text mode would drop it, and the
        // search for it below would find nothing.
        FILE* f = std::fopen(dir.Path(name).c_str(), "rb");
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
        for (size_t at = text.find("UID:"); at != std::string::npos;
             at = text.find("UID:", at + 1)) {
            found.push_back(text.substr(at, text.find('\r', at) - at));
        }
        return found;
    };
    std::vector<std::string> first = uids("a.ics");
    // A day noted meanwhile adds its event; the others keep their UIDs.
    dbase::Table t;
    t.Open("", table);
    // The new day goes to the end of the table, though by date it belongs before 07/04. The
    // comparison by position below therefore holds only while the export writes events in table
    // order.
    t.Append();
    t.FieldByName("DAY").SetAsString("05/05");
    t.FieldByName("SMALL_NOTE").SetAsString("new");
    t.Post();
    t.Close();
    std::vector<std::string> second = uids("b.ics");
    ASSERT_EQ(first.size(), 6u);
    ASSERT_EQ(second.size(), 7u);
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(second[i], first[i]);
}

}  // namespace
}  // namespace zk::convert
