// The calculator window and its function help under Wine: keys are posted to the controls and
// go through the application's message loop (key preview, dialog navigation, translation), as
// the user's keys do; message boxes go to the fake SystemUi.
#include "calculator/calc_form_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/calc_help_win.h"
#include "forms/form_win.h"
#include "forms/tests/fake_ui_win.h"

namespace zk {
namespace {

// Builds the lParam of a key message: a repeat count of 1 in the low word and the scan code from
// bit 16 up. Enter, with scan code 0x1C, gives 0x001C0001.
LPARAM KeyData(WORD vk) {
    return 1 | (static_cast<LPARAM>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)) << 16);
}

// The messages are only queued here; nothing reacts until the application's loop runs, so tests
// call Pump before they check a result.
void PostKey(HWND target, WORD vk) {
    PostMessageA(target, WM_KEYDOWN, vk, KeyData(vk));
    // Bits 30 and 31 mark the key as previously down and now released, as in a real WM_KEYUP.
    PostMessageA(target, WM_KEYUP, vk, KeyData(vk) | 0xC0000000);
}

// One main form serves the whole suite, while the calculator, the help dialog and the fake message
// boxes are new for each test, so tape lines and recorded boxes do not carry over.
class CalcFormTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { mainForm = new StandInMainForm; }
    static void TearDownTestSuite() {
        delete mainForm;
        mainForm = nullptr;
    }
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_EQ(App().MainForm(), mainForm);
        // The fake goes in before the windows exist, so a message box raised while they are
        // created or shown is recorded instead of waiting for a user.
        SetSystemUi(&ui);
        App().SetTitle("Zelkit");
        CreateCalcForm();
        CreateCalcHelpDlg();
        ShowCalcForm();
        Pump();
    }
    void TearDown() override {
        DestroyCalcHelpDlg();
        DestroyCalcForm();
        // Must come before the fixture is destroyed, because `ui` is a member of it and the
        // pointer would otherwise dangle.
        SetSystemUi(nullptr);
    }
    static void Pump() { App().ProcessMessages(); }
    HWND Edit() const { return CalcForm->Edit1().Handle(); }
    HWND Tape() const { return CalcForm->ListBox1().Handle(); }
    std::vector<std::string> Lines() const { return CalcForm->ListBox1().Items(); }
    std::string EditText() const { return CalcForm->Edit1().Text(); }

    // Types `text` on the edit line and presses Enter there.
    void Compute(const std::string& text) {
        // The characters are posted as WM_CHAR, so they do not depend on the keyboard layout; the
        // cast stops a negative char from being sign-extended. Nothing is cleared first: text
        // already on the edit line stays and becomes part of the expression.
        for (char c : text) PostMessageA(Edit(), WM_CHAR, static_cast<unsigned char>(c), 1);
        PostKey(Edit(), VK_RETURN);
        Pump();
    }

    static inline StandInMainForm* mainForm = nullptr;
    FakeUi ui;
};

