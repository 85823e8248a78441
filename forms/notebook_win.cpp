/*
 * Finds its pages afresh at each call, by walking the form's controls and keeping those whose
 * window parent is the notebook. Names and indexes both follow that order. SetActivePage turns a
 * name into a position and leaves the switch to SetPageIndex, which checks the range before it
 * touches a page.
 */
#include "forms/notebook_win.h"

#include <stdexcept>

#include "forms/form_win.h"

namespace zk {

std::vector<Control*> Notebook::Pages() const {
    std::vector<Control*> pages;
    for (const auto& c : Owner().Controls())
        if (c->Handle() && GetParent(c->Handle()) == Handle()) pages.push_back(c.get());
    return pages;
}

std::vector<std::string> Notebook::PageNames() const {
    std::vector<std::string> names;
    const std::vector<Control*> pages = Pages();
    // The name list may be shorter than the page list: with two names and three pages, the third
    // goes by its component name.
    for (std::size_t i = 0; i < pages.size(); ++i)
        names.push_back(i < names_.size() ? names_[i] : pages[i]->Name());
    return names;
}

void Notebook::SetPageNames(const std::vector<std::string>& names) { names_ = names; }

void Notebook::SetPageIndex(int index) {
    const std::vector<Control*> pages = Pages();
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size())
        throw std::out_of_range("notebook '" + Name() + "' has no page " + std::to_string(index));
    // The new page first, so that the notebook never shows an empty face in between.
    pages[static_cast<std::size_t>(index)]->Show();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (static_cast<int>(i) != index) pages[i]->Hide();
    pageIndex_ = index;
}

void Notebook::SetActivePage(const std::string& name) {
    const std::vector<std::string> names = PageNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // With duplicate names the first page wins.
        if (names[i] == name) {
            SetPageIndex(static_cast<int>(i));
            return;
        }
    }
    throw std::out_of_range("notebook '" + Name() + "' has no page '" + name + "'");
}

}  // namespace zk
