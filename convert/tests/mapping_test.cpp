// How values find their fields, both ways: the vCard, CSV and iCalendar mappings as tables of
// cases, the text conversions, and what goes into the memo.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "convert/content_line.h"
#include "convert/csv.h"
#include "convert/icalendar.h"
#include "convert/text.h"
#include "convert/vcard.h"

namespace zk::convert {
namespace {

// Fields the map does not list stay empty, so a test that compares the whole record also notices a
// value that landed in a wrong field.
PhoneRecord Record(const std::map<int, std::string>& values) {
    PhoneRecord r(kPhoneFieldCount);
    for (const auto& [field, value] : values) r[field] = value;
    return r;
}

TEST(Text, Cp1252RoundTripsEveryByte) {
    std::string all;
    // NUL is left out. The other 255 bytes include the five that the code page leaves undefined,
    // and each needs a character of its own to come back.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    uint64_t replaced = 0;
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all), &replaced), all);
    EXPECT_EQ(replaced, 0u);
    // One sample from each branch: 0x80 and 0x96 go through the table for 0x80..0x9F, while 0xE9
    // is its own Latin-1 code point. The round trip alone would not notice two table entries that
    // had changed places.
    EXPECT_EQ(Cp1252ToUtf8("\x80\x96\xE9"), "\u20AC\u2013\u00E9");
}

TEST(Text, WhatTheCodePageCannotHoldBecomesAQuestionMarkAndIsCounted) {
    struct Case {
        const char* utf8;
        const char* cp1252;
        uint64_t replaced;
    } cases[] = {
        {"Jörg", "J\xF6rg", 0},
        {"\u4E2D\u6587", "??", 2},        // two characters, two marks
        {"a\U0001F600b", "a?b", 1},       // four-byte sequence
        {"x\xC3", "x?", 1},               // cut-off sequence at the end
        {"\xC0\xAF", "?", 1},             // overlong form: one broken sequence
        {"\xED\xA0\x80!", "?!", 1},       // a surrogate
        {"\xE2\x82\xAC 5", "\x80 5", 0},  // the euro sign has its byte
    };
    for (const Case& c : cases) {
        uint64_t replaced = 0;
        EXPECT_EQ(Utf8ToCp1252(c.utf8, &replaced), c.cp1252) << c.utf8;
        EXPECT_EQ(replaced, c.replaced) << c.utf8;
    }
}

TEST(ContentLines, FoldingKeepsCharactersWholeAndUnfoldsBack) {
    std::string value;
    for (int i = 0; i < 60; ++i) value += "\u00E9";  // 120 octets
    std::string out;
    AppendFolded("NOTE:" + value, &out);
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find("\r\n", start);
        EXPECT_LE(end - start, 75u);
        // No line begins with a continuation byte of a character.
        unsigned char first = static_cast<unsigned char>(out[start == 0 ? 0 : start + 1]);
        // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 leaves 0x80 for
        // them alone. On a continued line the byte looked at is the one after the folding blank,
        // hence start + 1 above.
        EXPECT_NE(first & 0xC0, 0x80);
        start = end + 2;
    }
    auto lines = ParseContentLines(out, "x");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value, value);
}

TEST(ContentLines, ParametersGroupsAndQuotes) {
    // The first line has a group prefix and a quoted list, the second the bare types of vCard 2.1.
    // The group disappears from name but stays in written, which becomes the label of a moved
    // property in the memo. Types come back in lower case, and TelField relies on that, since it
    // compares with lower-case words.
    auto lines =
        ParseContentLines("item1.TEL;TYPE=\"work,voice\";PREF=1:+1 555\r\nADR;HOME;FAX:;;x\n", "f");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].name, "TEL");
    EXPECT_EQ(lines[0].written, "item1.TEL;TYPE=\"work,voice\";PREF=1");
    EXPECT_EQ(ParamValues(lines[0], "TYPE"), (std::vector<std::string>{"work", "voice"}));
    EXPECT_EQ(ParamValues(lines[1], "TYPE"), (std::vector<std::string>{"home", "fax"}));
    EXPECT_EQ(lines[1].line, 2);
}

// One vCard read: the fields it fills and the memo it leaves.
struct CardCase {
    const char* what;
    const char* card;  // the lines between BEGIN:VCARD and END:VCARD
    std::map<int, std::string> fields;
    std::string memo;
    uint64_t moved;
};

