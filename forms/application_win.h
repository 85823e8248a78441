// The application object: the message loop, the default error box, the hidden application
// window that owns every form, minimizing and restoring the program, and the idle realisation
// of deferred windows.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace zk {

class Form;

// The extended style that gives a form an entry of its own on the task list where the owner's
// entry cannot serve: under Wine (WS_EX_APPWINDOW). There the application window, having no
// area, is never mapped on the X display, so a window manager lists nothing for it, and Wine
// keeps every owned window off the taskbar unless it has that style. Under Windows 0, and the
// program keeps its one entry, the application window's.
DWORD TaskEntryStyle();

class Application {
  public:
    // Returns the one application object of the process.
    static Application& Get();

    HINSTANCE Instance() const;
    const std::string& Title() const { return title_; }
    // Returns the program's icon: its first icon resource, else the system's application
    // icon. Shared; do not destroy it.
    HICON Icon();
    // The same icon at the small size (captions, the task list), its own image in the resource;
    // the large one when the program has no icon resource. Shared; do not destroy it.
    HICON SmallIcon();
    // Also the text of the application window, when it exists.
    void SetTitle(std::string title);

    // The application window: a top-level window without area whose text is the title. It owns
    // every form, so that the program has one entry on the task list, under its title, however
    // many forms are open (an owned window has none of its own), and one minimized window.
    // Created at the first call (Form::Create calls it); Run makes it visible, which is what
    // puts the entry on the task list. Throws std::runtime_error when Windows refuses it.
    HWND Handle();

    // Minimizes the program: every visible window of it is hidden and the application window is
    // minimized. The main form's minimize command (its button, the system menu's Minimize) and
    // the task list's come here. The forms' onShow and onHide handlers do not run: the forms
    // are put away, not closed.
    void Minimize();
    // Undoes Minimize: the windows it hid are shown again where they were and the window that
    // was active before is active again. The application window's restore (its own or the task
    // list's) comes here. Does nothing when the program is not minimized. A form shown while
    // the program is minimized (Form::Show) appears only now, in front; one hidden meanwhile
    // (Form::Hide) stays hidden.
    void Restore();
    // True between Minimize and Restore.
    bool Minimized() const { return minimized_; }

    // The main form: the first form created unless set otherwise. Closing (destroying) it ends
    // the message loop.
    Form* MainForm() const { return mainForm_; }
    void SetMainForm(Form* form) { mainForm_ = form; }

    // Shows the main form and runs the message loop until the main form is destroyed or
    // Terminate is called. Returns the exit code of WM_QUIT.
    int Run();
    // Handles every message waiting in this thread's queue (at least the ones there now), then
    // returns.
    void ProcessMessages();
    // Handles one message (key preview, translation, dispatch); the loop's body.
    void HandleMessage(MSG& msg);
    // Makes the window of the first deferred form not yet made (see "Deferred windows"); an
    // exception goes to the default error box. Returns false when there was none. Run calls it
    // whenever the queue is empty.
    bool RealiseNextDeferred();
    // Ends the message loop with exit code 0.
    void Terminate();
    // Ends the program at once with `code` (ExitProcess): no close handler runs. With a halt
    // hook installed (tests) the hook is called instead and Halt returns, so a caller of Halt
    // does nothing after it.
    void Halt(int code);
    void SetHaltHook(std::function<void(int)> hook) { haltHook_ = std::move(hook); }

    // The default error box: a message box with the exception's text, the application title as
    // caption, an error icon and an OK button, through CurrentUi(). `e` nullptr: an exception
    // of unknown type.
    void ShowException(const std::exception* e);
    // Runs `fn`; an exception that escapes it goes to the default error box. Returns false when
    // one did. A template, so that the window procedures can use it for every message without
    // building a std::function.
    template <class Fn>
    bool Guard(Fn&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            ShowException(&e);
        } catch (...) {
            ShowException(nullptr);
        }
        return false;
    }

    // Manual timers: no timer of any form runs by itself; tests call Timer::Fire.
    void SetManualTimers(bool manual) { manualTimers_ = manual; }
    bool ManualTimers() const { return manualTimers_; }

  private:
    // Sets the default error box as the answer to what escapes a window's message.
    Application();
    friend class Form;
    friend LRESULT CALLBACK AppWindowProc(HWND, UINT, WPARAM, LPARAM);
    void HideForMinimize();
    void ShowAfterRestore();
    std::string title_;
    HICON icon_ = nullptr;
    HICON smallIcon_ = nullptr;
    Form* mainForm_ = nullptr;
    HWND hwnd_ = nullptr;
    bool minimized_ = false;
    bool switching_ = false;           // Minimize/Restore hides and shows windows
    std::vector<HWND> hiddenWindows_;  // hidden by Minimize, bottom of the z-order first
    HWND activeBeforeMinimize_ = nullptr;
    HWND activateAfterRestore_ = nullptr;
    std::vector<HWND> shownWhileMinimized_;  // Form::Show while minimized: shown at the restore
    std::function<void(int)> haltHook_;
    bool manualTimers_ = false;
    std::vector<Form*> deferred_;  // forms whose window is still to be made, in creation order
};

inline Application& App() { return Application::Get(); }

}  // namespace zk
