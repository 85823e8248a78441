// The version-5 imports of zelkit.exe from outside: the setup dialog's "Zelkit 5.0 Calendar"
// and "Zelkit 5.0 Phonebook" buttons, their real open and save dialogs answered as a user
// would, on version-5 files built here from the record layouts alone; the new tables are read
// back and compared field by field with what the layouts say. With ZK_IMPORT5_KEEP set to a
// folder, the tables and what each record should hold (expected-*.txt) are left there for the
// readers of other programs (import5_check.py).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dbase/table.h"
#include "phonelist/tests/phonebook5_layout.h"
#include "tests/blackbox/driver_win.h"

namespace zk::blackbox {
namespace {

using namespace std::string_literals;

const char kIni[] =
    "[MainMenu]\r\nStayOnTop=1\r\nCaption=0\r\nButtons1=CALCU\r\nButtons2=SETUP\r\n"
    "[Alarms]\r\nEnabled1=0\r\nEnabled2=0\r\nEnabled3=0\r\n";

constexpr DWORD kWait = 10000;

// ---- version-5 files from the layouts --------------------------------------------------------

// A calendar day record, 798 bytes: 2 not read, DayNumber (int16 LE), Mark (length + 1),
// 22 lines (length + 35). Slot bytes beyond a text hold filler.
std::string DayRecord(int day, const std::string& mark, const std::vector<std::string>& lines) {
    std::string r(798, '~');
    r[2] = static_cast<char>(day & 0xFF);
    r[3] = static_cast<char>((day >> 8) & 0xFF);
    r[4] = static_cast<char>(mark.size());
    r.replace(5, mark.size(), mark);
    for (size_t i = 0; i < 22; ++i) {
        size_t at = 6 + 36 * i;
        const std::string text = i < lines.size() ? lines[i] : "";
        r[at] = static_cast<char>(text.size());
        r.replace(at + 1, text.size(), text);
    }
    return r;
}

// The NOTES of a day as the layout says: lines trimmed of blanks and NULs, empty ones left
// out, CR LF after each.
std::string DayNotes(const std::vector<std::string>& lines) {
    std::string notes;
    for (const std::string& line : lines) {
        size_t b = line.find_first_not_of(" \0"s);
        if (b == std::string::npos) continue;
        size_t e = line.find_last_not_of(" \0"s);
        notes += line.substr(b, e - b + 1) + "\r\n";
    }
    return notes;
}

// The slots of a phonebook record (732 bytes) and the address table's fields.
using phonebook5_test::Slot;
constexpr const auto& kPhoneSlots = phonebook5_test::kLayout;
constexpr const auto& kPhoneFields = phonebook5_test::kTableFields;
const char* const kCalendarFields[] = {"DAY", "SMALL_NOTE", "NOTES"};

using Values = std::map<std::string, std::string>;

// A phonebook record; `lengths` overrides length bytes (a length beyond the capacity).
std::string PhoneRecord(const Values& v, const std::map<std::string, int>& lengths = {}) {
    std::string r(732, '~');
    for (const Slot& s : kPhoneSlots) {
        auto it = v.find(s.name);
        std::string text = it == v.end() ? "" : it->second;
        r[s.offset] = static_cast<char>(text.size());
        r.replace(s.offset + 1, std::min(text.size(), s.capacity), text.substr(0, s.capacity));
        auto l = lengths.find(s.name);
        if (l != lengths.end()) r[s.offset] = static_cast<char>(l->second);
    }
    return r;
}

// What a live phonebook record becomes, read from its bytes as the layout says; nothing for a
// dead one.
std::vector<Values> PhoneRows(const std::vector<std::string>& records) {
    std::vector<Values> rows;
    for (const std::string& r : records) {
        if (r.size() < 732) break;
        unsigned char lastLength = static_cast<unsigned char>(r[16]);
        if (lastLength >= 1 && r[17] == '\0') continue;
        Values row;
        std::string notes;
        for (const Slot& s : kPhoneSlots) {
            size_t n = std::min<size_t>(static_cast<unsigned char>(r[s.offset]), s.capacity);
            std::string text = r.substr(s.offset + 1, n);
            if (std::strncmp(s.name, "NOTE", 4) == 0) {
                notes += text + "\r\n";
            } else {
                if (std::string(s.name) == "CATEGORY") text = text.substr(0, 2);
                text.erase(text.find_last_not_of(' ') + 1);  // the table's padding
                row[s.name] = text;
            }
        }
        row["NOTES"] = notes;
        rows.push_back(row);
    }
    return rows;
}

// The records of a table in record order, every field as text.
std::vector<Values> ReadTable(const std::string& path, const std::vector<std::string>& fields) {
    dbase::Table t;
    t.Open("", path);
    std::vector<Values> rows;
    for (t.First(); !t.Eof(); t.Next()) {
        Values v;
        for (const std::string& f : fields) v[f] = t.FieldByName(f).AsString();
        rows.push_back(v);
    }
    t.Close();
    return rows;
}

void ExpectRows(const std::vector<Values>& got, const std::vector<Values>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        for (const auto& [field, value] : want[i]) {
            EXPECT_EQ(got[i].at(field), value) << "record " << i + 1 << " field " << field;
        }
    }
}

// With ZK_IMPORT5_KEEP: copies the table's three files there and writes what its records
// should hold, one record a line, fields as name=hex of the bytes, tab-separated.
void Keep(const std::string& dir, const std::string& base, const std::vector<Values>& want) {
    char keep[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("ZK_IMPORT5_KEEP", keep, sizeof keep)) return;
    std::string to = WindowsPath(keep) + "\\";
    CreateDirectoryA(to.c_str(), nullptr);
    for (const char* ext : {".DBF", ".DBT", ".MDX"}) {
        CopyFileA((dir + base + ext).c_str(), (to + base + ext).c_str(), FALSE);
    }
    std::ofstream out(to + "expected-" + base + ".txt", std::ios::binary);
    for (const Values& row : want) {
        const char* sep = "";
        for (const auto& [field, value] : row) {
            out << sep << field << "=";
            for (unsigned char c : value) {
                const char* hex = "0123456789abcdef";
                out << hex[c >> 4] << hex[c & 15];
            }
            sep = "\t";
        }
        out << "\n";
    }
}

// ---- zelkit driven from outside --------------------------------------------------------------

class ZelkitImport : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::make_unique<ProgramFolder>(ZelkitExe(), kIni);
        process = std::make_unique<Process>(Process::Start(folder->ExePath(), folder->Path()));
        bar = WaitForTopWindow(process->Id(), "TMainForm", 15000);
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(bar) != FALSE; }, 15000));
        PostChar(bar, 't');  // Setup
        ASSERT_TRUE(WaitUntil(
            [&] {
                setup = FindTopWindow(process->Id(), "TSetupDlg");
                return setup && IsWindowVisible(setup);
            },
            kWait));
        HWND tabs = FindChildByName(setup, "TabSet1");
        ASSERT_NE(tabs, nullptr);
        PostKey(tabs, VK_RIGHT);  // "General Options" -> "Import/Export"
        ASSERT_TRUE(WaitUntil(
            [&] {
                HWND b = FindChildByName(setup, "Imp5Cal");
                return b && IsWindowVisible(b);
            },
            kWait));
    }

    HWND Dialog(const std::string& title, DWORD ms = kWait) {
        return WaitForTitledWindow(process->Id(), "#32770", title, ms);
    }

    // Clicks `button`, chooses `source` (a name in the initial directory) in the open dialog
    // titled `openTitle`, checks the save dialog's proposed name and takes it; returns the
    // message box that ends the import (nullptr when none).
    HWND Import(const char* button, const char* openTitle, const std::string& source,
                const char* saveTitle, const std::string& proposed) {
        ClickButton(FindChildByName(setup, button));
        HWND open = Dialog(openTitle);
        if (!open) {
            ADD_FAILURE() << "no dialog " << openTitle;
            return nullptr;
        }
        ConfirmFileDialog(open, source);
        HWND save = Dialog(saveTitle);
        if (!save) {
            ADD_FAILURE() << "no dialog " << saveTitle;
            return nullptr;
        }
        EXPECT_EQ(TextOf(FileNameField(save)), proposed);
        ConfirmFileDialog(save);  // the proposed name, in the initial directory
        HWND box = nullptr;
        WaitUntil(
            [&] {
                for (HWND w : TopWindows(process->Id())) {
                    if (IsWindowVisible(w) && ClassOf(w) == "#32770" &&
                        GetDlgItem(w, 0xFFFF) != nullptr) {
                        box = w;
                        return true;
                    }
                }
                return false;
            },
            30000);
        return box;
    }

    // Closes the message box and checks that zelkit goes on: the dialog answers again.
    void Close(HWND box) {
        PressDialogButton(box, IDOK);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, kWait));
        EXPECT_TRUE(process->Running());
        EXPECT_EQ(TextOf(setup), "Zelkit Setup");
    }

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<Process> process;
    HWND bar = nullptr, setup = nullptr;
};