// The client size, caption and fonts, read back from the live window: window_facts_test.
TEST_F(CalcFormTest, WindowHasItsDesignedFrameControlsAndTabOrder) {
    HWND form = CalcForm->Handle();
    EXPECT_EQ(CalcForm->Left(), 200);
    EXPECT_EQ(CalcForm->Top(), 97);
    LONG style = GetWindowLongA(form, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_NE(SendMessageA(form, WM_GETICON, ICON_BIG, 0), 0);

    const struct {
        const char* name;
        const char* className;
        const char* text;
        RECT bounds;
        bool tabStop;
    } controls[] = {
        {"ListBox1", "ListBox", "", {8, 5, 241, 233}, true},
        {"Edit1", "Edit", "", {8, 240, 241, 264}, true},
        {"ExitBtn", "Button", "&Close", {164, 272, 242, 297}, false},
        {"BitBtn1", "Button", "&Functions", {6, 272, 101, 297}, false},
        {"BitBtn2", "Button", "&Tips", {105, 271, 160, 297}, false},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        Control& control = CalcForm->FindControl(c.name);
        char cls[32] = {};
        GetClassNameA(control.Handle(), cls, sizeof cls);
        EXPECT_STRCASEEQ(cls, c.className);
        EXPECT_EQ(control.Text(), c.text);
        RECT b = control.Bounds();
        EXPECT_EQ(b.left, c.bounds.left);
        EXPECT_EQ(b.top, c.bounds.top);
        EXPECT_EQ(b.right, c.bounds.right);
        EXPECT_EQ(b.bottom, c.bounds.bottom);
        // The comparison with 0 turns the style bit into a bool that can be compared with tabStop.
        EXPECT_EQ((GetWindowLongA(control.Handle(), GWL_STYLE) & WS_TABSTOP) != 0, c.tabStop);
    }

    EXPECT_EQ(SendMessageA(Tape(), LB_GETITEMHEIGHT, 0, 0), 16);

    // The edit line is first in the tab order and has the focus; Tab goes to the tape and back.
    EXPECT_EQ(GetNextDlgTabItem(form, nullptr, FALSE), Edit());
    EXPECT_EQ(GetFocus(), Edit());
    PostKey(Edit(), VK_TAB);
    Pump();
    EXPECT_EQ(GetFocus(), Tape());
    // Only the tape and the edit line are tab stops, so the second Tab wraps round to the edit
    // line.
    PostKey(Tape(), VK_TAB);
    Pump();
    EXPECT_EQ(GetFocus(), Edit());
}

TEST_F(CalcFormTest, EveryComputationAddsTheExpressionAndTwoBlanksWithItsResultOrMessage) {
    // The trailing digits of 0.1, 1/3, PI and E show the limited precision of the stored values
    // and are part of the expected text. Failures that the evaluator reports as a code appear as a
    // message on the tape, while ACOS(2) gives an ordinary number. D2R is not in the name table,
    // which has DTOR.
    const struct {
        const char* input;
        const char* resultLine;
    } cases[] = {
        {"1/4", "  0.25"},
        {"100", "  100"},
        {"2.5", "  2.5"},
        {"0.1", "  0.100000000000023"},
        {"1/3", "  0.333333333333485"},
        {"PI", "  3.141592653588305"},
        {"E", "  2.718281828460022"},
        {"1/0", "  Division by zero"},
        {"SQRT(-1)", "  Imaginary result"},
        {"ACOS(2)", "  99999"},
        {"D2R(30)", "  Unknown or misspelled function"},
        {"#FF", "  Missing/Invalid number"},
        {"", "  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Compute(c.input);
        std::vector<std::string> lines = Lines();
        // The cases share one window. Each adds two lines and the length stays 14, so the newest
        // pair is found at 12 and 13.
        ASSERT_EQ(lines.size(), 14u);
        EXPECT_EQ(lines[12], c.input);
        EXPECT_EQ(lines[13], c.resultLine);
        EXPECT_EQ(EditText(), "");
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CalcFormTest, TapeStartsWithFourteenBlankLinesAndNeverHoldsMore) {
    // A blank line is a single space, not an empty string.
    EXPECT_EQ(Lines(), std::vector<std::string>(14, " "));
    Compute("1+1");
    std::vector<std::string> expected(12, " ");
    expected.push_back("1+1");
    expected.push_back("  2");
    EXPECT_EQ(Lines(), expected);

    // With 1+1 from above this makes eight computations, or 16 lines; the two oldest drop out and
    // 2*10 comes first.
    for (int i = 2; i <= 8; ++i) Compute(std::to_string(i) + "*10");
    // Seven computations fill the tape; the eighth pushed out the first.
    expected.clear();
    for (int i = 2; i <= 8; ++i) {
        expected.push_back(std::to_string(i) + "*10");
        expected.push_back("  " + std::to_string(i * 10));
    }
    EXPECT_EQ(Lines(), expected);
}

TEST_F(CalcFormTest, ArithmeticFaultLeavesTheExpressionLineOnlyAndShowsTheErrorBox) {
    Compute("2+2");
    // The value exceeds the range of Real6, so evaluation ends in an exception. By then the
    // expression is on the tape, but no result line follows and the edit line is not cleared. With
    // one line added instead of two, 2+2 moves from 12 to 11.
    Compute("10^39");
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[11], "2+2");
    EXPECT_EQ(lines[12], "  4");
    EXPECT_EQ(lines[13], "10^39");
    EXPECT_EQ(EditText(), "10^39");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Floating point overflow");
    EXPECT_EQ(ui.boxes[0].caption, "Zelkit");
    EXPECT_EQ(ui.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));

    // The window goes on: Enter again adds the expression once more, still without a result.
    PostKey(Edit(), VK_RETURN);
    Pump();
    EXPECT_EQ(Lines().back(), "10^39");
    // Both of the last lines are now the expression, since neither attempt added a result.
    EXPECT_EQ(Lines()[12], "10^39");
    EXPECT_EQ(ui.boxes.size(), 2u);
}

TEST_F(CalcFormTest, UpMovesTheFocusToTheTapeAndEnterTakesTheSelectedLineBack) {
    Compute("6*7");
    Compute("2^10");
    PostKey(Edit(), VK_UP);
    Pump();
    EXPECT_EQ(GetFocus(), Tape());
    // Up only moves the focus here; it selects no line. LB_ERR is -1, the index that appears in
    // the error text below.
    EXPECT_EQ(SendMessageA(Tape(), LB_GETCURSEL, 0, 0), LB_ERR);

    // Nothing selected yet: Enter fails with the list-index error and changes nothing.
    CalcForm->Edit1().SetText("kept");
    PostKey(Tape(), VK_RETURN);
    Pump();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "List index out of bounds (-1)");
    EXPECT_EQ(EditText(), "kept");

    // The tape ends with 6*7 at 10, its result at 11, 2^10 at 12 and its result at 13. Two Up keys
    // therefore lead from 13 to 11.
    SendMessageA(Tape(), LB_SETCURSEL, 13, 0);  // "  1024"
    PostKey(Tape(), VK_UP);                     // "2^10"
    Pump();
    ASSERT_EQ(SendMessageA(Tape(), LB_GETCURSEL, 0, 0), 12);
    PostKey(Tape(), VK_UP);  // "  42"
    PostKey(Tape(), VK_RETURN);
    Pump();
    // The two blanks in front of a result are dropped when the line is taken back.
    EXPECT_EQ(EditText(), "42");
    EXPECT_EQ(GetFocus(), Edit());
    EXPECT_EQ(Lines().size(), 14u);

    // Down with Ctrl held is no request to move.
    BYTE keys[256] = {};
    // The whole table is read first, because SetKeyboardState replaces all 256 entries and the
    // other keys must stay as they are.
    GetKeyboardState(keys);
    // The high bit marks a key as down. Posted key messages do not change this table, so Ctrl has
    // to be set by hand and must stay set until Pump has handled the Down key.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    PostKey(Edit(), VK_DOWN);
    Pump();
    // The table belongs to the thread, not to the window; a Ctrl left down would affect the tests
    // that follow.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(GetFocus(), Edit());
}

