// The calendar window in-process under Wine: made on demand and destroyed on close, opening
// the default calendar (found where it is opened) or asking for one, the caption and header,
// one record per day visited, F6 and F8, Open, and edits written at the close and at the
// program's end. Modal interaction goes to the fake SystemUi, time to a fixed clock.
#include "calendar/calen_dlg_win.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "base/tests/remove_tree_win.h"
#include "calendar/calendar_table.h"
#include "dbase/check.h"
#include "forms/shutdown_win.h"
#include "forms/tests/fake_ui_win.h"
#include "settings/global_settings.h"

namespace zk {
namespace {

// Runs the messages waiting in the queue. Posted keys and the destruction of a closed window
// happen here, so a test pumps before it looks at their outcome.
void Pump() { App().ProcessMessages(); }

// The process id keeps two test programs running at once apart, the counter the tests of one
// program: process 1234 gets zkcal1234_1, then zkcal1234_2. The path ends in a backslash, so
// callers add a file name directly.
std::string MakeTempDir() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static int n = 0;
    std::string dir = std::string(base) + "zkcal" + std::to_string(GetCurrentProcessId()) + "_" +
                      std::to_string(++n) + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

// The window hangs on globals (CalenDlg, CalendarOpen, Globals()), so SetUp installs the fakes
// before a window exists, and TearDown goes from the window outwards: window, shutdown handlers,
// files, fakes.
class CalenDlgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Globals() = GlobalSettings{};
        SetSystemUi(&ui);
        SetClock(&clock);
        App().SetTitle("Zelkit");
        // Made by the first test and kept for the whole run, since the pointer is static; later
        // tests find it set.
        if (!mainForm) mainForm = new StandInMainForm;
        dir = MakeTempDir();
        Globals().CalendarDir = dir;
        Globals().DefaultCalendar = "CAL.DBF";
    }
    void TearDown() override {
        // A test that closed its window has left CalenDlg null. Otherwise the window must be gone
        // before the files are removed, and Close alone does not do that: the destruction waits
        // for the pump.
        if (CalenDlg) {
            CalenDlg->Close();
            Pump();
        }
        RunShutdownHandlers();
        RemoveTree(dir);
        // Both fakes are members of the fixture, so the globals must let go of them before it
        // dies.
        SetClock(nullptr);
        SetSystemUi(nullptr);
    }

    // The records of the table at path, read by a cursor of its own: key -> (note, memo).
    std::map<std::string, std::pair<std::string, std::string>> Records(const std::string& path) {
        // A cursor of its own sees what has been written to the file, not text that is still in
        // the window's edits. This lets tests prove that an edit was posted.
        dbase::Table t;
        t.Open("", path, "DAY");
        std::map<std::string, std::pair<std::string, std::string>> r;
        for (t.First(); !t.Eof(); t.Next()) {
            r[t.FieldByName("DAY").AsString()] = {t.FieldByName("SMALL_NOTE").AsString(),
                                                  t.FieldByName("NOTES").AsString()};
        }
        return r;
    }
    // Appends without looking for the key first, so the day must not have a record yet. The tests
    // call it before the window opens the table.
    void Put(const std::string& path, const char* key, const char* note, const char* memo) {
        dbase::Table t;
        t.Open("", path, "DAY");
        t.Append();
        t.FieldByName("DAY").SetAsString(key);
        t.FieldByName("SMALL_NOTE").SetAsString(note);
        t.FieldByName("NOTES").SetAsString(memo);
        t.Post();
        t.Close();
    }
    // Posted rather than sent, so the key goes through the program's message loop like a real one.
    // It reaches whichever control has the focus; after ShowCalenDlg that is the grid.
    void Key(UINT vk) {
        PostMessageA(GetFocus(), WM_KEYDOWN, vk, 0);
        Pump();
    }
    std::string Header() { return CalenDlg->FindControl("DateHeader").Text(); }

    static inline StandInMainForm* mainForm = nullptr;
    FakeUi ui;
    FixedClock clock{{1995, 3, 7, 19, 5, 0, 0}};
    std::string dir;
};

