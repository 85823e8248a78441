/*
 * Describes the button kinds as table entries and paints the two looks Windows does not draw
 * itself. Clicks on BUTTON controls arrive as notification codes in ButtonCommand, while a speed
 * button works out its own clicks from mouse messages. SpeedButtonMessage keeps the press in
 * tracking_ and pressed_ and invalidates the window; PaintSpeedButton later reads pressed_ to
 * choose the look. A picture button keeps no state here: PaintPictureButton draws from the
 * owner-draw state it is handed, and PushButtonDialogCode restores the keyboard behaviour that the
 * owner-drawn style loses.
 */
#include "forms/buttons_win.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "forms/form_base_win.h"
#include "forms/internal_win.h"
#include "forms/paint_win.h"

namespace zk {

namespace detail {
namespace {

// One call carries one code, so at most one handler runs and `c` is not touched after it. Other
// notification codes are ignored.
void ButtonCommand(Control& c, WORD code) {
    if (code == BN_CLICKED) Raise(c.Handlers().onClick, c);
    if (code == BN_DOUBLECLICKED) Raise(c.Handlers().onDblClick, c);
}

void RegisterSpeedButtonClass() { RegisterControlClass(kSpeedButtonClass); }

}  // namespace

const KindTraits kButtonKind = {"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, nullptr, ButtonCommand,
                                MnemonicAction::Click};
const KindTraits kCheckBoxKind = {"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, nullptr,
                                  ButtonCommand, MnemonicAction::Click};
const KindTraits kRadioButtonKind = {"BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, 0, nullptr,
                                     ButtonCommand, MnemonicAction::Click};
// A frame around other controls: no tab stop and no command function, and its mnemonic moves on
// instead of clicking.
const KindTraits kGroupBoxKind = {"BUTTON", BS_GROUPBOX, 0, nullptr, nullptr,
                                  MnemonicAction::FocusNext};
// No command function, because SpeedButtonMessage calls onClick directly. Without WS_TABSTOP the
// Tab key passes it by.
const KindTraits kSpeedButtonKind = {kSpeedButtonClass, 0, 0, RegisterSpeedButtonClass, nullptr,
                                     MnemonicAction::ClickHandler};

}  // namespace detail

// An owner-drawn push button (a picture button) says to the dialog navigation what a push
// button's class says for itself: it is a push button, and the default one while it has the
// focus, so that Enter presses the focused button (as Space does) instead of the dialog's
// default button.
LRESULT Control::PushButtonDialogCode(WPARAM wp, LPARAM lp) {
    LRESULT code = KeyAndMouseMessage(WM_GETDLGCODE, wp, lp);
    const LONG style = GetWindowLongA(hwnd_, GWL_STYLE);
    // The button type is a number in the low style bits, not a flag, so it is masked out and
    // compared whole.
    if ((style & BS_TYPEMASK) != BS_OWNERDRAW) return code;
    // Both bits are cleared first so that the answer carries exactly one of them, chosen by the
    // focus.
    code &= ~static_cast<LRESULT>(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    return code | DLGC_BUTTON | (GetFocus() == hwnd_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

bool Control::Checked() const { return Send(BM_GETCHECK) == BST_CHECKED; }
void Control::SetChecked(bool checked) { Send(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED); }

void Control::SetGlyph(HBITMAP glyph) {
    // Only a bitmap the control owns is deleted. The new one stays the caller's, who must keep it
    // alive while the control paints with it.
    if (ownsGlyph_) DeleteObject(glyph_);
    glyph_ = glyph;
    ownsGlyph_ = false;
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// tracking_ is true from the left press until the release or the loss of the capture; pressed_ is
// true only while tracking with the cursor over the button. Each change of pressed_ must be
// followed by an invalidation, or the old look stays on screen.
LRESULT Control::SpeedButtonMessage(UINT msg, WPARAM wp, LPARAM lp) {
    auto inside = [this](LPARAM p) {
        RECT r;
        GetClientRect(hwnd_, &r);
        // With the mouse captured, positions can be negative: three pixels left of the button
        // LOWORD gives 65533, which the cast to short turns back into -3.
        POINT pt = {static_cast<short>(LOWORD(p)), static_cast<short>(HIWORD(p))};
        return PtInRect(&r, pt) != FALSE;
    };
    auto mouse = [&](MouseButton b) {
        return std::make_tuple(b, static_cast<UINT>(wp),
                               static_cast<int>(static_cast<short>(LOWORD(lp))),
                               static_cast<int>(static_cast<short>(HIWORD(lp))));
    };
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            PaintSpeedButton(dc);
            EndPaint(hwnd_, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            // Claims the background as erased; PaintSpeedButton fills the whole client area, so
            // erasing first would only flicker.
            return 1;
        case WM_SETTEXT: {
            // DefWindowProcA stores the new text; the repaint must come after it to show the new
            // caption.
            LRESULT r = DefWindowProcA(hwnd_, msg, wp, lp);
            InvalidateRect(hwnd_, nullptr, FALSE);
            return r;
        }
        case WM_SETFONT:  // painting uses the control's own font or its form's
            return 0;
        case WM_LBUTTONDOWN:
        // The second press of a quick pair can arrive as a double click; handled as a press, it
        // gives a click of its own.
        case WM_LBUTTONDBLCLK: {
            // The capture brings the moves and the release here even when the cursor has left the
            // button.
            SetCapture(hwnd_);
            tracking_ = true;
            pressed_ = true;
            InvalidateRect(hwnd_, nullptr, FALSE);
            if (handlers_.onMouseDown) {
                auto [b, s, x, y] = mouse(MouseButton::Left);
                handlers_.onMouseDown(*this, b, s, x, y);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            // Repaints only when the cursor crosses the edge, not at every move.
            if (tracking_ && inside(lp) != pressed_) {
                pressed_ = !pressed_;
                InvalidateRect(hwnd_, nullptr, FALSE);
            }
            return 0;
        case WM_LBUTTONUP: {
            if (!tracking_) return 0;
            bool click = inside(lp);
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that case then
            // finds nothing left to cancel.
            tracking_ = false;
            pressed_ = false;
            ReleaseCapture();
            InvalidateRect(hwnd_, nullptr, FALSE);
            if (handlers_.onMouseUp) {
                auto [b, s, x, y] = mouse(MouseButton::Left);
                handlers_.onMouseUp(*this, b, s, x, y);
            }
            if (click && handlers_.onClick) handlers_.onClick(*this);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Another window took the capture in mid-press: the press is dropped without onMouseUp
            // or onClick.
            if (tracking_) {
                tracking_ = false;
                pressed_ = false;
                InvalidateRect(hwnd_, nullptr, FALSE);
            }
            return 0;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (handlers_.onMouseDown) {
                auto [b, s, x, y] =
                    mouse(msg == WM_RBUTTONDOWN ? MouseButton::Right : MouseButton::Middle);
                handlers_.onMouseDown(*this, b, s, x, y);
            }
            return 0;
        default:
            return DefWindowProcA(hwnd_, msg, wp, lp);
    }
}

// A speed button in the look of its time: black outline, white highlight on the top and left,
// grey shadow on the bottom and right; pressed, the shadow moves to the top and left and the
// picture moves one pixel down and right. The glyph's bottom-left pixel colour is transparent.
void Control::PaintSpeedButton(HDC dc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &r, face);
    HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
    FrameRect(dc, &r, frame);
    // One pixel in from each side, so the highlight and shadow do not cover the outline.
    const RECT inside = {1, 1, r.right - 1, r.bottom - 1};
    if (pressed_)
        DrawPressedFrame(dc, inside, GetSysColor(COLOR_BTNSHADOW));
    else
        DrawRaisedFrame(dc, inside, RGB(255, 255, 255), GetSysColor(COLOR_BTNSHADOW));
    int w = r.right, h = r.bottom;
    int shift = pressed_ ? 1 : 0;
    std::string text = Text();
    int glyphW = 0, glyphH = 0;
    if (glyph_) {
        BITMAP bm;
        GetObjectA(glyph_, sizeof bm, &bm);
        glyphW = bm.bmWidth;
        glyphH = bm.bmHeight;
    }
    // The control's own font wins over the form's; with neither, the device context's current font
    // is used.
    HFONT f = font_ ? font_ : owner_.font_;
    HGDIOBJ oldFont = f ? SelectObject(dc, f) : nullptr;
    // "&" underlines the next letter ("&&" is one "&"), as on push buttons and menus.
    SIZE ts = {0, 0};
    if (!text.empty()) {
        RECT measure = {0, 0, 0, 0};
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measure,
                  DT_SINGLELINE | DT_CALCRECT);
        ts = {measure.right, measure.bottom};
    }
    // Caption above the glyph, the pair centred in the button.
    int total = glyphH + ts.cy;
    // For example, height 40, glyph 16 and caption 13 give total 29 and top 5: the caption starts
    // at 5 and the glyph at 18, each one lower when pressed. Without a caption ts.cy is 0 and the
    // glyph alone is centred.
    int top = (h - total) / 2 + shift;
    if (!text.empty()) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, IsWindowEnabled(hwnd_) ? textColor_ : GetSysColor(COLOR_GRAYTEXT));
        RECT at = {(w - ts.cx) / 2 + shift, top, (w - ts.cx) / 2 + shift + ts.cx, top + ts.cy};
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &at, DT_SINGLELINE | DT_LEFT);
    }
    if (glyph_) DrawTransparentBitmap(dc, (w - glyphW) / 2 + shift, top + ts.cy, glyph_);
    if (oldFont) SelectObject(dc, oldFont);
}


// ---------------------------------------------------------------------------------------------
// Picture buttons

void PaintCloseGlyph(HDC dc, int x, int y, bool enabled) {
    // The frame, the open door panel swung towards the viewer, and its knob.
    FillBox(dc, x + 3, y + 1, x + 13, y + 15, GlyphShade(RGB(0, 0, 0), enabled));
    // Shares the bottom edge of the box before it, so the frame shows at the left, top and right
    // only.
    FillBox(dc, x + 4, y + 2, x + 12, y + 15,
            enabled ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
    POINT door[] = {{x + 4, y + 2}, {x + 9, y + 4}, {x + 9, y + 15}, {x + 4, y + 14}};
    {
        ScopedPen pen(dc, GlyphShade(RGB(0, 0, 0), enabled));
        ScopedBrush panel(dc, GlyphShade(RGB(128, 128, 0), enabled));
        Polygon(dc, door, 4);
    }
    FillBox(dc, x + 7, y + 9, x + 8, y + 10, GlyphShade(RGB(255, 255, 0), enabled));
}

void PaintOkGlyph(HDC dc, int x, int y, bool enabled) {
    ScopedPen pen(dc, GlyphShade(RGB(0, 128, 0), enabled), 3);
    POINT tick[] = {{x + 2, y + 8}, {x + 6, y + 12}, {x + 14, y + 3}};
    Polyline(dc, tick, 3);
}

void PaintPictureButton(HWND button, HDC dc, const RECT& rect, UINT state, GlyphPainter glyph,
                        PictureButtonLayout layout) {
    const bool pushed = (state & ODS_SELECTED) != 0;
    const bool focused = (state & ODS_FOCUS) != 0;
    const bool enabled = (state & ODS_DISABLED) == 0;
    RECT face = rect;
    if (focused) {
        // The focused button wears the heavier outline of the default button.
        FrameRect(dc, &face, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // Shrinks the face so that drawing it leaves the black outline visible.
        InflateRect(&face, -1, -1);
    }
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

    char text[256] = {};
    GetWindowTextA(button, text, sizeof text);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(button, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    RECT measure = {0, 0, 0, 0};
    DrawTextA(dc, text, -1, &measure, DT_SINGLELINE | DT_CALCRECT);
    const int textW = measure.right, glyphW = glyph ? 16 : 0;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    int glyphX, textX;
    if (layout.margin < 0) {
        // A negative spacing counts as 0 here. For example, width 75, glyph 16, gap 4 and text 25
        // put the glyph at 15 and the text at 35, measured from the left edge.
        int gap = glyph ? std::max(layout.spacing, 0) : 0;
        glyphX = rect.left + (width - (glyphW + gap + textW)) / 2;
        textX = glyphX + glyphW + gap;
    } else {
        glyphX = rect.left + layout.margin;
        // Room right of the glyph: with width 75, margin 4 and glyph 16 it is 55, so a 25 wide
        // text with spacing -1 starts 15 after the glyph.
        int room = rect.right - (glyphX + glyphW);
        textX = glyphX + glyphW + (layout.spacing < 0 ? (room - textW) / 2 : layout.spacing);
    }
    const int shift = pushed ? 1 : 0;
    if (glyph) glyph(dc, glyphX + shift, rect.top + (height - 16) / 2 + shift, enabled);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // Spans the full height because DT_VCENTER centres the line within the rectangle.
    RECT textRect = {textX + shift, rect.top + shift, textX + textW + shift, rect.bottom + shift};
    DrawTextA(dc, text, -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (focused && text[0]) {
        // Two pixels wider than the text at each side and one taller above and below; it moves
        // with the caption when pushed.
        RECT ring = {textRect.left - 2, rect.top + (height - measure.bottom) / 2 - 1 + shift,
                     textRect.right + 2, rect.top + (height + measure.bottom) / 2 + 1 + shift};
        DrawFocusRect(dc, &ring);
    }
    if (oldFont) SelectObject(dc, oldFont);
}

void RemoveTabStop(Control& control) {
    HWND h = control.Handle();
    // Writes back the style it read with one bit removed, so the other style bits survive.
    SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) & ~WS_TABSTOP);
}


}  // namespace zk