// The cases pin down choices made in CardReader. A number typed work,fax lands in the fax field,
// because fax is looked for before work. A component without a field moves its property whole, so
// N:Doe;Jane;;Dr.; fills both names and also appears in the memo. Moved lines follow the text of
// NOTE even when NOTE comes last in the card.
TEST(VCardImport, MappingTable) {
    const CardCase cases[] = {
        {"names, company, address, every telephone",
         "VERSION:3.0\nN:Smith;John;;;\nFN:John Smith\nORG:Acme\n"
         "ADR:;Suite 5;1 Main St;Springfield;IL;62701;\nTEL;TYPE=WORK,VOICE:1\n"
         "TEL;TYPE=HOME,VOICE:2\nTEL;TYPE=X-ZELKIT-TECH:3\nTEL;TYPE=FAX:4\nTEL;TYPE=MODEM:5\n"
         "CATEGORIES:AB\nX-ZELKIT-CONTACT:Bob\nNOTE:one\\ntwo\\, three\\\\\n",
         {{kLname, "Smith"},
          {kFname, "John"},
          {kCompany, "Acme"},
          {kAddr1, "1 Main St"},
          {kAddr2, "Suite 5"},
          {kCity, "Springfield"},
          {kState, "IL"},
          {kZip, "62701"},
          {kPWork, "1"},
          {kPHome, "2"},
          {kPTech, "3"},
          {kPFax, "4"},
          {kPModem, "5"},
          {kCategory, "AB"},
          {kContact, "Bob"}},
         "one\r\ntwo, three\\",
         0},
        {"vCard 2.1 bare types and 4.0 lower-case ones",
         "N:Doe;Jane\nTEL;HOME:7\nTEL;TYPE=\"work,fax\":8\nTEL;TYPE=x-modem:9\n"
         "TEL;VALUE=uri;TYPE=work:tel:+1-555\n",
         {{kLname, "Doe"},
          {kFname, "Jane"},
          {kPHome, "7"},
          {kPFax, "8"},
          {kPModem, "9"},
          {kPWork, "+1-555"}},
         "",
         0},
        {"properties without a field go into the memo with their names",
         "N:Doe;Jane;;;\nEMAIL;TYPE=INTERNET:jane@example.com\nTEL;TYPE=CELL:0171\n"
         "item1.URL:http://x.example\nNOTE:memo\n",
         {{kLname, "Doe"}, {kFname, "Jane"}},
         "memo\r\nEMAIL;TYPE=INTERNET: jane@example.com\r\nTEL;TYPE=CELL: 0171\r\n"
         "item1.URL: http://x.example",
         3},
        {"a value longer than its field: the field holds the start, the memo all of it",
         "N:Doe;Jane;;;\nORG:A company whose name is far too long;Unit\nCATEGORIES:ABC\n",
         {{kLname, "Doe"},
          {kFname, "Jane"},
          {kCompany, "A company whose name is far to"},
          {kCategory, "AB"}},
         "ORG: A company whose name is far too long;Unit\r\nCATEGORIES: ABC",
         2},
        {"a value cut at its width never keeps half a line break",
         "N:Doe;;;;\nORG:ABCDEFGHIJKLMNOPQRSTUVWXYZabc\\nand more\n",
         {{kLname, "Doe"}, {kCompany, "ABCDEFGHIJKLMNOPQRSTUVWXYZabc"}},
         "ORG: ABCDEFGHIJKLMNOPQRSTUVWXYZabc\\nand more",
         1},
        {"a second telephone of one kind, a second address, prefix and country",
         "N:Doe;Jane;;Dr.;\nTEL;TYPE=WORK:1\nTEL;TYPE=WORK:2\nADR:;;Street;;;;\n"
         "ADR:;;Other;;;;\nADR;TYPE=HOME:Box 9;;;;;;\n",
         {{kLname, "Doe"}, {kFname, "Jane"}, {kPWork, "1"}, {kAddr1, "Street"}},
         "N: Doe;Jane;;Dr.;\r\nTEL;TYPE=WORK: 2\r\nADR: ;;Other;;;;\r\nADR;TYPE=HOME: Box 9;;;;;;",
         4},
        {"FN differing from the names is kept; FN alone gives the last name",
         "N:Doe;Jane;;;\nFN:Dr. Jane Doe\n",
         {{kLname, "Doe"}, {kFname, "Jane"}},
         "FN: Dr. Jane Doe",
         1},
        {"FN alone", "FN:Acme Corporation\n", {{kLname, "Acme Corporation"}}, "", 0},
        {"vCard 2.1: quoted-printable with soft line breaks, and Latin-1",
         "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=B6rg\n"
         "NOTE;QUOTED-PRINTABLE:first=0D=0Asecond line that goes =\non and on\n"
         "ORG;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Caf=E9\n",
         {{kLname, "M\xFCller"}, {kFname, "J\xF6rg"}, {kCompany, "Caf\xE9"}},
         "first\r\nsecond line that goes on and on",
         0},
        {"accents stay, other scripts become ?",
         "N:M\u00FCller;J\u00F6rg;;;\nNOTE:\u4E2D x\n",
         {{kLname, "M\xFCller"}, {kFname, "J\xF6rg"}},
         "? x",
         0},
    };
    // The width cases work on a company field of 30 characters. In the line-break case 29 letters
    // are followed by an escaped break; cut after 30 characters, the text would end in a lone CR,
    // so the field is expected to stop at 29. The memo still shows the break as \n, because ORG is
    // a structured value and is moved without unescaping.
    for (const CardCase& c : cases) {
        Tally tally;
        std::string text = std::string("BEGIN:VCARD\r\n") + c.card + "END:VCARD\r\n";
        std::vector<PhoneRecord> records = ReadVCards(text, "in.vcf", &tally);
        ASSERT_EQ(records.size(), 1u) << c.what;
        PhoneRecord want = Record(c.fields);
        // Set after the fields, so the loop compares the memo too; an empty memo in the table
        // demands an empty notes field.
        want[kNotes] = c.memo;
        for (int i = 0; i < kPhoneFieldCount; ++i) {
            EXPECT_EQ(records[0][i], want[i]) << c.what << ": field " << PhoneFieldName(i);
        }
        EXPECT_EQ(tally.movedToMemo, c.moved) << c.what;
    }
}

