#include "forms/button_win.h"

namespace zk {

Button::Button(Form& owner, const ControlDef& def) : ButtonControl(owner, def, BS_PUSHBUTTON) {}

// An owner-drawn push button (a picture button) says to the dialog navigation what a push
// button's class says for itself: it is a push button, and the default one while it has the
// focus, so that Enter presses the focused button (as Space does) instead of the dialog's
// default button.
LRESULT Button::DefaultMessage(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT code = ButtonControl::DefaultMessage(msg, wp, lp);
    if (msg != WM_GETDLGCODE) return code;
    const LONG style = GetWindowLongA(Handle(), GWL_STYLE);
    if ((style & BS_TYPEMASK) != BS_OWNERDRAW) return code;
    code &= ~static_cast<LRESULT>(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    return code | DLGC_BUTTON |
           (GetFocus() == Handle() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

}  // namespace zk
