// The list box: a standard LISTBOX (LBS_NOTIFY, a vertical scroll bar, no integral height),
// onClick when the selection changes, onDblClick, onEnter and onExit. Its items are
// ListControl's.
#pragma once

#include "forms/lists_win.h"

namespace zk {

class ListBox : public ListControl {
  public:
    ListBox(Form& owner, const ControlDef& def);

  protected:
    void CommandNotified(WORD code) override;
};

}  // namespace zk
