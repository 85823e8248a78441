// Every caption and label of every window shows whole in the fonts the system actually gives:
// the text of each visible static control and button, measured in the font its window uses,
// fits the control (with the room a button's frame, a check box's box or a picture button's
// glyph take), and no other control covers it. One row per window (the setup dialog once per
// page). Measured on the live windows, not taken from the design's sizes.
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/tests/remove_tree_win.h"
#include "calculator/calc_form_win.h"
#include "calculator/calc_help_win.h"
#include "calendar/calen_dlg_win.h"
#include "calendar/calendar_table.h"
#include "forms/form_win.h"
#include "forms/notebook_win.h"
#include "forms/tests/fake_ui_win.h"
#include "launcher/about_win.h"
#include "launcher/res_info_win.h"
#include "phonelist/address_table.h"
#include "phonelist/phone_list_win.h"
#include "settings/global_settings.h"
#include "setup/setup_dlg_win.h"

namespace zk {
namespace {

std::string TextOf(HWND h) {
    char text[256] = {};
    GetWindowTextA(h, text, sizeof text);
    return text;
}

std::string ClassOf(HWND h) {
    char name[64] = {};
    GetClassNameA(h, name, sizeof name);
    return name;
}

// The size `text` takes drawn in `control`'s font on one line ("&" marks the accelerator and
// takes no room), or wrapped at `wrapWidth` when that is not 0.
SIZE TextSize(HWND control, const std::string& text, int wrapWidth = 0) {
    HDC dc = GetDC(control);
    auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    RECT r = {0, 0, wrapWidth, 0};
    DrawTextA(dc, text.c_str(), -1, &r,
              DT_CALCRECT | (wrapWidth ? DT_WORDBREAK : DT_SINGLELINE) | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return {r.right - r.left, r.bottom - r.top};
}

RECT RectInParent(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The part of `control`'s parent that its text takes, and the room it has: what a user sees
// cut or covered. Returns false for controls that show no text of their own.
bool TextPlace(HWND control, RECT& text, int& room, int& need) {
    const std::string caption = TextOf(control);
    const std::string cls = ClassOf(control);
    if (caption.empty() || (cls != "Static" && cls != "Button")) return false;
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    RECT client;
    GetClientRect(control, &client);
    const RECT at = RectInParent(control);
    const SIZE one = TextSize(control, caption);
    int margin = 0, lead = 0;
    bool centred = false, right = false;
    if (cls == "Static") {
        if ((style & SS_TYPEMASK) > SS_LEFTNOWORDWRAP && (style & SS_TYPEMASK) != SS_SIMPLE)
            return false;  // pictures, frames
        centred = (style & SS_TYPEMASK) == SS_CENTER;
        right = (style & SS_TYPEMASK) == SS_RIGHT;
        // A label tall enough for more lines wraps its words: then its height must hold them.
        if ((style & SS_TYPEMASK) != SS_LEFTNOWORDWRAP && client.bottom >= 2 * one.cy) {
            const SIZE wrapped = TextSize(control, caption, client.right);
            room = client.bottom;
            need = wrapped.cy;
            text = at;
            return true;
        }
    } else {
        const LONG type = style & BS_TYPEMASK;
        if (type == BS_GROUPBOX) {
            margin = 2 * 8;
            lead = 8;
        } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                   type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE) {
            lead = GetSystemMetrics(SM_CXMENUCHECK) + 4;
            margin = lead;
        } else if (type == BS_OWNERDRAW) {
            // A picture button: its frame and focus outline, a 16-pixel glyph and a gap.
            margin = 2 * 3 + 16 + 4;
            centred = true;
        } else {
            margin = 2 * 4;  // the frame and the focus ring of a push button
            centred = true;
        }
    }
    room = client.right;
    need = one.cx + margin;
    const int w = one.cx + margin - lead;
    int left = at.left + lead;
    if (centred) left = at.left + (client.right - (one.cx + margin)) / 2;
    if (right) left = at.right - one.cx;
    text = {left, at.top + (client.bottom - one.cy) / 2, left + w,
            at.top + (client.bottom + one.cy) / 2};
    if (cls == "Static") text = {left, at.top, left + one.cx, at.top + one.cy};
    if (cls == "Button" && (style & BS_TYPEMASK) == BS_GROUPBOX)
        text = {left, at.top, left + one.cx, at.top + one.cy};  // on its top edge
    return true;
}

// Checks every text control of `form` that is shown.
void ExpectTextsWhole(Form& form) {
    std::vector<HWND> all;
    EnumChildWindows(
        form.Handle(),
        [](HWND h, LPARAM p) {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    int checked = 0;
    for (HWND control : all) {
        if (!IsWindowVisible(control)) continue;
        RECT text;
        int room = 0, need = 0;
        if (!TextPlace(control, text, room, need)) continue;
        ++checked;
        const Control* c = form.ControlOf(control);
        SCOPED_TRACE((c ? c->Name() : ClassOf(control)) + " \"" + TextOf(control) + "\"");
        EXPECT_LE(need, room) << "the text needs " << need << " pixels, it has " << room;
        // No other control shown lies over the text (one that holds the control whole, a group
        // box or a panel around it, does not count).
        const RECT own = RectInParent(control);
        for (HWND other = GetWindow(GetParent(control), GW_CHILD); other;
             other = GetWindow(other, GW_HWNDNEXT)) {
            if (other == control || !IsWindowVisible(other)) continue;
            const RECT o = RectInParent(other);
            RECT both;
            if (o.left <= own.left && o.top <= own.top && o.right >= own.right &&
                o.bottom >= own.bottom)
                continue;
            if (IntersectRect(&both, &o, &text)) {
                const Control* oc = form.ControlOf(other);
                ADD_FAILURE() << "covered by " << (oc ? oc->Name() : ClassOf(other));
            }
        }
    }
    EXPECT_GT(checked, 0);
}

std::string MakeTempDir() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    std::string dir = std::string(base) + "zkfit" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

struct WindowRow {
    const char* window;
    std::function<Form*()> open;  // makes the window and shows it
    std::function<void()> close;  // destroys it
};

TEST(TextFit, EveryCaptionAndLabelOfEveryWindowShowsWhole) {
    FakeUi ui;
    SetSystemUi(&ui);
    StandInMainForm mainForm;
    const std::string dir = MakeTempDir();
    CreateBlankCalendar(dir + "CALENDAR.DBF");
    CreateBlankPhonebook(dir + "PHONE.DBF");
    Globals().CalendarDir = Globals().PhoneDir = dir;
    Globals().DefaultCalendar = dir + "CALENDAR.DBF";
    Globals().DefaultPhone = dir + "PHONE.DBF";
    auto setupPage = [](int page) {
        return [page] {
            if (!SetupDlg) SetupDlg = new TSetupDlg;
            SetupDlg->Show();
            SetupDlg->FindControlAs<Notebook>("Notebook1").SetPageIndex(page);
            return static_cast<Form*>(SetupDlg);
        };
    };
    auto closeSetup = [] {
        delete SetupDlg;
        SetupDlg = nullptr;
    };
    const WindowRow windows[] = {
        {"calculator",
         [] {
             ShowCalcForm();
             return static_cast<Form*>(CalcForm);
         },
         DestroyCalcForm},
        {"function help",
         [] {
             CreateCalcHelpDlg();
             CalcHelpDlg->Show();
             return static_cast<Form*>(CalcHelpDlg);
         },
         DestroyCalcHelpDlg},
        {"about",
         [] {
             CreateAboutDlg();
             AboutDlg->Show();
             return static_cast<Form*>(AboutDlg);
         },
         DestroyAboutDlg},
        {"system information",
         [] {
             CreateResourceInfo();
             ResourceInfo->Show();
             return static_cast<Form*>(ResourceInfo);
         },
         DestroyResourceInfo},
        {"setup, General Options", setupPage(0), [] {}},
        {"setup, Import/Export", setupPage(1), [] {}},
        {"setup, Alarms", setupPage(2), closeSetup},
        {"calendar",
         [] {
             ShowCalenDlg();
             return static_cast<Form*>(CalenDlg);
         },
         [] {
             CalenDlg->Close();
             App().ProcessMessages();
         }},
        {"phone list",
         [] {
             ShowPhoneList();
             return static_cast<Form*>(PhoneList);
         },
         [] {
             PhoneList->Close();
             App().ProcessMessages();
         }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        Form* form = w.open();
        ASSERT_NE(form, nullptr);
        App().ProcessMessages();
        ExpectTextsWhole(*form);
        w.close();
        App().ProcessMessages();
    }
    RemoveTree(dir);
    SetSystemUi(nullptr);
}

}  // namespace
}  // namespace zk
