// zelkit.exe from outside as one program: a single unowned window, titled "Zelkit", stands for
// it on the task list; the bar's minimize puts the bar and every open tool window away behind
// that one minimized window, and the task list's restore brings them back as they were; the
// real mouse and keys (SendInput) reach the minimize button and Alt+Space, N. And Alt+Escape
// closes the calculator as Escape does, while Alt+F4 still reaches the system.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tests/blackbox/driver_win.h"

namespace zk::blackbox {
namespace {

const char kIni[] =
    "[MainMenu]\r\nStayOnTop=1\r\nCaption=0\r\nButtons1=CALCU\r\nButtons2=RESOU\r\n"
    "[Alarms]\r\nEnabled1=0\r\nEnabled2=0\r\nEnabled3=0\r\n";

constexpr DWORD kWait = 8000;
// lParam of a key pressed with Alt held: repeat count 1 and the context bit.
constexpr LPARAM kAltDown = 1 | (LPARAM{1} << 29);

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

class ZelkitAsOneProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::make_unique<ProgramFolder>(ZelkitExe(), kIni);
        process = std::make_unique<Process>(Process::Start(folder->ExePath(), folder->Path()));
        bar = WaitForTopWindow(process->Id(), "TMainForm", 15000);
        ASSERT_NE(bar, nullptr);
        // The slide ends with the bar two buttons wide in the work area's bottom-right corner.
        RECT work = {};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        ASSERT_TRUE(WaitUntil(
            [&] {
                RECT r = WindowRectOf(bar);
                return IsWindowVisible(bar) && r.right - r.left == 2 * 24 &&
                       r.right == work.right && r.bottom == work.bottom;
            },
            15000));
        PostChar(bar, 'c');
        ASSERT_TRUE(WaitUntil(
            [&] {
                calc = FindTopWindow(process->Id(), "TCalcForm");
                return calc && IsWindowVisible(calc);
            },
            kWait));
        edit = FindChildByName(calc, "Edit1");
        ASSERT_NE(edit, nullptr);
    }

    // The visible top-level windows of zelkit that no other window owns: the task list's
    // entries of the program.
    std::vector<HWND> Entries() const {
        std::vector<HWND> out;
        for (HWND w : TopWindows(process->Id()))
            if (IsWindowVisible(w) && !GetWindow(w, GW_OWNER)) out.push_back(w);
        return out;
    }

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<Process> process;
    HWND bar = nullptr, calc = nullptr, edit = nullptr;
};

TEST_F(ZelkitAsOneProgram, MinimizingTheBarMinimizesTheProgramAndTheRestoreBringsItsWindowsBack) {
    std::vector<HWND> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    const HWND app = entries[0];
    EXPECT_EQ(TextOf(app), "Zelkit");
    EXPECT_EQ(GetWindow(bar, GW_OWNER), app);
    EXPECT_EQ(GetWindow(calc, GW_OWNER), app);
    const RECT barRect = WindowRectOf(bar), calcRect = WindowRectOf(calc);

    // What the bar's minimize button and its system menu's Minimize send.
    PostMessageW(bar, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(app) && !IsWindowVisible(bar); }, kWait));
    EXPECT_FALSE(IsWindowVisible(calc));
    EXPECT_FALSE(IsIconic(bar));
    entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], app);
    EXPECT_EQ(TextOf(app), "Zelkit");
    int visible = 0;
    for (HWND w : TopWindows(process->Id())) visible += IsWindowVisible(w) ? 1 : 0;
    EXPECT_EQ(visible, 1);

    // What the task list sends to restore a program.
    PostMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(bar) && IsWindowVisible(calc); }, kWait));
    EXPECT_FALSE(IsIconic(app));
    EXPECT_TRUE(Same(WindowRectOf(bar), barRect));
    EXPECT_TRUE(Same(WindowRectOf(calc), calcRect));
    EXPECT_NE(GetWindowLongW(bar, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(GetWindowLongW(calc, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    // The bar answers its keys again.
    PostChar(bar, 'r');
    EXPECT_TRUE(WaitUntil(
        [&] {
            HWND info = FindTopWindow(process->Id(), "TResourceInfo");
            return info && IsWindowVisible(info);
        },
        kWait));
}

// A click as a hand gives it: the button is held for a moment.
void Click(POINT at) {
    SetCursorPos(at.x, at.y);
    Sleep(50);
    for (DWORD flags : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = flags;
        SendInput(1, &in, sizeof in);
        Sleep(80);
    }
}

void Keys(std::initializer_list<std::pair<WORD, bool>> strokes) {  // (key, down)
    for (auto [vk, down] : strokes) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        SendInput(1, &in, sizeof in);
        Sleep(20);
    }
}

// Real input, as the user gives it: a click on the bar's minimize button, and Alt+Space then N
// on the bar's system menu.
TEST_F(ZelkitAsOneProgram, TheMinimizeButtonAndAltSpaceNMinimizeTheProgram) {
    const HWND app = Entries().at(0);
    // The small caption under the one-pixel border: half the system's caption height plus one.
    const int h = GetSystemMetrics(SM_CYCAPTION) / 2 + 1;
    const RECT r = WindowRectOf(bar);
    const POINT minimize = {r.right - 1 - h / 2, r.top + 1 + h / 2};
    const POINT title = {(r.left + r.right) / 2, minimize.y};
    // The bar of a program that a test before this one ended may still lie on that corner.
    ASSERT_TRUE(WaitUntil(
        [&] { return WindowFromPoint(minimize) == bar && WindowFromPoint(title) == bar; }, kWait));
    struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"minimize button", [&] { Click(minimize); }},
        {"Alt+Space, N",
         [&] {
             Click(title);  // the bar takes the keys
             Sleep(200);
             Keys({{VK_MENU, true}, {VK_SPACE, true}, {VK_SPACE, false}, {VK_MENU, false}});
             Sleep(300);
             Keys({{'N', true}, {'N', false}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_TRUE(WaitUntil(
            [&] { return IsIconic(app) && !IsWindowVisible(bar) && !IsWindowVisible(calc); },
            kWait))
            << "application window iconic " << IsIconic(app) << ", bar visible "
            << IsWindowVisible(bar) << ", calculator visible " << IsWindowVisible(calc)
            << ", window at the button " << WindowFromPoint(minimize) << ", bar " << bar;
        PostMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
        ASSERT_TRUE(
            WaitUntil([&] { return IsWindowVisible(bar) && IsWindowVisible(calc); }, kWait));
        Sleep(200);
    }
}

TEST_F(ZelkitAsOneProgram, AltEscapeClosesTheCalculatorAndAltF4StillReachesTheSystem) {
    struct {
        const char* name;
        UINT vk;
    } cases[] = {{"Alt+Escape", VK_ESCAPE}, {"Alt+F4", VK_F4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PostChar(bar, 'c');
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(calc) != FALSE; }, kWait));
        PostMessageW(edit, WM_SYSKEYDOWN, c.vk, kAltDown);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(calc); }, kWait));
        EXPECT_TRUE(process->Running());
        EXPECT_TRUE(IsWindowVisible(bar));
    }
}

}  // namespace
}  // namespace zk::blackbox