TEST_F(CalcFormTest, DoubleClicksTakeALineBackOnTheTapeAndComputeOnTheEditLine) {
    Compute("3-5");
    RECT item = {};
    SendMessageA(Tape(), LB_GETITEMRECT, 13, reinterpret_cast<LPARAM>(&item));
    LPARAM at = MAKELPARAM(item.left + 5, item.top + 5);
    // This is the sequence Windows produces for a double click: the second press arrives as
    // WM_LBUTTONDBLCLK in place of a second WM_LBUTTONDOWN.
    PostMessageA(Tape(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(Tape(), WM_LBUTTONUP, 0, at);
    PostMessageA(Tape(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageA(Tape(), WM_LBUTTONUP, 0, at);
    Pump();
    EXPECT_EQ(EditText(), "-2");
    // Unlike Enter on the tape, a double click leaves the focus there.
    EXPECT_EQ(GetFocus(), Tape());

    // The edit line still holds the -2 just taken back, so this computes it as a new expression.
    PostMessageA(Edit(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(Edit(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Pump();
    std::vector<std::string> lines = Lines();
    EXPECT_EQ(lines[12], "-2");
    EXPECT_EQ(lines[13], "  -2");
    EXPECT_EQ(EditText(), "");
}

TEST_F(CalcFormTest, EscapeFromAnyControlHidesAndShowingAgainKeepsTapeAndEditLine) {
    Compute("7*6");
    CalcForm->Edit1().SetText("1+");
    for (const char* name : {"Edit1", "ListBox1", "ExitBtn", "BitBtn1"}) {
        SCOPED_TRACE(name);
        // Each round has to show the window again, because the Escape of the round before has
        // hidden it.
        ShowCalcForm();
        Pump();
        ASSERT_TRUE(CalcForm->Visible());
        // The key is posted straight to the control's handle, so the control need not have the
        // focus.
        PostKey(CalcForm->FindControl(name).Handle(), VK_ESCAPE);
        Pump();
        EXPECT_FALSE(CalcForm->Visible());
    }
    ShowCalcForm();
    Pump();
    EXPECT_EQ(Lines()[12], "7*6");
    EXPECT_EQ(Lines()[13], "  42");
    EXPECT_EQ(EditText(), "1+");
    EXPECT_EQ(GetFocus(), Edit());

    // The close button and the system menu's close only hide as well.
    SendMessageA(CalcForm->FindControl("ExitBtn").Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(CalcForm->Visible());
    ShowCalcForm();
    SendMessageA(CalcForm->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_FALSE(CalcForm->Visible());
    // Closing hides the window without destroying it, so the pointer remains set and the tape
    // keeps its lines.
    ASSERT_NE(CalcForm, nullptr);
    EXPECT_EQ(Lines()[13], "  42");

    // The bar's command also undoes a minimize.
    ShowCalcForm();
    ShowWindow(CalcForm->Handle(), SW_MINIMIZE);
    ShowCalcForm();
    EXPECT_FALSE(CalcForm->Iconic());
    EXPECT_TRUE(CalcForm->Visible());
}

TEST_F(CalcFormTest, TipsButtonShowsTheKeyboardTipsAlsoWithAltT) {
    SendMessageA(CalcForm->FindControl("BitBtn2").Handle(), BM_CLICK, 0, 0);
    // Alt+T on the edit line presses it as well (the underlined letter of "&Tips").
    PostMessageA(Edit(), WM_SYSCHAR, 't', 1 | (1 << 29));
    Pump();
    // One box comes from the click and one from Alt+T. The fake returns at once, so neither press
    // blocks the test.
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].text, ui.boxes[0].text);
    EXPECT_EQ(ui.boxes[0].text,
              "ENTER to calculate, UP/DOWN selects from list, CTRL-C to copy, CTRL-V to paste");
    EXPECT_EQ(ui.boxes[0].caption, "Information");
    EXPECT_EQ(ui.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    // MB_OK is 0, so the button bits have to be masked out and compared; testing for a set flag
    // could not show it.
    EXPECT_EQ(ui.boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
}

// ---------------------------------------------------------------------------------------------
// The function help

// While the help dialog runs modally, a thread timer looks at it once and presses Escape on one
// of its controls; a second one closes it in any case, so a broken Escape fails the test
// instead of hanging it.
struct ModalProbe {
    // The fields are static because a timer callback gets no pointer to user data.
    static inline HWND focusSeen = nullptr;
    static inline bool visibleSeen = false;
    static inline HWND escapeTarget = nullptr;
    static void CALLBACK Look(HWND, UINT, UINT_PTR id, DWORD) {
        // A thread timer repeats until it is killed, so it is stopped first to make this a single
        // look.
        KillTimer(nullptr, id);
        // The state is read before Escape is posted, since that key closes the dialog.
        focusSeen = GetFocus();
        visibleSeen = CalcHelpDlg->Visible();
        PostKey(escapeTarget, VK_ESCAPE);
    }
    static void CALLBACK Rescue(HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        // -1 differs from IDCANCEL, so a dialog closed this way fails the caller's check of the
        // result.
        if (CalcHelpDlg->Visible()) CalcHelpDlg->SetModalResult(-1);
    }
    static int Run(HWND target) {
        // Without a window manager, Wine's own windows sometimes take the foreground after a
        // window is hidden; a user would click the calculator first.
        SetForegroundWindow(CalcForm->Handle());
        App().ProcessMessages();
        escapeTarget = target;
        focusSeen = nullptr;
        visibleSeen = false;
        // With no window, SetTimer ignores the id passed in and returns a new one, which is needed
        // to kill the timer. The timers must be set before ShowCalcHelpDlg, which returns only
        // when the dialog has closed; its own message loop dispatches them.
        UINT_PTR look = SetTimer(nullptr, 0, 1, Look);
        UINT_PTR rescue = SetTimer(nullptr, 0, 5000, Rescue);
        int result = ShowCalcHelpDlg();
        KillTimer(nullptr, look);
        // Normally still pending here; left alone, it would fire during a later test.
        KillTimer(nullptr, rescue);
        return result;
    }
};

TEST_F(CalcFormTest, HelpListsTheFunctionsValuesAndOperatorsAsPrinted) {
    const struct {
        const char* name;
        std::vector<std::string> items;
        RECT bounds;
    } lists[] = {
        {"ListBox1",
         {"ABS(x)   Absolute Value", "D2R(x)   Degrees to Radians", "FACT(x)  Factorial of x",
          "FRAC(x)  Fraction Part of x", "INT(x)   Integer/Truncate", "ROUND(x) Round",
          "R2D(x)   Radians to Degrees", "SQRT(x)  Square Root"},
         {8, 24, 249, 105}},
        {"ListBox2",
         {"ACOS(x) inverse cosine", "ASIN(x) inverse sine", "ATAN(x) inverse tangent",
          "COS(x)  cosine", "COSH(x) hyperbolic cosine", "COT(x)  cotangent", "CSC(x)  cosecant",
          "LOG(x)  natural log", "SEC(x)  secant", "SIN(x)  sine", "SINH(x) hyperbolic sine",
          "TAN(x)  tangent", "TANH(x) hyperbolic tangent"},
         {8, 128, 249, 209}},
        {"ListBox3",
         {"000  Decimal", "#000 Hexdecimal", "$000 Hexdecimal", "%000 Binary", "E    2.7182...",
          "PI   3.1415...", "+    Add", "-    Subtract", "*    Multiply", "/    Divide",
          "^    Exponent", "**   Exponent"},
         {256, 24, 417, 177}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.name);
        auto& list = CalcHelpDlg->FindControlAs<ListBox>(l.name);
        EXPECT_EQ(list.Items(), l.items);
        RECT b = list.Bounds();
        EXPECT_EQ(b.left, l.bounds.left);
        EXPECT_EQ(b.top, l.bounds.top);
        EXPECT_EQ(b.right, l.bounds.right);
        EXPECT_EQ(b.bottom, l.bounds.bottom);
        EXPECT_EQ(list.Send(LB_GETITEMHEIGHT), 15);
        LOGFONTA font = {};
        // The font handle is resolved to its description, so the check is on the face name
        // requested for the list.
        GetObjectA(reinterpret_cast<HFONT>(list.Send(WM_GETFONT)), sizeof font, &font);
        EXPECT_STREQ(font.lfFaceName, "Fixedsys");
    }
    const struct {
        const char* name;
        const char* text;
    } labels[] = {{"Label1", "General Functions:"},
                  {"Label2", "Trig Functions:"},
                  {"Label3", "Values, Operators:"}};
    for (const auto& l : labels) EXPECT_EQ(CalcHelpDlg->FindControl(l.name).Text(), l.text);

    char caption[64] = {};
    GetWindowTextA(CalcHelpDlg->Handle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Function Help");
    RECT client = CalcHelpDlg->ClientRect();
    EXPECT_EQ(client.right, 423);
    EXPECT_EQ(client.bottom, 215);
    // Passing no control asks for the first tab stop of the dialog. The focus still starts on
    // ListBox1 when the dialog is shown, as the next test checks.
    EXPECT_EQ(GetNextDlgTabItem(CalcHelpDlg->Handle(), nullptr, FALSE),
              CalcHelpDlg->FindControl("CancelBtn").Handle());
}

TEST_F(CalcFormTest, FunctionsButtonRunsTheHelpModallyAndEscapeClosesItFromEveryControl) {
    // The same dialog object is shown and closed four times, so this also covers opening it again
    // after a cancel.
    for (const char* name : {"ListBox1", "ListBox2", "ListBox3", "CancelBtn"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ModalProbe::Run(CalcHelpDlg->FindControl(name).Handle()), IDCANCEL);
        EXPECT_TRUE(ModalProbe::visibleSeen);
        EXPECT_EQ(ModalProbe::focusSeen, CalcHelpDlg->FindControl("ListBox1").Handle());
        EXPECT_FALSE(CalcHelpDlg->Visible());
    }
    // Centred on the screen.
    RECT b = CalcHelpDlg->Bounds();
    EXPECT_EQ(b.left, (GetSystemMetrics(SM_CXSCREEN) - (b.right - b.left)) / 2);
    EXPECT_EQ(b.top, (GetSystemMetrics(SM_CYSCREEN) - (b.bottom - b.top)) / 2);

    // From the calculator's Functions button; the calculator is usable again afterwards.
    ModalProbe::escapeTarget = CalcHelpDlg->FindControl("ListBox2").Handle();
    UINT_PTR look = SetTimer(nullptr, 0, 1, ModalProbe::Look);
    // This call returns only after the help has closed, so the timer that presses Escape has to be
    // running already.
    SendMessageA(CalcForm->FindControl("BitBtn1").Handle(), BM_CLICK, 0, 0);
    KillTimer(nullptr, look);
    EXPECT_TRUE(ModalProbe::visibleSeen);
    EXPECT_FALSE(CalcHelpDlg->Visible());
    // A modal dialog disables its owner while it runs; the calculator must accept input again
    // afterwards.
    EXPECT_TRUE(IsWindowEnabled(CalcForm->Handle()));
    Compute("2*3");
    EXPECT_EQ(Lines().back(), "  6");
}

// Alt+F and Alt+T press buttons outside the tab order: when the help or the tips box is closed,
// the focus is back on the edit line, so what is typed next is computed.
TEST_F(CalcFormTest, AfterAltFOrAltTTheFocusIsBackOnTheEditLine) {
    for (char letter : {'f', 't'}) {
        SCOPED_TRACE(letter);
        CalcForm->Edit1().SetFocus();
        ModalProbe::escapeTarget = CalcHelpDlg->FindControl("ListBox1").Handle();
        // For Alt+F, Pump stays inside the modal help until this timer presses Escape. Alt+T opens
        // no dialog, only a recorded box, so the timer may still be pending and is killed after
        // Pump.
        UINT_PTR look = SetTimer(nullptr, 0, 1, ModalProbe::Look);
        // Bit 29 of lParam says that Alt is held, which makes the letter a button shortcut and not
        // text.
        PostMessageA(Edit(), WM_SYSCHAR, static_cast<WPARAM>(letter), 1 | (1 << 29));
        Pump();
        KillTimer(nullptr, look);
        EXPECT_FALSE(CalcHelpDlg->Visible());
        EXPECT_EQ(GetFocus(), Edit());
        const std::size_t before = Lines().size();
        Compute("1+2");
        EXPECT_EQ(Lines().back(), "  3");
        EXPECT_EQ(Lines().size(), before);  // the tape keeps its 14 lines
    }
    EXPECT_EQ(ui.boxes.size(), 1u);  // the tips
}

}  // namespace
}  // namespace zk
