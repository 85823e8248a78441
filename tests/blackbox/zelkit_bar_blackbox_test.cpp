// zelkit.exe from outside: started from a program folder with a ZELKIT.INI of four buttons on
// the test display, it must end its slide in the bottom-right corner of the work area, stay on
// top, paint its glyphs, show the injected time in its caption and answer its keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>

#include "tests/blackbox/driver_win.h"

namespace zk::blackbox {
namespace {

const char kFourButtons[] =
    "[MainMenu]\r\nStayOnTop=1\r\nCaption=3\r\nButtons1=CALCU\r\nButtons2=CALEN\r\n"
    "Buttons3=PHONE\r\nButtons4=SETUP\r\n"
    "[Alarms]\r\nEnabled1=0\r\nEnabled2=0\r\nEnabled3=0\r\n";

// The bar's outer height: 38, or more where the small caption (SM_CYCAPTION / 2 + 1) is taller
// than 11.
int BarHeight() { return std::max(38, 2 + GetSystemMetrics(SM_CYCAPTION) / 2 + 1 + 25); }

RECT WorkArea() {
    RECT r;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// The X window Wine shows `hwnd` in, as xprop writes it ("0x..."); "" when it has none.
std::string XWindowOf(HWND hwnd) {
    const auto id = reinterpret_cast<UINT_PTR>(GetPropA(hwnd, "__wine_x11_whole_window"));
    if (!id) return "";
    char text[32];
    snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(id));
    return text;
}

// Where the X server shows the X window `xid` (screen coordinates, as xwininfo reports them);
// an empty rectangle when it cannot be read.
RECT XPlaceOf(const std::string& xid) {
    int rc = -1;
    const std::string info = RunUnixShell("xwininfo -id " + xid, &rc);
    auto field = [&](const char* name) -> std::optional<long> {
        const size_t at = info.find(name);
        if (at == std::string::npos) return std::nullopt;
        return std::strtol(info.c_str() + at + std::strlen(name), nullptr, 10);
    };
    const auto x = field("Absolute upper-left X:"), y = field("Absolute upper-left Y:");
    const auto w = field("Width:"), h = field("Height:");
    if (rc != 0 || !x || !y || !w || !h) return {};
    return {*x, *y, *x + *w, *y + *h};
}

// Whether `bar` has settled at `target`. Under a window manager Wine learns of each move of the
// slide only once the manager has granted it, and the manager lags behind the slide: it grants
// a step with the size of a later one (the size hints Wine has set by then), at the step's
// place. So after the last move Wine still gets the answers to earlier ones and reports their
// places for a moment, until the answer to the last one comes. Settled is: the X server shows
// the bar's window at the target (the manager has granted the last move, and sent every
// earlier answer before), the bar's thread has answered a message since (a Wine thread that
// wakes for a message first reads what the X server has sent it), and Wine reports the target.
// The bar's X window is the whole bar (the bar draws its own caption).
bool SettledAt(HWND bar, const RECT& target) {
    const std::string x = XWindowOf(bar);
    if (!x.empty() && !SameRect(XPlaceOf(x), target)) return false;
    // Sent from a thread of its own: sent from the test's thread, these messages made Wine
    // later lose the foreground in the Alt+Tab test (GetForegroundWindow 0 while the calculator
    // has the X focus and its process has made it the foreground window).
    bool answered = false;
    std::thread([&] {
        DWORD_PTR result = 0;
        answered = SendMessageTimeoutW(bar, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
    }).join();
    return answered && SameRect(WindowRectOf(bar), target);
}

class ZelkitBar : public ::testing::Test {
  protected:
    // Starts zelkit and waits until its bar has settled at the end of its slide; returns the bar.
    HWND StartBar(const std::string& ini,
                  std::vector<std::pair<std::string, std::string>> env = {}) {
        folder = std::make_unique<ProgramFolder>(ZelkitExe(), ini);
        process = std::make_unique<Process>(Process::Start(folder->ExePath(), folder->Path(), env));
        HWND bar = WaitForTopWindow(process->Id(), "TMainForm", 15000);
        if (!bar) return nullptr;
        RECT work = WorkArea();
        RECT target = {work.right - 96, work.bottom - BarHeight(), work.right, work.bottom};
        WaitUntil([&] { return SettledAt(bar, target); }, 15000);
        return bar;
    }
    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<Process> process;
};

TEST_F(ZelkitBar, EndsItsSlideAs96WideInTheWorkAreaCornerOnTopWithItsButtonsPainted) {
    HWND bar = StartBar(kFourButtons);
    ASSERT_NE(bar, nullptr);
    RECT r = WindowRectOf(bar);
    RECT work = WorkArea();
    EXPECT_EQ(r.right - r.left, 96);
    EXPECT_EQ(r.bottom - r.top, BarHeight());
    EXPECT_EQ(r.right, work.right);
    EXPECT_EQ(r.bottom, work.bottom);
    // The X server shows the bar there too (on a Wine desktop).
    const std::string x = XWindowOf(bar);
    if (!x.empty()) {
        const RECT shown = XPlaceOf(x);
        EXPECT_TRUE(SameRect(shown, r))
            << shown.left << "," << shown.top << "," << shown.right << "," << shown.bottom;
    }
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_TRUE(GetWindowLongW(bar, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(TextOf(bar).empty(), false);

    // Buttons where the four codes put them, the other two parked out of sight.
    struct {
        const char* name;
        int x;
    } cases[] = {{"CalcBtn", 0},   {"CalenBtn", 24},  {"PhoneBtn", 48},
                 {"SetupBtn", 72}, {"NotesBtn", -26}, {"ResFreeBtn", -26}};
    // Under a window manager the places Wine reports for the buttons follow the bar's own a
    // moment later (the manager confirms the bar's last move), and for a button parked outside
    // its parent now and then stay left over from before the slide: there a parked button is
    // only checked to lie out of sight, and the places are read until they have settled.
    char wm[64] = {};
    const bool managed = GetEnvironmentVariableA("ZK_WINDOW_MANAGER", wm, sizeof wm) != 0;
    RECT client = {};
    std::string wrong;
    EXPECT_TRUE(WaitUntil(
        [&] {
            client = ClientRectOnScreen(bar);
            wrong.clear();
            for (const auto& c : cases) {
                HWND b = FindChildByName(bar, c.name);
                if (!b) {
                    wrong += std::string(c.name) + " missing; ";
                    continue;
                }
                const RECT br = WindowRectOf(b);
                const bool ok = managed && c.x < 0
                                    ? br.right - client.left <= 0
                                    : br.left - client.left == c.x && br.top == client.top;
                if (!ok)
                    wrong += std::string(c.name) + " at " + std::to_string(br.left - client.left) +
                             "," + std::to_string(br.top - client.top) + "; ";
            }
            return wrong.empty();
        },
        managed ? 5000 : 0))
        << wrong;

    // The calculator glyph is drawn centred in its button: its display is aqua, the button's
    // outline black, its face around the glyph the button face.
    EXPECT_TRUE(WaitUntil(
        [&] { return ScreenPixel(client.left + 4 + 5, client.top + 4 + 4) == RGB(0, 255, 255); },
        3000))
        << std::hex << ScreenPixel(client.left + 4 + 5, client.top + 4 + 4) << " at " << std::dec
        << client.left + 9 << "," << client.top + 8;
    EXPECT_EQ(ScreenPixel(client.left, client.top), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(ScreenPixel(client.left + 3, client.top + 12), GetSysColor(COLOR_BTNFACE));
    // The phone glyph's dial (maroon) in the third button.
    EXPECT_EQ(ScreenPixel(client.left + 48 + 4 + 4, client.top + 4 + 8), RGB(128, 0, 0));
}

// A window of another program opened over the corner stays below the bar.
TEST_F(ZelkitBar, StaysAboveAnotherProgramsWindowAndClosingItEndsTheProgramWithCode0) {
    HWND bar = StartBar(kFourButtons);
    ASSERT_NE(bar, nullptr);
    RECT work = WorkArea();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "BlackboxCover";
    RegisterClassA(&wc);
    HWND cover =
        CreateWindowExA(0, "BlackboxCover", "cover", WS_POPUP | WS_VISIBLE, work.right - 300,
                        work.bottom - 200, 300, 200, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(cover, nullptr);
    SetForegroundWindow(cover);
    SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    RECT r = WindowRectOf(bar);
    POINT inside = {r.left + 12, r.bottom - 10};
    EXPECT_EQ(GetAncestor(WindowFromPoint(inside), GA_ROOT), bar);
    POINT outside = {r.left - 20, r.bottom - 10};
    EXPECT_EQ(WindowFromPoint(outside), cover);
    DestroyWindow(cover);

    PostMessageW(bar, WM_CLOSE, 0, 0);
    EXPECT_EQ(process->WaitForExit(5000), 0);
}

TEST_F(ZelkitBar, CaptionShowsTheInjectedTimeAndDate) {
    HWND bar = StartBar(kFourButtons, {{"ZK_TEST_NOW", "1995-03-07 19:05"}});
    ASSERT_NE(bar, nullptr);
    // The first clock tick comes 3 s after the start.
    EXPECT_TRUE(WaitUntil([&] { return TextOf(bar) == "7:05 PM  3-7-95"; }, 8000)) << TextOf(bar);
}

TEST_F(ZelkitBar, AnAlarmDueNowShowsItsMessageOnTwoLinesOnceWhileTheClockRunsOn) {
    const std::string ini = std::string(
        "[MainMenu]\r\nCaption=1\r\nButtons1=CALCU\r\n"
        "[Alarms]\r\nEnabled1=1\r\nTime1=07:05pm\r\nMessage1=Lunch|now\r\n"
        "Enabled2=0\r\nEnabled3=0\r\n");
    folder = std::make_unique<ProgramFolder>(ZelkitExe(), ini);
    // The bar notes the end of each clock tick in its trace file.
    const std::string trace = folder->Path() + "TRACE.TXT";
    process = std::make_unique<Process>(
        Process::Start(folder->ExePath(), folder->Path(),
                       {{"ZK_TEST_NOW", "1995-03-07 19:05"}, {"ZK_STARTUP_TRACE", trace}}));
    auto ticksEnded = [&] {
        std::ifstream in(trace);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) n += line.rfind("clock-tick-end", 0) == 0;
        return n;
    };
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (HWND w : TopWindows(process->Id()))
                if (ClassOf(w) == "#32770" && IsWindowVisible(w)) box = w;
            return box != nullptr;
        },
        10000));
    EXPECT_EQ(TextOf(box), "Information");
    std::vector<std::string> texts;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        texts.push_back(TextOf(c));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Lunch\rnow"), texts.end());
    // The clock keeps running inside the open box, and the alarm does not open a second one.
    HWND bar = FindTopWindow(process->Id(), "TMainForm");
    EXPECT_TRUE(WaitUntil([&] { return TextOf(bar) == "7:05 PM"; }, 5000)) << TextOf(bar);
    // The tick that opened the box is still inside it; a tick that has ended since ran its
    // alarm check inside the open box, in the alarm's minute.
    EXPECT_TRUE(WaitUntil([&] { return ticksEnded() >= 1; }, 8000));
    int boxes = 0;
    for (HWND w : TopWindows(process->Id()))
        if (ClassOf(w) == "#32770" && IsWindowVisible(w)) ++boxes;
    EXPECT_EQ(boxes, 1);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 3000));
    EXPECT_TRUE(process->Running());
}

TEST_F(ZelkitBar, AnyOtherKeyOpensTheMenuAndXThenChoosesExit) {
    HWND bar = StartBar(kFourButtons);
    ASSERT_NE(bar, nullptr);
    PostChar(bar, 'X');
    HWND menu = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (HWND w : TopWindows(process->Id()))
                if (ClassOf(w) == "#32768" && IsWindowVisible(w)) menu = w;
            return menu != nullptr;
        },
        5000));
    RECT m = WindowRectOf(menu);
    // The bar's place as the menu was opened from it: under a window manager the bar may still
    // be settled after its start (a place read before the key can be a stale one).
    RECT r = WindowRectOf(bar);
    // Opened at (left + 10, top + 40); the system moves a menu that would leave the screen, so
    // near the corner it is anchored on that point from the left or above.
    POINT at = {r.left + 10, r.top + 40};
    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_TRUE(m.left == at.x || m.right == screenW || m.right == at.x)
        << m.left << "," << m.right;
    EXPECT_TRUE(m.top == at.y || m.bottom == at.y || m.bottom == screenH)
        << m.top << "," << m.bottom;
    PostChar(bar, 'x');
    EXPECT_EQ(process->WaitForExit(5000), 0);
}

