#include "calculator/calc_help_win.h"

#include <string>
#include <vector>

namespace zk {

TCalcHelpDlg* CalcHelpDlg = nullptr;

namespace {

constexpr DWORD kHelpStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kHelpExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr int kListItemHeight = 15;

// Padded so that the descriptions start in one column of the fixed-pitch font.
constexpr std::string_view kGeneralFunctions[] = {
    "ABS(x)   Absolute Value",     "D2R(x)   Degrees to Radians", "FACT(x)  Factorial of x",
    "FRAC(x)  Fraction Part of x", "INT(x)   Integer/Truncate",   "ROUND(x) Round",
    "R2D(x)   Radians to Degrees", "SQRT(x)  Square Root",
};

constexpr std::string_view kTrigFunctions[] = {
    "ACOS(x) inverse cosine",
    "ASIN(x) inverse sine",
    "ATAN(x) inverse tangent",
    "COS(x)  cosine",
    "COSH(x) hyperbolic cosine",
    "COT(x)  cotangent",
    "CSC(x)  cosecant",
    "LOG(x)  natural log",
    "SEC(x)  secant",
    "SIN(x)  sine",
    "SINH(x) hyperbolic sine",
    "TAN(x)  tangent",
    "TANH(x) hyperbolic tangent",
};

constexpr std::string_view kValuesOperators[] = {
    "000  Decimal",   "#000 Hexdecimal", "$000 Hexdecimal", "%000 Binary",
    "E    2.7182...", "PI   3.1415...",  "+    Add",        "-    Subtract",
    "*    Multiply",  "/    Divide",     "^    Exponent",   "**   Exponent",
};

// The raised frames behind the three captions, left, top, width, height.
constexpr RECT kBevels[] = {
    {7, 8, 7 + 113, 8 + 17}, {7, 112, 7 + 98, 112 + 17}, {255, 8, 255 + 114, 8 + 17}};

}  // namespace

std::span<const std::string_view> CalcHelpGeneralFunctions() { return kGeneralFunctions; }
std::span<const std::string_view> CalcHelpTrigFunctions() { return kTrigFunctions; }
std::span<const std::string_view> CalcHelpValuesOperators() { return kValuesOperators; }

TCalcHelpDlg::TCalcHelpDlg() {
    const SIZE outer = OuterSizeForClient(423, 215, kHelpStyle, kHelpExStyle);
    const FontDef listFont = {"Fixedsys", 10};
    const ControlHandlers close = {
        .onClick = Bind(&TCalcHelpDlg::CancelBtnClick),
        .onDrawItem = [](Control& c, int, HDC dc, const RECT& r, UINT state) {
            PaintPictureButton(c.Handle(), dc, r, state, PaintCloseGlyph,
                               {.margin = 2, .spacing = -1});
        }};
    const ControlDef controls[] = {
        {.kind = Make<PictureButton>(), .name = "CancelBtn", .caption = "&Close", .x = 336, .y = 183,
         .w = 77, .h = 27, .handlers = close},
        {.kind = Make<ListBox>(), .name = "ListBox1", .x = 8, .y = 24, .w = 241, .h = 81,
         .font = listFont},
        {.kind = Make<Label>(), .name = "Label1", .caption = "General Functions:", .x = 10,
         .y = 8, .w = 108, .h = 13},
        {.kind = Make<ListBox>(), .name = "ListBox2", .x = 8, .y = 128, .w = 241, .h = 81,
         .font = listFont},
        {.kind = Make<Label>(), .name = "Label2", .caption = "Trig Functions:", .x = 10,
         .y = 112, .w = 86, .h = 13},
        {.kind = Make<ListBox>(), .name = "ListBox3", .x = 256, .y = 24, .w = 161, .h = 153,
         .font = listFont},
        {.kind = Make<Label>(), .name = "Label3", .caption = "Values, Operators:", .x = 258,
         .y = 8, .w = 106, .h = 13},
    };
    Create({.className = "TCalcHelpDlg",
            .caption = "Function Help",
            .style = kHelpStyle,
            .exStyle = kHelpExStyle,
            .x = 0,
            .y = 0,
            .w = outer.cx,
            .h = outer.cy,
            .position = FormPosition::ScreenCenter,
            .handlers = {.onCreate = Bind(&TCalcHelpDlg::FormCreate),
                         .onShow = Bind(&TCalcHelpDlg::FormShow),
                         .onPaint = Bind(&TCalcHelpDlg::FormPaint),
                         .onKeyDown = [this](Component& s, WORD& k,
                                             UINT sh) { FormKeyDown(s, k, sh); }},
            .font = {"MS Sans Serif", 11, FW_BOLD},
            .keyPreview = true,
            .deferWindow = true},
           controls);
}

void TCalcHelpDlg::FormCreate(Component&) {
    const std::pair<const char*, std::span<const std::string_view>> lists[] = {
        {"ListBox1", kGeneralFunctions},
        {"ListBox2", kTrigFunctions},
        {"ListBox3", kValuesOperators}};
    for (const auto& [name, items] : lists) {
        auto& list = FindControlAs<ListBox>(name);
        list.Send(LB_SETITEMHEIGHT, 0, kListItemHeight);
        list.AddItems(std::vector<std::string>(items.begin(), items.end()));
    }
    focus_.Set(FindControl("ListBox1").Handle());
}

LRESULT TCalcHelpDlg::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (focus_.Handle(Handle(), msg, wp)) return 0;
    if (msg == WM_CTLCOLORSTATIC) {
        // The captions are drawn over their raised frames, which show through around the text.
        Control* c = ControlOf(reinterpret_cast<HWND>(lp));
        if (dynamic_cast<Label*>(c)) {
            SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
            SetTextColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_BTNTEXT));
            return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        }
    }
    return Form::WndProc(msg, wp, lp);
}

void TCalcHelpDlg::FormPaint(Component&) {
    for (RECT r : kBevels) DrawEdge(PaintDC(), &r, BDR_RAISEDINNER, BF_RECT);
}

int TCalcHelpDlg::Execute() { return ShowModal(); }

void TCalcHelpDlg::FormKeyDown(Component&, WORD& key, UINT) {
    if (key == VK_ESCAPE) Close();
}

void TCalcHelpDlg::FormShow(Component&) { focus_.Set(FindControl("ListBox1").Handle()); }

void TCalcHelpDlg::CancelBtnClick(Component&) { Close(); }

void CreateCalcHelpDlg() {
    // Not freed at the program's end: it lives as long as the program, and a static destructor
    // would run after the application object it needs is gone.
    if (!CalcHelpDlg) CalcHelpDlg = new TCalcHelpDlg;
}

int ShowCalcHelpDlg() {
    CreateCalcHelpDlg();
    return CalcHelpDlg->Execute();
}

void DestroyCalcHelpDlg() {
    delete CalcHelpDlg;
    CalcHelpDlg = nullptr;
}

}  // namespace zk
