/*
 * Shows one modal About window that is built on demand and reused until it is destroyed. The
 * constructor only describes the controls and leaves their texts empty; FormCreate runs once the
 * deferred window exists, and FormShow fills in texts, icon and focus at each showing. The OK
 * button sets the modal result that Execute returns. The free functions at the end own the single
 * instance through AboutDlg.
 */
#include "launcher/about_win.h"

#include <string>

namespace zk {

TAboutDlg* AboutDlg = nullptr;

namespace {

constexpr DWORD kAboutStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kAboutExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
// Written as origin plus size: the right edge is 290 and the bottom 198. That leaves a margin of 8
// in the client width of 298, and the OK button starts below the panel at 208.
constexpr RECT kPanel1 = {8, 8, 8 + 282, 8 + 190};

}  // namespace

HICON ApplicationIcon() {
    // The handle is tested too, because a main form may exist before its window does. WM_GETICON
    // answers 0 for a window without an icon of its own, and the application's icon is used then.
    if (Form* main = App().MainForm(); main && main->Handle()) {
        if (auto icon =
                reinterpret_cast<HICON>(SendMessageA(main->Handle(), WM_GETICON, ICON_BIG, 0)))
            return icon;
    }
    return App().Icon();
}

TAboutDlg::TAboutDlg() {
    const FontDef small = {"MS Sans Serif", 11, FW_NORMAL, RGB(0, 0, 0)};
    // The design gives the product name's cell height (internal leading included).
    const FontDef large = {
        .face = "MS Sans Serif", .height = 24, .weight = FW_BOLD, .cellHeight = true};
    // SS_REALSIZECONTROL fits the icon to the 32 x 32 control instead of letting the icon resize
    // the control.
    const DWORD icon = SS_ICON | SS_REALSIZECONTROL;
    // clang-format off
    const ControlDef controls[] = {
        {.kind = Make<Label>(), .name = "ProgramIcon",
         .x = 24, .y = 24, .w = 32, .h = 32, .style = icon, .ref = &programIcon_},
        {.kind = Make<Label>(), .name = "ProductName",
         .x = 72, .y = 28, .w = 210, .h = 28, .font = large, .ref = &productName_},
        {.kind = Make<Label>(), .name = "Version",
         .x = 72, .y = 66, .w = 210, .h = 16, .font = small, .ref = &version_},
        {.kind = Make<Label>(), .name = "Copyright",
         .x = 24, .y = 110, .w = 258, .h = 16, .font = small, .ref = &copyright_},
        {.kind = PictureButton::With(PaintOkGlyph), .name = "BitBtn1", .caption = "OK",
         .x = 111, .y = 208, .w = 77, .h = 28,
         .handlers = {.onClick = Bind(&TAboutDlg::BitBtn1Click)}, .ref = &okBtn_},
    };
    // clang-format on
    Create({.className = "TAboutDlg",
            .caption = "About",
            .style = kAboutStyle,
            .exStyle = kAboutExStyle,
            .x = 0,
            .y = 0,
            .client = {298, 245},
            .position = FormPosition::ScreenCenter,
            .handlers = {.onCreate = Bind(&TAboutDlg::FormCreate),
                         .onShow = Bind(&TAboutDlg::FormShow),
                         .onPaint = Bind(&TAboutDlg::FormPaint)},
            .font = {"System"},
            .deferWindow = true},
           controls);
}

// The focus is set here and not in the constructor, because the button has no handle before the
// deferred window is created.
void TAboutDlg::FormCreate(Component&) { focus_.Set(okBtn_->Handle()); }

TAboutDlg::~TAboutDlg() = default;

LRESULT TAboutDlg::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // The focus keeper sees every message first; what it handles never reaches the form.
    if (focus_.Handle(Handle(), msg, wp)) return 0;
    // Names OK as the default button, so that the dialog keyboard handling presses it on Enter.
    // The test covers a query that comes before okBtn_ is set.
    if (msg == DM_GETDEFID) return MAKELRESULT(okBtn_ ? okBtn_->Id() : 0, DC_HASDEFID);
    return Form::WndProc(msg, wp, lp);
}

int TAboutDlg::Execute() { return ShowModal(); }

void TAboutDlg::FormShow(Component&) {
    productName_->SetText(kProductName);
    version_->SetText(kProductVersion);
    copyright_->SetText(kCopyrightLine);
    // Reads the label back, so it must follow the SetText of productName_; the caption becomes
    // "About Zelkit for Windows".
    SetCaption("About " + productName_->Text());
    programIcon_->Send(STM_SETICON, reinterpret_cast<WPARAM>(ApplicationIcon()));
    // Repeated at each showing, so a reopened dialog starts on OK again.
    focus_.Set(okBtn_->Handle());
}

void TAboutDlg::FormPaint(Component&) {
    // A copy, since DrawEdge takes a pointer to a non-const RECT.
    RECT panel = kPanel1;
    DrawEdge(PaintDC(), &panel, BDR_RAISEDINNER, BF_RECT);
}

void TAboutDlg::BitBtn1Click(Component&) { SetModalResult(IDOK); }

void CreateAboutDlg() {
    // Not freed at the program's end: it lives as long as the program, and a static destructor
    // would run after the application object it needs is gone.
    if (!AboutDlg) AboutDlg = new TAboutDlg;
}

int ShowAboutDlg() {
    CreateAboutDlg();
    return AboutDlg->Execute();
}

// Deleting null does nothing, so this may be called without a dialog or twice. Resetting the
// pointer lets the next ShowAboutDlg build a new one.
void DestroyAboutDlg() {
    delete AboutDlg;
    AboutDlg = nullptr;
}

}  // namespace zk