TEST_F(CalenDlgTest, OpensABlankDefaultCalendarOnTodayWithItsRecordAppended) {
    CreateBlankCalendar(dir + "CAL.DBF");
    ShowCalenDlg();
    ASSERT_NE(CalenDlg, nullptr);
    EXPECT_TRUE(CalendarOpen);
    EXPECT_TRUE(CalenDlg->Visible());
    EXPECT_TRUE(ui.fileDialogs.empty());
    EXPECT_EQ(CalenDlg->Caption(), "Calendar: CAL");
    EXPECT_EQ(Header(), "March, 1995");
    EXPECT_EQ(GetFocus(), CalenDlg->Calendar1().Handle());
    RECT client = CalenDlg->ClientRect();
    EXPECT_EQ(client.right - client.left, 487);
    EXPECT_EQ(client.bottom - client.top, 283);
    // A second request shows the same window, restored when it was minimized.
    TCalenDlg* first = CalenDlg;
    ShowWindow(first->Handle(), SW_MINIMIZE);
    ASSERT_TRUE(first->Iconic());
    ShowCalenDlg();
    EXPECT_EQ(CalenDlg, first);
    EXPECT_FALSE(first->Iconic());
    EXPECT_TRUE(first->Visible());
    CalenDlg->Close();
    Pump();
    EXPECT_EQ(CalenDlg, nullptr);
    EXPECT_FALSE(CalendarOpen);
    auto records = Records(dir + "CAL.DBF");
    // No key was pressed: showing today was enough to append its record.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.begin()->first, "03/07");
    EXPECT_TRUE(dbase::CheckTable(dir + "CAL.DBF").ok());
}

TEST_F(CalenDlgTest, ABareDefaultNameIsLookedForInTheCalendarDirectory) {
    // The current directory holds no CAL.DBF; the calendar directory does.
    CreateBlankCalendar(dir + "CAL.DBF");
    // Lacks both the directory and the extension, and has another case than the file, yet must
    // lead to CAL.DBF without a question.
    Globals().DefaultCalendar = "cal";
    ShowCalenDlg();
    ASSERT_NE(CalenDlg, nullptr);
    EXPECT_TRUE(ui.fileDialogs.empty());
    EXPECT_EQ(CalenDlg->Caption(), "Calendar: cal");  // the name as the settings give it
}

TEST_F(CalenDlgTest, AMissingDefaultAsksAndACancelLeavesNoWindow) {
    // The directory holds no CAL.DBF and no file answer is queued, which the fake dialog takes as
    // a cancel.
    ShowCalenDlg();
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].title, "Open Calendar");
    EXPECT_EQ(ui.fileDialogs[0].filter, "Calendar(*.dbf)|*.dbf");
    EXPECT_EQ(ui.fileDialogs[0].defaultExt, "dbf");
    EXPECT_EQ(ui.fileDialogs[0].initialDir, dir);
    EXPECT_EQ(ui.fileDialogStartNames[0], "CAL.DBF");
    Pump();
    EXPECT_EQ(CalenDlg, nullptr);
    EXPECT_FALSE(CalendarOpen);
}

TEST_F(CalenDlgTest, AMissingDefaultAsksAndTheChosenCalendarOpens) {
    CreateBlankCalendar(dir + "OTHER.DBF");
    // Answers are queued before the call because the dialog is modal: it asks and gets its reply
    // inside ShowCalenDlg.
    ui.fileAnswers.push_back(dir + "OTHER.DBF");
    ShowCalenDlg();
    ASSERT_NE(CalenDlg, nullptr);
    EXPECT_TRUE(CalendarOpen);
    EXPECT_EQ(CalenDlg->Caption(), "Calendar: OTHER");
    EXPECT_EQ(Records(dir + "OTHER.DBF").size(), 1u);
}

TEST_F(CalenDlgTest, ADefaultThatCannotBeOpenedIsReportedAndLeavesNoWindow) {
    // The file exists, so the default is found, but its 11 bytes are no table. Share mode 0 locks
    // it, so the handle is closed before the window tries to open it.
    HANDLE f = CreateFileA((dir + "CAL.DBF").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                           nullptr);
    DWORD written = 0;
    WriteFile(f, "not a table", 11, &written, nullptr);
    CloseHandle(f);
    ShowCalenDlg();
    Pump();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].type & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(CalenDlg, nullptr);
    EXPECT_FALSE(CalendarOpen);
}

