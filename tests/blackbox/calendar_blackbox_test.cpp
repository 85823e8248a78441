// The calendar window of zelkit.exe from outside, on a blank calendar and on one that another
// dBase program (Perl's XBase) wrote, with the clock set by ZK_TEST_NOW: opened with the bar's
// L key, driven with keys, read back from its controls and the screen; the table it leaves is
// read with zdb (our engine's tool, built natively) and with Perl's XBase, and checked.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/tests/grid_cells.h"
#include "tests/blackbox/driver_win.h"

namespace zk::blackbox {
namespace {

const char kIni[] =
    "[MainMenu]\r\nStayOnTop=0\r\nCaption=0\r\nButtons1=CALEN\r\nButtons2=CALCU\r\n"
    "[DefaultFile]\r\nCalendar=CAL.DBF\r\n"
    "[Alarms]\r\nEnabled1=0\r\nEnabled2=0\r\nEnabled3=0\r\n";

constexpr DWORD kWait = 10000;

// The native zdb of this tree (scripts/test.sh builds it first), and the Perl helper.
std::string Zdb() {
    char v[MAX_PATH] = {};
    if (GetEnvironmentVariableA("ZK_NATIVE_ZDB", v, sizeof v)) return v;
    return ZK_NATIVE_ZDB;
}

// Quotes a Unix path for the shell.
std::string Q(const std::string& s) { return "'" + s + "'"; }

// The cells of the grid's read-back, [row][col] ("~" greyed, "*" today, ">" current).
std::vector<std::vector<std::string>> Cells(HWND grid) { return GridCells(TextOf(grid)); }

// The label of the current cell ("" when none is marked).
std::string CurrentCell(HWND grid) {
    for (const auto& row : Cells(grid))
        for (const auto& c : row)
            if (c.find('>') != std::string::npos) return c.substr(c.find('>') + 1);
    return "";
}

// Whether some cell of the read-back is exactly `cell`.
bool HasCell(HWND grid, const std::string& cell) {
    for (const auto& row : Cells(grid))
        for (const auto& c : row)
            if (c == cell) return true;
    return false;
}

class CalendarWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::make_unique<ProgramFolder>(ZelkitExe(), kIni);
        table = folder->Path() + "CALENDAR\\CAL.DBF";
        unixTable = UnixPath(table);
        ASSERT_FALSE(unixTable.empty());
        Unix("test -x " + Q(Zdb()));
        if (rc != 0) GTEST_SKIP() << "the native zdb is not built: " << Zdb();
    }

    // Runs a shell command; its exit status goes to rc.
    std::string Unix(const std::string& command) { return RunUnixShell(command, &rc); }

    void CreateBlankTable() {
        Unix(Q(Zdb()) + " create " + Q(unixTable) +
             " DAY:C:5 SMALL_NOTE:C:4 NOTES:M --index DAY:DAY");
        ASSERT_EQ(rc, 0);
    }

    // Starts zelkit at `now` and waits for the end of the bar's slide (two buttons: 48 wide):
    // the settings are read by then.
    void StartBar(const char* now) {
        process = std::make_unique<Process>(
            Process::Start(folder->ExePath(), folder->Path(), {{"ZK_TEST_NOW", now}}));
        bar = WaitForTopWindow(process->Id(), "TMainForm", 15000);
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(WaitUntil(
            [&] {
                const RECT r = WindowRectOf(bar);
                return IsWindowVisible(bar) && r.right - r.left == 2 * 24;
            },
            15000))
            << "the bar is " << (IsWindowVisible(bar) ? "visible" : "hidden") << " at "
            << WindowRectOf(bar).left << "," << WindowRectOf(bar).top << " "
            << WindowRectOf(bar).right - WindowRectOf(bar).left << "x"
            << WindowRectOf(bar).bottom - WindowRectOf(bar).top;
    }

