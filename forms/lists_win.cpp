/*
 * Turns the notifications of list boxes and combo boxes into calls of the handlers in a control's
 * table, and gives both kinds one set of item operations. The Control members choose the CB_ or
 * LB_ message by kind at each call, and treat whatever is not a combo box as a list box. The items
 * live in the window itself, with no copy kept here, so each read asks the window. The free
 * functions at the end send LB_ messages only and so need a list box.
 */
#include "forms/lists_win.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "forms/internal_win.h"

namespace zk {

namespace detail {
namespace {

// Runs only for what the user does: Windows sends no LBN_SELCHANGE when LB_SETCURSEL moves the
// selection, so SetItemIndex does not raise onClick.
void ListCommand(Control& c, WORD code) {
    auto& h = c.Handlers();
    if (code == LBN_SELCHANGE) Raise(h.onClick, c);
    if (code == LBN_DBLCLK) Raise(h.onDblClick, c);
    if (code == LBN_SETFOCUS) Raise(h.onEnter, c);
    if (code == LBN_KILLFOCUS) Raise(h.onExit, c);
}

void ComboCommand(Control& c, WORD code) {
    auto& h = c.Handlers();
    if (code == CBN_SELCHANGE) Raise(h.onClick, c);
    // Typing in the edit part raises onChange, while picking from the list raises onClick.
    if (code == CBN_EDITCHANGE) Raise(h.onChange, c);
}

}  // namespace

const KindTraits kListBoxKind = {
    "LISTBOX", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT, 0,
    nullptr, ListCommand, MnemonicAction::None};
const KindTraits kComboBoxKind = {"COMBOBOX", CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 0, nullptr,
                                  ComboCommand, MnemonicAction::None};

}  // namespace detail

int Control::ItemCount() const {
    return static_cast<int>(Send(kind_ == ControlKind::ComboBox ? CB_GETCOUNT : LB_GETCOUNT));
}

std::string Control::Item(int index) const {
    bool combo = kind_ == ControlKind::ComboBox;
    // Both messages answer -1 for an index that does not exist, hence the check before the length
    // is used as a size.
    LRESULT n = Send(combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(index));
    if (n < 0)
        throw std::out_of_range("forms: no item " + std::to_string(index) + " in '" + Name() + "'");
    // The length leaves out the terminating null that the window also writes: "abc" gives 3, needs
    // 4 bytes, and is cut back to 3 below.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = Send(combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(index),
             reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(std::max<LRESULT>(n, 0)));
    return s;
}

std::vector<std::string> Control::Items() const {
    std::vector<std::string> out;
    for (int i = 0, n = ItemCount(); i < n; ++i) out.push_back(Item(i));
    return out;
}

void Control::AddItem(const std::string& text) {
    Send(kind_ == ControlKind::ComboBox ? CB_ADDSTRING : LB_ADDSTRING, 0,
         reinterpret_cast<LPARAM>(text.c_str()));
}

void Control::AddItems(std::span<const std::string> texts) {
    Send(WM_SETREDRAW, FALSE);
    for (const auto& t : texts) AddItem(t);
    Send(WM_SETREDRAW, TRUE);
    // Nothing was drawn while redraw was off, so a visible list must be repainted to show the new
    // items.
    if (IsWindowVisible(hwnd_)) InvalidateRect(hwnd_, nullptr, TRUE);
}

// An index of -1 appends the text at the end.
void Control::InsertItem(int index, const std::string& text) {
    Send(kind_ == ControlKind::ComboBox ? CB_INSERTSTRING : LB_INSERTSTRING,
         static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

void Control::DeleteItem(int index) {
    Send(kind_ == ControlKind::ComboBox ? CB_DELETESTRING : LB_DELETESTRING,
         static_cast<WPARAM>(index));
}

void Control::ClearItems() {
    Send(kind_ == ControlKind::ComboBox ? CB_RESETCONTENT : LB_RESETCONTENT);
}

// Gives -1 when nothing is selected; SetItemIndex(-1) clears the selection.
int Control::ItemIndex() const {
    return static_cast<int>(Send(kind_ == ControlKind::ComboBox ? CB_GETCURSEL : LB_GETCURSEL));
}

void Control::SetItemIndex(int index) {
    Send(kind_ == ControlKind::ComboBox ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index));
}


int ItemAtPoint(const Control& list, POINT client) {
    LRESULT r = list.Send(LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
    if (HIWORD(r)) return -1;  // outside the items
    return static_cast<int>(LOWORD(r));
}

RECT ItemRect(const Control& list, int index) {
    RECT r = {};
    if (list.Send(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) ==
        LB_ERR)
        throw std::out_of_range("forms: no item " + std::to_string(index) + " in '" +
                                list.Name() + "'");
    return r;
}

int TopIndex(const Control& list) { return static_cast<int>(list.Send(LB_GETTOPINDEX)); }

void SetTopIndex(Control& list, int index) {
    list.Send(LB_SETTOPINDEX, static_cast<WPARAM>(index));
}

}  // namespace zk
