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
    const FontDef large = {"MS Sans Serif", 24, FW_BOLD, RGB(0, 0, 0)};
    const ControlHandlers ok = {
        .onClick = Bind(&TAboutDlg::BitBtn1Click),
        .onDrawItem = [](Control& c, int, HDC dc, const RECT& r, UINT state) {
            PaintPictureButton(c.Handle(), dc, r, state, PaintOkGlyph);
        }};
    const DWORD icon = SS_ICON | SS_REALSIZECONTROL;
    // clang-format off
    const ControlDef controls[] = {
        // kind               name           caption left top width height style
        {ControlKind::Label,  "ProgramIcon", "",     24,  24, 32,  32, icon},
        {ControlKind::Label,  "ProductName", "",     72,  28, 210, 28, 0, {}, {}, 0, {}, large},
        {ControlKind::Label,  "Version",     "",     72,  66, 210, 16, 0, {}, {}, 0, {}, small},
        {ControlKind::Label,  "Copyright",   "",     24, 110, 258, 16, 0, {}, {}, 0, {}, small},
        {ControlKind::Button, "BitBtn1",     "OK",  111, 208, 77,  28, kPictureButtonStyle, ok},
    };
    // clang-format on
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
    // The design gives the product name's cell height (internal leading included), which a
    // positive font height asks for.
    productFont_ = CreateFontA(24, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    FindControl("ProductName").Send(WM_SETFONT, reinterpret_cast<WPARAM>(productFont_), FALSE);
    okBtn_ = FindControl("BitBtn1").Handle();
    focus_.Set(okBtn_);
}

TAboutDlg::~TAboutDlg() {
    // A window never made has no font to take back (asking for the control would make it).
    if (!productFont_) return;
    if (Control* name = TryFindControl("ProductName")) name->Send(WM_SETFONT, 0, FALSE);
    DeleteObject(productFont_);
}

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
