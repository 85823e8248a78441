/*
 * Connects user32's dialog calls to C++ objects: both creation calls pass `this` to Proc, which
 * routes messages to OnMessage until WM_NCDESTROY cuts the link.
 */
#include "installer/dialog_win.h"

#include <exception>
#include <string>

namespace zk::install {

HWND Dialog::CreateModeless(const char* resource, HWND parent) {
    return CreateDialogParamA(GetModuleHandleA(nullptr), resource, parent, Proc,
                              reinterpret_cast<LPARAM>(this));
}

INT_PTR Dialog::RunModal(const char* resource, HWND parent) {
    return DialogBoxParamA(GetModuleHandleA(nullptr), resource, parent, Proc,
                           reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK Dialog::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Dialog* self = nullptr;
    if (msg == WM_INITDIALOG) {
        self = reinterpret_cast<Dialog*>(lp);
        self->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, DWLP_USER, lp);
    } else {
        self = reinterpret_cast<Dialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    }
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no object is stored yet.
    if (!self) return FALSE;
    try {
        INT_PTR result = self->OnMessage(msg, wp, lp);
        // OnMessage sees this last message with Hwnd() still set. The object must not delete
        // itself there, since hwnd_ is written afterwards.
        if (msg == WM_NCDESTROY) {
            SetWindowLongPtrA(hwnd, DWLP_USER, 0);
            self->hwnd_ = nullptr;
        }
        return result;
    } catch (const std::exception& e) {
        MessageBoxA(nullptr, e.what(), "Install", MB_ICONSTOP | MB_OK);
    } catch (...) {
        MessageBoxA(nullptr, "Unexpected error.", "Install", MB_ICONSTOP | MB_OK);
    }
    // Reached only after a caught exception.
    ExitProcess(1);
}

}  // namespace zk::install
