// The object behind a window and the one window procedure that serves it: the primitive every
// window of the forms layer is built on, and a program's dialogs made from dialog resources
// too (install.exe uses this file alone). It needs nothing but user32.
//
// - A window of a class registered with WindowProc gets its object at WM_NCCREATE (the
//   creation parameter of CreateWindowEx).
// - A window of another class (a system control, a dialog) is subclassed: SubclassWindow
//   records the object and routes its messages through the same procedure.
// - Every message goes to the object's WindowMessage; the object is forgotten after
//   WM_NCDESTROY. What escapes a message's handling is caught there and handed to the
//   program's error handler: no C++ exception unwinds through user32.
#pragma once

#include <windows.h>

#include <exception>

namespace zk {

// Where a subclassed window's object is kept: in its user data, for the classes that leave it
// to the program (the system's controls, dialogs), else in a window property (a class that
// may use its user data itself; the same procedure serves it, but for the lookup).
enum class ObjectSlot { UserData, Property };

class WindowObject {
  public:
    virtual ~WindowObject() = default;

  private:
    friend LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT ServeMessage(WindowObject*, HWND, UINT, WPARAM, LPARAM);
    friend WNDPROC SubclassWindow(HWND, WindowObject&, ObjectSlot);
    virtual void AttachWindow(HWND hwnd) = 0;
    virtual LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) = 0;
    virtual void DetachWindow() = 0;
};

// The one window procedure. Its object is kept in the window's user data (GWLP_USERDATA), which
// Wine reads without asking its server (a window property is a server request, and the lookup
// runs for every message).
LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Hands `msg` to `object` inside the guard (the class's default procedure when there is none)
// and forgets the window after WM_NCDESTROY.
LRESULT ServeMessage(WindowObject* object, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Serves the existing window `hwnd` by the one procedure from now on: records `object` in
// `slot`, attaches it (AttachWindow) and returns the class's own procedure, which the object
// calls for what it leaves alone.
WNDPROC SubclassWindow(HWND hwnd, WindowObject& object, ObjectSlot slot);
// Undoes SubclassWindow, from the object's DetachWindow.
void UnsubclassWindow(HWND hwnd, WNDPROC classProc, ObjectSlot slot);

// The program's answer to an exception that escaped a message's handling (`e` nullptr: one of
// unknown type); the message then returns 0. The forms layer's Application sets its error box.
// Until a program sets one, the text is shown in a message box and the program ends (exit code
// 1): nothing it half did runs on.
using MessageErrorHandler = void (*)(const std::exception* e);
void SetMessageErrorHandler(MessageErrorHandler handler);
// That first answer, with `caption` on its box: shows what escaped and ends the program (exit
// code 1). A program's own handler may call it with its own caption.
[[noreturn]] void ShowErrorAndExit(const std::exception* e, const char* caption);

// A window of a class that is not the program's own (a dialog made from a resource, a control
// of one), served by the one procedure once subclassed. Its messages pass OnMessage first, then
// DefaultMessage (the class's own procedure).
class SubclassedWindow : public WindowObject {
  public:
    ~SubclassedWindow() override;
    HWND Handle() const { return hwnd_; }
    // Serves `hwnd` (of a class that leaves its user data to the program: a dialog, a system
    // control) until it is destroyed; the object must outlive the window or let it go first.
    void Subclass(HWND hwnd);

  protected:
    // Return true, with `result` set, to take the message; false leaves it to DefaultMessage.
    virtual bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    virtual LRESULT DefaultMessage(UINT msg, WPARAM wp, LPARAM lp);
    // The window class's own procedure.
    LRESULT ClassMessage(UINT msg, WPARAM wp, LPARAM lp);

  private:
    void AttachWindow(HWND hwnd) override;
    LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void DetachWindow() override;
    HWND hwnd_ = nullptr;
    WNDPROC classProc_ = nullptr;
};

// A dialog made from a dialog resource of the program, served by the one procedure from
// WM_INITDIALOG on: WM_INITDIALOG itself arrives at OnMessage (its result, as a dialog
// procedure's: TRUE lets the system give the focus to the first tab stop, the default when not
// taken). Results are returned as a window procedure returns them, not through DWLP_MSGRESULT.
class ResourceDialog : public SubclassedWindow {
  protected:
    // Creates the modeless dialog `resource`; nullptr when it could not be made (or this
    // object's dialog is up already).
    HWND CreateModeless(const char* resource, HWND parent);
    // Runs the dialog `resource` modally; returns the EndDialog result (-1: not made, or this
    // object's dialog is up already).
    INT_PTR RunModal(const char* resource, HWND parent);
    LRESULT DefaultMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

}  // namespace zk
