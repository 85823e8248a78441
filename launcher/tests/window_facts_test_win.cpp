// What every window of the program shows, read back from the live windows through Win32 (client
// area, caption, the controls' texts, the fonts their windows use and how the text is drawn),
// one row per window: the facts a user sees, not the design tables that produce them.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "calculator/calc_form_win.h"
#include "calculator/calc_help_win.h"
#include "forms/form_win.h"
#include "forms/tests/fake_ui_win.h"
#include "launcher/about_win.h"
#include "launcher/res_info_win.h"
#include "setup/setup_dlg_win.h"

namespace zk {
namespace {

// Text past 255 characters is cut, and a window without text gives an empty string.
std::string WindowText(HWND h) {
    char text[256] = {};
    GetWindowTextA(h, text, sizeof text);
    return text;
}

struct FontSeen {
    std::string face;  // the face the system chose
    LONG asked = 0;    // the LOGFONT height asked for
    LONG weight = 0;   // the weight of the font the system chose
};

// GetObjectA gives back the LOGFONT the font was created from, so the height is what was asked
// for; the face and weight come from the font selected into a DC, where the system may have put
// another in its place. A control that reports no font yields the empty FontSeen, whose face
// matches no row.
FontSeen FontOf(HWND control) {
    auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    FontSeen seen;
    LOGFONTA lf = {};
    if (!font || !GetObjectA(font, sizeof lf, &lf)) return seen;
    seen.asked = lf.lfHeight;
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, sizeof face, face);
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    // The font belongs to the control, so it is only deselected here, not deleted.
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    seen.face = face;
    seen.weight = tm.tmWeight;
    return seen;
}

// The width of the text a static control draws: its client area printed into a bitmap, from the
// leftmost to the rightmost dark pixel.
int DrawnTextWidth(HWND control) {
    RECT r;
    GetClientRect(control, &r);
    HDC screen = GetDC(control);
    HDC mem = CreateCompatibleDC(screen);
    // Made compatible with the control's DC, not with mem: a new memory DC holds a one-pixel
    // monochrome bitmap, and a bitmap compatible with it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
    HGDIOBJ old = SelectObject(mem, bitmap);
    // The control paints itself into the bitmap, so windows lying over it on the screen do not
    // matter. The background is asked for as well, since unpainted pixels could read as dark and
    // count as text.
    SendMessageA(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem),
                 PRF_CLIENT | PRF_ERASEBKGND);
    // Both start outside the area, so the first dark pixel sets both. Dark columns from 3 to 10
    // give 10 - 3 + 1 = 8; with no dark pixel right stays -1 and the width is 0.
    int left = r.right, right = -1;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            if (GetRValue(GetPixel(mem, x, y)) < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // The bitmap must be out of the DC before it is deleted.
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(control, screen);
    return right < 0 ? 0 : right - left + 1;
}

// The width of `text` in the control's font with weight `weight`.
int TextWidthIn(HWND control, const std::string& text, LONG weight) {
    // Only the weight of the control's own LOGFONT is changed, so two calls with different weights
    // compare the same face request and height.
    LOGFONTA lf = {};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    lf.lfWeight = weight;
    HFONT font = CreateFontIndirectA(&lf);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    DeleteObject(font);
    return size.cx;
}

struct ControlFacts {
    const char* name;
    // Compared with the window's raw text, so a button's "&" is part of it.
    std::string text;
    const char* face;
    LONG asked;  // negative: character height; positive: cell height
    // Whether the weight the system chose is at least FW_BOLD.
    bool bold;
    bool drawnBold = false;  // the drawn text has the bold width (static controls)
};

struct WindowFacts {
    const char* window;
    std::function<Form*()> open;  // creates the window and shows it
    std::function<void()> close;  // destroys it
    // In pixels, without the frame and the title bar.
    int clientWidth, clientHeight;
    std::string caption;
    std::vector<ControlFacts> controls;
};

class WindowFactsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { mainForm = new StandInMainForm; }
    static void TearDownTestSuite() {
        delete mainForm;
        mainForm = nullptr;
    }
    void SetUp() override { SetSystemUi(&ui); }
    void TearDown() override { SetSystemUi(nullptr); }
    static inline StandInMainForm* mainForm = nullptr;
    FakeUi ui;
};