TEST_F(ZelkitBar, LetterKeyTOpensTheSetupDialogAndARightClickHidesTheBar) {
    HWND bar = StartBar(kFourButtons);
    ASSERT_NE(bar, nullptr);
    PostChar(bar, 't');
    HWND setup = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            setup = FindTopWindow(process->Id(), "TSetupDlg");
            return setup && IsWindowVisible(setup);
        },
        5000));
    EXPECT_EQ(TextOf(setup), "Zelkit Setup");
    HWND custom = FindChildByName(setup, "CustomMenu");
    ASSERT_NE(custom, nullptr);
    // Filled from the settings when shown.
    EXPECT_EQ(ListBoxItems(custom), (std::vector<std::string>{"CALCU", "CALEN", "PHONE", "SETUP"}));

    HWND calc = FindChildByName(bar, "CalcBtn");
    ASSERT_NE(calc, nullptr);
    PostMouse(calc, WM_RBUTTONDOWN, 3, 3);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(bar); }, 3000));
    EXPECT_TRUE(process->Running());
}

TEST_F(ZelkitBar, NotesBrowserOpensTheFileChosenInTheRealDialogInTheEditor) {
    HWND bar = StartBar(kFourButtons);
    ASSERT_NE(bar, nullptr);
    folder->WriteFile("NOTES\\to do list.doc", "buy milk\r\n");
    PostChar(bar, 'b');
    HWND dlg = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (HWND w : TopWindows(process->Id()))
                if (ClassOf(w) == "#32770" && IsWindowVisible(w) && TextOf(w) == "Browse Text File")
                    dlg = w;
            return dlg != nullptr;
        },
        10000));
    // The file name box of the dialog (control 0x47C, an edit or the edit of a combo box).
    HWND name = GetDlgItem(dlg, 0x47C);
    if (name && ClassOf(name) != "Edit") name = FindWindowExW(name, nullptr, nullptr, nullptr);
    if (name && ClassOf(name) != "Edit") name = FindWindowExW(name, nullptr, L"Edit", nullptr);
    if (!name) name = GetDlgItem(dlg, 0x480);
    ASSERT_NE(name, nullptr);
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"to do list.doc"));
    PostMessageW(dlg, WM_COMMAND, IDOK, 0);
    // The editor is another program: find its window by the file name in its title.
    HWND editor = nullptr;
    EXPECT_TRUE(WaitUntil(
        [&] {
            EnumWindows(
                [](HWND w, LPARAM p) -> BOOL {
                    if (TextOf(w).find("to do list") != std::string::npos && IsWindowVisible(w)) {
                        *reinterpret_cast<HWND*>(p) = w;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&editor));
            return editor != nullptr;
        },
        15000));
    if (editor) {
        DWORD pid = 0;
        GetWindowThreadProcessId(editor, &pid);
        EXPECT_NE(pid, process->Id());
        PostMessageW(editor, WM_CLOSE, 0, 0);
    }
}

