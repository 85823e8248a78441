#include "forms/lists_win.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace zk {

int ListControl::ItemCount() const { return static_cast<int>(Send(messages_.count)); }

std::string ListControl::Item(int index) const {
    LRESULT n = Send(messages_.textLength, static_cast<WPARAM>(index));
    if (n < 0)
        throw std::out_of_range("forms: no item " + std::to_string(index) + " in '" + Name() + "'");
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = Send(messages_.text, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(std::max<LRESULT>(n, 0)));
    return s;
}

std::vector<std::string> ListControl::Items() const {
    std::vector<std::string> out;
    for (int i = 0, n = ItemCount(); i < n; ++i) out.push_back(Item(i));
    return out;
}

void ListControl::AddItem(const std::string& text) {
    Send(messages_.add, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ListControl::AddItems(std::span<const std::string> texts) {
    Send(WM_SETREDRAW, FALSE);
    for (const auto& t : texts) AddItem(t);
    Send(WM_SETREDRAW, TRUE);
    if (IsWindowVisible(Handle())) InvalidateRect(Handle(), nullptr, TRUE);
}

void ListControl::InsertItem(int index, const std::string& text) {
    Send(messages_.insert, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

void ListControl::DeleteItem(int index) { Send(messages_.remove, static_cast<WPARAM>(index)); }

void ListControl::ClearItems() { Send(messages_.reset); }

int ListControl::ItemIndex() const { return static_cast<int>(Send(messages_.getSelection)); }

void ListControl::SetItemIndex(int index) {
    Send(messages_.setSelection, static_cast<WPARAM>(index));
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
        throw std::out_of_range("forms: no item " + std::to_string(index) + " in '" + list.Name() +
                                "'");
    return r;
}

int TopIndex(const Control& list) { return static_cast<int>(list.Send(LB_GETTOPINDEX)); }

void SetTopIndex(Control& list, int index) {
    list.Send(LB_SETTOPINDEX, static_cast<WPARAM>(index));
}

}  // namespace zk
