// One dialog-procedure pattern for the installer's dialogs: the object is handed over as the
// creation parameter, stored at WM_INITDIALOG and given every later message through one
// virtual handler. No C++ exception leaves the procedure (user32 is not unwound): one that
// reaches it is shown in a message box and the installer ends.
#pragma once

#include <windows.h>

namespace zk::install {

class Dialog {
  public:
    virtual ~Dialog() = default;
    HWND Hwnd() const { return hwnd_; }

  protected:
    // Returns what a dialog procedure returns (TRUE when handled). WM_INITDIALOG arrives here
    // too, after Hwnd() is set.
    virtual INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) = 0;
    // Creates the modeless dialog `resource`; the object must outlive its window.
    HWND CreateModeless(const char* resource, HWND parent);
    // Runs the dialog `resource` modally; returns the EndDialog result.
    INT_PTR RunModal(const char* resource, HWND parent);

  private:
    static INT_PTR CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    HWND hwnd_ = nullptr;
};

}  // namespace zk::install
