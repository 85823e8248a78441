// The panel: a container of the layer's own class ("ZkPanel") with an optional raised or
// lowered bevel (ControlDef::bevel) and its caption centred. Other controls name it as their
// parent (ControlDef::parent); their notifications go to the form's dispatch, so their handlers
// run as for the form's own controls. Tab and the arrow keys of the dialog navigation go into
// it (WS_EX_CONTROLPARENT).
#pragma once

#include <windows.h>

#include "forms/control_win.h"
#include "forms/paint_win.h"

namespace zk {

class Panel : public Control {
  public:
    Panel(Form& owner, const ControlDef& def);

    Bevel BevelKind() const { return bevel_; }

  protected:
    LRESULT DefaultMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  private:
    void Paint(HDC dc);

    Bevel bevel_;
};

}  // namespace zk
