// The speed button: a flat picture button of the layer's own class ("ZkSpeedButton") that
// never takes the focus, with a glyph (ControlDef::glyph, a bitmap resource) and/or a caption
// above it. onMouseDown runs for every button going down, onClick on a left release inside;
// its mnemonic runs onClick.
#pragma once

#include <windows.h>

#include "forms/control_win.h"

namespace zk {

class SpeedButton : public Control {
  public:
    SpeedButton(Form& owner, const ControlDef& def);
    ~SpeedButton() override;

    // The glyph shown (the button does not own one set here), and the pressed look.
    HBITMAP Glyph() const { return glyph_; }
    void SetGlyph(HBITMAP glyph);
    bool Pressed() const { return pressed_; }

  protected:
    LRESULT DefaultMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool PressMnemonic() override;

  private:
    void Paint(HDC dc);

    HBITMAP glyph_ = nullptr;
    bool ownsGlyph_ = false;
    bool pressed_ = false;
    bool tracking_ = false;
};

}  // namespace zk