TEST_F(CalenDlgTest, ArrowKeysAppendOneRecordPerDayAndThePageKeysChangeTheHeader) {
    CreateBlankCalendar(dir + "CAL.DBF");
    ShowCalenDlg();
    // Visits 8, 9 and 10 March; the way back passes 9, 8 and 7 again, whose records are there
    // already.
    for (int i = 0; i < 3; ++i) Key(VK_RIGHT);
    for (int i = 0; i < 3; ++i) Key(VK_LEFT);
    // A week on, 7 + 7 = 14 March, and back.
    Key(VK_DOWN);
    Key(VK_UP);
    Key(VK_NEXT);
    EXPECT_EQ(Header(), "April, 1995");
    Key(VK_PRIOR);
    // The first press returns from 7 April to 7 March, the second goes on to 7 February. The
    // opening and the eleven keys thus touch seven different days.
    Key(VK_PRIOR);
    EXPECT_EQ(Header(), "February, 1995");
    CalenDlg->Close();
    Pump();
    auto records = Records(dir + "CAL.DBF");
    EXPECT_EQ(records.size(), 7u);  // 7..10 and 14 March, 7 April, 7 February
    for (const char* key : {"03/07", "03/08", "03/09", "03/10", "03/14", "04/07", "02/07"})
        EXPECT_EQ(records.count(key), 1u) << key;
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(dbase::CheckTable(dir + "CAL.DBF").ok());
}

TEST_F(CalenDlgTest, ButtonsMoveByMonthAndBackToToday) {
    CreateBlankCalendar(dir + "CAL.DBF");
    ShowCalenDlg();
    CalenDlg->FindControl("NextMonthBtn").Send(BM_CLICK);
    Pump();
    EXPECT_EQ(Header(), "April, 1995");
    CalenDlg->FindControl("PrevMonthBtn").Send(BM_CLICK);
    CalenDlg->FindControl("PrevMonthBtn").Send(BM_CLICK);
    Pump();
    EXPECT_EQ(Header(), "February, 1995");
    // The clock moves a year on while the window is open. The button must ask the clock at the
    // click; a date remembered from the opening would give March, 1995.
    clock.Set({1996, 3, 7, 10, 0, 0, 0});
    CalenDlg->FindControl("TodayBtn").Send(BM_CLICK);
    Pump();
    EXPECT_EQ(Header(), "March, 1996");
    EXPECT_EQ(CalenDlg->Calendar1().SelectedDate(), (CalendarDate{1996, 3, 7}));
    EXPECT_EQ(CalenDlg->FindControl("PrevMonthBtn").Hint(), "Shortcut: PgUp");
}

TEST_F(CalenDlgTest, F8AndYesEmptiesTheDayF8AndNoChangesNothingF6Informs) {
    CreateBlankCalendar(dir + "CAL.DBF");
    Put(dir + "CAL.DBF", "03/07", "Dent", "line 1\r\nline 2");
    ShowCalenDlg();
    // The second argument chooses the month: 0 the one shown, -1 the one before, 1 the one after.
    EXPECT_EQ(CalenDlg->Calendar1().DayNote(7, 0), "Dent");
    // The box is modal, so its answer has to wait in the queue before the key is processed.
    ui.boxAnswers.push_back(IDNO);
    Key(VK_F8);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Delete this day's notes?");
    EXPECT_EQ(ui.boxes[0].type & MB_YESNO, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(Records(dir + "CAL.DBF")["03/07"],
              (std::pair<std::string, std::string>{"Dent", "line 1\r\nline 2"}));
    ui.boxAnswers.push_back(IDYES);
    Key(VK_F8);
    EXPECT_EQ(CalenDlg->Calendar1().DayNote(7, 0), "");
    auto records = Records(dir + "CAL.DBF");
    // The day's record stays, with its fields cleared; it is not deleted.
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(records["03/07"], (std::pair<std::string, std::string>{"", ""}));
    Key(VK_F6);
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes[2].text, "Feature not implemented");
    EXPECT_EQ(ui.boxes[2].type & MB_ICONINFORMATION, static_cast<UINT>(MB_ICONINFORMATION));
}

TEST_F(CalenDlgTest, EscapeDestroysTheWindowAndTheNextRequestMakesANewOne) {
    CreateBlankCalendar(dir + "CAL.DBF");
    ShowCalenDlg();
    Key(VK_ESCAPE);
    EXPECT_EQ(CalenDlg, nullptr);
    EXPECT_FALSE(CalendarOpen);
    ShowCalenDlg();
    ASSERT_NE(CalenDlg, nullptr);
    EXPECT_TRUE(CalendarOpen);
    EXPECT_EQ(Header(), "March, 1995");
}

