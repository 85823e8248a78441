#include "launcher/about_win.h"

#include <string>

namespace zk {

TAboutDlg* AboutDlg = nullptr;

namespace {

constexpr DWORD kAboutStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kAboutExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr RECT kPanel1 = {8, 8, 8 + 282, 8 + 190};

}  // namespace

HICON ApplicationIcon() {
    if (Form* main = App().MainForm(); main && main->Handle()) {
        if (auto icon =
                reinterpret_cast<HICON>(SendMessageA(main->Handle(), WM_GETICON, ICON_BIG, 0)))
            return icon;
    }
    return App().Icon();
}

TAboutDlg::TAboutDlg() {
    const SIZE outer = OuterSizeForClient(298, 245, kAboutStyle, kAboutExStyle);
    const FontDef small = {"MS Sans Serif", 11, FW_NORMAL, RGB(0, 0, 0)};
    // The design gives the product name's cell height (internal leading included).
    const FontDef large = {
        .face = "MS Sans Serif", .height = 24, .weight = FW_BOLD, .cellHeight = true};
    const ControlHandlers ok = {
        .onClick = Bind(&TAboutDlg::BitBtn1Click),
        .onDrawItem = [](Control& c, int, HDC dc, const RECT& r, UINT state) {
            PaintPictureButton(c.Handle(), dc, r, state, PaintOkGlyph);
        }};
    const DWORD icon = SS_ICON | SS_REALSIZECONTROL;
    const ControlDef controls[] = {
        {.kind = Make<Label>(), .name = "ProgramIcon",
         .x = 24, .y = 24, .w = 32, .h = 32, .style = icon},
        {.kind = Make<Label>(), .name = "ProductName",
         .x = 72, .y = 28, .w = 210, .h = 28, .font = large},
        {.kind = Make<Label>(), .name = "Version",
         .x = 72, .y = 66, .w = 210, .h = 16, .font = small},
        {.kind = Make<Label>(), .name = "Copyright",
         .x = 24, .y = 110, .w = 258, .h = 16, .font = small},
        {.kind = Make<PictureButton>(), .name = "BitBtn1", .caption = "OK",
         .x = 111, .y = 208, .w = 77, .h = 28, .handlers = ok},
    };
    Create({.className = "TAboutDlg",
            .caption = "About",
            .style = kAboutStyle,
            .exStyle = kAboutExStyle,
            .x = 0,
            .y = 0,
            .w = outer.cx,
            .h = outer.cy,
            .position = FormPosition::ScreenCenter,
            .handlers = {.onCreate = Bind(&TAboutDlg::FormCreate),
                         .onShow = Bind(&TAboutDlg::FormShow),
                         .onPaint = Bind(&TAboutDlg::FormPaint)},
            .font = {"System"},
            .deferWindow = true},
           controls);
}

void TAboutDlg::FormCreate(Component&) {
    okBtn_ = FindControl("BitBtn1").Handle();
    focus_.Set(okBtn_);
}

TAboutDlg::~TAboutDlg() = default;

LRESULT TAboutDlg::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (focus_.Handle(Handle(), msg, wp)) return 0;
    if (msg == DM_GETDEFID) return MAKELRESULT(GetDlgCtrlID(okBtn_), DC_HASDEFID);
    return Form::WndProc(msg, wp, lp);
}

int TAboutDlg::Execute() { return ShowModal(); }

void TAboutDlg::FormShow(Component&) {
    Control& productName = FindControl("ProductName");
    productName.SetText(kProductName);
    FindControl("Version").SetText(kProductVersion);
    FindControl("Copyright").SetText(kCopyrightLine);
    SetCaption("About " + productName.Text());
    FindControl("ProgramIcon").Send(STM_SETICON, reinterpret_cast<WPARAM>(ApplicationIcon()));
    focus_.Set(okBtn_);
}

void TAboutDlg::FormPaint(Component&) {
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

void DestroyAboutDlg() {
    delete AboutDlg;
    AboutDlg = nullptr;
}

}  // namespace zk