// The versions differ in more than the VERSION line: 3.0 writes telephone types in capitals and
// escapes a semicolon in FN; 4.0 writes them in lower case, gives the modem as x-modem and leaves
// that semicolon alone.
TEST(VCardExport, PropertiesOfEachVersion) {
    PhoneRecord r = Record({{kFname, "J\xF6rg"},
                            {kLname, "Smith; Jr"},
                            {kPFax, "4"},
                            {kPModem, "5"},
                            {kPTech, "3"},
                            {kContact, "Bob"},
                            {kNotes, "a\r\nb, c"}});
    std::string v3, v4;
    AppendVCard(r, 3, &v3);
    AppendVCard(r, 4, &v4);
    for (const char* line :
         {"VERSION:3.0\r\n", "N:Smith\\; Jr;J\u00F6rg;;;\r\n", "FN:J\u00F6rg Smith\\; Jr\r\n",
          "TEL;TYPE=FAX:4\r\n", "TEL;TYPE=MODEM:5\r\n", "TEL;TYPE=X-ZELKIT-TECH:3\r\n",
          "X-ZELKIT-CONTACT:Bob\r\n", "NOTE:a\\nb\\, c\r\n"}) {
        EXPECT_NE(v3.find(line), std::string::npos) << line << v3;
    }
    for (const char* line : {"VERSION:4.0\r\n", "FN:J\u00F6rg Smith; Jr\r\n", "TEL;TYPE=fax:4\r\n",
                             "TEL;TYPE=x-modem:5\r\n"}) {
        EXPECT_NE(v4.find(line), std::string::npos) << line << v4;
    }
    // Lines are whole, however long.
    r[kNotes] = std::string(200, 'n');
    std::string longNote;
    AppendVCard(r, 3, &longNote);
    // A fold would put a CR LF and a blank between the letters, and the unbroken run of 200 would
    // not be found.
    EXPECT_NE(longNote.find("NOTE:" + std::string(200, 'n') + "\r\n"), std::string::npos);
    // Empty fields give no property, but N and FN are always there.
    EXPECT_EQ(v3.find("ORG"), std::string::npos);
    EXPECT_EQ(v3.find("ADR"), std::string::npos);
}

TEST(CsvImport, ColumnsByNameAndWhatNoFieldHolds) {
    Tally tally;
    // The names in the header are in mixed case and still find their fields. Email has no field
    // and ILL is wider than STATE, so both values go into the memo under the header's own
    // spelling, after the text of NOTES. The blank line gives no record, and Doe's empty Email
    // adds nothing to the memo or the count.
    auto records = ReadPhoneCsv(
        "lname,Email,FNAME,NOTES,STATE\r\n"
        "Smith,js@example.com,John,\"memo, with \"\"quotes\"\"\nand a line\",ILL\r\n"
        "\r\n"
        "Doe,,,,\n",
        "in.csv", &tally);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0][kLname], "Smith");
    EXPECT_EQ(records[0][kFname], "John");
    EXPECT_EQ(records[0][kState], "IL");
    EXPECT_EQ(records[0][kNotes],
              "memo, with \"quotes\"\r\nand a line\r\nEmail: js@example.com\r\nSTATE: ILL");
    EXPECT_EQ(records[1][kLname], "Doe");
    EXPECT_EQ(records[1][kNotes], "");
    EXPECT_EQ(tally.movedToMemo, 2u);
    EXPECT_EQ(tally.records, 2u);
}

