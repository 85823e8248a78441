// Lists: ListControl, the items of the list kinds (ListBox in list_box_win.h, ComboBox in
// combo_box_win.h), and helpers for controls built on a list box (owner-drawn lists, drag and
// drop).
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <vector>

#include "forms/control_win.h"

namespace zk {

// The messages a list kind's window class takes for its items.
struct ListMessages {
    UINT count, textLength, text, add, insert, remove, reset, getSelection, setSelection;
};

// A control with a list of text items: the base of the list kinds.
class ListControl : public Control {
  public:
    int ItemCount() const;
    // Throws std::out_of_range when the list has no item `index`.
    std::string Item(int index) const;
    std::vector<std::string> Items() const;
    void AddItem(const std::string& text);
    // Appends `texts` in order with the control's redrawing held off until the last: a list
    // filled line by line updates its scroll bar and picture once per line, which costs a
    // window that is filled at start more than creating it.
    void AddItems(std::span<const std::string> texts);
    void InsertItem(int index, const std::string& text);
    void DeleteItem(int index);
    void ClearItems();
    int ItemIndex() const;  // -1: none selected
    void SetItemIndex(int index);

  protected:
    ListControl(Form& owner, const ControlDef& def, const ListMessages& messages)
        : Control(owner, def), messages_(messages) {}

  private:
    const ListMessages& messages_;
};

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
