/*
 * Builds the setup dialog from a table of controls and carries the global settings over to the
 * bar. RefreshGlobalSetup reads the dialog's edits and custom list through the three accessors,
 * merges them into Globals() and then places the bar's buttons through the pointer that ConnectBar
 * stored. That pointer and the settings directory are kept outside the class, so the static
 * operations also work while no dialog exists. The layout needs both the bar and SetupDlg; with
 * either one absent RefreshGlobalSetup returns early.
 */
#include "settings/setup_dlg_win.h"

#include "settings/profile_win.h"
#include "settings/settings.h"

namespace zk {

TSetupDlg* SetupDlg = nullptr;

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr int kClientWidth = 426;
constexpr int kClientHeight = 281;
constexpr int kButtonListItemHeight = 26;
constexpr DWORD kButtonListStyle =
    LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_MULTICOLUMN | WS_HSCROLL;

}  // namespace

TSetupDlg::TSetupDlg() {
    // AdjustWindowRectEx grows this client rectangle by the frame and caption, so left and top
    // become negative; the differences taken below are the outer size that leaves 426 x 281 for
    // the controls.
    RECT outer = {0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&outer, kDialogStyle, FALSE, kDialogExStyle);
    const ControlDef controls[] = {
        {ControlKind::Label, "Label1", "Available Buttons", 8, 8, 200, 14},
        {ControlKind::ListBox,
         "AvailButtons",
         "",
         8,
         24,
         240,
         30,
         kButtonListStyle,
         {},
         {},
         0,
         nullptr,
         {},
         false,
         kButtonListItemHeight},
        {ControlKind::Label, "Label2", "Custom Menu Buttons", 8, 62, 200, 14},
        {ControlKind::ListBox,
         "CustomMenu",
         "",
         8,
         78,
         240,
         30,
         kButtonListStyle,
         {},
         {},
         0,
         nullptr,
         {},
         false,
         kButtonListItemHeight},
        {ControlKind::Label, "Label3", "Default Calendar:", 8, 124, 120, 14},
        {ControlKind::Edit, "DefaultCalendar", "", 8, 140, 200, 20},
        {ControlKind::Label, "Label4", "Default Phone:", 8, 168, 120, 14},
        {ControlKind::Edit, "DefaultPhone", "", 8, 184, 200, 20},
    };
    Create({.className = "TSetupDlg",
            .caption = "Zelkit Setup",
            .style = kDialogStyle,
            .exStyle = kDialogExStyle,
            .x = 0,
            .y = 0,
            .w = outer.right - outer.left,
            .h = outer.bottom - outer.top,
            .position = FormPosition::ScreenCenter,
            .handlers = {.onCreate = Bind(&TSetupDlg::FormCreate)},
            .font = {"MS Sans Serif", 11, FW_BOLD},
            .deferWindow = true},
           controls);
}

void TSetupDlg::FormCreate(Component&) {
    FindControl("AvailButtons").ClearItems();
    FindControl("CustomMenu").ClearItems();
}

namespace {
std::string g_settingsDir;
}

void TSetupDlg::SetSettingsDirectory(std::string dir) { g_settingsDir = std::move(dir); }

void TSetupDlg::ReadDefaultOptions() {
    if (g_settingsDir.empty()) {
        LoadGlobalSettings();
        return;
    }
    Win32Profile file(SettingsFilePath(g_settingsDir));
    // The qualifier is needed: inside the class the static member of the same name hides the free
    // function that takes a profile.
    zk::ReadDefaultOptions(file, g_settingsDir, Globals());
}

namespace {
SetupBar* g_bar = nullptr;
}

void TSetupDlg::ConnectBar(SetupBar* bar) { g_bar = bar; }
SetupBar* TSetupDlg::Bar() { return g_bar; }

std::vector<std::string> TSetupDlg::CustomMenuCodes() const {
    if (Deferred()) return {};
    return FindControl("CustomMenu").Items();
}

std::string TSetupDlg::DefaultPhoneText() const {
    return Deferred() ? std::string() : FindControl("DefaultPhone").Text();
}

std::string TSetupDlg::DefaultCalendarText() const {
    return Deferred() ? std::string() : FindControl("DefaultCalendar").Text();
}

void TSetupDlg::RefreshGlobalSetup() {
    GlobalSettings& g = Globals();
    SetupBar* bar = g_bar;
    if (bar) bar->ApplyStayOnTop(g.StayOnTop);
    if (!SetupDlg) return;
    // Runs before the layout because it may replace Buttons and ButtonCount, from which the width
    // and positions below are worked out. It also runs when no bar is connected, so the record is
    // up to date either way.
    TakeOverSetupChoices(g, SetupDlg->DefaultPhoneText(), SetupDlg->DefaultCalendarText(),
                         SetupDlg->CustomMenuCodes());
    if (!bar) return;
    for (std::size_t i = 0; i < kToolCodes.size(); ++i) bar->ToolButton(i).SetLeft(-26);
    if (!bar->InFirstPaint()) bar->SetBarWidth(zk::BarWidth(g));
    for (std::size_t i = 0; i < kToolCodes.size(); ++i) {
        // A tool in no slot gives an empty optional and stays parked. The test is on the optional
        // and not on its value, since 0 is the valid position of the first slot.
        if (auto x = ButtonX(g, kToolCodes[i])) {
            Control& b = bar->ToolButton(i);
            RECT r = b.Bounds();
            b.SetBounds(*x, 0, r.right - r.left, r.bottom - r.top);
        }
    }
}

}  // namespace zk
