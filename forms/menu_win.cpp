#include "forms/menu_win.h"

#include <stdexcept>

#include "forms/form_base_win.h"
#include "forms/system_ui_win.h"

namespace zk {

PopupMenu::PopupMenu(Form& owner, const PopupMenuDef& def, UINT firstId)
    : Component(def.name), owner_(owner) {
    menu_ = CreatePopupMenu();
    UINT id = firstId;
    for (const auto& item : def.items) {
        // Separators use up an identifier too: with firstId 100 the third entry is 102 even if the
        // second is a separator.
        auto mi = std::make_unique<MenuItem>(item, id++);
        if (mi->IsSeparator())
            AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(menu_, MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED), mi->Id(),
                        item.caption.c_str());
        items_.push_back(std::move(mi));
    }
}

PopupMenu::~PopupMenu() {
    if (menu_) DestroyMenu(menu_);
}

MenuItem& PopupMenu::Item(const std::string& name) {
    for (auto& i : items_)
        if (i->Name() == name) return *i;
    throw std::out_of_range("forms: no menu item named '" + name + "' in menu '" + Name() + "'");
}

void PopupMenu::SetChecked(const std::string& name, bool checked) {
    MenuItem& item = Item(name);
    item.def_.checked = checked;
    CheckMenuItem(menu_, item.Id(), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void PopupMenu::Popup(int x, int y) {
    UINT cmd = CurrentUi().TrackPopup(menu_, x, y, owner_.Handle());
    // Zero means that nothing was chosen, so no item may have the identifier 0.
    if (cmd) Dispatch(cmd);
}

bool PopupMenu::Dispatch(UINT id) {
    for (auto& i : items_)
        if (i->Id() == id && !i->IsSeparator()) {
            if (i->def_.onClick) i->def_.onClick(*i);
            return true;
        }
    return false;
}

}  // namespace zk