// Calendar files: a set with only March and November chosen through its November file, with
// Latin-1 text, blank and full slots, two leading and trailing blanks, all-blank lines; and an
// April file with the day numbers 0, 31, 32 and -1, chosen as Q.TXT.
TEST_F(ZelkitImport, CalendarSetsArriveFieldByField) {
    const std::string full(35, 'F');
    struct Day {
        int month, day;
        std::string mark;
        std::vector<std::string> lines;
    };
    const std::vector<Day> setB = {
        {3, 1, "\xe9", {"Caf\xe9 cr\xe8me \xbd \xff", "\xc4\xd6\xdc\xdf"}},
        {3, 2, "", {}},
        {3, 3, "F", std::vector<std::string>(22, full)},
        {3, 4, "*", {"  Dentist 9:30  "}},
        {3, 5, "", {std::string(35, ' '), "   ", "\0\0 \0"s}},
        {3, 6, "", {"one", "    ", "three"}},
        {11, 30, "N", {"November"}},
    };
    const std::vector<Day> setQ = {
        {4, 0, "0", {"zero"}},       {4, 31, "A", {"31 April"}}, {4, 32, "X", {"thirty-two"}},
        {4, -1, "M", {"minus one"}}, {4, 15, "", {"  mid  "}},
    };
    auto write = [&](const std::string& base, const std::vector<Day>& days) {
        std::map<int, std::string> files;
        for (const Day& d : days) files[d.month] += DayRecord(d.day, d.mark, d.lines);
        for (const auto& [month, bytes] : files) {
            char name[32];
            std::snprintf(name, sizeof name, "CALENDAR\\%s.C%02d", base.c_str(), month);
            folder->WriteFile(name, bytes);
        }
    };
    auto expected = [](const std::vector<Day>& days) {
        std::vector<Values> rows;
        for (const Day& d : days) {
            if (d.day < 1 || d.day > 31) continue;
            char key[8];
            std::snprintf(key, sizeof key, "%02d/%02d", d.month, d.day);
            rows.push_back({{"DAY", key}, {"SMALL_NOTE", d.mark}, {"NOTES", DayNotes(d.lines)}});
        }
        return rows;
    };
    write("B", setB);
    write("Q", setQ);
    folder->WriteFile("CALENDAR\\Q.TXT", "not a month file");
    const std::string dir = folder->Path() + "CALENDAR\\";
    const std::vector<std::string> fields(std::begin(kCalendarFields), std::end(kCalendarFields));

    for (auto [source, base, days] :
         {std::tuple{"B.C11", "B", &setB}, std::tuple{"Q.TXT", "Q", &setQ}}) {
        SCOPED_TRACE(source);
        HWND box = Import("Imp5Cal", "Import 5.0 Calendar From", source,
                          "Save Imported Calendar To", std::string(base) + ".DBF");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(MessageBoxText(box), "Import Completed");
        EXPECT_EQ(TextOf(box), "Information");
        Close(box);
        std::vector<Values> want = expected(*days);
        ExpectRows(ReadTable(dir + base + ".DBF", fields), want);
        Keep(dir, base, want);
    }
}

