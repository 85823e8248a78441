#include "forms/group_box_win.h"

namespace zk {

GroupBox::GroupBox(Form& owner, const ControlDef& def) : Control(owner, def) {
    UseWindowClass("BUTTON");
    AddStyle(BS_GROUPBOX);
}

}  // namespace zk
