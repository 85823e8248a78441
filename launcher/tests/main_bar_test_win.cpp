// The main bar in-process under Wine: first paint and slide, button layout, keys and menu,
// notes browser, right-click hide, stay-on-top, caption clock and alarms. Modal interaction goes
// to the fake SystemUi, time to a fixed clock, and the timers are fired by the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "forms/tests/fake_ui_win.h"
#include "launcher/bar_slide.h"
#include "launcher/main_form_win.h"
#include "settings/global_settings.h"
#include "settings/setup_dlg_win.h"

namespace zk {
namespace {

// Returns the path with a trailing backslash, so callers append file names directly. The process
// id keeps simultaneous runs apart and the counter keeps the tests of one run apart: process 1234
// gets a name ending in "zkbar1234_1\" on its first call.
std::string MakeTempDir() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static int n = 0;
    std::string dir = std::string(base) + "zkbar" + std::to_string(GetCurrentProcessId()) + "_" +
                      std::to_string(++n) + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

// ZELKIT.INI with the given [MainMenu] buttons and any further lines.
std::string Ini(std::initializer_list<const char*> buttons, const std::string& more = "") {
    std::string s = "[MainMenu]\r\n";
    int i = 1;
    // Slots are numbered from 1, and an empty string still uses up its number: {"CALCU", "",
    // "PHONE"} writes Buttons1=CALCU, Buttons2= and Buttons3=PHONE.
    for (const char* b : buttons) s += "Buttons" + std::to_string(i++) + "=" + b + "\r\n";
    return s + more;
}

// Gives each test its own settings directory, a fake user interface, a settable clock and timers
// that run when fired by hand. The windows live in the globals MainForm and SetupDlg, whether
// Start or the test creates them, and TearDown deletes them from there.
class MainBarTest : public ::testing::Test {
  protected:
    // The settings and the application object are shared by the whole process, so they are reset
    // here, before a test creates a window that reads them.
    void SetUp() override {
        Globals() = GlobalSettings{};
        SetSystemUi(&ui);
        SetClock(&clock);
        App().SetManualTimers(true);
        App().SetTitle("Zelkit");
        // Exit requests are recorded here, which lets a test choose Exit and go on checking
        // afterwards.
        App().SetHaltHook([this](int code) { halts.push_back(code); });
        dir = MakeTempDir();
        TSetupDlg::SetSettingsDirectory(dir);
    }
    // The windows go first, while the fakes and the clock they may use are still installed. A test
    // that created no window leaves null pointers, which delete accepts.
    void TearDown() override {
        delete SetupDlg;
        SetupDlg = nullptr;
        delete MainForm;
        MainForm = nullptr;
        TSetupDlg::SetSettingsDirectory("");
        // RemoveDirectoryA removes only an empty directory, so the settings file has to go before
        // it.
        DeleteFileA((dir + "ZELKIT.INI").c_str());
        RemoveDirectoryA(dir.c_str());
        App().SetHaltHook(nullptr);
        App().SetManualTimers(false);
        SetClock(nullptr);
        SetSystemUi(nullptr);
    }

    // Binary mode keeps the "\r\n" of the text as it is; text mode would write "\r\r\n" and break
    // the byte comparison in the stay-on-top test. The temporary stream closes at the end of the
    // statement, so the file is complete before a window reads it.
    void WriteIni(const std::string& text) {
        std::ofstream(dir + "ZELKIT.INI", std::ios::binary) << text;
    }

    // Creates the windows as the program start does, shows the bar and lets its first paint run.
    TMainForm& Start() {
        MainForm = new TMainForm;
        SetupDlg = new TSetupDlg;
        TSetupDlg::ConnectBar(MainForm);
        // The recorders must be in place before the bar is shown and can take input.
        Hooks();
        MainForm->Show();
        // UpdateWindow sends the paint message straight to the window; the queue is drained
        // afterwards so that the slide, which follows the first paint, is finished when Start
        // returns.
        UpdateWindow(MainForm->Handle());
        App().ProcessMessages();
        return *MainForm;
    }

    // Replaces the bar's tools with recorders that note a name in `opened`. Setup is the
    // exception: it shows the real dialog, so tests check its visibility instead. Calling this
    // again restores the recorders after a test has replaced one.
    void Hooks() {
        BarTools& t = MainForm->Tools();
        t.showCalculator = [this] { opened.push_back("calculator"); };
        t.showCalendar = [this] { opened.push_back("calendar"); };
        t.showPhoneList = [this] { opened.push_back("phone"); };
        t.showResources = [this] { opened.push_back("resources"); };
        t.showAbout = [this] { opened.push_back("about"); };
        t.showSetup = [] { SetupDlg->Show(); };
    }