TEST_F(ZelkitBar, ADeviceNameAsTheFolderOfATableOpensTheDialogElsewhereAndTheBarGoesOn) {
    struct {
        const char* key;  // the setting in [Dirs]
        char command;     // the bar's letter for the tool
        const char* dialog;
    } tools[] = {{"CalendarDir", 'l', "Open Calendar"}, {"PhoneDir", 'p', "Open Phone List"}};
    for (const auto& tool : tools)
        for (const char* device : {"CON", "COM1", "AUX"}) {
            SCOPED_TRACE(std::string(tool.key) + "=" + device);
            // The default table is missing, so the tool asks for one at once.
            HWND bar = StartBar(std::string(kFourButtons) + "[Dirs]\r\n" + tool.key + "=" + device +
                                "\r\n");
            ASSERT_NE(bar, nullptr);
            PostChar(bar, tool.command);
            HWND dlg = WaitForTitledWindow(process->Id(), "#32770", tool.dialog, 10000);
            ASSERT_NE(dlg, nullptr);
            ASSERT_NE(FileNameField(dlg), nullptr);  // the dialog set up its controls
            PressDialogButton(dlg, IDCANCEL);
            EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, 10000));
            EXPECT_TRUE(process->Running());
            DWORD_PTR result = 0;
            EXPECT_NE(SendMessageTimeoutW(bar, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result), 0);
            process->Kill();
        }
}