TEST_F(WindowFactsTest, EveryWindowShowsItsSizeCaptionTextsAndFonts) {
    const WindowFacts windows[] = {
        {"calculator",
         [] {
             ShowCalcForm();
             return static_cast<Form*>(CalcForm);
         },
         DestroyCalcForm,
         247,
         302,
         "Calculator",
         {{"Edit1", "", "System", -13, true},
          {"ExitBtn", "&Close", "System", -13, true},
          {"BitBtn1", "&Functions", "System", -13, true}}},
        {"function help",
         [] {
             CreateCalcHelpDlg();
             CalcHelpDlg->Show();
             return static_cast<Form*>(CalcHelpDlg);
         },
         DestroyCalcHelpDlg,
         423,
         215,
         "Function Help",
         {{"Label1", "General Functions:", "MS Sans Serif", -11, true},
          {"CancelBtn", "&Close", "MS Sans Serif", -11, true},
          {"ListBox1", "", "Fixedsys", -10, false}}},
        {"about",
         [] {
             CreateAboutDlg();
             AboutDlg->Show();
             return static_cast<Form*>(AboutDlg);
         },
         DestroyAboutDlg,
         298,
         245,
         std::string("About ") + kProductName,
         {{"ProductName", kProductName, "MS Sans Serif", 24, true, true},
          {"Version", kProductVersion, "MS Sans Serif", -11, false},
          {"Copyright", kCopyrightLine, "MS Sans Serif", -11, false},
          {"BitBtn1", "OK", "System", 0, true}}},
        {"system information",
         [] {
             CreateResourceInfo();
             ResourceInfo->Show();
             return static_cast<Form*>(ResourceInfo);
         },
         DestroyResourceInfo,
         440,
         106,
         "System Information",
         {{"Label1", "Recources Free:", "MS Sans Serif", -11, true},
          {"OKBtn", "OK", "MS Sans Serif", -11, true}}},
        {"setup",
         [] {
             SetupDlg = new TSetupDlg;
             SetupDlg->Show();
             return static_cast<Form*>(SetupDlg);
         },
         [] {
             delete SetupDlg;
             // Reset because text_fit_test_win.cpp creates the dialog only when this pointer is
             // null; in a shared process it would otherwise use the deleted one.
             SetupDlg = nullptr;
         },
         426,
         281,
         "Zelkit Setup",
         {{"DefaultCalendar", "", "MS Sans Serif", -11, true}}},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        Form* form = w.open();
        App().ProcessMessages();
        HWND h = form->Handle();
        // A client rectangle starts at 0, 0, so right and bottom are its width and height.
        RECT client = {};
        GetClientRect(h, &client);
        EXPECT_EQ(client.right, w.clientWidth);
        EXPECT_EQ(client.bottom, w.clientHeight);
        EXPECT_EQ(WindowText(h), w.caption);
        EXPECT_TRUE(IsWindowVisible(h));
        for (const auto& c : w.controls) {
            SCOPED_TRACE(c.name);
            HWND control = form->FindControl(c.name).Handle();
            EXPECT_EQ(WindowText(control), c.text);
            FontSeen font = FontOf(control);
            EXPECT_EQ(font.face, c.face);
            // A height of 0 in the row leaves it unchecked, as for the about window's OK button.
            if (c.asked) {
                EXPECT_EQ(font.asked, c.asked);
            }
            EXPECT_EQ(font.weight >= FW_BOLD, c.bold) << font.weight;
            if (c.drawnBold) {
                const int regular = TextWidthIn(control, c.text, FW_NORMAL);
                const int bold = TextWidthIn(control, c.text, FW_BOLD);
                // If bold were no wider than regular in this font, the drawn width could not tell
                // them apart.
                ASSERT_GT(bold, regular);
                // Two pixels are allowed because the measured extent includes blank space beside
                // the outer letters, which the dark pixels leave out. With regular 110 and bold
                // 120, a drawn width of 118 passes and 110 fails.
                EXPECT_GE(DrawnTextWidth(control), bold - 2) << "regular " << regular;
            }
        }
        // Hidden before close, which may destroy the form: the setup row deletes it, and form then
        // dangles.
        form->Hide();
        w.close();
    }
}

}  // namespace
}  // namespace zk
