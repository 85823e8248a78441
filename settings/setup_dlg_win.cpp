#include "settings/setup_dlg_win.h"

#include "launcher/main_form_win.h"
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
            .font = {"MS Sans Serif", 11, FW_BOLD}},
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
    zk::ReadDefaultOptions(file, g_settingsDir, Globals());
}

std::vector<std::string> TSetupDlg::CustomMenuCodes() const {
    return FindControl("CustomMenu").Items();
}

void TSetupDlg::RefreshGlobalSetup() {
    GlobalSettings& g = Globals();
    if (MainForm) {
        MainForm->SetStayOnTop(g.StayOnTop);
        MainForm->FindMenu("MainPopMenu").SetChecked("Stayontop1", g.StayOnTop);
    }
    if (!SetupDlg) return;
    std::vector<std::string> custom = SetupDlg->CustomMenuCodes();
    TakeOverSetupChoices(g, SetupDlg->FindControl("DefaultPhone").Text(),
                         SetupDlg->FindControl("DefaultCalendar").Text(), custom);
    if (!MainForm) return;
    for (const char* name : TMainForm::kButtonNames) MainForm->FindControl(name).SetLeft(-26);
    if (!MainForm->FirstPaint) MainForm->SetWidth(zk::BarWidth(g));
    for (size_t i = 0; i < kToolCodes.size(); ++i) {
        if (auto x = ButtonX(g, kToolCodes[i])) {
            Control& b = MainForm->FindControl(TMainForm::kButtonNames[i]);
            RECT r = b.Bounds();
            b.SetBounds(*x, 0, r.right - r.left, r.bottom - r.top);
        }
    }
}

}  // namespace zk