// Phonebooks: one with every kind of field, an empty one, and a hostile one (length bytes
// beyond capacity, dead records, a partial last record) that ends in the error box with every
// complete live record before it kept.
TEST_F(ZelkitImport, PhonebooksArriveFieldByFieldAndAHostileOneEndsInTheErrorBox) {
    Values full;
    for (const Slot& s : kPhoneSlots) {
        std::string text;
        for (size_t i = 0; i < s.capacity; ++i)
            text += static_cast<char>('A' + (s.offset + i) % 26);
        full[s.name] = text;
    }
    const std::vector<std::string> clients = {
        PhoneRecord(full),
        PhoneRecord({}),
        PhoneRecord({{"FNAME", "J\xf6rg"},
                     {"LNAME", "M\xdcLLER"},
                     {"CITY", "K\xf6ln \xa7"},
                     {"NOTE1",
                      "Gr\xfc\xdf"
                      "e"}}),
        PhoneRecord({{"LNAME", "SMITH"}, {"CATEGORY", "ABC"}, {"CONTACT", std::string(25, 'c')}}),
        PhoneRecord({{"LNAME", "X"}, {"NOTE1", "first"}, {"NOTE2", "second"}}),
        PhoneRecord({{"LNAME", "\0AB"s}, {"FNAME", "DEAD"}}),
        PhoneRecord({{"FNAME", "NO LAST NAME"}}),
    };
    const std::vector<std::string> hostile = {
        PhoneRecord({{"LNAME", "FIRST"}, {"CITY", "C"}}, {{"LNAME", 200}, {"CITY", 255}}),
        PhoneRecord({{"LNAME", "\0XY"s}}, {{"FNAME", 255}}),
        PhoneRecord({{"LNAME", "SECOND"}, {"CATEGORY", "XYZ"}, {"NOTE7", "n"}},
                    {{"CATEGORY", 255}, {"NOTE7", 255}}),
        PhoneRecord({{"LNAME", "\0"s}}),
        PhoneRecord({{"LNAME", "THIRD"}}).substr(0, 731),  // partial
    };
    auto join = [](const std::vector<std::string>& records) {
        std::string all;
        for (const std::string& r : records) all += r;
        return all;
    };
    // An old phonebook in a folder of its own: the new one is proposed in the phone directory.
    CreateDirectoryA((folder->Path() + "OLD").c_str(), nullptr);
    folder->WriteFile("OLD\\CLIENTS.PHO", join(clients));
    folder->WriteFile("PHONE\\EMPTY.PHO", "");
    folder->WriteFile("PHONE\\HOSTILE.PHO", join(hostile));
    const std::string dir = folder->Path() + "PHONE\\";
    const std::vector<std::string> fields(std::begin(kPhoneFields), std::end(kPhoneFields));

    for (auto [base, source] : {std::pair{"CLIENTS", folder->Path() + "OLD\\CLIENTS.PHO"},
                                std::pair{"EMPTY", std::string("EMPTY.PHO")}}) {
        SCOPED_TRACE(base);
        HWND box = Import("Imp5Phone", "Import 5.0 Phonebook From", source,
                          "Save Imported Phonebook To", std::string(base) + ".DBF");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(MessageBoxText(box), "Import Completed");
        EXPECT_EQ(TextOf(box), "Information");
        Close(box);
        std::vector<Values> want =
            PhoneRows(base == std::string("CLIENTS") ? clients : std::vector<std::string>{});
        ExpectRows(ReadTable(dir + base + ".DBF", fields), want);
        Keep(dir, base, want);
    }

    HWND box = Import("Imp5Phone", "Import 5.0 Phonebook From", "HOSTILE.PHO",
                      "Save Imported Phonebook To", "HOSTILE.DBF");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), "Read beyond end of file");
    Close(box);
    // No "Import Completed" follows the error box.
    EXPECT_EQ(Dialog("Information", 1500), nullptr);
    std::vector<Values> want = PhoneRows(hostile);
    ASSERT_EQ(want.size(), 2u);
    ExpectRows(ReadTable(dir + "HOSTILE.DBF", fields), want);
    Keep(dir, "HOSTILE", want);
}

