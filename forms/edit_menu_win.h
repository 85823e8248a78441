// The context menu of edits and memos: Cut, Copy, Paste and Delete, carried out by the edit's
// own messages (WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR), so they behave as the edit's keys do.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/form_win.h"

namespace zk {

enum class EditAction { Cut, Copy, Paste, Delete };

// Sends `edit` the message of `action`: WM_CUT, WM_COPY, WM_PASTE or WM_CLEAR (Delete removes
// the selection without touching the clipboard).
void RunEditAction(HWND edit, EditAction action);

// The menu's items for a PopupMenuDef of a form's table, in this order: "Cu&t\tCtrl+X",
// "&Copy\tCtrl+C", "&Paste\tCtrl+V", "&Delete\tCtrl+Del", named Cut1, Copy1, Paste1, Delete1.
// Each acts on the window target() returns when it is chosen (nothing when that is null).
std::vector<MenuItemDef> EditMenuItems(std::function<HWND()> target);

// The part of a control's OnMessage that opens `menu` for WM_CONTEXTMENU on `control`: at the
// mouse, or (from the keyboard, Shift+F10 or the menu key) at the control's top-left corner;
// the control gets the focus first. Returns true when it took the message.
bool PopupEditMenu(Control& control, PopupMenu& menu, UINT msg, LPARAM lp);

}  // namespace zk
