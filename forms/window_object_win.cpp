/*
 * Routes window messages to C++ objects. WindowProc finds the object in the window's user data,
 * PropertyWindowProc in a property, and both hand it to ServeMessage, which runs WindowMessage
 * inside a try block and detaches the object after WM_NCDESTROY. SubclassWindow returns the
 * procedure it replaced, and SubclassedWindow passes it what OnMessage leaves. A ResourceDialog
 * travels as the creation parameter to DialogProc, which subclasses the dialog at WM_INITDIALOG.
 */
#include "forms/window_object_win.h"

namespace zk {

namespace {

constexpr char kObjectProp[] = "ZkWindowObject";

// Shared by all windows of the program; setting it to null brings back the box and exit.
MessageErrorHandler errorHandler = nullptr;

void ReportError(const std::exception* e) {
    if (errorHandler)
        errorHandler(e);
    else
        ShowErrorAndExit(e, "Error");
}

LRESULT CALLBACK PropertyWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return ServeMessage(static_cast<WindowObject*>(GetPropA(hwnd, kObjectProp)), hwnd, msg, wp, lp);
}

// The dialog procedure of every ResourceDialog: at WM_INITDIALOG the dialog is subclassed, so
// that from then on its messages reach the one window procedure before the dialog class's
// own (which calls this procedure again, for which it does nothing: FALSE).
INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_INITDIALOG) return FALSE;
    auto* dialog = reinterpret_cast<ResourceDialog*>(lp);
    // Attached already: the dialog class's own handling, asked for by the object.
    if (!dialog || dialog->Handle()) return FALSE;
    dialog->Subclass(hwnd);
    // The system is already delivering this WM_INITDIALOG to the dialog procedure, so the new
    // window procedure will not get it; handing it on here lets OnMessage see it.
    return static_cast<INT_PTR>(ServeMessage(dialog, hwnd, msg, wp, lp));
}

}  // namespace

void SetMessageErrorHandler(MessageErrorHandler handler) { errorHandler = handler; }

void ShowErrorAndExit(const std::exception* e, const char* caption) {
    MessageBoxA(nullptr, e ? e->what() : "Unexpected error.", caption, MB_ICONSTOP | MB_OK);
    ExitProcess(1);
}

LRESULT ServeMessage(WindowObject* object, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (!object) return DefWindowProcA(hwnd, msg, wp, lp);
    // Stays 0 when the handler throws, and that is what the message then returns.
    LRESULT result = 0;
    try {
        result = object->WindowMessage(msg, wp, lp);
    } catch (const std::exception& e) {
        ReportError(&e);
    } catch (...) {
        ReportError(nullptr);
    }
    // Comes last because the class's procedure still needs the handle and classProc_ for
    // WM_NCDESTROY. The object must therefore outlive its own handling of that message.
    if (msg == WM_NCDESTROY) object->DetachWindow();
    return result;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    WindowObject* object = nullptr;
    // A message that arrives before WM_NCCREATE, such as WM_GETMINMAXINFO, finds no object in the
    // user data and gets default handling.
    if (msg == WM_NCCREATE) {
        object = static_cast<WindowObject*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
        if (object) {
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
            object->AttachWindow(hwnd);
        }
    } else {
        object = reinterpret_cast<WindowObject*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    }
    return ServeMessage(object, hwnd, msg, wp, lp);
}

WNDPROC SubclassWindow(HWND hwnd, WindowObject& object, ObjectSlot slot) {
    if (slot == ObjectSlot::Property)
        SetPropA(hwnd, kObjectProp, static_cast<HANDLE>(&object));
    else
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&object));
    // The slot is filled and the handle attached before the procedure is switched, so the first
    // message routed here finds a ready object.
    object.AttachWindow(hwnd);
    return reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        hwnd, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(slot == ObjectSlot::Property ? PropertyWindowProc
                                                                : WindowProc)));
}

void UnsubclassWindow(HWND hwnd, WNDPROC classProc, ObjectSlot slot) {
    if (slot == ObjectSlot::Property)
        RemovePropA(hwnd, kObjectProp);
    else
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProc));
}

// --- SubclassedWindow ------------------------------------------------------------------------

// An object that goes before its window leaves the window to its class.
SubclassedWindow::~SubclassedWindow() {
    if (hwnd_ && IsWindow(hwnd_)) UnsubclassWindow(hwnd_, classProc_, ObjectSlot::UserData);
}

void SubclassedWindow::Subclass(HWND hwnd) {
    // A second call while a window is attached does nothing; overwriting classProc_ would lose the
    // first window's way back.
    if (!hwnd || hwnd_) return;
    classProc_ = SubclassWindow(hwnd, *this, ObjectSlot::UserData);
}

void SubclassedWindow::AttachWindow(HWND hwnd) { hwnd_ = hwnd; }

void SubclassedWindow::DetachWindow() {
    if (!hwnd_) return;
    UnsubclassWindow(hwnd_, classProc_, ObjectSlot::UserData);
    // A null handle is what lets the same object subclass a window or run its dialog again.
    hwnd_ = nullptr;
    classProc_ = nullptr;
}

LRESULT SubclassedWindow::WindowMessage(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (OnMessage(msg, wp, lp, result)) return result;
    return DefaultMessage(msg, wp, lp);
}

bool SubclassedWindow::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT SubclassedWindow::DefaultMessage(UINT msg, WPARAM wp, LPARAM lp) {
    return ClassMessage(msg, wp, lp);
}

LRESULT SubclassedWindow::ClassMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // classProc_ is still null between AttachWindow and the return of SubclassWindow.
    return classProc_ ? CallWindowProcA(classProc_, hwnd_, msg, wp, lp)
                      : DefWindowProcA(hwnd_, msg, wp, lp);
}

// --- ResourceDialog --------------------------------------------------------------------------

// One object serves one window at a time: while its dialog is up it makes no second one.
HWND ResourceDialog::CreateModeless(const char* resource, HWND parent) {
    if (Handle()) return nullptr;
    return CreateDialogParamA(GetModuleHandleA(nullptr), resource, parent, DialogProc,
                              reinterpret_cast<LPARAM>(this));
}

INT_PTR ResourceDialog::RunModal(const char* resource, HWND parent) {
    if (Handle()) return -1;
    return DialogBoxParamA(GetModuleHandleA(nullptr), resource, parent, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

LRESULT ResourceDialog::DefaultMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // Not passed on: the dialog class would ask DialogProc again, get FALSE for the attached
    // dialog, and the default focus would not be set.
    if (msg == WM_INITDIALOG) return TRUE;
    return SubclassedWindow::DefaultMessage(msg, wp, lp);
}

}  // namespace zk
