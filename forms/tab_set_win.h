// A tab set: a row of tabs (the standard tab control, tabs at the bottom) whose choice a form
// uses to switch the pages of a notebook (forms/notebook_win.h). The tabs are the caption,
// separated by "|"; choosing a tab with the mouse runs the table's onClick.
//
//     {.kind = zk::Make<zk::TabSet>(), .name = "TabSet1",
//      .caption = "General Options|Import/Export|Alarms", .x = 0, .y = 258, .w = 330, .h = 23,
//      .handlers = {.onClick = Bind(&TSetupDlg::TabClick)}}
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "forms/control_win.h"

namespace zk {

class TabSet : public Control {
  public:
    TabSet(Form& owner, const ControlDef& def);

    std::vector<std::string> Tabs() const;
    void SetTabs(const std::vector<std::string>& tabs);
    // The current tab, -1 when there is none.
    int TabIndex() const;
    // Makes `index` current without running onClick.
    void SetTabIndex(int index);

  protected:
    bool OnNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    void Created() override;

  private:
    std::string design_;  // the caption of the design: the tabs
};

}  // namespace zk