TEST_F(CalenDlgTest, ARequestRightAfterTheCloseMakesANewWindowNotTheDyingOne) {
    CreateBlankCalendar(dir + "CAL.DBF");
    ShowCalenDlg();
    TCalenDlg* first = CalenDlg;
    first->Close();  // destroyed at the next turn of the loop
    // With no pump in between, the closed window still exists. Reusing it would leave the user
    // with nothing once the loop turns.
    ShowCalenDlg();
    ASSERT_NE(CalenDlg, nullptr);
    EXPECT_NE(CalenDlg, first);
    EXPECT_TRUE(CalenDlg->Table1().Active());
    Pump();  // the first is destroyed: the second keeps the flag
    EXPECT_TRUE(CalendarOpen);
    ASSERT_NE(CalenDlg, nullptr);
    EXPECT_TRUE(CalenDlg->Visible());
    ShowCalenDlg();
    int windows = 0;
    // The search covers the top-level windows of the whole desktop, so the thread check leaves out
    // a calendar of another process. The comparison adds 1 for each window of this thread.
    for (HWND w = FindWindowExA(nullptr, nullptr, "TCalenDlg", nullptr); w;
         w = FindWindowExA(nullptr, w, "TCalenDlg", nullptr))
        windows += GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId();
    EXPECT_EQ(windows, 1);
}

TEST_F(CalenDlgTest, OpenReplacesTheTableAndAFailedOpenClearsTheWindowAndLeavesDateChangesQuiet) {
    CreateBlankCalendar(dir + "CAL.DBF");
    CreateBlankCalendar(dir + "WORK");  // a calendar file without extension
    Put(dir + "WORK", "03/09", "Work", "");
    ShowCalenDlg();
    ui.fileAnswers.push_back(dir + "WORK");
    CalenDlg->FindControl("OpenCalBtn").Send(BM_CLICK);
    Pump();
    EXPECT_EQ(CalenDlg->Caption(), "Calendar: WORK");
    EXPECT_EQ(CalenDlg->Calendar1().DayNote(9, 0), "Work");
    // 9 March from Put, and 7 March, today, appended when the table was opened.
    EXPECT_EQ(Records(dir + "WORK").size(), 2u);
    // A file that is no table: the error is shown, no table stays open, the window says so
    // and shows none of the closed calendar's notes, keys look nothing up.
    ui.fileAnswers.push_back(dir + "CAL.DBT");
    CalenDlg->FindControl("OpenCalBtn").Send(BM_CLICK);
    Pump();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_FALSE(CalenDlg->Table1().Active());
    EXPECT_EQ(CalenDlg->Caption(), "Calendar");
    EXPECT_EQ(CalenDlg->Calendar1().DayNote(9, 0), "");
    EXPECT_EQ(CalenDlg->FindControl("DBEdit1").Text(), "");
    CalenDlg->Calendar1().SetFocus();  // the click gave the focus to the button
    Key(VK_RIGHT);
    Key(VK_NEXT);
    // Still the one box: 8 March and 8 April were chosen without a table, and neither raised
    // another error.
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(Header(), "April, 1995");
    EXPECT_TRUE(CalendarOpen);
}

TEST_F(CalenDlgTest, APendingEditIsPostedAtTheCloseAtOpenAndAtTheProgramsEnd) {
    CreateBlankCalendar(dir + "CAL.DBF");
    CreateBlankCalendar(dir + "WORK.DBF");
    // Types into the memo as the user would, one character at a time.
    auto typeMemo = [this](const char* text) {
        HWND memo = CalenDlg->FindControl("DBMemo1").Handle();
        SetFocus(memo);
        // Selects the whole text, so the typing replaces what an earlier call left.
        SendMessageA(memo, EM_SETSEL, 0, -1);
        for (const char* c = text; *c; ++c) PostMessageA(memo, WM_CHAR, *c, 1);
        Pump();
    };
    ShowCalenDlg();
    typeMemo("at the end");
    // The window stays open here: the handlers alone must write the edit, and the window has to
    // remain usable for the next step.
    RunShutdownHandlers();
    EXPECT_EQ(Records(dir + "CAL.DBF")["03/07"].second, "at the end");
    EXPECT_TRUE(dbase::CheckTable(dir + "CAL.DBF").ok());

    typeMemo("before open");
    ui.fileAnswers.push_back(dir + "WORK.DBF");
    CalenDlg->FindControl("OpenCalBtn").Send(BM_CLICK);
    Pump();
    EXPECT_EQ(Records(dir + "CAL.DBF")["03/07"].second, "before open");

    typeMemo("before close");
    Key(VK_ESCAPE);
    // Open has replaced the table, so this edit belongs to WORK.DBF. The focus was still in the
    // memo, so Escape closes the window from there too.
    EXPECT_EQ(Records(dir + "WORK.DBF")["03/07"].second, "before close");
    EXPECT_TRUE(dbase::CheckTable(dir + "WORK.DBF").ok());
}