TEST(CsvImport, ASpreadsheetsFileWithByteOrderMarkAndLineFeeds) {
    Tally tally;
    // The mark stands directly before the first column name; left there, it would become part of
    // FNAME, and the column would match no field. The literal is split after it because a
    // hexadecimal escape takes every hex digit that follows, and the F of FNAME is one.
    auto records = ReadPhoneCsv(
        "\xEF\xBB\xBF"
        "FNAME,LNAME,NOTES\nAnne,Doe,\"one\ntwo\"\n",
        "in.csv", &tally);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0][kFname], "Anne");
    EXPECT_EQ(records[0][kNotes], "one\r\ntwo");
    EXPECT_EQ(tally.movedToMemo, 0u);
}

TEST(CsvExport, QuotesOnlyWhatNeedsIt) {
    std::string out;
    // A comma, a quote and a line break each call for quotes, and a quote inside is doubled. 0xE9
    // leaves as UTF-8 without them, and the empty last value still has its comma before it, so the
    // row keeps six columns.
    AppendCsvRow({"plain", "a,b", "say \"hi\"", "two\r\nlines", "\xE9", ""}, &out);
    EXPECT_EQ(out, "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\",\u00E9,\r\n");
}

// One event read: the day it gives.
struct EventCase {
    const char* what;
    const char* event;  // the lines between BEGIN:VEVENT and END:VEVENT
    DayNote day;
    uint64_t moved;
};

// A small note holds four characters, so New fits, and Meeting with Bob leaves Meet with the full
// summary in the memo. A yearly rule is dropped when it says no more than the date: BYMONTH=6 and
// BYMONTHDAY=14 agree with 19700614, whereas INTERVAL=2 sends both DTSTART and RRULE to the memo.
// An end on the next day adds nothing either, but 20270312 after 20270310 is kept.
TEST(ICalendarImport, MappingTable) {
    const EventCase cases[] = {
        {"ours: the small note given apart from the summary",
         "UID:zelkit-CAL.DBF-0307@zkconv\nDTSTAMP:20270101T000000Z\n"
         "DTSTART;VALUE=DATE:19800307\nDTEND;VALUE=DATE:19800308\nRRULE:FREQ=YEARLY\n"
         "SUMMARY:Bday\nDESCRIPTION:Bday\\nparty\nX-ZELKIT-SMALL-NOTE:\n",
         {"03/07", "", "Bday\r\nparty"},
         0},
        {"a birthday as some programs write it: every year on its month and day",
         "DTSTART;VALUE=DATE:19700614\nRRULE:FREQ=YEARLY;BYMONTH=6;BYMONTHDAY=14;WKST=MO\n"
         "SUMMARY:Anne\n",
         {"06/14", "Anne", ""},
         0},
        {"a rule of another day or interval is kept",
         "DTSTART;VALUE=DATE:19700614\nRRULE:FREQ=YEARLY;INTERVAL=2\nSUMMARY:Anne\n",
         {"06/14", "Anne", "DTSTART;VALUE=DATE: 19700614\r\nRRULE: FREQ=YEARLY;INTERVAL=2"},
         2},
        {"a short summary is the small note",
         "DTSTART;VALUE=DATE:20270101\nRRULE:FREQ=YEARLY\nSUMMARY:New\n",
         {"01/01", "New", ""},
         0},
        {"a long summary equal to the memo's first line names the day",
         "DTSTART;VALUE=DATE:20271231\nRRULE:FREQ=YEARLY\nSUMMARY:Dentist\n"
         "DESCRIPTION:Dentist\\nat ten\n",
         {"12/31", "", "Dentist\r\nat ten"},
         0},
        {"a one-time event keeps its date and time, a long summary itself",
         "DTSTART;TZID=Europe/Berlin:20270229T100000\nSUMMARY:Meeting with Bob\n"
         "LOCATION:Room 1\n",
         {"02/29", "Meet",
          "DTSTART;TZID=Europe/Berlin: 20270229T100000\r\nSUMMARY: Meeting with Bob\r\n"
          "LOCATION: Room 1"},
         3},
        {"an event of several days and an alarm",
         "DTSTART;VALUE=DATE:20270310\nDTEND;VALUE=DATE:20270312\nRRULE:FREQ=YEARLY\n"
         "SUMMARY:Trip\nBEGIN:VALARM\nACTION:DISPLAY\nEND:VALARM\nUID:abc@example.com\n",
         {"03/10", "Trip",
          "DTEND;VALUE=DATE: 20270312\r\nUID: abc@example.com\r\nBEGIN: VALARM\r\n"
          "ACTION: DISPLAY\r\nEND: VALARM"},
         5},
    };
    // In the first case Bday would fit the small note, but the empty X-ZELKIT-SMALL-NOTE says that
    // there was none. In the last case the alarm counts three, its BEGIN and END included, and
    // makes five with DTEND and the foreign UID.
    for (const EventCase& c : cases) {
        Tally tally;
        std::string text = std::string("BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\n") + c.event +
                           "END:VEVENT\nEND:VCALENDAR\n";
        auto days = ReadICalendar(text, "in.ics", &tally);
        ASSERT_EQ(days.size(), 1u) << c.what;
        EXPECT_EQ(days[0].day, c.day.day) << c.what;
        EXPECT_EQ(days[0].smallNote, c.day.smallNote) << c.what;
        EXPECT_EQ(days[0].notes, c.day.notes) << c.what;
        EXPECT_EQ(tally.movedToMemo, c.moved) << c.what;
    }
}

