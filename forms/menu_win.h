// Pop-up menus of a form, from its design table (PopupMenuDef).
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/component_win.h"

namespace zk {

class Form;

// One pop-up menu item; a caption of "-" is a separator. "&" marks the accelerator letter.
struct MenuItemDef {
    std::string name = {};
    std::string caption = {};
    NotifyEvent onClick = {};
    bool checked = false;
};

struct PopupMenuDef {
    std::string name = {};
    std::vector<MenuItemDef> items = {};
};

class MenuItem : public Component {
  public:
    MenuItem(const MenuItemDef& def, UINT id) : Component(def.name), def_(def), id_(id) {}
    const std::string& Caption() const { return def_.caption; }
    bool Checked() const { return def_.checked; }
    bool IsSeparator() const { return def_.caption == "-"; }
    UINT Id() const { return id_; }

  private:
    friend class PopupMenu;
    MenuItemDef def_;
    UINT id_;
};

class PopupMenu : public Component {
  public:
    PopupMenu(Form& owner, const PopupMenuDef& def, UINT firstId);
    ~PopupMenu() override;
    // Returns the item named `name`. Throws std::out_of_range naming it when there is none.
    MenuItem& Item(const std::string& name);
    const std::vector<std::unique_ptr<MenuItem>>& Items() const { return items_; }
    void SetChecked(const std::string& name, bool checked);
    HMENU Handle() const { return menu_; }
    // Opens the menu at screen point (x, y) through CurrentUi().TrackPopup and runs the chosen
    // item's onClick. An exception of the handler propagates to the caller (inside a window
    // procedure: to the default error box).
    void Popup(int x, int y);
    // Runs the onClick of the item with command identifier `id`; false when no item has it.
    bool Dispatch(UINT id);

  private:
    Form& owner_;
    HMENU menu_ = nullptr;
    std::vector<std::unique_ptr<MenuItem>> items_;
};

}  // namespace zk
