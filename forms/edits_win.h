// Edits: the single-line edit and memo kinds (standard EDIT controls). Their text is reached
// through Control (Text, SetText); the helpers here serve controls built on an edit (mask edits,
// data edits) through the edit's own messages.
#pragma once

#include <windows.h>

#include "forms/control_win.h"

namespace zk {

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
