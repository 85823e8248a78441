// The base of the standard BUTTON kinds that are pressed (Button, CheckBox, RadioButton): the
// window class, the tab stop, BN_CLICKED and BN_DOUBLECLICKED to the table's onClick and
// onDblClick, and the mnemonic that presses the button.
#pragma once

#include "forms/control_win.h"

namespace zk {

class ButtonControl : public Control {
  public:
    // Check boxes and radio buttons (a push button is never checked).
    bool Checked() const;
    void SetChecked(bool checked);

  protected:
    // `type` is the button's BS_ type (BS_PUSHBUTTON, BS_AUTOCHECKBOX, ...).
    ButtonControl(Form& owner, const ControlDef& def, DWORD type);

    void CommandNotified(WORD code) override;
    bool PressMnemonic() override;
};

}  // namespace zk
