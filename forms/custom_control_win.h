// Controls that draw themselves: CustomControl, a control kind with a window class of the
// layer (served by the layer's one window procedure) that takes the keyboard focus (unless it
// stays out of the tab order), can wear a sunken 3-D border, paints through a virtual Paint into
// an off-screen bitmap (no flicker), and reports focus, keys, mouse presses and size changes to
// virtual hooks. DrawGrid (draw_grid_win.h), the data grid and the navigator's buttons
// (dbforms/) are built on it.
#pragma once

#include <windows.h>

#include "forms/form_win.h"

namespace zk {

// How a custom control looks and takes part in the form's keyboard use.
struct CustomControlStyle {
    bool sunken = true;  // the sunken 3-D client edge
    // In the tab order: a tab stop that asks for the arrow keys and characters, and takes the
    // focus at a left press. Without, it never takes the focus (a tool button).
    bool tabStop = true;
};

class CustomControl : public Control {
  public:
    // The window class of custom controls: "ZkCustomControl".
    static constexpr const char* kWindowClass = "ZkCustomControl";

    // Chooses the layer's custom window class and the style.
    CustomControl(Form& owner, const ControlDef& def, CustomControlStyle style = {});

    // Returns whether the control's window has the keyboard focus.
    bool Focused() const;
    // The font the control paints with: its own (ControlDef::font) or its form's, as the layer
    // hands it over (WM_SETFONT); nullptr: the system font.
    HFONT Font() const { return font_; }
    // Repaints the whole control (at the next paint message).
    void Invalidate();

  protected:
    // Paints the whole client area `client` into `dc` (an off-screen bitmap of that size with
    // the font selected; copied to the window afterwards).
    virtual void Paint(HDC dc, const RECT& client) = 0;
    // The focus came or went; the default repaints.
    virtual void FocusChanged(bool focused);
    // A key went down while the control had the focus; before the table's onKeyDown. Set `key`
    // to 0 to take it (the table's handler then does not see it).
    virtual void KeyDown(WORD& key, UINT shift) {
        (void)key;
        (void)shift;
    }
    // Mouse presses in client coordinates. Left-button presses take the focus first (a tab stop)
    // and the capture until the release.
    virtual void MouseDown(MouseButton button, UINT shift, int x, int y) {
        (void)button, (void)shift, (void)x, (void)y;
    }
    virtual void MouseUp(MouseButton button, UINT shift, int x, int y) {
        (void)button, (void)shift, (void)x, (void)y;
    }
    // The client area's new size.
    virtual void Resized(int width, int height) {
        (void)width;
        (void)height;
    }

    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

  private:
    void PaintWindow();
    HFONT font_ = nullptr;
    bool tabStop_;
};

// Draws the dotted rectangle of the keyboard focus just inside `rect`.
void DrawFocusFrame(HDC dc, const RECT& rect);

}  // namespace zk
