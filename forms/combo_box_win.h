// The combo box: a standard COMBOBOX (CBS_DROPDOWN, a vertical scroll bar), onClick when the
// selection changes, onChange when its edit is typed into. Its items are ListControl's.
#pragma once

#include "forms/lists_win.h"

namespace zk {

class ComboBox : public ListControl {
  public:
    ComboBox(Form& owner, const ControlDef& def);

  protected:
    void CommandNotified(WORD code) override;
};

}  // namespace zk