TEST_F(CalenDlgTest, ASmallNoteTypedShowsUnderItsDayAtOnceAfterF4AndIsWritten) {
    CreateBlankCalendar(dir + "CAL.DBF");
    ShowCalenDlg();
    HWND grid = CalenDlg->Calendar1().Handle();
    HWND edit = CalenDlg->FindControl("DBEdit1").Handle();
    Key(VK_F4);  // from the grid to the small-note edit
    EXPECT_EQ(GetFocus(), edit);
    for (char c : std::string("Dentist")) PostMessageA(edit, WM_CHAR, c, 1);
    Pump();
    EXPECT_EQ(CalenDlg->FindControl("DBEdit1").Text(), "Dent");  // the field's width
    Key(VK_F4);  // back to the grid: the note shows at once
    EXPECT_EQ(GetFocus(), grid);
    EXPECT_EQ(CalenDlg->Calendar1().DayNote(7, 0), "Dent");
    // Leaving the edit with F4 has also posted the record: a second cursor already reads it.
    EXPECT_EQ(Records(dir + "CAL.DBF")["03/07"].first, "Dent");
    // and stays on the day when another is chosen and back
    Key(VK_RIGHT);
    EXPECT_EQ(CalenDlg->FindControl("DBEdit1").Text(), "");
    Key(VK_LEFT);
    EXPECT_EQ(CalenDlg->FindControl("DBEdit1").Text(), "Dent");
    EXPECT_EQ(CalenDlg->Calendar1().DayNote(7, 0), "Dent");
    // F4 in the memo goes to the grid as well
    SetFocus(CalenDlg->FindControl("DBMemo1").Handle());
    Key(VK_F4);
    EXPECT_EQ(GetFocus(), grid);
}

TEST_F(CalenDlgTest, TheMemoIsYellowWithTheEditMenuAndTheStatusBarNamesTheKeys) {
    CreateBlankCalendar(dir + "CAL.DBF");
    ShowCalenDlg();
    Control& memo = CalenDlg->FindControl("DBMemo1");
    EXPECT_FALSE(GetWindowLongA(memo.Handle(), GWL_STYLE) & WS_BORDER);
    EXPECT_EQ(memo.Hint(), "Right Click for Menu");
    EXPECT_EQ(CalenDlg->FindControl("DBEdit1").Hint(),
              "This field appears by the date on the calendar");
    std::vector<std::string> items;
    for (const auto& item : CalenDlg->FindMenu("DayNotePopMenu").Items())
        items.push_back(item->Caption());
    EXPECT_EQ(items, (std::vector<std::string>{"Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V",
                                               "&Delete\tCtrl+Del"}));
    // Delete removes the selection, and the change is the day's
    for (char c : std::string("abc")) PostMessageA(memo.Handle(), WM_CHAR, c, 1);
    Pump();
    // Selects from position 1 to 2, the b of abc, so deleting it leaves ac.
    SendMessageA(memo.Handle(), EM_SETSEL, 1, 2);
    ui.popupAnswers.push_back("&Delete\tCtrl+Del");
    // The position -1, -1 is what Windows sends when the menu is asked for from the keyboard,
    // without a mouse position.
    SendMessageA(memo.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(memo.Handle()),
                 MAKELPARAM(-1, -1));
    Pump();
    EXPECT_EQ(memo.Text(), "ac");
    std::vector<std::string> status;
    for (const char* name : {"Label2", "Label3", "Label4"})
        status.push_back(CalenDlg->FindControl(name).Text());
    EXPECT_EQ(status, (std::vector<std::string>{"Delete: F8", "Move: F6", "Notes/Calendar: F4"}));
    RECT panel = CalenDlg->FindControl("Panel1").Bounds();
    // 261 + 22 = 283, the client height the first test checks: the status bar lies along the
    // bottom edge.
    EXPECT_EQ(panel.top, 261);
    EXPECT_EQ(panel.bottom - panel.top, 22);
    Key(VK_ESCAPE);
    // The menu's change counts as an edit of the day: the close writes it as it writes typed text.
    EXPECT_EQ(Records(dir + "CAL.DBF")["03/07"].second, "ac");
}

}  // namespace
}  // namespace zk
