// The push button: a standard BUTTON (BS_PUSHBUTTON), onClick when pressed.
#pragma once

#include "forms/button_control_win.h"

namespace zk {

class Button : public ButtonControl {
  public:
    Button(Form& owner, const ControlDef& def);

  protected:
    LRESULT DefaultMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

}  // namespace zk