    // Starts zelkit at `now` and opens the calendar with the bar's L key.
    void Open(const char* now = "1995-03-07 10:00") {
        StartBar(now);
        PostChar(bar, 'l');
        ASSERT_TRUE(WaitUntil(
            [&] {
                dlg = FindTopWindow(process->Id(), "TCalenDlg");
                return dlg && IsWindowVisible(dlg);
            },
            kWait))
            << Windows();
        grid = FindChildByName(dlg, "Calendar1");
        header = FindChildByName(dlg, "DateHeader");
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(header, nullptr);
    }

    // The top-level windows of zelkit, for failure messages: class, text, shown or not, and
    // the text of a message box.
    std::string Windows() {
        std::string s;
        for (HWND w : TopWindows(process->Id())) {
            s += ClassOf(w) + " \"" + TextOf(w) + "\"" + (IsWindowVisible(w) ? " shown" : "");
            if (ClassOf(w) == "#32770") s += ": " + MessageBoxText(w);
            s += "\n";
        }
        return s;
    }

    // Presses a key in the grid and waits until the current cell is `cell`.
    bool Press(UINT vk, const std::string& cell) {
        PostKey(grid, vk);
        return WaitUntil([&] { return CurrentCell(grid) == cell; }, kWait);
    }

    // Closes the window with Esc and waits until it is gone.
    void Escape() {
        PostKey(grid, VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, kWait));
    }

    // The records as zdb dumps them in index order: key -> the rest of the line.
    std::map<std::string, std::string> ZdbRecords() {
        std::string out = Unix(Q(Zdb()) + " dump " + Q(unixTable) + " --index DAY");
        EXPECT_EQ(rc, 0) << out;
        std::map<std::string, std::string> r;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            const size_t day = line.find("DAY=");
            if (day == std::string::npos) continue;
            const std::string key = line.substr(day + 4, 5);
            EXPECT_EQ(r.count(key), 0u) << "two records of " << key;
            r[key] = line.substr(line.find('\t', day) + 1);
        }
        return r;
    }

    // The records as Perl's XBase reads them: key -> "NOTE\tMEMO".
    std::map<std::string, std::string> PerlRecords() {
        std::string out = Unix("perl " + Q(ZK_CALENDAR_XBASE_PL) + " dump " + Q(unixTable));
        EXPECT_EQ(rc, 0) << out;
        std::map<std::string, std::string> r;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            const size_t tab = line.find('\t');
            if (tab != std::string::npos) r[line.substr(0, tab)] = line.substr(tab + 1);
        }
        return r;
    }

    void ExpectTableChecks() {
        std::string out = Unix(Q(Zdb()) + " check " + Q(unixTable));
        EXPECT_EQ(rc, 0) << out;
        EXPECT_NE(out.find(": OK"), std::string::npos) << out;
    }

    // Types `text` into the control, a posted character each ('\n': the Enter key's
    // character, so that it stays in order with the others).
    void Type(HWND control, const std::string& text) {
        for (char c : text) PostChar(control, c == '\n' ? '\r' : c);
    }

    // Types `text` into the memo of 7 March (today) and waits until the memo shows it.
    void TypeMemo(const std::string& text, const std::string& shown) {
        memo = FindChildByName(dlg, "DBMemo1");
        ASSERT_NE(memo, nullptr);
        Type(memo, text);
        ASSERT_TRUE(WaitUntil([&] { return TextOf(memo) == shown; }, kWait)) << TextOf(memo);
    }

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<Process> process;
    std::string table, unixTable;
    int rc = -1;
    HWND bar = nullptr, dlg = nullptr, grid = nullptr, header = nullptr, memo = nullptr;
};

