// A list box whose items are dragged with the mouse onto other list boxes of this kind (or onto
// itself): the standard LISTBOX, usually owner-drawn (LBS_OWNERDRAWFIXED with the table's
// onDrawItem), with items that carry a value of the program's ("object") beside their text.
//
// Dragging. A mouse-down handler that wants the pressed item dragged calls BeginDrag(false): the
// drag then starts once the mouse has moved kDragThreshold pixels with the left button held (a
// plain click stays a click). While it lasts, the list box under the mouse is asked through its
// onDragOver whether it takes the drop (the cursor shows the answer); releasing the button over
// one that does runs its onDragDrop. Escape, or the capture taken away, cancels. Both events
// carry the list the drag came from and the point in the target's client coordinates. The
// dragged item is the source's selected item (the pressed one) throughout.
//
//     {.kind = zk::Make<zk::DragListBox>(), .name = "CustomMenu", ...,
//      .style = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_MULTICOLUMN, .itemHeight = 26}
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "forms/list_box_win.h"

namespace zk {

class DragListBox;

// sender: the list under the mouse; source: the list dragged from; x, y in sender's client
// coordinates. Setting `accept` to true lets the drop happen there (it starts false).
using DragOverEvent =
    std::function<void(DragListBox& sender, Control& source, int x, int y, bool& accept)>;
using DragDropEvent = std::function<void(DragListBox& sender, Control& source, int x, int y)>;

class DragListBox : public ListBox {
  public:
    // Pixels the mouse moves with the button held before a drag starts.
    static constexpr int kDragThreshold = 5;

    DragListBox(Form& owner, const ControlDef& def);
    ~DragListBox() override;

    DragOverEvent onDragOver;
    DragDropEvent onDragDrop;

    // Arms a drag of the selected item from the mouse-down now being handled: at once
    // (immediately), or once the mouse has moved kDragThreshold pixels with the button held.
    void BeginDrag(bool immediately);
    // True from the start of a drag (not its arming) to its end.
    bool Dragging() const { return dragging_; }

    // The index of the item whose rectangle holds client point (x, y), -1 when the point is below
    // or beside all items.
    int ItemAt(int x, int y) const;

    // Items with a value of the program's.
    void AddObject(const std::string& text, LPARAM object);
    void InsertObject(int index, const std::string& text, LPARAM object);
    LPARAM Object(int index) const;

    // Several columns of `width` pixels (LBS_MULTICOLUMN lists).
    void SetColumnWidth(int width);
    // The background behind the items (and of the list's empty area).
    void SetColor(COLORREF color);

  protected:
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool OnNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

  private:
    // The drag list under screen point `pt` and the point in its client coordinates.
    static DragListBox* TargetAt(POINT pt, POINT& client);
    bool Accepts(DragListBox* target, POINT client);
    void Track(POINT screen);
    void End(bool drop, POINT screen);

    bool armed_ = false;
    bool dragging_ = false;
    bool ending_ = false;
    POINT press_ = {};
    LPARAM pressLParam_ = 0;
    HBRUSH brush_ = nullptr;
    COLORREF color_ = 0;
};

}  // namespace zk
