/*
 * Runs the calculator's modal function help: three lists of constant text, their captions and a
 * Close button. The constructor describes the controls and ties each list box to a slot of lists_;
 * because the window is deferred, FormCreate fills the lists only when it exists. WndProc and
 * FormPaint work together to show the captions on raised frames. CalcHelpDlg holds the one shared
 * dialog, which is made when first needed, run through Execute and freed by DestroyCalcHelpDlg.
 */
#include "calculator/calc_help_win.h"

#include <string>
#include <vector>

namespace zk {

TCalcHelpDlg* CalcHelpDlg = nullptr;

namespace {

// WS_VISIBLE is left out, so creating the window does not show it; Execute does.
constexpr DWORD kHelpStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
// WS_EX_CONTROLPARENT lets dialog navigation, such as the Tab key, reach the child controls.
constexpr DWORD kHelpExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr int kListItemHeight = 15;

// Padded so that the descriptions start in one column of the fixed-pitch font.
constexpr std::string_view kGeneralFunctions[] = {
    "ABS(x)   Absolute Value",     "D2R(x)   Degrees to Radians", "FACT(x)  Factorial of x",
    "FRAC(x)  Fraction Part of x", "INT(x)   Integer/Truncate",   "ROUND(x) Round",
    "R2D(x)   Radians to Degrees", "SQRT(x)  Square Root",
};

// Names are padded to 8 columns here, against 9 in the general list and 5 in the values list. A
// longer entry means padding its whole list again.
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

// Display text only: the evaluator does not read these tables, so a change to its names or
// operators has to be made here by hand.
constexpr std::string_view kValuesOperators[] = {
    "000  Decimal",   "#000 Hexdecimal", "$000 Hexdecimal", "%000 Binary",
    "E    2.7182...", "PI   3.1415...",  "+    Add",        "-    Subtract",
    "*    Multiply",  "/    Divide",     "^    Exponent",   "**   Exponent",
};

// The raised frames behind the three captions, left, top, width, height.
constexpr RECT kBevels[] = {
    {7, 8, 7 + 113, 8 + 17}, {7, 112, 7 + 98, 112 + 17}, {255, 8, 255 + 114, 8 + 17}};

}  // namespace

// The spans point into constant arrays that last as long as the program, so callers may keep them.
std::span<const std::string_view> CalcHelpGeneralFunctions() { return kGeneralFunctions; }
std::span<const std::string_view> CalcHelpTrigFunctions() { return kTrigFunctions; }
std::span<const std::string_view> CalcHelpValuesOperators() { return kValuesOperators; }

// The table hands Create the addresses of the lists_ slots, so lists_ must not be used before
// Create has filled them. List and caption positions belong with kBevels: moving a caption means
// moving its frame too.
TCalcHelpDlg::TCalcHelpDlg() {
    const FontDef listFont = {"Fixedsys", 10};
    // clang-format off
    const ControlDef controls[] = {
        {.kind = PictureButton::With(PaintCloseGlyph, {.margin = 2, .spacing = -1}),
         .name = "CancelBtn", .caption = "&Close", .x = 336, .y = 183, .w = 77, .h = 27,
         .handlers = {.onClick = Bind(&TCalcHelpDlg::CancelBtnClick)}},
        {.kind = Make<ListBox>(), .name = "ListBox1", .x = 8, .y = 24, .w = 241, .h = 81,
         .font = listFont, .ref = &lists_[0]},
        {.kind = Make<Label>(), .name = "Label1", .caption = "General Functions:", .x = 10,
         .y = 8, .w = 108, .h = 13},
        {.kind = Make<ListBox>(), .name = "ListBox2", .x = 8, .y = 128, .w = 241, .h = 81,
         .font = listFont, .ref = &lists_[1]},
        {.kind = Make<Label>(), .name = "Label2", .caption = "Trig Functions:", .x = 10,
         .y = 112, .w = 86, .h = 13},
        {.kind = Make<ListBox>(), .name = "ListBox3", .x = 256, .y = 24, .w = 161, .h = 153,
         .font = listFont, .ref = &lists_[2]},
        {.kind = Make<Label>(), .name = "Label3", .caption = "Values, Operators:", .x = 258,
         .y = 8, .w = 106, .h = 13},
    };
    // clang-format on
    Create({.className = "TCalcHelpDlg",
            .caption = "Function Help",
            .style = kHelpStyle,
            .exStyle = kHelpExStyle,
            .x = 0,
            .y = 0,
            .client = {423, 215},
            .position = FormPosition::ScreenCenter,
            .handlers = {.onCreate = Bind(&TCalcHelpDlg::FormCreate),
                         .onShow = Bind(&TCalcHelpDlg::FormShow),
                         .onPaint = Bind(&TCalcHelpDlg::FormPaint),
                         .onKeyDown = Bind(&TCalcHelpDlg::FormKeyDown)},
            .font = {"MS Sans Serif", 11, FW_BOLD},
            .keyPreview = true,
            .deferWindow = true},
           controls);
}

void TCalcHelpDlg::FormCreate(Component&) {
    // The order must match the lists_ indexes bound in the constructor: 0 general, 1
    // trigonometric, 2 values and operators.
    const std::span<const std::string_view> items[] = {kGeneralFunctions, kTrigFunctions,
                                                       kValuesOperators};
    for (int i = 0; i < 3; ++i) {
        // One call sets the height of all rows, as the index 0 stands for the whole list unless
        // rows vary in height.
        lists_[i]->Send(LB_SETITEMHEIGHT, 0, kListItemHeight);
        lists_[i]->AddItems(std::vector<std::string>(items[i].begin(), items[i].end()));
    }
    focus_.Set(lists_[0]->Handle());
}

LRESULT TCalcHelpDlg::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // The focus keeper sees every message first; one it reports as handled must not reach the form
    // as well.
    if (focus_.Handle(Handle(), msg, wp)) return 0;
    if (msg == WM_CTLCOLORSTATIC) {
        // The captions are drawn over their raised frames, which show through around the text.
        Control* c = ControlOf(reinterpret_cast<HWND>(lp));
        // Only labels get the transparent treatment; other controls that send this message keep
        // the form's colours. The null brush leaves the background unpainted, and a stock object
        // needs no freeing.
        if (dynamic_cast<Label*>(c)) {
            SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
            SetTextColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_BTNTEXT));
            return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        }
    }
    return Form::WndProc(msg, wp, lp);
}

void TCalcHelpDlg::FormPaint(Component&) {
    // Each rectangle is copied because DrawEdge takes a pointer to a writable RECT and kBevels is
    // constant.
    for (RECT r : kBevels) DrawEdge(PaintDC(), &r, BDR_RAISEDINNER, BF_RECT);
}

int TCalcHelpDlg::Execute() { return ShowModal(); }

// The form has keyPreview set, so Escape closes the dialog whichever control has the focus.
void TCalcHelpDlg::FormKeyDown(Component&, WORD& key, UINT) {
    if (key == VK_ESCAPE) Close();
}

// Every showing starts at the first list again, wherever the focus was when the dialog was last
// closed.
void TCalcHelpDlg::FormShow(Component&) { focus_.Set(lists_[0]->Handle()); }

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

// Resetting the pointer lets CreateCalcHelpDlg build a new dialog later; a second call deletes
// null, which does nothing.
void DestroyCalcHelpDlg() {
    delete CalcHelpDlg;
    CalcHelpDlg = nullptr;
}

}  // namespace zk