    // The primary screen less the taskbar, which is what the bar's resting corner is measured
    // from.
    static RECT WorkArea() {
        RECT r;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
        return r;
    }

    // The small caption is half the system caption plus one pixel. With a system caption of 20
    // that is 11, for a bar height of 38; with 40 it is 21, for a height of 48.
    static int ExpectedHeight() { return BarHeight(GetSystemMetrics(SM_CYCAPTION) / 2 + 1); }

    void TypeChar(char c) {
        // Sending, unlike posting, returns after the bar has handled the key, so results can be
        // checked at once. The cast keeps characters above 127 from being sign-extended.
        SendMessageA(MainForm->Handle(), WM_CHAR, static_cast<unsigned char>(c), 0);
    }

    FakeUi ui;
    // Tests start at 7:05 PM on 7 March 1995 unless they set another time.
    FixedClock clock{{1995, 3, 7, 19, 5, 0, 0}};
    std::string dir;
    std::vector<int> halts;
    // Names in the order the tools were opened; tests with several cases clear it between them.
    std::vector<std::string> opened;
};

// Four buttons at a pitch of 24 pixels make the bar 96 wide.
TEST_F(MainBarTest, FirstPaintReadsTheSettingsLaysOutTheButtonsAndEndsInTheWorkAreaCorner) {
    WriteIni(Ini({"CALCU", "CALEN", "PHONE", "SETUP"}));
    TMainForm& bar = Start();
    EXPECT_FALSE(bar.FirstPaint);
    EXPECT_EQ(bar.BarWidth, 96);
    RECT work = WorkArea();
    RECT r = bar.Bounds();
    EXPECT_EQ(r.right - r.left, 96);
    EXPECT_EQ(r.bottom - r.top, ExpectedHeight());
    EXPECT_EQ(r.right, work.right);
    EXPECT_EQ(r.bottom, work.bottom);
    EXPECT_TRUE(bar.StayOnTop());
    EXPECT_TRUE(bar.FindMenu("MainPopMenu").Item("Stayontop1").Checked());

    // Each button is 25 wide, so neighbours overlap by one pixel. Buttons not in the settings are
    // parked at -26, where their right edge is at -1 and nothing of them shows.
    struct {
        const char* button;
        int x;
    } cases[] = {{"CalcBtn", 0},   {"CalenBtn", 24},  {"PhoneBtn", 48},
                 {"SetupBtn", 72}, {"NotesBtn", -26}, {"ResFreeBtn", -26}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        RECT b = bar.FindControl(c.button).Bounds();
        EXPECT_EQ(b.left, c.x);
        EXPECT_EQ(b.top, 0);
        EXPECT_EQ(b.right - b.left, 25);
    }
    EXPECT_FALSE(bar.FindControl("ResFree2Btn").Visible());

    // A later paint neither moves nor resizes the bar.
    RedrawWindow(bar.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
    // Draining the queue as well would bring out a second slide if the later paint had posted one.
    App().ProcessMessages();
    RECT again = bar.Bounds();
    EXPECT_TRUE(EqualRect(&r, &again));
}

// The bounds the bar passes through, as Windows reports them to it.
std::vector<WindowBounds>* g_moves = nullptr;
// A hook procedure gets no context argument, so the window to watch and the list to fill are
// globals.
HWND g_watched = nullptr;

// This type of hook runs after the window procedure has returned, so GetWindowRect reads the
// bounds already in effect.
LRESULT CALLBACK RecordMoves(int code, WPARAM wp, LPARAM lp) {
    auto* m = reinterpret_cast<CWPRETSTRUCT*>(lp);
    if (code == HC_ACTION && g_moves && m->hwnd == g_watched && m->message == WM_WINDOWPOSCHANGED) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(m->lParam);
        // A change that neither moves nor resizes, such as one of z-order or visibility, carries
        // both flags and is skipped. A pure move or a pure resize carries only one of them and is
        // recorded.
        if ((pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
            RECT r;
            GetWindowRect(m->hwnd, &r);
            g_moves->push_back({r.left, r.top, r.right - r.left, r.bottom - r.top});
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

TEST_F(MainBarTest, SlideTakesFifteenTruncatedStepsFromTheCentredBoundsThenLandsOnTheTarget) {
    WriteIni(Ini({"CALCU", "CALEN", "PHONE", "SETUP"}));
    // The windows are created step by step here instead of through Start, because the hook needs
    // the bar's handle and must be installed before the bar is shown.
    MainForm = new TMainForm;
    SetupDlg = new TSetupDlg;
    TSetupDlg::ConnectBar(MainForm);
    std::vector<WindowBounds> moves;
    g_moves = &moves;
    g_watched = MainForm->Handle();
    // The hook covers this thread only, so its procedure can live in the program itself and no
    // module is given.
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, RecordMoves, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    MainForm->Show();
    UpdateWindow(MainForm->Handle());
    App().ProcessMessages();
    UnhookWindowsHookEx(hook);
    // `moves` is local to the test, so the global must not keep pointing at it.
    g_moves = nullptr;

    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // The slide starts from a 380 x 280 window in the middle of the screen: on 1024 x 768 that is
    // at (322, 244).
    const WindowBounds centred{(sw - 380) / 2, (sh - 280) / 2, 380, 280};
    RECT work = WorkArea();
    const WindowBounds target = SlideTarget(work.right, work.bottom, 96, ExpectedHeight());
    std::vector<WindowBounds> path = SlidePath(centred, target);
    // Other placements may be recorded before the slide, so the test looks for the first step and
    // then expects the fifteen steps in an unbroken row from there.
    auto first = std::find(moves.begin(), moves.end(), path[0]);
    ASSERT_NE(first, moves.end()) << moves.size() << " moves recorded";
    // std::equal below reads fifteen entries from `first`, so there must be that many.
    ASSERT_GE(moves.end() - first, 15);
    EXPECT_TRUE(std::equal(path.begin(), path.end(), first));
    EXPECT_EQ(moves.back(), target);
    EXPECT_NE(path.back(), target);  // the last step falls short; the final placement mends it
}

// A window that notes whether the bar's paint was in progress when a posted message reached it.
class PaintWatcher : public Form {
  public:
    // WM_APP and above is the range for an application's own messages, so Windows sends nothing
    // with this number itself.
    static constexpr UINT kNote = WM_APP + 7;
    PaintWatcher() { Create({.className = "TPaintWatcher", .style = WS_POPUP}, {}); }
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == kNote) {
            handled = true;
            // A non-null PaintDC is taken as the sign that the bar is in the middle of painting.
            insidePaint = MainForm && MainForm->PaintDC() != nullptr;
            return 0;
        }
        return Form::WndProc(msg, wp, lp);
    }
    bool handled = false;
    bool insidePaint = false;
};

// The note waits in the queue while the first paint is sent directly. It can be handled before
// ProcessMessages only if the paint code itself runs a message loop, which would let other
// handlers in on a half-set-up bar.
TEST_F(MainBarTest, TheFirstPaintDispatchesNoMessageAndTheSlideFollowsIt) {
    WriteIni(Ini({"CALCU", "CALEN", "PHONE"}));
    MainForm = new TMainForm;
    SetupDlg = new TSetupDlg;
    TSetupDlg::ConnectBar(MainForm);
    PaintWatcher watcher;
    PostMessageA(watcher.Handle(), PaintWatcher::kNote, 0, 0);
    MainForm->Show();
    UpdateWindow(MainForm->Handle());  // the first paint, sent: only the paint itself runs
    EXPECT_FALSE(MainForm->FirstPaint);
    EXPECT_FALSE(watcher.handled);
    // Applying the settings read the setup dialog's design; its window waits for idle time.
    EXPECT_TRUE(SetupDlg->Deferred());
    App().ProcessMessages();
    EXPECT_TRUE(watcher.handled);
    EXPECT_FALSE(watcher.insidePaint);
    RECT work = WorkArea();
    EXPECT_EQ(MainForm->Bounds().right, work.right);
    // Three buttons at 24 pixels each.
    EXPECT_EQ(MainForm->Width(), 72);
}

// The width counts the non-empty slots, while a button's place comes from its slot number. With
// {"CALCU", "", "PHONE"} two codes give a width of 48, but the phone button in slot 3 is placed at
// 2 * 24 = 48, just past the edge.
TEST_F(MainBarTest, ButtonLayoutEdgeCases) {
    struct {
        std::string ini;
        int width;
        int calcX, phoneX;
    } cases[] = {
        // No settings file at all: no buttons, a bar 0 pixels wide.
        {"", 0, -26, -26},
        // An empty slot keeps its number: the phone button lies beyond the right edge.
        {Ini({"CALCU", "", "PHONE"}), 48, 0, 48},
        // A long value is cut to the code; a lower-case code is counted but places nothing.
        {Ini({"CALCULATOR", "calcu", "PHONE"}), 72, 0, 48},
        // A code in two slots: the later slot wins.
        {Ini({"PHONE", "CALCU", "PHONE"}), 72, 24, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        // SetUp runs once for the whole test, so each case has to clear the settings of the
        // previous one.
        Globals() = GlobalSettings{};
        if (c.ini.empty())
            DeleteFileA((dir + "ZELKIT.INI").c_str());
        else
            WriteIni(c.ini);
        TMainForm& bar = Start();
        EXPECT_EQ(bar.Width(), c.width);
        EXPECT_EQ(bar.Bounds().right, WorkArea().right);
        EXPECT_EQ(bar.FindControl("CalcBtn").Left(), c.calcX);
        EXPECT_EQ(bar.FindControl("PhoneBtn").Left(), c.phoneX);
        // The next case needs a fresh first paint and so new windows. The pointers are nulled so
        // that TearDown does not delete the last pair again.
        delete SetupDlg;
        SetupDlg = nullptr;
        delete MainForm;
        MainForm = nullptr;
    }
}

// The bar begins with four buttons; the refresh is run first with the dialog's list empty and then
// with three codes in it.
TEST_F(MainBarTest, RefreshGlobalSetupTakesOverTheDialogsListAndEditsAndRelaysTheBar) {
    WriteIni(Ini({"CALCU", "CALEN", "PHONE", "SETUP"}));
    TMainForm& bar = Start();
    auto& custom = SetupDlg->FindControlAs<ListBox>("CustomMenu");
    // Only this edit is filled, so the phone file should change while the calendar file keeps its
    // value.
    SetupDlg->FindControl("DefaultPhone").SetText("C:\\DATA\\CLIENTS.DBF");

    // An empty list leaves the buttons; an empty edit leaves its file name.
    TSetupDlg::RefreshGlobalSetup();
    EXPECT_EQ(Globals().ButtonCount, 4);
    EXPECT_EQ(bar.Width(), 96);
    EXPECT_EQ(Globals().DefaultPhone, "C:\\DATA\\CLIENTS.DBF");
    EXPECT_EQ(Globals().DefaultCalendar, "CALENDAR.DBF");

    for (const char* code : {"SETUP", "NOTES", "RESOU"}) custom.AddItem(code);
    TSetupDlg::RefreshGlobalSetup();
    EXPECT_EQ(Globals().ButtonCount, 3);
    EXPECT_EQ(Globals().Buttons[0], "SETUP");
    // The list has shrunk from four codes to three, so the old fourth entry must be gone and not
    // just left out of the count.
    EXPECT_EQ(Globals().Buttons[3], "");
    EXPECT_EQ(bar.Width(), 72);  // after the first paint the apply step sets the width
    RECT work = WorkArea();
    // The bar was 96 wide in the corner. At 72 with the same left edge it now ends 24 pixels short
    // of the work area's right edge.
    EXPECT_EQ(bar.Bounds().left, work.right - 96);  // the width changes, the left edge stays
    struct {
        const char* button;
        int x;
    } cases[] = {{"SetupBtn", 0},  {"NotesBtn", 24},  {"ResFreeBtn", 48},
                 {"CalcBtn", -26}, {"CalenBtn", -26}, {"PhoneBtn", -26}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(bar.FindControl(c.button).Left(), c.x);
    }
}

TEST_F(MainBarTest, AStoredTimeThatDoesNotParseStillLetsTheFirstPaintFinish) {
    WriteIni(Ini({"CALCU", "NOTES"}, "[Alarms]\r\nTime1=25:99pm\r\nTime2=07:30pm\r\n"));
    TMainForm& bar = Start();
    EXPECT_FALSE(bar.FirstPaint);
    EXPECT_EQ(bar.Width(), 48);
    EXPECT_DOUBLE_EQ(Globals().Alarms[0].Time, 0.0);  // its default, 12:00am
    EXPECT_DOUBLE_EQ(Globals().Alarms[1].Time, 19.5 / 24);
}

TEST_F(MainBarTest, LetterKeysRunTheirCommandsAndAnyOtherOpensTheMenuAtLeftPlus10TopPlus40) {
    WriteIni(Ini({"CALCU", "CALEN", "PHONE", "SETUP"}));
    TMainForm& bar = Start();
    struct {
        char key;
        const char* opened;
    } cases[] = {{'C', "calculator"}, {'c', "calculator"}, {'L', "calendar"}, {'l', "calendar"},
                 {'P', "phone"},      {'p', "phone"},      {'A', "about"},    {'a', "about"},
                 {'R', "resources"},  {'r', "resources"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        opened.clear();
        // The recorder list is cleared before the key, so exactly one entry shows that the key ran
        // one command and no other.
        TypeChar(c.key);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], c.opened);
    }
    EXPECT_TRUE(ui.popups.empty());

    for (char t : {'T', 't'}) {
        // Hiding the dialog before each key makes both the upper-case and the lower-case letter
        // prove that they open it.
        SetupDlg->Hide();
        TypeChar(t);
        EXPECT_TRUE(SetupDlg->Visible());
    }

    // The menu runs inside TypeChar, so its answer has to be queued beforehand.
    ui.popupAnswers.push_back("E&xit");
    TypeChar('X');
    ASSERT_EQ(ui.popups.size(), 1u);
    EXPECT_EQ(ui.popups[0].x, bar.Left() + 10);
    EXPECT_EQ(ui.popups[0].y, bar.Top() + 40);
    const std::vector<std::string> captions = {
        "&Calculator",  "Ca&lendar", "&Phone List", "&Browse Notes",
        "&Resources",   "Se&tup",    "&About...",   "",
        "&Stay on top", "",          "E&xit"};
    EXPECT_EQ(ui.popups[0].captions, captions);
    // Choosing Exit asks the program to end once, with exit code 0.
    EXPECT_EQ(halts, std::vector<int>{0});

    // A menu closed without a choice runs nothing.
    TypeChar('9');
    // No answer is queued this time, so the second menu opens and closes without running a
    // command, and the halt count stays at one.
    EXPECT_EQ(ui.popups.size(), 2u);
    EXPECT_EQ(halts.size(), 1u);
}

TEST_F(MainBarTest, ButtonClicksOpenTheirTools) {
    WriteIni(Ini({"CALCU", "CALEN", "PHONE", "RESOU", "SETUP"}));
    TMainForm& bar = Start();
    struct {
        const char* button;
        const char* opened;
    } cases[] = {{"CalcBtn", "calculator"},
                 {"CalenBtn", "calendar"},
                 {"PhoneBtn", "phone"},
                 {"ResFreeBtn", "resources"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        opened.clear();
        HWND b = bar.FindControl(c.button).Handle();
        SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        // The button shows as pressed while the mouse button is down; the tool is opened by the
        // release.
        EXPECT_TRUE(bar.FindControlAs<SpeedButton>(c.button).Pressed());
        SendMessageA(b, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(opened, std::vector<std::string>{c.opened});
    }
    // Released off the button: no click.
    opened.clear();
    HWND calc = bar.FindControl("CalcBtn").Handle();
    SendMessageA(calc, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The button is 25 pixels wide, so x = 40 lies outside it. The pointer leaving pops the button
    // up, and the release there must not count as a click.
    SendMessageA(calc, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 5));
    EXPECT_FALSE(bar.FindControlAs<SpeedButton>("CalcBtn").Pressed());
    SendMessageA(calc, WM_LBUTTONUP, 0, MAKELPARAM(40, 5));
    EXPECT_TRUE(opened.empty());

    // Setup is checked apart from the table because its hook shows the dialog and adds no name to
    // `opened`.
    SendMessageA(bar.FindControl("SetupBtn").Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM(5, 5));
    SendMessageA(bar.FindControl("SetupBtn").Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(SetupDlg->Visible());
}

// The example path contains blanks, so the quotes are what keep it a single argument for the
// editor.
TEST_F(MainBarTest, NotesBrowserStartsTheEditorWithTheQuotedFileOrNothing) {
    WriteIni(Ini({"NOTES"}));
    TMainForm& bar = Start();
    struct {
        std::string answer;
        std::vector<std::string> started;
    } cases[] = {
        {"C:\\My Notes\\to do.doc", {"NOTEPAD.EXE \"C:\\My Notes\\to do.doc\""}},
        {"", {}},    // cancelled
        {"  ", {}},  // only blanks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ui.started.clear();
        ui.fileAnswers.push_back(c.answer);
        TypeChar('b');
        std::vector<std::string> got;
        for (auto& s : ui.started) {
            got.push_back(s.commandLine);
            EXPECT_EQ(s.show, SW_SHOWNORMAL);
        }
        EXPECT_EQ(got, c.started);
    }
    // The dialog ran for all three answers, including the two that started nothing.
    ASSERT_EQ(ui.fileDialogs.size(), 3u);
    const FileDialogDef& d = ui.fileDialogs[0];
    EXPECT_EQ(d.title, "Browse Text File");
    EXPECT_EQ(d.defaultExt, "doc");
    EXPECT_EQ(d.filter, "Document (*.doc)|*.DOC|Any File (*.*)|*.*");
    EXPECT_EQ(d.initialDir, dir + "NOTES\\");
    // The mask limits the check to these three flags; others may be set without failing the test.
    EXPECT_EQ(d.options & (OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST),
              static_cast<DWORD>(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST));
    EXPECT_EQ(ui.fileDialogStartNames[1], "");  // the name is emptied before each run
    (void)bar;
}

TEST_F(MainBarTest, RightClickHidesTheBarUntilTheHideTimerFires) {
    WriteIni(Ini({"CALCU", "RESOU"}));
    TMainForm& bar = Start();
    Timer& hide = bar.FindTimer("HideTimer");
    EXPECT_FALSE(hide.Enabled());
    EXPECT_EQ(hide.Interval(), 10000u);
    // The click goes to a button and not to the bar's own surface, which shows that a right click
    // on a child control hides the whole bar.
    SendMessageA(bar.FindControl("ResFreeBtn").Handle(), WM_RBUTTONDOWN, MK_RBUTTON,
                 MAKELPARAM(3, 3));
    EXPECT_FALSE(bar.Visible());
    EXPECT_TRUE(hide.Enabled());
    EXPECT_TRUE(opened.empty());  // the system information dialog does not open

    // Firing by hand stands for the ten seconds passing. The timer must also switch itself off, or
    // it would go on firing on a bar already shown.
    hide.Fire();
    EXPECT_TRUE(bar.Visible());
    EXPECT_FALSE(hide.Enabled());
}

// The bar starts on top, so the first choice turns the setting off and the second turns it on
// again.
TEST_F(MainBarTest, StayOnTopTogglesWindowAndCheckMarkWithoutSaving) {
    WriteIni(Ini({"CALCU"}));
    TMainForm& bar = Start();
    PopupMenu& menu = bar.FindMenu("MainPopMenu");
    for (bool expected : {false, true}) {
        SCOPED_TRACE(expected);
        ui.popupAnswers.push_back("&Stay on top");
        TypeChar('?');
        EXPECT_EQ(Globals().StayOnTop, expected);
        EXPECT_EQ(bar.StayOnTop(), expected);
        EXPECT_EQ(menu.Item("Stayontop1").Checked(), expected);
        // Asks Windows for the state of the menu item too, since the item object's flag alone
        // would not show what the user sees.
        UINT state = GetMenuState(menu.Handle(), menu.Item("Stayontop1").Id(), MF_BYCOMMAND);
        EXPECT_EQ((state & MF_CHECKED) != 0, expected);
    }
    std::ifstream in(dir + "ZELKIT.INI", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The settings file must still match what the test wrote, byte for byte.
    EXPECT_EQ(text, Ini({"CALCU"}));
}

// The bar is never shown here, so its settings have not been applied. The clock stands five
// seconds past midnight, when the default alarms would be due, so the empty box and beep lists
// show that the tick skipped them.
TEST_F(MainBarTest, ClockTickBeforeTheFirstPaintShowsThePlainTitleAndFiresNothing) {
    MainForm = new TMainForm;
    // Starting from a foreign caption shows that the tick really sets the title.
    MainForm->SetCaption("something else");
    clock.Set({1996, 1, 1, 0, 0, 5, 0});
    MainForm->FindTimer("CaptionClockTimer").Fire();
    EXPECT_EQ(MainForm->Caption(), "Zelkit");
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(ui.beeps.empty());
    EXPECT_TRUE(MainForm->FindTimer("CaptionClockTimer").Enabled());
    EXPECT_EQ(MainForm->FindTimer("CaptionClockTimer").Interval(), 3000u);
}

TEST_F(MainBarTest, ClockTickSetsTheCaptionByModeAndTheFreeResourcesFigure) {
    // All three alarms are off, so no message box comes up as the clock jumps about.
    WriteIni(Ini({"RESOU"}, "[Alarms]\r\nEnabled1=0\r\nEnabled2=0\r\nEnabled3=0\r\n"));
    TMainForm& bar = Start();
    Timer& tick = bar.FindTimer("CaptionClockTimer");
    struct {
        int16_t mode;
        LocalTime now;
        const char* caption;
    } cases[] = {
        {3, {1995, 3, 7, 19, 5, 0, 0}, "7:05 PM  3-7-95"},
        {3, {1996, 1, 1, 0, 30, 0, 0}, "12:30 AM  1-1-96"},
        {1, {1995, 3, 7, 19, 5, 0, 0}, "7:05 PM"},
        {2, {1995, 3, 7, 19, 5, 0, 0}, "3-7-95"},
        {0, {1995, 3, 7, 19, 5, 0, 0}, "Zelkit"},
        {7, {1996, 1, 1, 0, 30, 0, 0}, "Zelkit"},  // left as it was
    };
    // The order of the cases matters: mode 7 has no text of its own, so its expected caption is
    // the one left by the mode 0 case before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // The mode is changed straight in the settings, and the next tick must pick it up with no
        // refresh.
        Globals().CaptionClock = c.mode;
        clock.Set(c.now);
        tick.Fire();
        EXPECT_EQ(bar.Caption(), c.caption);
    }
    std::string figure = bar.FindControl("ResFreeBtn").Text();
    ASSERT_FALSE(figure.empty());
    int value = std::stoi(figure);
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 100);
    // std::stoi stops at the first character that is not a digit, so "87%" would pass the range
    // check as 87. Turning the number back into text and comparing catches such a tail.
    EXPECT_EQ(std::to_string(value), figure);  // no "%" sign
}

// An alarm has to be marked as fired before its box opens. Otherwise the tick that arrives inside
// the first box would find that alarm still due and show it again, giving more than three boxes.
TEST_F(MainBarTest, DefaultAlarmsFireOnceJustAfterMidnightEvenWhenATickArrivesInsideABox) {
    WriteIni(Ini({"CALCU"}));
    TMainForm& bar = Start();
    Timer& tick = bar.FindTimer("CaptionClockTimer");
    clock.Set({1996, 1, 1, 0, 0, 2, 0});
    // The first box is "open" when the next tick comes: the inner run shows the other two.
    ui.whileBoxOpen = [&] {
        clock.Set({1996, 1, 1, 0, 0, 5, 0});
        tick.Fire();
    };
    tick.Fire();
    ASSERT_EQ(ui.boxes.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ui.boxes[n].text, "Alarm #" + std::to_string(n + 1));
        EXPECT_EQ(ui.boxes[n].caption, "Information");
        EXPECT_EQ(ui.boxes[n].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
        EXPECT_EQ(ui.boxes[n].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    }
    EXPECT_EQ(ui.beeps, (std::vector<UINT>{MB_OK, MB_OK, MB_OK}));

    clock.Set({1996, 1, 1, 0, 0, 59, 0});
    tick.Fire();  // same minute: nothing again
    EXPECT_EQ(ui.boxes.size(), 3u);
    // One minute past midnight is outside the alarms' minute, which clears their fired marks. The
    // tick on the next day then shows three more boxes, six in all.
    clock.Set({1996, 1, 1, 0, 1, 1, 0});
    tick.Fire();  // re-armed
    clock.Set({1996, 1, 2, 0, 0, 1, 0});
    tick.Fire();  // next day
    EXPECT_EQ(ui.boxes.size(), 6u);
}

// The two enabled alarms give the same minute in different notations, 07:05pm and 19:05, so one
// tick sets off both. The first shows a box with its bar turned into a line break; the second has
// action 5 and starts its program without a box.
TEST_F(MainBarTest, AlarmShowsItsMessageOnTwoLinesOrStartsItsProgram) {
    WriteIni(Ini({"CALCU"},
                 "[Alarms]\r\nEnabled1=1\r\nTime1=07:05pm\r\nMessage1=Lunch|now\r\n"
                 "Enabled2=1\r\nTime2=19:05\r\nAction2=5\r\nRun2=C:\\TOOLS\\BACKUP.EXE /q\r\n"
                 "Enabled3=0\r\n"));
    TMainForm& bar = Start();
    clock.Set({1995, 3, 7, 19, 5, 1, 0});
    bar.FindTimer("CaptionClockTimer").Fire();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Lunch\rnow");
    ASSERT_EQ(ui.started.size(), 1u);
    EXPECT_EQ(ui.started[0].commandLine, "C:\\TOOLS\\BACKUP.EXE /q");
    EXPECT_EQ(ui.started[0].show, SW_SHOW);
}

TEST_F(MainBarTest, AnExceptionInAHandlerIsShownAndTheBarGoesOn) {
    WriteIni(Ini({"CALCU"}));
    TMainForm& bar = Start();
    // Stands for a tool that fails to open; the text of the exception is what the user should see.
    bar.Tools().showCalculator = [] { throw std::runtime_error("CALC.DBF: file not found"); };
    TypeChar('c');
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "CALC.DBF: file not found");
    EXPECT_EQ(ui.boxes[0].caption, "Zelkit");
    // Puts the recorder back, so the second key shows that the bar still takes commands after the
    // failure.
    Hooks();
    TypeChar('c');
    EXPECT_EQ(opened, std::vector<std::string>{"calculator"});
}

// The bar stands for the program: its minimize puts every window of the program away and
// leaves the application window, titled "Zelkit", as the one minimized window; the restore
// brings the bar back where it was, still on top.
TEST_F(MainBarTest, MinimizingTheBarMinimizesTheProgramAndTheRestoreBringsTheBarBack) {
    WriteIni(Ini({"CALCU", "RESOU"}));
    TMainForm& bar = Start();
    const RECT before = bar.Bounds();
    // The command goes to the bar, yet the application window is the one expected to become
    // iconic.
    SendMessageA(bar.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    App().ProcessMessages();
    const HWND app = App().Handle();
    EXPECT_TRUE(App().Minimized());
    EXPECT_TRUE(IsIconic(app));
    char title[32] = {};
    GetWindowTextA(app, title, sizeof title);
    EXPECT_STREQ(title, "Zelkit");
    // The bar is hidden and not iconic itself, so the program shows a single minimized window.
    EXPECT_FALSE(bar.Visible());
    EXPECT_FALSE(bar.Iconic());
    bar.FindTimer("CaptionClockTimer").Fire();  // the clock goes on while minimized

    SendMessageA(app, WM_SYSCOMMAND, SC_RESTORE, 0);
    App().ProcessMessages();
    EXPECT_FALSE(App().Minimized());
    EXPECT_TRUE(bar.Visible());
    RECT after = bar.Bounds();
    EXPECT_TRUE(EqualRect(&after, &before));
    EXPECT_TRUE(bar.StayOnTop());
    EXPECT_EQ(GetWindow(bar.Handle(), GW_OWNER), app);
}

// An iconic bar is Windows' to draw: the clock's tick changes its text but draws no small
// caption over the icon.
TEST_F(MainBarTest, ClockTickPaintsNoSmallCaptionOnAnIconicBar) {
    WriteIni(Ini({"CALCU", "RESOU"}));
    Globals().CaptionClock = 1;
    TMainForm& bar = Start();
    // Minimizing with ShowWindow, without the system command, makes the bar itself iconic, unlike
    // the minimize of the whole program in the test before.
    ShowWindow(bar.Handle(), SW_MINIMIZE);
    App().ProcessMessages();
    ASSERT_TRUE(bar.Iconic());
    const int h = bar.SmallCaptionHeight();
    // A window device context covers the caption and frame as well as the client area, so the test
    // can mark the place where the small caption would go.
    HDC dc = GetWindowDC(bar.Handle());
    ASSERT_NE(dc, nullptr);
    const COLORREF green = RGB(0, 255, 0);
    RECT r = {0, 0, 2 * h, h};
    HBRUSH brush = CreateSolidBrush(green);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    // Checks that the marking took effect; without it the count of changed pixels below would mean
    // nothing.
    ASSERT_EQ(GetPixel(dc, 1, 1), green);
    bar.FindTimer("CaptionClockTimer").Fire();
    // A direct request to paint the caption must be refused as well, not just the one made by the
    // tick.
    EXPECT_FALSE(bar.PaintCaption(true, true, false, true));
    int changed = 0;  // the menu box would be drawn here, in black, white and grey
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 2 * h; ++x) changed += GetPixel(dc, x, y) != green;
    ReleaseDC(bar.Handle(), dc);
    EXPECT_EQ(changed, 0);
    ShowWindow(bar.Handle(), SW_RESTORE);
}

}  // namespace
}  // namespace zk
