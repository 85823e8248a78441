// The check box: a standard BUTTON (BS_AUTOCHECKBOX), onClick when it changes; Checked and
// SetChecked (ButtonControl) read and set it.
#pragma once

#include "forms/button_control_win.h"

namespace zk {

class CheckBox : public ButtonControl {
  public:
    CheckBox(Form& owner, const ControlDef& def) : ButtonControl(owner, def, BS_AUTOCHECKBOX) {}
};

}  // namespace zk
