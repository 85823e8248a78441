// The memo: a standard multi-line EDIT with a vertical scroll bar (Enter starts a new line),
// notified as an edit.
#pragma once

#include "forms/edit_win.h"

namespace zk {

class Memo : public Edit {
  public:
    // The style of a memo's EDIT (also for kinds built on Edit that are memos).
    static constexpr DWORD kStyle =
        WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;

    Memo(Form& owner, const ControlDef& def) : Edit(owner, def, kStyle) {}
};

}  // namespace zk
