#include "forms/paint_win.h"

namespace zk {

ScopedPen::ScopedPen(HDC d, COLORREF c, int width) : dc(d), pen(CreatePen(PS_SOLID, width, c)) {
    old = SelectObject(dc, pen);
}

ScopedPen::~ScopedPen() {
    SelectObject(dc, old);
    DeleteObject(pen);
}

ScopedBrush::ScopedBrush(HDC d, COLORREF c) : dc(d), brush(CreateSolidBrush(c)) {
    old = SelectObject(dc, brush);
}

ScopedBrush::~ScopedBrush() {
    SelectObject(dc, old);
    DeleteObject(brush);
}

COLORREF GlyphShade(COLORREF c, bool enabled) { return enabled ? c : GetSysColor(COLOR_GRAYTEXT); }

void FillBox(HDC dc, int l, int t, int r, int b, COLORREF c) {
    if (r <= l || b <= t) return;
    RECT box = {l, t, r, b};
    COLORREF old = SetDCBrushColor(dc, c);
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    SetDCBrushColor(dc, old);
}

void FillBox(HDC dc, const RECT& r, COLORREF c) { FillBox(dc, r.left, r.top, r.right, r.bottom, c); }

void DrawRaisedFrame(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight,
                     int bottomRightWidth) {
    FillBox(dc, r.left, r.top, r.left + 1, r.bottom, topLeft);
    FillBox(dc, r.left, r.top, r.right, r.top + 1, topLeft);
    for (int i = 0; i < bottomRightWidth; ++i) {
        FillBox(dc, r.right - 1 - i, r.top + i, r.right - i, r.bottom, bottomRight);
        FillBox(dc, r.left + i, r.bottom - 1 - i, r.right, r.bottom - i, bottomRight);
    }
}

void DrawPressedFrame(HDC dc, const RECT& r, COLORREF shadow, int width) {
    FillBox(dc, r.left, r.top, r.left + width, r.bottom, shadow);
    FillBox(dc, r.left, r.top, r.right, r.top + width, shadow);
}

void DrawBevel(HDC dc, const RECT& r, Bevel bevel) {
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    if (bevel == Bevel::Raised) DrawRaisedFrame(dc, r, light, dark);
    if (bevel == Bevel::Lowered) DrawRaisedFrame(dc, r, dark, light);
}


}  // namespace zk