// A month file that ends inside a record: the error box, the months before kept, no "Import
// Completed", and zelkit goes on (a second import works).
TEST_F(ZelkitImport, PartialMonthFileEndsInTheErrorBoxWithEarlierMonthsKept) {
    folder->WriteFile("CALENDAR\\P.C01", DayRecord(1, "a", {"jan 1"}) + DayRecord(2, "b", {}));
    folder->WriteFile("CALENDAR\\P.C02",
                      DayRecord(3, "c", {"feb 3"}) + DayRecord(4, "d", {"feb 4"}).substr(0, 797));
    folder->WriteFile("CALENDAR\\P.C03", DayRecord(5, "e", {"mar 5"}));
    const std::string dir = folder->Path() + "CALENDAR\\";
    const std::vector<std::string> fields(std::begin(kCalendarFields), std::end(kCalendarFields));
    HWND box = Import("Imp5Cal", "Import 5.0 Calendar From", "P.C03", "Save Imported Calendar To",
                      "P.DBF");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), "Read beyond end of file");
    Close(box);
    EXPECT_EQ(Dialog("Information", 1500), nullptr);
    ExpectRows(ReadTable(dir + "P.DBF", fields),
               {{{"DAY", "01/01"}, {"SMALL_NOTE", "a"}, {"NOTES", "jan 1\r\n"}},
                {{"DAY", "01/02"}, {"SMALL_NOTE", "b"}, {"NOTES", ""}},
                {{"DAY", "02/03"}, {"SMALL_NOTE", "c"}, {"NOTES", "feb 3\r\n"}}});

    folder->WriteFile("CALENDAR\\P.C02", DayRecord(3, "c", {"feb 3"}));
    box = Import("Imp5Cal", "Import 5.0 Calendar From", "P.C03", "Save Imported Calendar To",
                 "P.DBF");
    ASSERT_NE(box, nullptr);
    // The existing table is replaced after the save dialog's question.
    if (MessageBoxText(box).find("replace") != std::string::npos) {
        PressDialogButton(box, IDYES);
        box = Dialog("Information", 30000);
        ASSERT_NE(box, nullptr);
    }
    EXPECT_EQ(MessageBoxText(box), "Import Completed");
    Close(box);
    EXPECT_EQ(ReadTable(dir + "P.DBF", fields).size(), 4u);
}

