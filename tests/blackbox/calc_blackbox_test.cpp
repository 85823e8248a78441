// The calculator, its function help, the system information and About dialogs of zelkit.exe,
// driven from outside as a user would: opened with the bar's letter keys and buttons, typed
// into, read back from their standard controls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/blackbox/driver_win.h"

namespace zk::blackbox {
namespace {

// Every test starts the program on these settings; ProgramFolder writes them to ZELKIT.INI before
// the start, byte for byte, so each line carries its own \r\n.
const char kIni[] =
    "[MainMenu]\r\nStayOnTop=1\r\nCaption=0\r\nButtons1=CALCU\r\nButtons2=RESOU\r\n"
    "[Alarms]\r\nEnabled1=0\r\nEnabled2=0\r\nEnabled3=0\r\n";

// An upper bound in milliseconds. WaitUntil returns as soon as its condition holds, so the full
// time is spent on a failing wait.
constexpr DWORD kWait = 8000;

// The window that has the keyboard focus in the thread of `window`.
HWND FocusOf(HWND window) {
    // GetFocus reports the calling thread's own focus, so another program's has to be asked for by
    // thread id. cbSize must be set before the call, and the zeroed struct gives nullptr if the
    // call fails.
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

class ZelkitTools : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder comes first because the process runs the copy inside it, with the folder as
        // its working directory.
        folder = std::make_unique<ProgramFolder>(ZelkitExe(), kIni);
        process = std::make_unique<Process>(Process::Start(folder->ExePath(), folder->Path()));
        // The main window can be found while it is still hidden, so its visibility is waited for
        // separately. A failed ASSERT here keeps the test body from running.
        bar = WaitForTopWindow(process->Id(), "TMainForm", 15000);
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(bar) != FALSE; }, 15000));
    }

    // Waits for the visible top-level window of class `className`; nullptr when none comes.
    HWND WaitForShown(const char* className) {
        // Looked up afresh on each poll, since the window may not exist yet at the first one.
        HWND w = nullptr;
        WaitUntil(
            [&] {
                w = FindTopWindow(process->Id(), className);
                return w && IsWindowVisible(w);
            },
            kWait);
        // WaitUntil's result is dropped, so the state is tested again: after a timeout w may hold
        // a window that exists but was never shown.
        return w && IsWindowVisible(w) ? w : nullptr;
    }

    // Opens the calculator with the bar's C key and finds its controls.
    void OpenCalculator() {
        // Posted straight to the bar's queue, so the bar needs no keyboard focus.
        PostChar(bar, 'c');
        calc = WaitForShown("TCalcForm");
        ASSERT_NE(calc, nullptr);
        edit = FindChildByName(calc, "Edit1");
        tape = FindChildByName(calc, "ListBox1");
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(tape, nullptr);
    }

    // Types `text` on the edit line, presses Enter and waits until the tape's last line is
    // `lastLine` and the edit line is empty.
    bool Compute(const std::string& text, const std::string& lastLine) {
        // Posted messages keep their order in the queue, so Enter is handled after the last
        // character.
        for (char c : text) PostChar(edit, c);
        PostKey(edit, VK_RETURN);
        // Needs a lastLine that differs from the tape's present last line. With an equal one and
        // an empty edit line, the first poll could succeed before the typed characters are
        // handled.
        return WaitUntil(
            [&] {
                std::vector<std::string> lines = ListBoxItems(tape);
                return !lines.empty() && lines.back() == lastLine && TextOf(edit).empty();
            },
            kWait);
    }

    // Members are destroyed in reverse order: process ends the program first, then folder deletes
    // the directory with the executable in it.
    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<Process> process;
    HWND bar = nullptr, calc = nullptr, edit = nullptr, tape = nullptr;
};

