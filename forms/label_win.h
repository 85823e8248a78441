// The label: a standard STATIC text. Its mnemonic ("&" in the caption) gives the focus to the
// control after it in the table.
#pragma once

#include "forms/control_win.h"

namespace zk {

class Label : public Control {
  public:
    Label(Form& owner, const ControlDef& def);

  protected:
    bool PressMnemonic() override { return FocusNextTabStop(); }
};

}  // namespace zk
