// Lists: the list box and combo box kinds (standard LISTBOX and COMBOBOX controls). Their items
// are reached through Control (ItemCount, Item, AddItem, ItemIndex, ...); the helpers here serve
// controls built on a list box (owner-drawn lists, drag and drop).
#pragma once

#include <windows.h>

#include "forms/control_win.h"

namespace zk {

// The index of the item of list box `list` under `client` (in the list's client coordinates);
// -1 when the point lies below the last item or outside the list.
int ItemAtPoint(const Control& list, POINT client);
// The rectangle of item `index` in the list's client coordinates. Throws std::out_of_range when
// the list has no such item.
RECT ItemRect(const Control& list, int index);
// The first visible item, and scrolling so that `index` is the first visible one.
int TopIndex(const Control& list);
void SetTopIndex(Control& list, int index);

}  // namespace zk