TEST_F(CalendarWindow, OnABlankCalendarLOpensItAndArrowsAppendOneRecordPerDayVisited) {
    CreateBlankTable();
    Open();
    EXPECT_EQ(TextOf(dlg), "Calendar: CAL");
    EXPECT_EQ(TextOf(header), "March, 1995");
    EXPECT_EQ(CurrentCell(grid), "7");
    EXPECT_TRUE(HasCell(grid, "*>7"));
    // Today's cell is painted aqua: a point of it that no text covers.
    {
        const RECT client = ClientRectOnScreen(grid);
        const int cw = (client.right - client.left - 6) / 7;
        const int rh = (client.bottom - client.top - 6) / 7;
        PostKey(grid, VK_RIGHT);  // the current cell moves off today's
        ASSERT_TRUE(WaitUntil([&] { return CurrentCell(grid) == "8"; }, kWait));
        const int x = client.left + 2 * (cw + 1) + cw - 3, y = client.top + 2 * (rh + 1) + 3;
        EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(x, y) == RGB(0, 255, 255); }, kWait));
    }
    ASSERT_TRUE(Press(VK_RIGHT, "9"));
    ASSERT_TRUE(Press(VK_RIGHT, "10"));
    ASSERT_TRUE(Press(VK_LEFT, "9"));
    ASSERT_TRUE(Press(VK_LEFT, "8"));
    ASSERT_TRUE(Press(VK_LEFT, "7"));
    ASSERT_TRUE(Press(VK_DOWN, "14"));
    ASSERT_TRUE(Press(VK_UP, "7"));
    Escape();
    const auto records = ZdbRecords();
    EXPECT_EQ(records.size(), 5u);
    for (const char* key : {"03/07", "03/08", "03/09", "03/10", "03/14"})
        EXPECT_EQ(records.count(key), 1u) << key;
    ExpectTableChecks();
    EXPECT_EQ(PerlRecords().size(), 5u);

    // The next L makes a new window on the same table.
    PostChar(bar, 'l');
    ASSERT_TRUE(WaitUntil(
        [&] {
            dlg = FindTopWindow(process->Id(), "TCalenDlg");
            return dlg && IsWindowVisible(dlg);
        },
        kWait));
    EXPECT_EQ(TextOf(dlg), "Calendar: CAL");
}

TEST_F(CalendarWindow, NotesOfAnotherProgramsTableShowInEveryYearAndF8ClearsThem) {
    CreateBlankTable();
    Unix("perl " + Q(ZK_CALENDAR_XBASE_PL) + " write " + Q(unixTable) +
         " 03/05 Dent 'Dentist at 10\\r\\nbring the card' 02/29 Leap ''");
    ASSERT_EQ(rc, 0);
    Open();
    EXPECT_TRUE(HasCell(grid, "5:Dent"));
    // February: March is the next month, its 5th greyed with the note.
    ASSERT_TRUE(Press(VK_PRIOR, "7"));
    EXPECT_EQ(TextOf(header), "February, 1995");
    EXPECT_TRUE(HasCell(grid, "~5:Dent"));
    EXPECT_FALSE(HasCell(grid, "29:Leap"));  // 1995 has no 29 February
    // A year on, through twelve months: the same notes, and 29 February 1996 greyed before
    // March (the month's neighbours of another year are reloaded).
    for (int i = 0; i < 12; ++i) PostKey(grid, VK_NEXT);
    ASSERT_TRUE(WaitUntil([&] { return TextOf(header) == "February, 1996"; }, kWait));
    EXPECT_TRUE(HasCell(grid, "29:Leap"));
    ASSERT_TRUE(Press(VK_NEXT, "7"));
    EXPECT_EQ(TextOf(header), "March, 1996");
    EXPECT_TRUE(HasCell(grid, "5:Dent"));
    EXPECT_TRUE(HasCell(grid, "~29:Leap"));
    // Back to 5 March 1996: F8 and No keep the notes, F8 and Yes empty them.
    ASSERT_TRUE(Press(VK_LEFT, "6"));
    ASSERT_TRUE(Press(VK_LEFT, "5:Dent"));
    PostKey(grid, VK_F8);
    HWND box = WaitForMessageBox(process->Id(), kWait);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), "Delete this day's notes?");
    PressDialogButton(box, IDNO);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kWait));
    EXPECT_EQ(PerlRecords()["03/05"], "Dent\tDentist at 10\\r\\nbring the card");
    PostKey(grid, VK_F8);
    box = WaitForMessageBox(process->Id(), kWait);
    ASSERT_NE(box, nullptr);
    PressDialogButton(box, IDYES);
    ASSERT_TRUE(WaitUntil([&] { return CurrentCell(grid) == "5"; }, kWait));
    // End changes nothing; Home goes back to today.
    PostKey(grid, VK_END);
    ASSERT_TRUE(Press(VK_HOME, "7"));
    EXPECT_TRUE(HasCell(grid, "*>7"));
    EXPECT_EQ(TextOf(header), "March, 1995");
    Escape();
    const auto perl = PerlRecords();
    ASSERT_EQ(perl.count("03/05"), 1u);
    EXPECT_EQ(perl.at("03/05"), "\t");
    EXPECT_EQ(perl.at("02/29"), "Leap\t");
    EXPECT_EQ(ZdbRecords().count("03/05"), 1u);
    ExpectTableChecks();
}

