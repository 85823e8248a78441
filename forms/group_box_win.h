// The group box: a standard BUTTON of style BS_GROUPBOX, a frame with a caption around other
// controls of the table. Its mnemonic gives the focus to the control after it.
#pragma once

#include "forms/control_win.h"

namespace zk {

class GroupBox : public Control {
  public:
    GroupBox(Form& owner, const ControlDef& def);

  protected:
    bool PressMnemonic() override { return FocusNextTabStop(); }
};

}  // namespace zk
