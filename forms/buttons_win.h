// Buttons: the push, check and radio button kinds (standard BUTTON controls), speed buttons
// (ControlKind::SpeedButton, the layer's own class) and picture buttons: owner-drawn push
// buttons with a glyph left of the caption.
#pragma once

#include <windows.h>

#include "forms/control_win.h"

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

// The ControlDef style bits that turn a ControlKind::Button into a picture button.
inline constexpr DWORD kPictureButtonStyle = BS_OWNERDRAW;

// Removes `control` from the tab order (WS_TABSTOP), as the design wants for some buttons.
void RemoveTabStop(Control& control);

// Glyphs of the standard button kinds.
void PaintCloseGlyph(HDC dc, int x, int y, bool enabled);  // an open door
void PaintOkGlyph(HDC dc, int x, int y, bool enabled);     // a green tick

}  // namespace zk