TEST_F(CalendarWindow, AClickOnAGreyedDayOfTheNextMonthSelectsItThere) {
    CreateBlankTable();
    Open();
    RECT client;
    GetClientRect(grid, &client);
    const int cw = (client.right - 6) / 7, rh = (client.bottom - 6) / 7;
    // Week row 6, column 1 of March 1995: 3 April, greyed.
    ASSERT_TRUE(HasCell(grid, "~3"));
    const int x = 1 * (cw + 1) + cw / 2, y = 6 * (rh + 1) + rh / 2;
    PostMouse(grid, WM_LBUTTONDOWN, x, y);
    PostMouse(grid, WM_LBUTTONUP, x, y);
    ASSERT_TRUE(WaitUntil([&] { return TextOf(header) == "April, 1995"; }, kWait));
    EXPECT_EQ(CurrentCell(grid), "3");
    Escape();
    // The click moves a month on (to 7 April) and then to the day clicked: both were selected.
    const auto records = ZdbRecords();
    EXPECT_EQ(records.size(), 3u);
    for (const char* key : {"03/07", "04/07", "04/03"}) EXPECT_EQ(records.count(key), 1u) << key;
    ExpectTableChecks();
}

TEST_F(CalendarWindow, AShortNoteTypedOnFiveMarchShowsUnderTheFifthInEveryYear) {
    CreateBlankTable();
    Open();
    ASSERT_TRUE(Press(VK_LEFT, "6"));
    ASSERT_TRUE(Press(VK_LEFT, "5"));
    HWND edit = FindChildByName(dlg, "DBEdit1");
    ASSERT_NE(edit, nullptr);
    PostKey(grid, VK_F4);  // to the small-note edit
    Type(edit, "Dentist");
    ASSERT_TRUE(WaitUntil([&] { return TextOf(edit) == "Dent"; }, kWait)) << TextOf(edit);
    PostKey(edit, VK_F4);  // back to the grid: the note shows at once
    ASSERT_TRUE(WaitUntil([&] { return HasCell(grid, ">5:Dent"); }, kWait)) << TextOf(grid);
    // Drawn in fuchsia under the day number (the current cell's is on the highlight colour).
    {
        const RECT client = ClientRectOnScreen(grid);
        const int cw = (client.right - client.left - 6) / 7;
        const int rh = (client.bottom - client.top - 6) / 7;
        const int left = client.left, top = client.top + 2 * (rh + 1);  // 5 March: (0, 2)
        EXPECT_TRUE(WaitUntil(
            [&] {
                for (int y = top + rh / 2; y < top + rh; ++y)
                    for (int x = left; x < left + cw; ++x)
                        if (ScreenPixel(x, y) == RGB(255, 0, 255)) return true;
                return false;
            },
            kWait));
    }
    ASSERT_TRUE(Press(VK_PRIOR, "5"));
    EXPECT_EQ(TextOf(header), "February, 1995");
    EXPECT_TRUE(HasCell(grid, "~5:Dent"));
    for (int i = 0; i < 12; ++i) PostKey(grid, VK_NEXT);
    ASSERT_TRUE(WaitUntil([&] { return TextOf(header) == "February, 1996"; }, kWait));
    EXPECT_TRUE(HasCell(grid, "~5:Dent"));
    ASSERT_TRUE(Press(VK_NEXT, "5:Dent"));
    EXPECT_EQ(TextOf(header), "March, 1996");
    ASSERT_TRUE(Press(VK_NEXT, "5"));  // April: March's last days only
    EXPECT_FALSE(HasCell(grid, "~5:Dent"));
    Escape();
    EXPECT_EQ(PerlRecords()["03/05"], "Dent\t");
    EXPECT_NE(ZdbRecords()["03/05"].find("SMALL_NOTE=Dent"), std::string::npos);
    ExpectTableChecks();
}

