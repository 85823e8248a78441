#include "forms/combo_box_win.h"

namespace zk {

namespace {
constexpr ListMessages kComboBoxMessages = {CB_GETCOUNT,     CB_GETLBTEXTLEN, CB_GETLBTEXT,
                                            CB_ADDSTRING,    CB_INSERTSTRING, CB_DELETESTRING,
                                            CB_RESETCONTENT, CB_GETCURSEL,    CB_SETCURSEL};
}  // namespace

ComboBox::ComboBox(Form& owner, const ControlDef& def)
    : ListControl(owner, def, kComboBoxMessages) {
    UseWindowClass("COMBOBOX");
    AddStyle(CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP);
}

void ComboBox::CommandNotified(WORD code) {
    auto& h = Handlers();
    if (code == CBN_SELCHANGE && h.onClick) h.onClick(*this);
    if (code == CBN_EDITCHANGE && h.onChange) h.onChange(*this);
}

}  // namespace zk