TEST_F(ZelkitTools, CalculatorComputesOnItsTapeOfFourteenLines) {
    OpenCalculator();
    EXPECT_EQ(TextOf(calc), "Calculator");
    // A new tape is already full, with 14 lines of one space each, so its length is the same
    // before and after a computation.
    EXPECT_EQ(ListBoxItems(tape), std::vector<std::string>(14, " "));

    // Each result line starts with two spaces, and error texts arrive as result lines too. 2^3^2
    // shows that powers group from the left: (2^3)^2 = 64, where 2^(3^2) would give 512. No two
    // neighbouring cases share a result line, as Compute needs.
    const struct {
        const char* input;
        const char* resultLine;
    } cases[] = {
        {"1/4", "  0.25"},
        {"1/0", "  Division by zero"},
        {"ACOS(2)", "  99999"},
        {"2.5", "  2.5"},
        {"SQRT(-1)", "  Imaginary result"},
        {"PI", "  3.141592653588305"},
        {"100", "  100"},
        {"2^3^2", "  64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // ASSERT, because the tape positions checked later depend on every earlier computation
        // having arrived.
        ASSERT_TRUE(Compute(c.input, c.resultLine)) << ListBoxItems(tape).back();
        std::vector<std::string> lines = ListBoxItems(tape);
        // A computation adds two lines and pushes two out at the top, which leaves the expression
        // at index 12 and its result at 13.
        EXPECT_EQ(lines.size(), 14u);
        EXPECT_EQ(lines[12], c.input);
        EXPECT_EQ(TextOf(edit), "");
    }
    // Eight computations: the blank lines and the first computation are gone.
    std::vector<std::string> lines = ListBoxItems(tape);
    // Eight computations make 16 lines for 14 places, so the pair of 1/4 has left and the pair of
    // 1/0 is at the top.
    EXPECT_EQ(lines.front(), "1/0");
    EXPECT_EQ(lines[1], "  Division by zero");
}

TEST_F(ZelkitTools, ArithmeticFaultLeavesOnlyTheExpressionAndShowsTheErrorBox) {
    OpenCalculator();
    // A finished computation first, so that the later checks can tell how far the tape moved.
    ASSERT_TRUE(Compute("6*7", "  42"));
    // Compute does not fit here: it waits for an empty edit line, and after this fault the
    // expression stays there.
    for (char c : std::string("10^39")) PostChar(edit, c);
    PostKey(edit, VK_RETURN);
    // #32770 is the window class of the system's standard dialogs, message boxes included.
    HWND box = WaitForShown("#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(TextOf(box), "Zelkit");
    HWND text = nullptr;
    // Walks the box's direct children and passes over static controls without text, such as one
    // that holds an icon.
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (ClassOf(c) == "Static" && !TextOf(c).empty()) text = c;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(TextOf(text), "Floating point overflow");
    PostKey(box, VK_RETURN);
    // Either a destroyed or a hidden box counts as closed.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, kWait));

    std::vector<std::string> lines = ListBoxItems(tape);
    ASSERT_EQ(lines.size(), 14u);
    // The fault added one line instead of two: 6*7 moved from 12 to 11 and its result from 13 to
    // 12, with the failed expression below them.
    EXPECT_EQ(lines[11], "6*7");
    EXPECT_EQ(lines[12], "  42");
    EXPECT_EQ(lines[13], "10^39");
    EXPECT_EQ(TextOf(edit), "10^39");
    EXPECT_TRUE(process->Running());
}

TEST_F(ZelkitTools, EscapeHidesTheCalculatorAndTheBarBringsTheSameHistoryBack) {
    OpenCalculator();
    ASSERT_TRUE(Compute("1+2", "  3"));
    for (char c : std::string("5*")) PostChar(edit, c);
    // The unfinished text must have arrived before Escape, since the test later expects to find it
    // again.
    ASSERT_TRUE(WaitUntil([&] { return TextOf(edit) == "5*"; }, kWait));
    PostKey(edit, VK_ESCAPE);
    // The handle is kept: Escape hides the window without destroying it, and the check after the
    // button click finds the same handle.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(calc); }, kWait));

    // The bar's calculator button shows it again, with tape and edit line as they were.
    HWND calcBtn = FindChildByName(bar, "CalcBtn");
    ASSERT_NE(calcBtn, nullptr);
    PostMouse(calcBtn, WM_LBUTTONDOWN, 5, 5);
    PostMouse(calcBtn, WM_LBUTTONUP, 5, 5);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(calc) != FALSE; }, kWait));
    EXPECT_EQ(FindTopWindow(process->Id(), "TCalcForm"), calc);
    std::vector<std::string> lines = ListBoxItems(tape);
    EXPECT_EQ(lines[12], "1+2");
    EXPECT_EQ(lines[13], "  3");
    EXPECT_EQ(TextOf(edit), "5*");

    // Up moves to the tape without selecting; there Up moves the selection and Enter takes the
    // selected line back.
    PostKey(edit, VK_UP);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(calc) == tape; }, kWait));
    EXPECT_EQ(SendMessageW(tape, LB_GETCURSEL, 0, 0), LB_ERR);
    // Sets a known start on the last line, the result, so that Up lands on 12, the expression 1+2.
    SendMessageW(tape, LB_SETCURSEL, 13, 0);
    PostKey(tape, VK_UP);
    PostKey(tape, VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(edit) == "1+2"; }, kWait)) << TextOf(edit);
    EXPECT_TRUE(WaitUntil([&] { return FocusOf(calc) == edit; }, kWait));
    // The keys go to the tape directly, although the focus is back on the edit line. Down moves
    // from 12 to 13, and the line "  3" comes back without its leading spaces.
    PostKey(tape, VK_DOWN);
    PostKey(tape, VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(edit) == "3"; }, kWait)) << TextOf(edit);
}