// Cancelling either dialog ends the import: no table, no message.
TEST_F(ZelkitImport, CancellingEitherDialogCreatesNothing) {
    folder->WriteFile("PHONE\\C.PHO", PhoneRecord({{"LNAME", "KEPT"}}));
    ClickButton(FindChildByName(setup, "Imp5Phone"));
    HWND open = Dialog("Import 5.0 Phonebook From");
    ASSERT_NE(open, nullptr);
    PressDialogButton(open, IDCANCEL);
    EXPECT_EQ(Dialog("Save Imported Phonebook To", 1500), nullptr);

    ClickButton(FindChildByName(setup, "Imp5Phone"));
    open = Dialog("Import 5.0 Phonebook From");
    ASSERT_NE(open, nullptr);
    ConfirmFileDialog(open, "C.PHO");
    HWND save = Dialog("Save Imported Phonebook To");
    ASSERT_NE(save, nullptr);
    PressDialogButton(save, IDCANCEL);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(save) || !IsWindowVisible(save); }, kWait));
    EXPECT_EQ(WaitForMessageBox(process->Id(), 1500), nullptr);
    EXPECT_EQ(folder->ReadFile("PHONE\\C.DBF"), "");
    EXPECT_EQ(GetFileAttributesA((folder->Path() + "PHONE\\C.DBF").c_str()),
              INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace zk::blackbox
