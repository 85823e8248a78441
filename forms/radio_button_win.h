// The radio button: a standard BUTTON (BS_AUTORADIOBUTTON), onClick when chosen; the buttons
// of one group (WS_GROUP on the first) exclude each other.
#pragma once

#include "forms/button_control_win.h"

namespace zk {

class RadioButton : public ButtonControl {
  public:
    RadioButton(Form& owner, const ControlDef& def)
        : ButtonControl(owner, def, BS_AUTORADIOBUTTON) {}
};

}  // namespace zk