// Under a window manager (the second run of scripts/test.sh, with ZK_WINDOW_MANAGER set, or a
// user's desktop): the bar and a tool window are listed for the taskbar and Alt+Tab, Alt+Tab
// goes between them, and the bar stays above the others.
TEST_F(ZelkitBar, OnADesktopWithAWindowManagerItsWindowsAreListedAndTheBarStaysOnTop) {
    char wm[64] = {};
    if (!GetEnvironmentVariableA("ZK_WINDOW_MANAGER", wm, sizeof wm))
        GTEST_SKIP() << "no window manager in this session";
    HWND bar = StartBar(kFourButtons);
    ASSERT_NE(bar, nullptr);
    PostChar(bar, 'c');
    HWND calc = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            calc = FindTopWindow(process->Id(), "TCalcForm");
            return calc && IsWindowVisible(calc);
        },
        10000));
    const std::string barX = XWindowOf(bar), calcX = XWindowOf(calc);
    ASSERT_NE(barX, "");
    ASSERT_NE(calcX, "");
    int rc = -1;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::string list = RunUnixShell("xprop -root _NET_CLIENT_LIST", &rc);
            return list.find(barX) != std::string::npos && list.find(calcX) != std::string::npos;
        },
        10000))
        << RunUnixShell("xprop -root _NET_CLIENT_LIST");
    const std::string barState = RunUnixShell("xprop -id " + barX + " _NET_WM_STATE", &rc);
    const std::string calcState = RunUnixShell("xprop -id " + calcX + " _NET_WM_STATE", &rc);
    EXPECT_EQ(barState.find("SKIP_TASKBAR"), std::string::npos) << barState;
    EXPECT_EQ(calcState.find("SKIP_TASKBAR"), std::string::npos) << calcState;
    EXPECT_NE(barState.find("_NET_WM_STATE_ABOVE"), std::string::npos) << barState;
    EXPECT_NE(GetWindowLongW(bar, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    // Alt+Tab, pressed on the keyboard, goes from the calculator to the bar and back.
    auto active = [&] { return RunUnixShell("xprop -root _NET_ACTIVE_WINDOW", &rc); };
    ASSERT_TRUE(WaitUntil([&] { return active().find(calcX) != std::string::npos; }, 10000))
        << active();
    RunUnixShell("xdotool key alt+Tab", &rc);
    EXPECT_TRUE(WaitUntil([&] { return active().find(barX) != std::string::npos; }, 10000))
        << active();
    RunUnixShell("xdotool key alt+Tab", &rc);
    EXPECT_TRUE(WaitUntil([&] { return active().find(calcX) != std::string::npos; }, 10000))
        << active();
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == calc; }, 10000));
}

TEST_F(ZelkitBar, WithoutASettingsFileTheBarIsZeroWide) {
    HWND bar = nullptr;
    folder = std::make_unique<ProgramFolder>(ZelkitExe(), "");
    process = std::make_unique<Process>(Process::Start(folder->ExePath(), folder->Path()));
    bar = WaitForTopWindow(process->Id(), "TMainForm", 15000);
    ASSERT_NE(bar, nullptr);
    RECT work = WorkArea();
    EXPECT_TRUE(WaitUntil(
        [&] {
            RECT r = WindowRectOf(bar);
            return r.left == work.right && r.right == work.right && r.bottom == work.bottom;
        },
        15000));
}

}  // namespace
}  // namespace zk::blackbox