TEST_F(CalendarWindow, AMemoTypedRightBeforeEscIsInTheTable) {
    CreateBlankTable();
    Unix("perl " + Q(ZK_CALENDAR_XBASE_PL) + " write " + Q(unixTable) +
         " 03/07 '' 'written by XBase'");
    ASSERT_EQ(rc, 0);
    Open();
    memo = FindChildByName(dlg, "DBMemo1");
    ASSERT_TRUE(WaitUntil([&] { return TextOf(memo) == "written by XBase"; }, kWait));
    PostMessageW(memo, EM_SETSEL, 0, -1);
    TypeMemo("first line\nsecond line", "first line\r\nsecond line");
    PostKey(memo, VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, kWait));
    EXPECT_EQ(PerlRecords()["03/07"], "\tfirst line\\r\\nsecond line");
    EXPECT_NE(ZdbRecords()["03/07"].find("NOTES=first line\\r\\nsecond line"), std::string::npos);
    ExpectTableChecks();
}

TEST_F(CalendarWindow, AMemoPendingWhenTheBarsExitEndsTheProgramIsWritten) {
    CreateBlankTable();
    Open();
    TypeMemo("typed before Exit", "typed before Exit");
    PostChar(bar, 'X');  // the bar's menu, then its Exit
    HWND menu = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (HWND w : TopWindows(process->Id()))
                if (ClassOf(w) == "#32768" && IsWindowVisible(w)) menu = w;
            return menu != nullptr;
        },
        kWait));
    PostChar(bar, 'x');
    EXPECT_EQ(process->WaitForExit(kWait), 0);
    EXPECT_EQ(PerlRecords()["03/07"], "\ttyped before Exit");
    ExpectTableChecks();
}

TEST_F(CalendarWindow, AMemoPendingWhenWindowsEndsTheSessionIsWritten) {
    CreateBlankTable();
    Open();
    TypeMemo("typed before shutdown", "typed before shutdown");
    PostMessageW(bar, WM_ENDSESSION, TRUE, 0);
    // The process may be ended at any moment after the message: the record is on disk by then.
    EXPECT_TRUE(
        WaitUntil([&] { return PerlRecords()["03/07"] == "\ttyped before shutdown"; }, kWait));
    process->Kill();
    ExpectTableChecks();
}

