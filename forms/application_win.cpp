#include "forms/application_win.h"

#include <algorithm>

#include "forms/form_base_win.h"
#include "forms/internal_win.h"
#include "forms/system_ui_win.h"

namespace zk {

using namespace detail;

namespace {

struct FirstIcon {
    HICON large = nullptr, small = nullptr;
};

BOOL CALLBACK TakeFirstIcon(HMODULE module, LPCSTR, LPSTR name, LONG_PTR found) {
    auto* icon = reinterpret_cast<FirstIcon*>(found);
    icon->large = LoadIconA(module, name);
    // Given with the class, the small image spares the system making one from the large (a few
    // milliseconds under Wine at the class's registration), and it is the one drawn for it.
    icon->small =
        static_cast<HICON>(LoadImageA(module, name, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                      GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    return FALSE;
}

}  // namespace

DWORD TaskEntryStyle() {
    // Wine exports wine_get_version from its ntdll; Windows' has no such export.
    static const bool wine =
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine ? WS_EX_APPWINDOW : 0;
}

Application::Application() {
    SetMessageErrorHandler([](const std::exception* e) { App().ShowException(e); });
}

Application& Application::Get() {
    static Application app;
    return app;
}

HINSTANCE Application::Instance() const { return ModuleInstance(); }

void Application::SetTitle(std::string title) {
    title_ = std::move(title);
    if (hwnd_) SetWindowTextA(hwnd_, title_.c_str());
}

// The program's entry on the task list is this window's, as an owned window has none. It has
// no area and lies just off the screen (Wine gives a window without area one pixel), so that
// it is never seen while the forms are; minimized, it is the program's one minimized window.
// (The other sound layout, the main form owning the others, does not fit here: the bar's
// caption is the clock, not the title, and owned windows always lie above their owner and take
// its stay-on-top state, so a topmost bar would drag every tool window above all other
// programs and could never lie above its own tool windows.)
HWND Application::Handle() {
    if (hwnd_) return hwnd_;
    if (!AlreadyRegistered(kAppWindowClass)) {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = AppWindowProc;
        wc.hInstance = ModuleInstance();
        wc.hIcon = Icon();  // of the task entry and the minimized program
        wc.hIconSm = SmallIcon();
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kAppWindowClass;
        RegisterClassExA(&wc);
    }
    hwnd_ = CreateWindowExA(0, kAppWindowClass, title_.c_str(),
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS,
                            GetSystemMetrics(SM_XVIRTUALSCREEN) - 1,
                            GetSystemMetrics(SM_YVIRTUALSCREEN) - 1, 0, 0, nullptr, nullptr,
                            ModuleInstance(), nullptr);
    if (!hwnd_) throw std::runtime_error("forms: cannot create the application window");
    return hwnd_;
}

void Application::Minimize() {
    if (minimized_) return;
    HideForMinimize();
    ShowWindow(Handle(), SW_MINIMIZE);
}

void Application::Restore() {
    if (!minimized_) return;
    if (IsIconic(Handle()))
        ShowWindow(hwnd_, SW_RESTORE);  // its WM_SIZE shows the windows again
    else
        ShowAfterRestore();
}

void Application::HideForMinimize() {
    minimized_ = true;
    activeBeforeMinimize_ = GetActiveWindow();
    struct Found {
        HWND app;
        std::vector<HWND> windows;
    } found{hwnd_, {}};
    // Top of the z-order first.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            auto* f = reinterpret_cast<Found*>(p);
            if (w != f->app && IsWindowVisible(w)) f->windows.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    hiddenWindows_.assign(found.windows.rbegin(), found.windows.rend());
    switching_ = true;
    for (HWND w : hiddenWindows_) ShowWindow(w, SW_HIDE);
    switching_ = false;
}

void Application::ShowAfterRestore() {
    minimized_ = false;
    std::vector<HWND> windows = std::move(hiddenWindows_);
    hiddenWindows_.clear();
    std::vector<HWND> later = std::move(shownWhileMinimized_);
    shownWhileMinimized_.clear();
    switching_ = true;
    // Shown without activation, each keeps its place in the z-order.
    for (HWND w : windows)
        if (IsWindow(w)) ShowWindow(w, SW_SHOWNA);
    switching_ = false;
    // Activated now, the window would lose the activation again to the application window,
    // which the restore activates when it has shown the windows.
    activateAfterRestore_ = activeBeforeMinimize_;
    activeBeforeMinimize_ = nullptr;
    // Shown while minimized: shown now as Show would have, the last one in front and active.
    for (HWND w : later) {
        if (!IsWindow(w)) continue;
        ShowWindow(w, SW_SHOWNA);
        SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        activateAfterRestore_ = w;
    }
    PostMessageA(hwnd_, kMsgActivateForm, 0, 0);
}

LRESULT CALLBACK AppWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Application& app = App();
    LRESULT result = 0;
    bool handled = app.Guard([&] {
        switch (msg) {
            case WM_SYSCOMMAND:
                if ((wp & 0xFFF0) == SC_MINIMIZE) {
                    app.Minimize();
                    return;
                }
                if ((wp & 0xFFF0) == SC_RESTORE && app.minimized_) {
                    app.Restore();
                    return;
                }
                break;
            case WM_SIZE:
                // Minimized or restored by someone else (the task list, ShowWindow): the
                // program's windows follow.
                if (wp == SIZE_MINIMIZED && !app.minimized_) app.HideForMinimize();
                if (wp != SIZE_MINIMIZED && app.minimized_) app.ShowAfterRestore();
                break;
            case WM_GETMINMAXINFO:
                reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = {0, 0};
                return;
            case WM_CLOSE:  // the task list's Close closes the main form
                if (app.mainForm_) app.mainForm_->Close();
                return;
            case WM_SETFOCUS:
                // Activated while its forms are shown (the active form was hidden, and Windows
                // chose the owner): the keys belong to the main form.
                if (!app.minimized_ && !app.switching_ && !IsIconic(hwnd))
                    PostMessageA(hwnd, kMsgActivateForm, 0, 0);
                break;
            default:
                if (msg == kMsgActivateForm) {
                    if (app.minimized_) return;
                    auto usable = [](HWND w) {
                        return w && IsWindow(w) && IsWindowVisible(w) && IsWindowEnabled(w);
                    };
                    HWND target = app.activateAfterRestore_;
                    app.activateAfterRestore_ = nullptr;
                    if (!usable(target)) {
                        if (GetActiveWindow() != hwnd) return;  // the user went on meanwhile
                        target = app.mainForm_ ? app.mainForm_->Handle() : nullptr;
                    }
                    if (usable(target)) SetActiveWindow(target);
                    return;
                }
                break;
        }
        result = DefWindowProcA(hwnd, msg, wp, lp);
    });
    return handled ? result : 0;
}

HICON Application::Icon() {
    if (icon_) return icon_;
    FirstIcon found;
    EnumResourceNamesA(ModuleInstance(), RT_GROUP_ICON, TakeFirstIcon,
                       reinterpret_cast<LONG_PTR>(&found));
    icon_ = found.large ? found.large : LoadIconA(nullptr, IDI_APPLICATION);
    smallIcon_ = found.large && found.small ? found.small : icon_;
    return icon_;
}

HICON Application::SmallIcon() {
    Icon();
    return smallIcon_;
}

void Application::HandleMessage(MSG& msg) {
    Guard([&] {
        if (msg.message == WM_SYSCHAR && msg.hwnd) {
            Form* form = Form::FromHandle(GetAncestor(msg.hwnd, GA_ROOT));
            if (form && form->PressMnemonic(static_cast<char>(msg.wParam))) return;
        }
        if (msg.hwnd &&
            (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN || msg.message == WM_CHAR)) {
            HWND root = GetAncestor(msg.hwnd, GA_ROOT);
            Form* form = root != msg.hwnd ? Form::FromHandle(root) : nullptr;
            if (form && form->keyPreview_ &&
                RunKeyHandlers(*form, form->handlers_.onKeyPress, form->handlers_.onKeyDown,
                               msg.message, msg.wParam, msg.lParam))
                return;
            if (form && msg.message != WM_SYSKEYDOWN &&
                (GetWindowLongA(root, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) &&
                IsDialogMessageA(root, &msg))
                return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    });
}

int Application::Run() {
    if (mainForm_) mainForm_->Show();
    // The application window (the task-list entry) is shown once the main form's first paint
    // has been handled (or at the first idle moment, should there be no main form to paint):
    // the main form is what the user waits for.
    bool entryShown = false;
    auto showEntry = [&] {
        entryShown = true;
        // Minimized meanwhile, it is shown already (as the minimized program).
        if (!IsWindowVisible(Handle())) ShowWindow(Handle(), SW_SHOWNA);
    };
    MSG msg;
    for (;;) {
        // An empty queue (the main form's first paint is a message too, so this comes after it)
        // is the moment to make a deferred window, one at a time so that input waits no longer
        // than one window takes.
        if ((!entryShown || !deferred_.empty()) &&
            !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!entryShown)
                showEntry();
            else
                RealiseNextDeferred();
            continue;
        }
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) break;
        const bool mainFormPaint =
            msg.message == WM_PAINT && mainForm_ && msg.hwnd == mainForm_->hwnd_;
        HandleMessage(msg);
        if (!entryShown && mainFormPaint) showEntry();
    }
    return static_cast<int>(msg.wParam);
}

bool Application::RealiseNextDeferred() {
    if (deferred_.empty()) return false;
    Form* form = deferred_.front();
    // Realise takes the form off the list also when it throws, so a failing window is not
    // retried at every idle moment.
    Guard([form] { form->Realise(); });
    return true;
}

void Application::ProcessMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        HandleMessage(msg);
    }
}

void Application::Terminate() { PostQuitMessage(0); }

void Application::Halt(int code) {
    if (haltHook_) {
        haltHook_(code);
        return;
    }
    ExitProcess(static_cast<UINT>(code));
}

void Application::ShowException(const std::exception* e) {
    std::string text = e ? e->what() : "An unexpected error occurred.";
    CurrentUi().ShowMessageBox(GetActiveWindow(), text, title_, MB_OK | MB_ICONERROR);
}

}  // namespace zk
