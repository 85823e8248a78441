// The picture button: an owner-drawn push button (BS_OWNERDRAW) with a glyph left of its
// caption, and the glyphs of the standard buttons.
#pragma once

#include <windows.h>

#include "forms/button_win.h"

namespace zk {

// Paints a 16 x 16 glyph with its top-left corner at (x, y); `enabled` false paints the greyed
// picture of a disabled button.
using GlyphPainter = void (*)(HDC dc, int x, int y, bool enabled);

// The layout of a picture button: `margin` is the distance of the glyph from the left edge (-1:
// glyph and caption centred together), `spacing` the gap between glyph and caption (-1: the
// caption centred in the room right of the glyph).
struct PictureButtonLayout {
    int margin = -1;
    int spacing = 4;
};

// Paints an owner-drawn push button `button` (its WM_DRAWITEM data: `rect`, `state`) with the
// glyph at the left of its caption; "&" in the caption underlines the next letter.
void PaintPictureButton(HWND button, HDC dc, const RECT& rect, UINT state, GlyphPainter glyph,
                        PictureButtonLayout layout = {});

// A push button that its table's onDrawItem paints (with PaintPictureButton); as a push
// button, it is the default button while it has the focus.
class PictureButton : public Button {
  public:
    PictureButton(Form& owner, const ControlDef& def) : Button(owner, def) {
        AddStyle(BS_OWNERDRAW);
    }
};

// Removes `control` from the tab order (WS_TABSTOP), as the design wants for some buttons.
void RemoveTabStop(Control& control);

// Glyphs of the standard button kinds.
void PaintCloseGlyph(HDC dc, int x, int y, bool enabled);  // an open door
void PaintOkGlyph(HDC dc, int x, int y, bool enabled);     // a green tick

}  // namespace zk
