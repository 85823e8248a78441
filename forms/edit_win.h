// The edit: a standard single-line EDIT, onChange for every change of its text, onEnter and
// onExit as it gets and loses the focus. Its text is Control's (Text, SetText); the helpers
// below serve every control built on an edit (memos, mask edits, data edits) through the edit's
// own messages.
#pragma once

#include <windows.h>

#include "forms/control_win.h"

namespace zk {

class Edit : public Control {
  public:
    // The style of an edit's EDIT (the tab stop is added).
    static constexpr DWORD kStyle = WS_BORDER | ES_AUTOHSCROLL;

    Edit(Form& owner, const ControlDef& def) : Edit(owner, def, kStyle) {}

  protected:
    // An EDIT of the style bits `style` (the tab stop is added), for kinds built on the edit.
    Edit(Form& owner, const ControlDef& def, DWORD style);

    void CommandNotified(WORD code) override;
};

// At most `chars` characters can be typed (0: the system's limit).
void SetTextLimit(Control& edit, int chars);

// The selection: characters start .. end - 1 (start == end: the caret, no selection).
struct EditSelection {
    int start = 0;
    int end = 0;
};
EditSelection Selection(const Control& edit);
void SetSelection(Control& edit, int start, int end);

void SetReadOnly(Control& edit, bool on);
// The edit's own modified flag (set by typing, cleared by SetModified(false)).
bool Modified(const Control& edit);
void SetModified(Control& edit, bool on);

}  // namespace zk
