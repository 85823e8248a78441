/*
 * Turns choices from an edit's context menu into the clipboard messages that the edit window
 * carries out itself. The handlers EditMenuItems makes look up their window only when chosen and
 * hand it to RunEditAction; PopupEditMenu opens the menu from a control's message handling.
 */
#include "forms/edit_menu_win.h"

namespace zk {

void RunEditAction(HWND edit, EditAction action) {
    if (!edit) return;
    UINT msg = WM_CLEAR;
    switch (action) {
        case EditAction::Cut:
            msg = WM_CUT;
            break;
        case EditAction::Copy:
            msg = WM_COPY;
            break;
        case EditAction::Paste:
            msg = WM_PASTE;
            break;
        case EditAction::Delete:
            msg = WM_CLEAR;
            break;
    }
    SendMessageA(edit, msg, 0, 0);
}

std::vector<MenuItemDef> EditMenuItems(std::function<HWND()> target) {
    auto item = [target](const char* name, const char* caption, EditAction action) {
        // The handler keeps its own copy of target, so it stays usable after this function
        // returns.
        return MenuItemDef{name, caption, [target, action](Component&) {
                               if (target) RunEditAction(target(), action);
                           }};
    };
    return {item("Cut1", "Cu&t\tCtrl+X", EditAction::Cut),
            item("Copy1", "&Copy\tCtrl+C", EditAction::Copy),
            item("Paste1", "&Paste\tCtrl+V", EditAction::Paste),
            item("Delete1", "&Delete\tCtrl+Del", EditAction::Delete)};
}

bool PopupEditMenu(Control& control, PopupMenu& menu, UINT msg, LPARAM lp) {
    if (msg != WM_CONTEXTMENU) return false;
    // Screen coordinates can be negative on a monitor left of or above the primary one: a low word
    // of 0xFFF6 must give -10, not 65526.
    int x = static_cast<short>(LOWORD(lp));
    int y = static_cast<short>(HIWORD(lp));
    if (lp == -1) {  // from the keyboard
        RECT r;
        GetWindowRect(control.Handle(), &r);
        x = r.left + 4;
        y = r.top + 4;
    }
    if (GetFocus() != control.Handle()) control.SetFocus();
    menu.Popup(x, y);
    return true;
}

}  // namespace zk
