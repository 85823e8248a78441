#include "forms/button_control_win.h"

#include "forms/form_base_win.h"

namespace zk {

ButtonControl::ButtonControl(Form& owner, const ControlDef& def, DWORD type) : Control(owner, def) {
    UseWindowClass("BUTTON");
    AddStyle(type | WS_TABSTOP);
}

bool ButtonControl::Checked() const { return Send(BM_GETCHECK) == BST_CHECKED; }

void ButtonControl::SetChecked(bool checked) {
    Send(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
}

void ButtonControl::CommandNotified(WORD code) {
    if (code == BN_CLICKED && Handlers().onClick) Handlers().onClick(*this);
    if (code == BN_DOUBLECLICKED && Handlers().onDblClick) Handlers().onDblClick(*this);
}

// A button outside the tab order does not keep the focus its press gives it (nor does the
// form, when a dialog the press opened has closed): the focus returns to where the keys were
// typed, unless the handler put it elsewhere.
bool ButtonControl::PressMnemonic() {
    const HWND h = Handle();
    const HWND form = Owner().Handle();
    const HWND before = GetFocus();
    const bool tabStop = (GetWindowLongA(h, GWL_STYLE) & WS_TABSTOP) != 0;
    Send(BM_CLICK);
    const HWND after = GetFocus();
    const bool unchosen = after == h || after == form || after == nullptr;
    if (!tabStop && before && before != h && IsWindow(h) && unchosen && IsWindow(before) &&
        IsWindowVisible(before) && IsWindowEnabled(before))
        ::SetFocus(before);
    return true;
}

}  // namespace zk
