// zelkit.exe from outside as one program: a single unowned window, titled "Zelkit", stands for
// it on the task list; the bar's minimize puts the bar and every open tool window away behind
// that one minimized window, and the task list's restore brings them back as they were. And
// Alt+Escape closes the calculator as Escape does, while Alt+F4 still reaches the system.
#include <gtest/gtest.h>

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
        // The slide ends with the bar two buttons wide.
        ASSERT_TRUE(WaitUntil(
            [&] {
                RECT r = WindowRectOf(bar);
                return IsWindowVisible(bar) && r.right - r.left == 2 * 24;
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
