// What the parts of the forms layer share among themselves and no user of the layer needs.
#pragma once

#include <windows.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/control_win.h"

namespace zk {

LRESULT CALLBACK AppWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

namespace detail {

// Posted to a form whose close action is Free: the window is destroyed and the object deleted
// from the top of the window procedure, where no handler of the form is running any more.
constexpr UINT kMsgRelease = WM_APP + 0x3A0;
// Posted to the application window when it got the focus or the program was restored: the
// activation goes on to the window that was active before the minimize, else the main form.
constexpr UINT kMsgActivateForm = WM_APP + 0x3A1;

constexpr const char* kAppWindowClass = "ZkApplication";
constexpr const char* kNameProp = "ZkName";
constexpr int kFirstControlId = 100;
constexpr UINT kFirstMenuId = 1000;
constexpr UINT kMenuIdsPerMenu = 100;

inline HINSTANCE ModuleInstance() { return GetModuleHandleA(nullptr); }

// Each control and form carries its design name as a global atom in a window property, so a
// test program in another process can find a control by its design name.
void SetNameProp(HWND hwnd, const std::string& name);
void RemoveNameProp(HWND hwnd);

// The font of a design (nullptr: none asked for; the stock system font for "System" without a
// height), and its release (the stock font is not deleted).
HFONT MakeFont(const FontDef& f);
void DeleteFontIfOwned(HFONT font);

// The shift state of key message `msg` (MK_SHIFT, MK_CONTROL, kShiftAlt): the keys' state now,
// and a WM_SYSKEYDOWN says itself whether Alt was down (its context bit), also when the key
// state was not updated (a posted message).
UINT KeyShiftState(UINT msg, LPARAM lp);
// The one translation of key messages into the handlers of a form's or a control's table:
// WM_CHAR to onKeyPress, WM_KEYDOWN and WM_SYSKEYDOWN to onKeyDown (with KeyShiftState). A
// handler may change the key (`wp` then holds the new one) or swallow it (set it to 0): returns
// true when it was swallowed. Other messages run nothing.
bool RunKeyHandlers(Component& sender, const KeyPressEvent& onKeyPress, const KeyEvent& onKeyDown,
                    UINT msg, WPARAM& wp, LPARAM lp);

// Loads comctl32 (its window classes: tooltips, tab control) and initialises its controls, at
// the first call; returns false when the library is not there. Linked, the library would be
// loaded, and its classes registered, at every program start, which costs a start under Wine
// more than the rest of the layer; the windows that need it are made only later.
bool CommonControlsLoaded();

// Asking Windows whether a class exists (GetClassInfoEx) costs Wine more than a tenth of a
// second the first time, when it does not: the classes registered here are remembered instead.
// Returns true when `name` was registered before (and remembers it).
bool AlreadyRegistered(const std::string& name);
// The window classes registered by RegisterControlClass: their windows get their object at
// WM_NCCREATE, the others are subclassed once they exist.
bool IsLayerControlClass(const std::string& name);

template <class T>
T& FindByName(const std::vector<std::unique_ptr<T>>& list, const std::string& name,
              const char* what, const Component& form) {
    for (auto& p : list)
        if (p->Name() == name) return *p;
    throw std::out_of_range(std::string("forms: no ") + what + " named '" + name + "' on form '" +
                            form.Name() + "'");
}

}  // namespace detail
}  // namespace zk
