#include "forms/list_box_win.h"

namespace zk {

namespace {
constexpr ListMessages kListBoxMessages = {LB_GETCOUNT,     LB_GETTEXTLEN,   LB_GETTEXT,
                                           LB_ADDSTRING,    LB_INSERTSTRING, LB_DELETESTRING,
                                           LB_RESETCONTENT, LB_GETCURSEL,    LB_SETCURSEL};
}  // namespace

ListBox::ListBox(Form& owner, const ControlDef& def) : ListControl(owner, def, kListBoxMessages) {
    UseWindowClass("LISTBOX");
    AddStyle(LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT);
}

void ListBox::CommandNotified(WORD code) {
    auto& h = Handlers();
    if (code == LBN_SELCHANGE && h.onClick) h.onClick(*this);
    if (code == LBN_DBLCLK && h.onDblClick) h.onDblClick(*this);
    if (code == LBN_SETFOCUS && h.onEnter) h.onEnter(*this);
    if (code == LBN_KILLFOCUS && h.onExit) h.onExit(*this);
}

}  // namespace zk
