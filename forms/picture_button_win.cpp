/*
 * Paints owner-drawn push buttons and the glyphs that go on them. PaintPictureButton draws the
 * face, measures the caption, places glyph and caption, then calls the glyph painter through its
 * pointer. A disabled state reaches the glyphs as a flag, which they turn into grey through
 * GlyphShade.
 */
#include "forms/picture_button_win.h"

#include <algorithm>
#include <string>

#include "forms/paint_win.h"

namespace zk {

void PaintCloseGlyph(HDC dc, int x, int y, bool enabled) {
    // The frame, the open door panel swung towards the viewer, and its knob.
    FillBox(dc, x + 3, y + 1, x + 13, y + 15, GlyphShade(RGB(0, 0, 0), enabled));
    // One pixel narrower at the left, top and right but equally deep, so the black box shows as an
    // outline open at the bottom.
    FillBox(dc, x + 4, y + 2, x + 12, y + 15,
            enabled ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
    POINT door[] = {{x + 4, y + 2}, {x + 9, y + 4}, {x + 9, y + 15}, {x + 4, y + 14}};
    {
        // Polygon outlines with the selected pen and fills with the selected brush; the block ends
        // both selections before the knob is drawn.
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
        // Only the face shrinks. Glyph and caption are placed from `rect`, so they do not move
        // when the focus changes.
        InflateRect(&face, -1, -1);
    }
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

    char text[256] = {};
    GetWindowTextA(button, text, sizeof text);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(button, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    RECT measure = {0, 0, 0, 0};
    // Measured with the button's font already selected, since the extent depends on it.
    DrawTextA(dc, text, -1, &measure, DT_SINGLELINE | DT_CALCRECT);
    const int textW = measure.right, glyphW = glyph ? 16 : 0;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    int glyphX, textX;
    // Centred, with width 100, caption 40 and gap 4: the glyph starts at (100 - 60) / 2 = 20 and
    // the caption at 40. With margin 4 and spacing -1 the glyph covers 4 to 20, the room is 80,
    // and the caption starts at 20 + 20 = 40.
    if (layout.margin < 0) {
        int gap = glyph ? std::max(layout.spacing, 0) : 0;
        glyphX = rect.left + (width - (glyphW + gap + textW)) / 2;
        textX = glyphX + glyphW + gap;
    } else {
        glyphX = rect.left + layout.margin;
        int room = rect.right - (glyphX + glyphW);
        textX = glyphX + glyphW + (layout.spacing < 0 ? (room - textW) / 2 : layout.spacing);
    }
    const int shift = pushed ? 1 : 0;
    if (glyph) glyph(dc, glyphX + shift, rect.top + (height - 16) / 2 + shift, enabled);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT textRect = {textX + shift, rect.top + shift, textX + textW + shift, rect.bottom + shift};
    DrawTextA(dc, text, -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    // The ring surrounds the measured text, two pixels out at the sides and one above and below;
    // an empty caption gets none.
    if (focused && text[0]) {
        RECT ring = {textRect.left - 2, rect.top + (height - measure.bottom) / 2 - 1 + shift,
                     textRect.right + 2, rect.top + (height + measure.bottom) / 2 + 1 + shift};
        DrawFocusRect(dc, &ring);
    }
    if (oldFont) SelectObject(dc, oldFont);
}

void RemoveTabStop(Control& control) {
    HWND h = control.Handle();
    // Works on the live window's style, so the control's window must exist by now; the other style
    // bits are kept.
    SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) & ~WS_TABSTOP);
}

}  // namespace zk
