/*
 * Draws boxes, frames and masked bitmaps onto a caller's device context. The frame functions come
 * down to FillBox, which recolours the stock DC brush instead of creating one. The pen and brush
 * scopes own their GDI object and put the earlier one back when they end.
 */
#include "forms/paint_win.h"

namespace zk {

ScopedPen::ScopedPen(HDC d, COLORREF c, int width) : dc(d), pen(CreatePen(PS_SOLID, width, c)) {
    old = SelectObject(dc, pen);
}

ScopedPen::~ScopedPen() {
    // The old pen goes back first, because DeleteObject fails on a pen still selected into a DC.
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
    // An inverted box counts as empty too, for example l = 5 with r = 4.
    if (r <= l || b <= t) return;
    RECT box = {l, t, r, b};
    COLORREF old = SetDCBrushColor(dc, c);
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    SetDCBrushColor(dc, old);
}

void FillBox(HDC dc, const RECT& r, COLORREF c) {
    FillBox(dc, r.left, r.top, r.right, r.bottom, c);
}

void DrawTransparentBitmap(HDC dc, int x, int y, HBITMAP bitmap) {
    BITMAP bm = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return;
    const int w = bm.bmWidth, h = bm.bmHeight;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    const COLORREF transparent = GetPixel(mem, 0, h - 1);
    // Mask of the transparent pixels (1 there), then dest ^= src; dest &= mask; dest ^= src:
    // the transparent pixels keep what was there, the others take the bitmap's.
    HDC maskDC = CreateCompatibleDC(dc);
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
    HGDIOBJ oldMask = SelectObject(maskDC, mask);
    // A colour-to-monochrome blit sets the mask to 1 where the source matches its DC's background
    // colour, so this must come before the copy.
    SetBkColor(mem, transparent);
    BitBlt(maskDC, 0, 0, w, h, mem, 0, 0, SRCCOPY);
    // Blitting the mask back, ones take the target's background colour and zeros its text colour,
    // so SRCAND keeps or clears. A transparent pixel ends as ((d ^ s) & white) ^ s = d, any other
    // as 0 ^ s = s.
    const COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    BitBlt(dc, x, y, w, h, mem, 0, 0, SRCINVERT);
    BitBlt(dc, x, y, w, h, maskDC, 0, 0, SRCAND);
    BitBlt(dc, x, y, w, h, mem, 0, 0, SRCINVERT);
    SetBkColor(dc, oldBk);
    SetTextColor(dc, oldText);
    SelectObject(maskDC, oldMask);
    DeleteObject(mask);
    DeleteDC(maskDC);
    SelectObject(mem, old);
    DeleteDC(mem);
}

void DrawRaisedFrame(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight,
                     int bottomRightWidth) {
    FillBox(dc, r.left, r.top, r.left + 1, r.bottom, topLeft);
    FillBox(dc, r.left, r.top, r.right, r.top + 1, topLeft);
    // Each further line starts one pixel further in, which mitres the corners: in a 10 x 10 box
    // with width 2, column 9 starts at y = 0 and column 8 at y = 1.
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