TEST(ICalendarImport, EventsOfOneDayShareItsRecordAndToDosAreCounted) {
    Tally tally;
    // 2027 and 2028 give the same key, 03/07. A has a yearly rule and takes the small note; B
    // comes once, so its date is kept, and as the small note is taken, its summary goes to the
    // memo too.
    auto days = ReadICalendar(
        "BEGIN:VCALENDAR\n"
        "BEGIN:VEVENT\nDTSTART;VALUE=DATE:20270307\nRRULE:FREQ=YEARLY\nSUMMARY:A\nEND:VEVENT\n"
        "BEGIN:VTODO\nSUMMARY:buy milk\nEND:VTODO\n"
        "BEGIN:VEVENT\nDTSTART;VALUE=DATE:20280307\nSUMMARY:B\nEND:VEVENT\n"
        "END:VCALENDAR\n",
        "in.ics", &tally);
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].smallNote, "A");
    EXPECT_EQ(days[0].notes, "DTSTART;VALUE=DATE: 20280307\r\nSUMMARY: B");
    EXPECT_EQ(tally.skipped["VTODO"], 1u);
}

TEST(ICalendarExport, OneYearlyAllDayEventWithAStableUid) {
    std::string out;
    // The table name is put in capitals with its blank as an underscore, and the day loses its
    // slash. 1980 is a leap year, so 02/29 is a real date, and the event ends on the day after,
    // 0301. The summary is the first line with text, while DESCRIPTION keeps the break before it.
    AppendEvent({"02/29", "", "\r\nFirst line\r\nsecond"}, EventUid("my cal.dbf", "02/29", 1),
                "20270101T120000Z", &out);
    for (const char* line :
         {"UID:zelkit-MY_CAL.DBF-0229@zkconv\r\n", "DTSTART;VALUE=DATE:19800229\r\n",
          "DTEND;VALUE=DATE:19800301\r\n", "RRULE:FREQ=YEARLY\r\n", "SUMMARY:First line\r\n",
          "DESCRIPTION:\\nFirst line\\nsecond\r\n", "X-ZELKIT-SMALL-NOTE:\r\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
    // AppendEvent adds to the string; without this the DESCRIPTION of the first event would still
    // be found below.
    out.clear();
    // The day after 12/31 falls in 1981. The number 2 shows in the UID as -2, whereas 1 above
    // added nothing.
    AppendEvent({"12/31", "Eve", ""}, EventUid("C.DBF", "12/31", 2), "20270101T120000Z", &out);
    EXPECT_NE(out.find("DTEND;VALUE=DATE:19810101\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("UID:zelkit-C.DBF-1231-2@zkconv\r\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("DESCRIPTION"), std::string::npos) << out;
}

TEST(DayKeys, OnlyDaysOfTheYear) {
    int m = 0, d = 0;
    EXPECT_TRUE(ParseDayKey("02/29", &m, &d));
    EXPECT_EQ(m * 100 + d, 229);
    // A key has no year, so 29 February is accepted and 30 is not. The padded 1/1 has five
    // characters like a good key, so a check of the length alone would let it through.
    for (const char* bad : {"02/30", "13/01", "00/10", "04/31", "1/1  ", "", "03-07", "ab/cd"}) {
        EXPECT_FALSE(ParseDayKey(bad, &m, &d)) << bad;
    }
}

}  // namespace
}  // namespace zk::convert
