#include "calculator/calc_form_win.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "base/text_helpers.h"
#include "calculator/calc_help_win.h"
#include "calculator/evaluator.h"

namespace zk {

TCalcForm* CalcForm = nullptr;

namespace {

constexpr DWORD kCalcStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// WS_EX_CONTROLPARENT lets the message loop give Tab and Shift+Tab their dialog meaning.
constexpr DWORD kCalcExStyle = WS_EX_CONTROLPARENT;
constexpr int kItemHeight = 16;

// The edit line and the tape: Enter reaches them as a key (the dialog navigation of the
// message loop would turn it into a default-button command), the edit line does not select its
// whole text when tabbed into, and a double click on the edit line runs its onDblClick (the
// computation; a list box reports its own double clicks).
template <class Kind>
class TapeControl : public Kind {
  public:
    using Kind::Kind;

  protected:
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        switch (msg) {
            case WM_GETDLGCODE: {
                result = this->DefaultMessage(msg, wp, lp);
                auto* m = reinterpret_cast<const MSG*>(lp);
                if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN)
                    result |= DLGC_WANTMESSAGE;
                result &= ~static_cast<LRESULT>(DLGC_HASSETSEL);
                return true;
            }
            case WM_LBUTTONDBLCLK:
                result = this->DefaultMessage(msg, wp, lp);
                if constexpr (std::is_base_of_v<Edit, Kind>)
                    if (this->Handlers().onDblClick) this->Handlers().onDblClick(*this);
                return true;
            default:
                return false;
        }
    }
};

std::string ShortString(std::string s) {
    if (s.size() > kShortStringMax) s.resize(kShortStringMax);
    return s;
}

// A sheet with lines of text: the list of functions.
void PaintFunctionsGlyph(HDC dc, int x, int y, bool enabled) {
    {
        ScopedPen pen(dc, GlyphShade(RGB(0, 0, 0), enabled));
        ScopedBrush paper(dc, enabled ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
        Rectangle(dc, x + 2, y + 1, x + 14, y + 15);
    }
    for (int line = 0; line < 4; ++line) {
        FillBox(dc, x + 4, y + 3 + line * 3, x + (line % 2 ? 10 : 12), y + 4 + line * 3,
                GlyphShade(RGB(0, 0, 128), enabled));
    }
}

// A light bulb: the tips.
void PaintTipsGlyph(HDC dc, int x, int y, bool enabled) {
    {
        ScopedPen pen(dc, GlyphShade(RGB(0, 0, 0), enabled));
        ScopedBrush glass(dc, enabled ? RGB(255, 255, 0) : GetSysColor(COLOR_BTNFACE));
        Ellipse(dc, x + 3, y, x + 13, y + 11);
    }
    FillBox(dc, x + 6, y + 11, x + 10, y + 15, GlyphShade(RGB(128, 128, 128), enabled));
    FillBox(dc, x + 6, y + 12, x + 10, y + 13, GlyphShade(RGB(0, 0, 0), enabled));
}

// Pixels of a 32 x 32 calculator, painted on `dc` from (0, 0).
void PaintCalculatorPicture(HDC dc) {
    {
        ScopedPen pen(dc, RGB(0, 0, 0));
        ScopedBrush body(dc, RGB(192, 192, 192));
        RoundRect(dc, 4, 1, 28, 31, 4, 4);
        ScopedBrush display(dc, RGB(0, 128, 0));
        Rectangle(dc, 7, 4, 25, 11);
    }
    FillBox(dc, 16, 6, 23, 9, RGB(0, 255, 0));
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            COLORREF key = col == 3 ? RGB(128, 0, 0) : RGB(255, 255, 255);
            int l = 7 + col * 5, t = 13 + row * 4;
            FillBox(dc, l, t, l + 4, t + 3, key);
        }
    }
}

// Builds an icon from a painted picture: every pixel left in the background colour is
// transparent. The picture is painted into a DIB section and the mask is made from its bits:
// asking GDI pixel by pixel costs a millisecond at every start.
HICON MakeIcon(void (*paint)(HDC), int size) {
    constexpr COLORREF kBackground = RGB(255, 0, 255);
    constexpr std::uint32_t kBackgroundBits = 0xFF00FF;  // the same colour as the DIB holds it
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = size;
    bi.bmiHeader.biHeight = -size;  // top-down rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!color) return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldColor = SelectObject(dc, color);
    FillBox(dc, 0, 0, size, size, kBackground);
    paint(dc);
    GdiFlush();
    // Mask rows are padded to 16 bits; a set bit is a transparent pixel.
    const int stride = (size + 15) / 16 * 2;
    std::vector<unsigned char> maskBits(static_cast<std::size_t>(stride * size), 0);
    auto* px = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint32_t& p = px[y * size + x];
            if ((p & 0xFFFFFF) != kBackgroundBits) continue;
            maskBits[static_cast<std::size_t>(y * stride + x / 8)] |=
                static_cast<unsigned char>(0x80 >> (x % 8));
            p = 0;
        }
    }
    SelectObject(dc, oldColor);
    DeleteDC(dc);
    HBITMAP mask = CreateBitmap(size, size, 1, 1, maskBits.data());
    ICONINFO info = {};
    info.fIcon = TRUE;
    info.hbmColor = color;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(color);
    DeleteObject(mask);
    return icon;
}