TEST_F(ZelkitTools, FunctionsButtonOpensTheHelpWithItsListsAndEscapeClosesIt) {
    OpenCalculator();
    // Posted rather than sent: the help is modal, and a sent click might not return until it is
    // closed.
    PostMessageW(FindChildByName(calc, "BitBtn1"), BM_CLICK, 0, 0);
    HWND help = WaitForShown("TCalcHelpDlg");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(TextOf(help), "Function Help");
    std::vector<std::string> general = ListBoxItems(FindChildByName(help, "ListBox1"));
    // ASSERT on the size guards the index on the next line; the two lists below do the same.
    ASSERT_EQ(general.size(), 8u);
    EXPECT_EQ(general[1], "D2R(x)   Degrees to Radians");
    std::vector<std::string> trig = ListBoxItems(FindChildByName(help, "ListBox2"));
    ASSERT_EQ(trig.size(), 13u);
    EXPECT_EQ(trig[7], "LOG(x)  natural log");
    std::vector<std::string> values = ListBoxItems(FindChildByName(help, "ListBox3"));
    ASSERT_EQ(values.size(), 12u);
    EXPECT_EQ(values[1], "#000 Hexdecimal");
    EXPECT_FALSE(IsWindowEnabled(calc));  // modal

    PostKey(FindChildByName(help, "ListBox3"), VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(help); }, kWait));
    // Hiding the help and enabling the calculator are separate steps, so both are waited for
    // before typing again.
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(calc) != FALSE; }, kWait));
    EXPECT_TRUE(Compute("2*3", "  6"));
}

TEST_F(ZelkitTools, ResourcesKeyShowsTheSystemInformation) {
    PostChar(bar, 'r');
    HWND info = WaitForShown("TResourceInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(TextOf(info), "System Information");
    // The session's screen is 1024 x 768 in true colour.
    EXPECT_EQ(TextOf(FindChildByName(info, "ScreenSize")), "1024 x 768");
    EXPECT_EQ(TextOf(FindChildByName(info, "ScreenColors")), "-1");
    // The amount of free memory differs from run to run, so the unit is checked and not the
    // figure.
    std::string mem = TextOf(FindChildByName(info, "MemFree"));
    // More than three characters means something stands before the unit; it also keeps size() - 3
    // from wrapping below zero.
    ASSERT_GT(mem.size(), 3u);
    EXPECT_EQ(mem.substr(mem.size() - 3), " KB");
    std::string res = TextOf(FindChildByName(info, "ResFree"));
    ASSERT_FALSE(res.empty());
    EXPECT_EQ(res.back(), '%');

    PostMessageW(FindChildByName(info, "OKBtn"), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(info); }, kWait));
    EXPECT_TRUE(process->Running());
}

TEST_F(ZelkitTools, AboutKeyShowsNameAndVersionAndOkClosesIt) {
    PostChar(bar, 'a');
    HWND about = WaitForShown("TAboutDlg");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(TextOf(about), "About Zelkit for Windows");
    EXPECT_EQ(TextOf(FindChildByName(about, "ProductName")), "Zelkit for Windows");
    EXPECT_EQ(TextOf(FindChildByName(about, "Version")), "Version 6.0");
    // The wording is left open; the label just has to hold some text.
    EXPECT_FALSE(TextOf(FindChildByName(about, "Copyright")).empty());
    PostKey(FindChildByName(about, "BitBtn1"), VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(about); }, kWait));
    EXPECT_TRUE(process->Running());
}

}  // namespace
}  // namespace zk::blackbox
