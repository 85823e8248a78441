#include "forms/speed_button_win.h"

#include <string>
#include <tuple>

#include "forms/internal_win.h"
#include "forms/paint_win.h"

namespace zk {

namespace {
constexpr const char* kSpeedButtonClass = "ZkSpeedButton";
}  // namespace

SpeedButton::SpeedButton(Form& owner, const ControlDef& def) : Control(owner, def) {
    RegisterControlClass(kSpeedButtonClass);
    UseWindowClass(kSpeedButtonClass);
    if (def.glyph) {
        // Kept as a DIB section, as stored: a bitmap of the display's format (the default) is
        // converted through the screen, which under Wine costs ten times as long per glyph.
        glyph_ = static_cast<HBITMAP>(LoadImageA(detail::ModuleInstance(), def.glyph, IMAGE_BITMAP,
                                                 0, 0, LR_CREATEDIBSECTION));
        ownsGlyph_ = glyph_ != nullptr;
    }
}

SpeedButton::~SpeedButton() {
    if (ownsGlyph_) DeleteObject(glyph_);
}

void SpeedButton::SetGlyph(HBITMAP glyph) {
    if (ownsGlyph_) DeleteObject(glyph_);
    glyph_ = glyph;
    ownsGlyph_ = false;
    InvalidateRect(Handle(), nullptr, TRUE);
}

bool SpeedButton::PressMnemonic() {
    if (Handlers().onClick) Handlers().onClick(*this);
    return true;
}

LRESULT SpeedButton::DefaultMessage(UINT msg, WPARAM wp, LPARAM lp) {
    const HWND hwnd = Handle();
    auto inside = [hwnd](LPARAM p) {
        RECT r;
        GetClientRect(hwnd, &r);
        POINT pt = {static_cast<short>(LOWORD(p)), static_cast<short>(HIWORD(p))};
        return PtInRect(&r, pt) != FALSE;
    };
    auto mouse = [&](MouseButton b) {
        return std::make_tuple(b, static_cast<UINT>(wp),
                               static_cast<int>(static_cast<short>(LOWORD(lp))),
                               static_cast<int>(static_cast<short>(HIWORD(lp))));
    };
    ControlHandlers& handlers = Handlers();
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Paint(dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_SETTEXT: {
            LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
            InvalidateRect(hwnd, nullptr, FALSE);
            return r;
        }
        case WM_SETFONT:  // painting uses the control's own font or its form's
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            SetCapture(hwnd);
            tracking_ = true;
            pressed_ = true;
            InvalidateRect(hwnd, nullptr, FALSE);
            if (handlers.onMouseDown) {
                auto [b, s, x, y] = mouse(MouseButton::Left);
                handlers.onMouseDown(*this, b, s, x, y);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (tracking_ && inside(lp) != pressed_) {
                pressed_ = !pressed_;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        case WM_LBUTTONUP: {
            if (!tracking_) return 0;
            bool click = inside(lp);
            tracking_ = false;
            pressed_ = false;
            ReleaseCapture();
            InvalidateRect(hwnd, nullptr, FALSE);
            if (handlers.onMouseUp) {
                auto [b, s, x, y] = mouse(MouseButton::Left);
                handlers.onMouseUp(*this, b, s, x, y);
            }
            if (click && handlers.onClick) handlers.onClick(*this);
            return 0;
        }
        case WM_CAPTURECHANGED:
            if (tracking_) {
                tracking_ = false;
                pressed_ = false;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (handlers.onMouseDown) {
                auto [b, s, x, y] =
                    mouse(msg == WM_RBUTTONDOWN ? MouseButton::Right : MouseButton::Middle);
                handlers.onMouseDown(*this, b, s, x, y);
            }
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

// A speed button in the look of its time: black outline, white highlight on the top and left,
// grey shadow on the bottom and right; pressed, the shadow moves to the top and left and the
// picture moves one pixel down and right. The glyph's bottom-left pixel colour is transparent.
void SpeedButton::Paint(HDC dc) {
    RECT r;
    GetClientRect(Handle(), &r);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &r, face);
    HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
    FrameRect(dc, &r, frame);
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
    HFONT f = PaintFont();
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
    int top = (h - total) / 2 + shift;
    if (!text.empty()) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, IsWindowEnabled(Handle()) ? TextColor() : GetSysColor(COLOR_GRAYTEXT));
        RECT at = {(w - ts.cx) / 2 + shift, top, (w - ts.cx) / 2 + shift + ts.cx, top + ts.cy};
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &at, DT_SINGLELINE | DT_LEFT);
    }
    if (glyph_) DrawTransparentBitmap(dc, (w - glyphW) / 2 + shift, top + ts.cy, glyph_);
    if (oldFont) SelectObject(dc, oldFont);
}

}  // namespace zk
