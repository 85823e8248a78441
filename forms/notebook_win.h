// A notebook: a container of pages of which one is shown at a time. Its pages are panels
// (zk::Panel) that name the notebook as their parent, in the order of the table; the controls
// of a page name the page as their parent. A tab set (forms/tab_set_win.h) usually chooses the
// page. The notebook is a panel itself.
//
//     {.kind = zk::Make<zk::Notebook>(), .name = "Notebook1", .x = 0, .y = 0, .w = 426,
//      .h = 258},
//     {.kind = zk::Make<zk::Panel>(), .name = "GeneralPage", .caption = "", .w = 426, .h = 258,
//      .parent = "Notebook1"},
//     {.kind = zk::Make<zk::CheckBox>(), .name = "StayTopChk", ..., .parent = "GeneralPage"},
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "forms/panel_win.h"

namespace zk {

class Notebook : public Panel {
  public:
    using Panel::Panel;

    // The pages, in the order of the form's table.
    std::vector<Control*> Pages() const;
    // The names the pages go by (at first the pages' component names); SetPageNames names them
    // in order.
    std::vector<std::string> PageNames() const;
    void SetPageNames(const std::vector<std::string>& names);
    // The page shown (its index in Pages()), -1 before the first is chosen.
    int PageIndex() const { return pageIndex_; }
    // Shows page `index` and hides the others. Throws std::out_of_range for a page it has not.
    void SetPageIndex(int index);
    // Shows the page named `name` (PageNames). Throws std::out_of_range when none has it.
    void SetActivePage(const std::string& name);

  private:
    std::vector<std::string> names_;  // set by SetPageNames
    int pageIndex_ = -1;
};

}  // namespace zk
