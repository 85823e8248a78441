// Painting helpers: GDI objects selected for a scope, filled boxes and the 3-D edges of the
// interface (raised and sunken frames, bevels), shared by the layer's own controls and the
// windows that paint themselves.
#pragma once

#include <windows.h>

namespace zk {

// Glyph painting: a pen or brush of colour `c` selected into `dc` for the object's life.
struct ScopedPen {
    HDC dc;
    HPEN pen;
    HGDIOBJ old;
    ScopedPen(HDC d, COLORREF c, int width = 1);
    ~ScopedPen();
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;
};

struct ScopedBrush {
    HDC dc;
    HBRUSH brush;
    HGDIOBJ old;
    ScopedBrush(HDC d, COLORREF c);
    ~ScopedBrush();
    ScopedBrush(const ScopedBrush&) = delete;
    ScopedBrush& operator=(const ScopedBrush&) = delete;
};

// Restores a DC's attributes and selected objects at the end of the scope (SaveDC/RestoreDC).
class SavedDC {
  public:
    explicit SavedDC(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    ~SavedDC() {
        if (saved_ != 0) RestoreDC(dc_, saved_);
    }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

  private:
    HDC dc_;
    int saved_;
};

// The window DC of `hwnd` (the whole window, non-client area included), released at the end of
// the scope. Get() is nullptr when there is none.
class WindowDC {
  public:
    explicit WindowDC(HWND hwnd) : hwnd_(hwnd), dc_(hwnd ? GetWindowDC(hwnd) : nullptr) {}
    ~WindowDC() {
        if (dc_) ReleaseDC(hwnd_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC Get() const { return dc_; }

  private:
    HWND hwnd_;
    HDC dc_;
};

// Selects `object` (a stock object, or one the caller keeps) into `dc` for the scope.
class ScopedSelect {
  public:
    ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~ScopedSelect() {
        if (old_) SelectObject(dc_, old_);
    }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

  private:
    HDC dc_;
    HGDIOBJ old_;
};

// Returns `c`, or the grey of disabled text when `enabled` is false: every glyph is a few
// filled shapes in fixed colours, all grey when its button is disabled.
COLORREF GlyphShade(COLORREF c, bool enabled);
// Fills the rectangle (l, t)-(r, b) with `c` (nothing when it is empty). The DC keeps its
// brushes; no brush is made.
void FillBox(HDC dc, int l, int t, int r, int b, COLORREF c);
void FillBox(HDC dc, const RECT& r, COLORREF c);
// Draws `bitmap` with its top-left corner at (x, y), leaving the pixels of the colour of its
// bottom-left pixel (the glyphs' transparent colour) as they are in `dc`.
void DrawTransparentBitmap(HDC dc, int x, int y, HBITMAP bitmap);

// The 3-D frames of buttons and panels, drawn on the edge of `r` (inside it).
// Raised: one line of `topLeft` along the top and the left, then `bottomRightWidth` lines of
// `bottomRight` along the right and the bottom (these take the two outer corners). A lowered
// frame is a raised one with the colours swapped.
void DrawRaisedFrame(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight,
                     int bottomRightWidth = 1);
// Pressed: `width` lines of `shadow` along the top and the left only.
void DrawPressedFrame(HDC dc, const RECT& r, COLORREF shadow, int width = 1);

// The edge of a panel: none, raised (highlight above and left, shadow below and right) or
// lowered (the other way round), one pixel wide, in the system's colours.
enum class Bevel { None, Raised, Lowered };
void DrawBevel(HDC dc, const RECT& r, Bevel bevel);

}  // namespace zk
