/*
 * Describes the two EDIT-based kinds to the forms layer and wraps the messages for an edit's
 * limit, selection and flags. Form::HandleCommand passes a WM_COMMAND's notification code to
 * EditCommand, which raises the matching handler.
 */
#include "forms/edits_win.h"

#include "forms/internal_win.h"

namespace zk {

namespace detail {
namespace {

void EditCommand(Control& c, WORD code) {
    auto& h = c.Handlers();
    if (code == EN_CHANGE) Raise(h.onChange, c);
    if (code == EN_SETFOCUS) Raise(h.onEnter, c);
    if (code == EN_KILLFOCUS) Raise(h.onExit, c);
}

}  // namespace

// With MnemonicAction::None, Form::PressMnemonic passes over the control, so an "&" in its text
// acts as no shortcut.
const KindTraits kEditKind = {"EDIT", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0, nullptr,
                              EditCommand, MnemonicAction::None};
const KindTraits kMemoKind = {
    "EDIT", WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP, 0,
    nullptr, EditCommand, MnemonicAction::None};

}  // namespace detail

void SetTextLimit(Control& edit, int chars) {
    // A negative count, cast to WPARAM, would become a huge limit; -1 is sent as 0.
    edit.Send(EM_LIMITTEXT, static_cast<WPARAM>(chars > 0 ? chars : 0));
}

EditSelection Selection(const Control& edit) {
    DWORD start = 0, end = 0;
    // Positions come back through the pointers because the packed return value has only 16 bits
    // for each.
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
