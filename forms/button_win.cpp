#include "forms/button_win.h"

namespace zk {

Button::Button(Form& owner, const ControlDef& def) : ButtonControl(owner, def, BS_PUSHBUTTON) {}

// An owner-drawn push button (a picture button) says to the dialog navigation what a push
// button's class says for itself: it is a push button, and the default one while it has the
// focus, so that Enter presses the focused button (as Space does) instead of the dialog's
// default button.
LRESULT Button::DefaultMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // The dialog manager makes the focused push button the default one by setting its style to
    // BS_DEFPUSHBUTTON (and back to BS_PUSHBUTTON when the focus leaves): for a picture button
    // that would end its owner drawing, and the class would draw a plain button without the
    // picture from then on. It stays owner-drawn; DLGC_DEFPUSHBUTTON says which is the default.
    if (msg == BM_SETSTYLE && (GetWindowLongA(Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW)
        wp = (wp & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW;
    LRESULT code = ButtonControl::DefaultMessage(msg, wp, lp);
    if (msg != WM_GETDLGCODE) return code;
    const LONG style = GetWindowLongA(Handle(), GWL_STYLE);
    if ((style & BS_TYPEMASK) != BS_OWNERDRAW) return code;
    code &= ~static_cast<LRESULT>(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    return code | DLGC_BUTTON |
           (GetFocus() == Handle() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

}  // namespace zk