// The calculator's own icon, made once: the window class keeps it for the program's life.
HICON CalculatorIcon() {
    static HICON icon = MakeIcon(PaintCalculatorPicture, 32);
    return icon;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCalcForm

TCalcForm::TCalcForm() {
    const ControlHandlers tape = {.onDblClick = Bind(&TCalcForm::ListBox1Click),
                                  .onKeyPress = Bind(&TCalcForm::ListBox1KeyPress)};
    const ControlHandlers line = {.onDblClick = Bind(&TCalcForm::Edit1Compute),
                                  .onKeyPress = Bind(&TCalcForm::Edit1KeyPress),
                                  .onKeyDown = Bind(&TCalcForm::Edit1KeyDown)};
    // clang-format off
    const ControlDef controls[] = {
        {.kind = Make<TapeControl<ListBox>>(), .name = "ListBox1",
         .x = 8, .y = 5, .w = 233, .h = 228,
         .handlers = tape, .ref = &listBox1_},
        {.kind = Make<TapeControl<Edit>>(), .name = "Edit1",
         .x = 8, .y = 240, .w = 233, .h = 24,
         .handlers = line, .ref = &edit1_},
        {.kind = PictureButton::With(PaintCloseGlyph), .name = "ExitBtn", .caption = "&Close",
         .x = 164, .y = 272, .w = 78, .h = 25,
         .handlers = {.onClick = Bind(&TCalcForm::ExitBtnClick)}, .ref = &buttons_[0]},
        {.kind = PictureButton::With(PaintFunctionsGlyph), .name = "BitBtn1",
         .caption = "&Functions", .x = 6, .y = 272, .w = 95, .h = 25,
         .handlers = {.onClick = Bind(&TCalcForm::BitBtn1Click)}, .ref = &buttons_[1]},
        {.kind = PictureButton::With(PaintTipsGlyph, {.spacing = 0}), .name = "BitBtn2",
         .caption = "&Tips", .x = 105, .y = 271, .w = 55, .h = 26,
         .handlers = {.onClick = Bind(&TCalcForm::BitBtn2Click)}, .ref = &buttons_[2]},
    };
    // clang-format on
    Create({.className = "TCalcForm",
            .caption = "Calculator",
            .style = kCalcStyle,
            .exStyle = kCalcExStyle,
            .x = 200,
            .y = 97,
            .client = {247, 302},
            .handlers = {.onCreate = Bind(&TCalcForm::FormCreate),
                         .onShow = Bind(&TCalcForm::FormShow),
                         .onKeyDown = Bind(&TCalcForm::FormKeyDown)},
            .font = {"System", 13},
            .keyPreview = true,
            .makeIcon = CalculatorIcon,
            .deferWindow = true},
           controls);
}

void TCalcForm::FormCreate(Component&) {
    listBox1_->Send(LB_SETITEMHEIGHT, 0, kItemHeight);
    listBox1_->AddItems(std::vector<std::string>(kTapeLines, " "));
    for (auto& button : buttons_) RemoveTabStop(*button);
    // Tab order: the edit line first, then the tape (the order of the child windows).
    SetWindowPos(edit1_->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(listBox1_->Handle(), edit1_->Handle(), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    focus_.Set(edit1_->Handle());
}

TCalcForm::~TCalcForm() = default;

LRESULT TCalcForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (focus_.Handle(Handle(), msg, wp)) return 0;
    return Form::WndProc(msg, wp, lp);
}

void TCalcForm::Edit1Compute(Component&) {
    ListBox& tape = ListBox1();
    const std::string expression = ShortString(Edit1().Text());
    while (tape.ItemCount() >= kTapeLines) tape.DeleteItem(0);
    tape.AddItem(expression);
    // An arithmetic fault leaves here, with the expression on the tape and on the edit line.
    const EvalResult result = EvaluateExpression(expression);
    const std::string text =
        result.code != kCalcOk ? ErrorText(result.code) : RealToText(result.value);
    while (tape.ItemCount() >= kTapeLines) tape.DeleteItem(0);
    tape.AddItem(ShortString("  " + text));
    Edit1().SetText("");
}

void TCalcForm::Edit1KeyPress(Component& sender, char& key) {
    if (key == '\r') {
        key = 0;
        Edit1Compute(sender);
    }
}

void TCalcForm::Edit1KeyDown(Component&, WORD& key, UINT shift) {
    if ((key == VK_UP || key == VK_DOWN) && shift == 0) ListBox1().SetFocus();
}

void TCalcForm::TakeLineBack() {
    const int index = ListBox1().ItemIndex();
    if (index < 0) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }
    Edit1().SetText(TrimBlanks(ListBox1().Item(index)));
}

void TCalcForm::ListBox1KeyPress(Component&, char& key) {
    if (key == '\r') {
        key = 0;
        TakeLineBack();
        Edit1().SetFocus();
    }
}

void TCalcForm::ListBox1Click(Component&) { TakeLineBack(); }

void TCalcForm::BitBtn1Click(Component&) { ShowCalcHelpDlg(); }

void TCalcForm::BitBtn2Click(Component&) {
    MessageDlg(kCalcTipsText, MsgDlgType::Information, MB_OK);
}

void TCalcForm::ExitBtnClick(Component&) { Close(); }

void TCalcForm::FormKeyDown(Component&, WORD& key, UINT) {
    if (key == VK_ESCAPE) Close();
}

void TCalcForm::FormShow(Component&) { focus_.Set(edit1_->Handle()); }

// ---------------------------------------------------------------------------------------------
// Entry points

void CreateCalcForm() {
    // Not freed at the program's end: it lives as long as the program, and a static destructor
    // would run after the application object it needs is gone.
    if (!CalcForm) CalcForm = new TCalcForm;
}

void ShowCalcForm() {
    CreateCalcForm();
    CalcForm->Show();
    CalcForm->Restore();
}

void DestroyCalcForm() {
    delete CalcForm;
    CalcForm = nullptr;
}

}  // namespace zk
