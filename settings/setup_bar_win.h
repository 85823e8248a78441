// The main bar as the setup dialog reaches it. RefreshGlobalSetup lays the bar out through this
// interface, the dialog's button lists show the bar buttons' glyphs and its clock buttons run
// the bar's clock tick; the program start wires the bar in (TSetupDlg::ConnectBar), so that the
// settings include nothing of the launcher.
#pragma once

#include <cstddef>

#include "forms/speed_button_win.h"

namespace zk {

class SetupBar {
  public:
    virtual ~SetupBar() = default;
    // Stay-on-top of the bar's window, and the check mark of its "Stay on top" command.
    virtual void ApplyStayOnTop(bool on) = 0;
    // True until the bar's first paint has slid the bar into place: the first paint sets the
    // bar's width itself, so RefreshGlobalSetup leaves it alone meanwhile.
    virtual bool InFirstPaint() const = 0;
    // Sets the bar window's width; its left edge stays.
    virtual void SetBarWidth(int width) = 0;
    // The bar button of tool code kToolCodes[tool] (global_settings.h), which RefreshGlobalSetup
    // parks and places.
    virtual Control& ToolButton(std::size_t tool) = 0;
    // The bar button whose glyph stands for kToolCodes[tool] in the setup dialog's lists (for
    // the resources the bar's hidden picture button, the shown one has a figure, no picture).
    virtual SpeedButton& GlyphButton(std::size_t tool) = 0;
    // The bar's caption clock tick (caption, free-resources figure, alarms), run at once.
    virtual void RunCaptionClock() = 0;
};

}  // namespace zk