TEST_F(CalendarWindow, WithoutItsDefaultCalendarTheOpenDialogAsksAndACancelShowsNothing) {
    StartBar("1995-03-07 10:00");
    PostChar(bar, 'l');
    HWND open = WaitForMessageBox(process->Id(), kWait);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(TextOf(open), "Open Calendar");
    // Over the calendar window it belongs to, which is placed centred on the screen, where it
    // will appear, not at the screen's corner.
    {
        HWND owner = GetWindow(open, GW_OWNER);
        ASSERT_EQ(ClassOf(owner), "TCalenDlg");
        const RECT o = WindowRectOf(owner);
        const RECT d = WindowRectOf(open);
        EXPECT_NEAR(o.left + o.right, GetSystemMetrics(SM_CXSCREEN), 2);
        EXPECT_NEAR(o.top + o.bottom, GetSystemMetrics(SM_CYSCREEN), 2);
        EXPECT_TRUE(PtInRect(&o, POINT{d.left, d.top}))
            << d.left << "," << d.top << " outside " << o.left << "," << o.top;
    }
    PressDialogButton(open, IDCANCEL);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(open); }, kWait));
    Sleep(300);
    HWND w = FindTopWindow(process->Id(), "TCalenDlg");
    EXPECT_TRUE(w == nullptr || !IsWindowVisible(w));
}

TEST_F(CalendarWindow, TabAndShiftTabTypedInTheMemoMoveOnAndPutNothingIntoIt) {
    CreateBlankTable();
    Open();
    memo = FindChildByName(dlg, "DBMemo1");
    ASSERT_NE(memo, nullptr);
    for (WORD modifier : {WORD{0}, WORD{VK_SHIFT}}) {
        SCOPED_TRACE(modifier ? "Shift+Tab" : "Tab");
        Sleep(GetDoubleClickTime() + 50);  // not a double click, which the EDIT ignores
        MouseClick({WindowRectOf(memo).left + 10, WindowRectOf(memo).top + 10});
        ASSERT_TRUE(WaitUntil([&] { return FocusOf(dlg) == memo; }, kWait)) << NameOf(FocusOf(dlg));
        KeyInput(VK_TAB, modifier);
        EXPECT_TRUE(WaitUntil(
            [&] {
                HWND f = FocusOf(dlg);
                return f && f != memo && IsChild(dlg, f);
            },
            kWait))
            << NameOf(FocusOf(dlg));
        EXPECT_EQ(TextOf(memo), "");
    }
}

TEST_F(CalendarWindow, AFailedOpenLeavesTheWindowShowingNoCalendar) {
    CreateBlankTable();
    Unix("perl " + Q(ZK_CALENDAR_XBASE_PL) + " write " + Q(unixTable) + " 03/05 Dent ''");
    ASSERT_EQ(rc, 0);
    // A second calendar, held open by another program that lets nobody else in.
    const std::string other = folder->Path() + "CALENDAR\\LOCKED.DBF";
    ASSERT_TRUE(CopyFileA(table.c_str(), other.c_str(), FALSE));
    Open();
    ASSERT_TRUE(HasCell(grid, "5:Dent"));
    HANDLE held = CreateFileA(other.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ClickButton(FindChildByName(dlg, "OpenCalBtn"));
    HWND open = WaitForTitledWindow(process->Id(), "#32770", "Open Calendar", kWait);
    ASSERT_NE(open, nullptr);
    ConfirmFileDialog(open, other);
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            box = WaitForTitledWindow(process->Id(), "#32770", "Zelkit", 200);
            return box != nullptr;
        },
        kWait))
        << Windows();
    EXPECT_NE(MessageBoxText(box).find("LOCKED"), std::string::npos) << MessageBoxText(box);
    PressDialogButton(box, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kWait));
    CloseHandle(held);
    EXPECT_EQ(TextOf(dlg), "Calendar");
    EXPECT_TRUE(WaitUntil([&] { return !HasCell(grid, "5:Dent"); }, kWait)) << TextOf(grid);
    for (const auto& row : Cells(grid))
        for (const auto& c : row) EXPECT_EQ(c.find(':'), std::string::npos) << c;
    EXPECT_EQ(TextOf(FindChildByName(dlg, "DBEdit1")), "");
    EXPECT_EQ(TextOf(FindChildByName(dlg, "DBMemo1")), "");
}

}  // namespace
}  // namespace zk::blackbox
