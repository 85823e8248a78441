#include "forms/custom_control_win.h"

#include <windowsx.h>

#include "forms/internal_win.h"

namespace zk {

CustomControl::CustomControl(Form& owner, const ControlDef& def, CustomControlStyle style)
    : Control(owner, def), tabStop_(style.tabStop) {
    RegisterControlClass(kWindowClass, CS_DBLCLKS);
    UseWindowClass(kWindowClass);
    AddStyle(style.tabStop ? WS_TABSTOP : 0, style.sunken ? WS_EX_CLIENTEDGE : 0);
}

bool CustomControl::Focused() const { return Handle() && GetFocus() == Handle(); }

void CustomControl::Invalidate() {
    if (Handle()) InvalidateRect(Handle(), nullptr, FALSE);
}

void CustomControl::FocusChanged(bool) { Invalidate(); }

void CustomControl::PaintWindow() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    RECT client;
    GetClientRect(Handle(), &client);
    const int w = client.right - client.left, h = client.bottom - client.top;
    if (w > 0 && h > 0) {
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
        HGDIOBJ oldBmp = SelectObject(mem, bmp);
        HGDIOBJ oldFont = SelectObject(mem, font_ ? font_ : GetStockObject(SYSTEM_FONT));
        // Runs at the end of this block, also when Paint throws. The old objects go back first,
        // because a bitmap still selected into a DC cannot be deleted.
        struct Restore {
            HDC mem;
            HBITMAP bmp;
            HGDIOBJ oldBmp, oldFont;
            ~Restore() {
                SelectObject(mem, oldFont);
                SelectObject(mem, oldBmp);
                DeleteObject(bmp);
                DeleteDC(mem);
            }
        } restore{mem, bmp, oldBmp, oldFont};
        Paint(mem, client);
        BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
    }
    EndPaint(Handle(), &ps);
}

bool CustomControl::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
        case WM_SETFONT:
            font_ = reinterpret_cast<HFONT>(wp);
            if (LOWORD(lp)) Invalidate();
            result = 0;
            return true;
        case WM_GETFONT:
            result = reinterpret_cast<LRESULT>(font_);
            return true;
        case WM_GETDLGCODE:
            if (!tabStop_) return false;
            result = DLGC_WANTARROWS | DLGC_WANTCHARS;
            return true;
        case WM_ERASEBKGND:
            result = 1;  // Paint covers everything
            return true;
        case WM_PAINT:
            PaintWindow();
            result = 0;
            return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            FocusChanged(msg == WM_SETFOCUS);
            return false;
        case WM_SIZE:
            Resized(LOWORD(lp), HIWORD(lp));
            return false;
        case WM_KEYDOWN: {
            WORD key = static_cast<WORD>(wp);
            KeyDown(key, detail::KeyShiftState(msg, lp));
            if (!key) {
                result = 0;
                return true;
            }
            return false;  // on to the table's onKeyDown
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (tabStop_ && GetFocus() != Handle()) ::SetFocus(Handle());
            SetCapture(Handle());
            MouseDown(MouseButton::Left, static_cast<UINT>(wp), GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            return false;
        case WM_RBUTTONDOWN:
            MouseDown(MouseButton::Right, static_cast<UINT>(wp), GET_X_LPARAM(lp),
                      GET_Y_LPARAM(lp));
            return false;
        case WM_LBUTTONUP:
            if (GetCapture() == Handle()) ReleaseCapture();
            MouseUp(MouseButton::Left, static_cast<UINT>(wp), GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            return false;
        case WM_RBUTTONUP:
            MouseUp(MouseButton::Right, static_cast<UINT>(wp), GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            return false;
        default:
            return false;
    }
}

// Leaves both colours changed in `dc`. DrawFocusRect works by XOR, so drawing the same rectangle
// twice removes it.
void DrawFocusFrame(HDC dc, const RECT& rect) {
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &rect);
}

}  // namespace zk
