#include "forms/edit_win.h"

namespace zk {

Edit::Edit(Form& owner, const ControlDef& def, DWORD style) : Control(owner, def) {
    UseWindowClass("EDIT");
    AddStyle(style | WS_TABSTOP);
}

void Edit::CommandNotified(WORD code) {
    auto& h = Handlers();
    if (code == EN_CHANGE && h.onChange) h.onChange(*this);
    if (code == EN_SETFOCUS && h.onEnter) h.onEnter(*this);
    if (code == EN_KILLFOCUS && h.onExit) h.onExit(*this);
}

void SetTextLimit(Control& edit, int chars) {
    edit.Send(EM_LIMITTEXT, static_cast<WPARAM>(chars > 0 ? chars : 0));
}

EditSelection Selection(const Control& edit) {
    DWORD start = 0, end = 0;
    edit.Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}

void SetSelection(Control& edit, int start, int end) {
    edit.Send(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void SetReadOnly(Control& edit, bool on) { edit.Send(EM_SETREADONLY, on ? TRUE : FALSE); }

bool Modified(const Control& edit) { return edit.Send(EM_GETMODIFY) != 0; }

void SetModified(Control& edit, bool on) { edit.Send(EM_SETMODIFY, on ? TRUE : FALSE); }

}  // namespace zk
