#include "forms/label_win.h"

namespace zk {

Label::Label(Form& owner, const ControlDef& def) : Control(owner, def) {
    UseWindowClass("STATIC");
    AddStyle(SS_LEFT);
}

}  // namespace zk
