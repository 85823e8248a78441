#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "forms/application_win.h"
#include "forms/cursor_win.h"
#include "forms/form_base_win.h"
#include "forms/internal_win.h"

namespace zk {

using namespace detail;

namespace {

// The program's own small image for its icon; another icon stands for itself (the system
// draws it small).
HICON SmallIconFor(HICON icon) { return icon == App().Icon() ? App().SmallIcon() : icon; }

// The icon is given as the class's: set on the window (WM_SETICON), Wine hands it to the X
// server at once, which costs about 2 ms per window at start, when every window is created;
// a class icon is fetched only when the window is first shown.
void RegisterFormClass(const std::string& name, HICON icon) {
    if (AlreadyRegistered(name)) return;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = ModuleInstance();
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hIcon = icon;
    wc.hIconSm = SmallIconFor(icon);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name.c_str();
    if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("forms: cannot register the window class " + name);
}

}  // namespace

Form::Form() = default;

Form::~Form() {
    auto& deferred = App().deferred_;
    deferred.erase(std::remove(deferred.begin(), deferred.end(), this), deferred.end());
    handlers_ = {};
    for (auto& c : controls_) c->handlers_ = {};
    timers_.clear();
    // Deleting the object is not closing the window: the message loop is not ended by it.
    if (App().mainForm_ == this) App().mainForm_ = nullptr;
    if (hwnd_) DestroyWindow(hwnd_);
    controls_.clear();
    DeleteFontIfOwned(font_);
}

Form* Form::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    WNDPROC proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
    if (proc != WindowProc) return nullptr;
    return dynamic_cast<Form*>(
        reinterpret_cast<WindowObject*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
}

void Form::AttachWindow(HWND hwnd) { hwnd_ = hwnd; }

void Form::DetachWindow() {
    if (hwnd_) {
        RemoveNameProp(hwnd_);
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    }
    hwnd_ = nullptr;
    tooltip_ = nullptr;  // an owned window: destroyed with the form
}

LRESULT Form::WindowMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kMsgRelease) {
        // Nothing of the form runs any more: the object may go.
        DestroyWindow(hwnd_);
        delete this;
        return 0;
    }
    return WndProc(msg, wp, lp);
}

void Form::Create(const FormDef& def, std::span<const ControlDef> controls,
                  std::span<const TimerDef> timers, std::span<const PopupMenuDef> menus,
                  std::span<const FileDialogDef> dialogs) {
    if (hwnd_ || design_) throw std::logic_error("forms: form '" + Name() + "' created twice");
    std::string name = def.name;
    if (name.empty())
        name = (!def.className.empty() && def.className[0] == 'T') ? def.className.substr(1)
                                                                   : def.className;
    SetName(name);
    handlers_ = def.handlers;
    position_ = def.position;
    keyPreview_ = def.keyPreview;
    showHints_ = def.showHints;
    if (def.deferWindow)
        for (const auto& t : timers)
            if (t.enabled)
                throw std::logic_error("forms: form '" + Name() +
                                       "' defers its window but timer '" + t.name +
                                       "' runs from creation on");
    for (const auto& c : controls)
        if (c.ref) c.ref->form_ = this;
    if (!App().mainForm_) App().mainForm_ = this;
    if (!def.deferWindow) {
        Build(def, controls, timers, menus, dialogs);
        return;
    }
    design_ = std::make_unique<Design>(
        Design{def, std::vector<ControlDef>(controls.begin(), controls.end()),
               std::vector<TimerDef>(timers.begin(), timers.end()),
               std::vector<PopupMenuDef>(menus.begin(), menus.end()),
               std::vector<FileDialogDef>(dialogs.begin(), dialogs.end())});
    App().deferred_.push_back(this);
}

HWND Form::Handle() const {
    Realise();
    return hwnd_;
}

void Form::Realise() const {
    if (!design_) return;
    // Realising changes no part of the form that a caller can see other than its window: the
    // design was fixed at Create, so this is logically const.
    auto* self = const_cast<Form*>(this);
    std::unique_ptr<Design> design = std::move(self->design_);
    auto& deferred = App().deferred_;
    deferred.erase(std::remove(deferred.begin(), deferred.end(), this), deferred.end());
    self->Build(design->def, design->controls, design->timers, design->menus, design->dialogs);
}

void Form::Build(const FormDef& def, std::span<const ControlDef> controls,
                 std::span<const TimerDef> timers, std::span<const PopupMenuDef> menus,
                 std::span<const FileDialogDef> dialogs) {
    const std::string& name = Name();
    font_ = MakeFont(def.font);
    icon_ = def.icon ? def.icon : def.makeIcon ? def.makeIcon() : App().Icon();
    RegisterFormClass(def.className, icon_);
    DWORD ex = def.exStyle | (def.stayOnTop ? WS_EX_TOPMOST : 0) | TaskEntryStyle();
    SIZE outer = {def.w, def.h};
    if (def.client.cx > 0 && def.client.cy > 0)
        outer = OuterSizeForClient(def.client.cx, def.client.cy, def.style, def.exStyle);
    HWND h =
        CreateWindowExA(ex, def.className.c_str(), def.caption.c_str(), def.style & ~WS_VISIBLE,
                        def.x, def.y, outer.cx, outer.cy, App().Handle(), nullptr, ModuleInstance(),
                        static_cast<WindowObject*>(this));
    if (!h) throw std::runtime_error("forms: cannot create the window of " + def.className);
    SetNameProp(h, name);
    // A class registered by an earlier form of the same class may carry another icon.
    if (reinterpret_cast<HICON>(GetClassLongPtrA(h, GCLP_HICON)) != icon_) {
        SetClassLongPtrA(h, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon_));
        SetClassLongPtrA(h, GCLP_HICONSM, reinterpret_cast<LONG_PTR>(SmallIconFor(icon_)));
    }
    for (const auto& c : controls) {
        HWND parent = hwnd_;
        if (!c.parent.empty()) {
            Control* container = TryFindControl(c.parent);
            if (!container)
                throw std::logic_error("forms: control '" + c.name + "' on form '" + name +
                                       "' lies in '" + c.parent +
                                       "', which is not a control before it");
            parent = container->Handle();
        }
        if (!c.kind)
            throw std::logic_error("forms: control '" + c.name + "' on form '" + name +
                                   "' names no kind");
        std::unique_ptr<Control> control = c.kind(*this, c);
        if (!control)
            throw std::logic_error("forms: the factory of control '" + c.name + "' made none");
        const int id = kFirstControlId + static_cast<int>(controls_.size());
        if (c.itemHeight > 0) itemHeights_[id] = c.itemHeight;
        if (c.ref) c.ref->Set(*control);  // throws when the control is not of its class
        control->CreateWindowFor(c, id, parent);
        controls_.push_back(std::move(control));
        if (c.ref) c.ref->control_ = controls_.back().get();
        controls_.back()->Created();
    }
    UINT_PTR timerId = 1;
    for (const auto& t : timers) timers_.push_back(std::make_unique<Timer>(*this, t, timerId++));
    UINT menuId = kFirstMenuId;
    for (const auto& m : menus) {
        menus_.push_back(std::make_unique<PopupMenu>(*this, m, menuId));
        menuId += kMenuIdsPerMenu;
    }
    for (const auto& d : dialogs) dialogs_.push_back(std::make_unique<FileDialog>(*this, d));
    if (handlers_.onCreate) handlers_.onCreate(*this);
}

LRESULT Form::DefaultProc(UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

Control& ControlRefBase::Target() const {
    if (!form_) throw std::logic_error("forms: a control reference read before its form exists");
    form_->Realise();
    if (!control_)
        throw std::logic_error("forms: a control reference of form '" + form_->Name() +
                               "' read before its control was made");
    return *control_;
}

Control* Form::TryFindControl(const std::string& name) const {
    Realise();
    for (auto& c : controls_)
        if (c->Name() == name) return c.get();
    return nullptr;
}

Control& Form::FindControl(const std::string& name) const {
    Realise();
    return FindByName(controls_, name, "control", *this);
}

Control* Form::ControlOf(HWND hwnd) const {
    for (auto& c : controls_)
        if (c->Handle() == hwnd) return c.get();
    return nullptr;
}

Timer& Form::FindTimer(const std::string& name) const {
    Realise();
    return FindByName(timers_, name, "timer", *this);
}
PopupMenu& Form::FindMenu(const std::string& name) const {
    Realise();
    return FindByName(menus_, name, "menu", *this);
}
FileDialog& Form::FindDialog(const std::string& name) const {
    Realise();
    return FindByName(dialogs_, name, "dialog", *this);
}

void Form::Centre() {
    RECT r = Bounds();
    int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(hwnd_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0,
                 SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form::PlaceForShow() {
    Realise();
    if (positioned_) return;
    positioned_ = true;
    if (position_ == FormPosition::ScreenCenter) Centre();
}

void Form::Show() {
    PlaceForShow();
    Application& app = App();
    if (app.minimized_) {
        // The program stays minimized; the form appears with the others at the restore.
        auto& later = app.shownWhileMinimized_;
        if (!Visible() && std::find(later.begin(), later.end(), hwnd_) == later.end() &&
            std::find(app.hiddenWindows_.begin(), app.hiddenWindows_.end(), hwnd_) ==
                app.hiddenWindows_.end())
            later.push_back(hwnd_);
        return;
    }
    // Showing a hidden window activates it and puts it on top; one already shown is brought
    // to the front.
    if (ShowWindow(hwnd_, SW_SHOW)) BringToFront();
}

void Form::Hide() {
    if (design_) return;  // no window yet: hidden, and nothing to run
    Application& app = App();
    if (app.minimized_) {
        // Put away by the minimize and now hidden for good: it stays hidden at the restore, and
        // its onHide runs now, as the minimize did not run it.
        auto& put = app.hiddenWindows_;
        auto it = std::find(put.begin(), put.end(), hwnd_);
        auto& later = app.shownWhileMinimized_;
        later.erase(std::remove(later.begin(), later.end(), hwnd_), later.end());
        if (it != put.end()) {
            put.erase(it);
            if (handlers_.onHide) handlers_.onHide(*this);
        }
    }
    ShowWindow(hwnd_, SW_HIDE);
}
bool Form::Visible() const { return hwnd_ && IsWindowVisible(hwnd_); }

void Form::BringToFront() {
    Realise();
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void Form::Restore() {
    Realise();
    if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
}

bool Form::Iconic() const { return IsIconic(Handle()) != FALSE; }
bool Form::Zoomed() const { return IsZoomed(Handle()) != FALSE; }
void Form::Close() { SendMessageA(Handle(), WM_CLOSE, 0, 0); }

int Form::ShowModal() {
    Realise();
    struct Disabled {
        HWND self;
        std::vector<HWND> windows;
    } disabled{hwnd_, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            auto* d = reinterpret_cast<Disabled*>(p);
            if (w != d->self && IsWindowVisible(w) && IsWindowEnabled(w)) d->windows.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&disabled));
    for (HWND w : disabled.windows) EnableWindow(w, FALSE);
    const HWND openedFrom = GetActiveWindow();
    modalResult_ = 0;
    inModal_ = true;
    Show();
    MSG msg;
    while (modalResult_ == 0 && hwnd_) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            if (!modalResult_) modalResult_ = IDCANCEL;
            break;
        }
        App().HandleMessage(msg);
    }
    inModal_ = false;
    for (HWND w : disabled.windows)
        if (IsWindow(w)) EnableWindow(w, TRUE);
    // The window it was opened from is activated while the form is still shown: left to the
    // system, hiding the active form handed the activation to the main form (the calculator's
    // help, closed by Escape, activated the bar instead of the calculator).
    if (openedFrom && openedFrom != hwnd_ && IsWindow(openedFrom) && IsWindowVisible(openedFrom) &&
        IsWindowEnabled(openedFrom))
        SetActiveWindow(openedFrom);
    if (hwnd_) Hide();
    return modalResult_;
}

RECT Form::Bounds() const {
    Realise();
    RECT r = {};
    GetWindowRect(hwnd_, &r);
    return r;
}

int Form::Width() const {
    RECT r = Bounds();
    return r.right - r.left;
}

int Form::Height() const {
    RECT r = Bounds();
    return r.bottom - r.top;
}

void Form::SetBounds(int x, int y, int w, int h) {
    Realise();
    // Bounds that do not change move nothing: the window is left alone (under Wine a
    // SetWindowPos costs milliseconds even when nothing moves).
    const RECT r = Bounds();
    if (!IsIconic(hwnd_) && r.left == x && r.top == y && r.right - r.left == w &&
        r.bottom - r.top == h)
        return;
    SetWindowPos(hwnd_, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetLeft(int x) {
    RECT r = Bounds();
    SetBounds(x, r.top, r.right - r.left, r.bottom - r.top);
}
void Form::SetTop(int y) {
    RECT r = Bounds();
    SetBounds(r.left, y, r.right - r.left, r.bottom - r.top);
}
void Form::SetWidth(int w) {
    RECT r = Bounds();
    SetBounds(r.left, r.top, w, r.bottom - r.top);
}
void Form::SetHeight(int h) {
    RECT r = Bounds();
    SetBounds(r.left, r.top, r.right - r.left, h);
}

RECT Form::ClientRect() const {
    Realise();
    RECT r = {};
    GetClientRect(hwnd_, &r);
    return r;
}

std::string Form::Caption() const {
    Realise();
    int n = GetWindowTextLengthA(hwnd_);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = GetWindowTextA(hwnd_, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(n, 0)));
    return s;
}

void Form::SetCaption(const std::string& text) { SetWindowTextA(Handle(), text.c_str()); }

void Form::SetStayOnTop(bool on) {
    Realise();
    if (StayOnTop() == on) return;  // nothing to change (and no move in the z-order)
    SetWindowPos(hwnd_, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!on && StayOnTop()) {
        // Wine keeps an owned window above its owner by placing it after the window right above
        // the owner, which is a topmost one when only topmost windows lie above the application
        // window. At the bottom, the application window (it has no area) has others above it.
        SetWindowPos(App().Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetWindowPos(hwnd_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

namespace {

// The tool of `control` on `form`'s tooltip. The size is the one every version of the library
// takes (a larger one is refused by those without the reserved field).
TOOLINFOA ToolOf(HWND form, HWND control) {
    TOOLINFOA ti = {};
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = form;
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    return ti;
}

}  // namespace

void Form::SetControlHint(Control& control, const std::string& text) {
    if (!control.Handle()) return;
    if (!tooltip_) {
        if (text.empty()) return;
        if (!detail::CommonControlsLoaded())
            throw std::runtime_error("forms: the tooltips (comctl32.dll) are not available");
        // The control's mouse messages are relayed to it by the layer's window procedure
        // (Control::WindowMessage), so no tooltip subclasses a control a second time.
        tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                   WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                                   ModuleInstance(), nullptr);
        if (!tooltip_)
            throw std::runtime_error("forms: cannot create the tooltip of form '" + Name() + "'");
        SendMessageA(tooltip_, TTM_ACTIVATE, showHints_ ? TRUE : FALSE, 0);
    }
    TOOLINFOA ti = ToolOf(hwnd_, control.Handle());
    const bool known = SendMessageA(tooltip_, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&ti));
    ti = ToolOf(hwnd_, control.Handle());
    ti.lpszText = const_cast<char*>(text.c_str());
    if (text.empty()) {
        if (known) SendMessageA(tooltip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    } else if (known) {
        SendMessageA(tooltip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
    } else {
        SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

void Form::SetShowHints(bool on) {
    showHints_ = on;
    if (tooltip_) SendMessageA(tooltip_, TTM_ACTIVATE, on ? TRUE : FALSE, 0);
}

bool Form::StayOnTop() const {
    return (GetWindowLongA(Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

namespace {

// The letter that "&" marks in `caption` ("&&" is a plain "&"), lower case; 0 when none.
char MnemonicOf(const std::string& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&')
            return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
        ++i;
    }
    return 0;
}

}  // namespace

bool Form::PressMnemonic(char letter) {
    const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (!wanted) return false;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        Control& c = *controls_[i];
        HWND h = c.Handle();
        if (!h || !IsWindowVisible(h) || !IsWindowEnabled(h)) continue;
        if (MnemonicOf(c.Text()) != wanted) continue;
        if (c.PressMnemonic()) return true;
    }
    return false;
}

bool Form::DispatchControlNotification(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    // The control the notification is about.
    Control* c = nullptr;
    switch (msg) {
        case WM_COMMAND:
            if (lp == 0) {  // a menu command
                UINT id = LOWORD(wp);
                for (auto& m : menus_)
                    if (m->Dispatch(id)) break;
                result = 0;
                return true;
            }
            c = ControlOf(reinterpret_cast<HWND>(lp));
            break;
        case WM_NOTIFY:
            c = ControlOf(reinterpret_cast<NMHDR*>(lp)->hwndFrom);
            break;
        case WM_DRAWITEM:
            c = ControlOf(reinterpret_cast<DRAWITEMSTRUCT*>(lp)->hwndItem);
            break;
        case WM_MEASUREITEM: {
            const int id = static_cast<int>(reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->CtlID);
            for (auto& p : controls_)
                if (p->id_ == id) c = p.get();
            break;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_VSCROLL:
        case WM_HSCROLL:
            c = lp ? ControlOf(reinterpret_cast<HWND>(lp)) : nullptr;
            break;
        default:
            return false;
    }
    if (c && c->OnNotify(msg, wp, lp, result)) return true;
    switch (msg) {
        case WM_COMMAND:
            if (c) c->CommandNotified(HIWORD(wp));
            result = 0;
            return true;
        case WM_MEASUREITEM: {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            auto it = itemHeights_.find(static_cast<int>(mis->CtlID));
            if (it == itemHeights_.end()) return false;
            mis->itemHeight = static_cast<UINT>(it->second);
            result = TRUE;
            return true;
        }
        case WM_DRAWITEM: {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            if (!c || !c->handlers_.onDrawItem) return false;
            c->handlers_.onDrawItem(*c, static_cast<int>(dis->itemID), dis->hDC, dis->rcItem,
                                    dis->itemState);
            result = TRUE;
            return true;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            if (!c || !c->font_) return false;
            HDC dc = reinterpret_cast<HDC>(wp);
            SetTextColor(dc, c->textColor_);
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
            return true;
        }
        default:
            return false;
    }
}

void Form::HandleClose() {
    CloseAction action = App().mainForm_ == this ? CloseAction::Free : CloseAction::Hide;
    if (handlers_.onClose) handlers_.onClose(*this, action);
    switch (action) {
        case CloseAction::None:
            break;
        case CloseAction::Hide:
            // A modal form is hidden by ShowModal, after the other windows are enabled again:
            // hidden while they are disabled, it would hand the activation to another program.
            if (inModal_)
                modalResult_ = IDCANCEL;
            else
                Hide();
            break;
        case CloseAction::Minimize:
            if (App().mainForm_ == this)
                App().Minimize();
            else
                ShowWindow(hwnd_, SW_MINIMIZE);
            break;
        case CloseAction::Free:
            if (inModal_) modalResult_ = IDCANCEL;
            if (App().mainForm_ == this)
                DestroyWindow(hwnd_);
            else
                PostMessageA(hwnd_, kMsgRelease, 0, 0);
            break;
    }
}

LRESULT Form::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    {
        LRESULT result = 0;
        if (DispatchControlNotification(msg, wp, lp, result)) return result;
    }
    switch (msg) {
        case WM_SETCURSOR:
            if (HourglassShown()) {
                SetCursor(LoadCursorA(nullptr, IDC_WAIT));
                return TRUE;
            }
            break;
        case WM_PAINT:
            if (handlers_.onPaint) {
                PAINTSTRUCT ps;
                HDC outer = paintDC_;
                paintDC_ = BeginPaint(hwnd_, &ps);
                struct EndOnExit {
                    Form* f;
                    PAINTSTRUCT* ps;
                    HDC outer;
                    ~EndOnExit() {
                        EndPaint(f->hwnd_, ps);
                        f->paintDC_ = outer;
                    }
                } end{this, &ps, outer};
                handlers_.onPaint(*this);
                return 0;
            }
            break;
        case WM_CHAR:
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (RunKeyHandlers(*this, handlers_.onKeyPress, handlers_.onKeyDown, msg, wp, lp))
                return 0;
            break;
        case WM_SYSCOMMAND:
            // The main form stands for the program: minimizing it minimizes the program.
            if ((wp & 0xFFF0) == SC_MINIMIZE && App().mainForm_ == this) {
                App().Minimize();
                return 0;
            }
            break;
        case WM_SHOWWINDOW:
            if (lp == 0 && !App().switching_) {
                if (wp && handlers_.onShow) handlers_.onShow(*this);
                if (!wp && handlers_.onHide) handlers_.onHide(*this);
            }
            break;
        case WM_ACTIVATE:
            if (LOWORD(wp) != WA_INACTIVE) {
                if (handlers_.onActivate) handlers_.onActivate(*this);
                // DefWindowProc would focus the form's own window.
                if (!HIWORD(wp) && RestoreFocus()) return 0;
            } else {
                HWND focus = GetFocus();
                if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
                if (handlers_.onDeactivate) handlers_.onDeactivate(*this);
            }
            break;

        case WM_GETICON: {
            // The form's icon is its class's, which DefWindowProc does not report.
            LRESULT r = DefWindowProcA(hwnd_, msg, wp, lp);
            if (r) return r;
            return reinterpret_cast<LRESULT>(wp == ICON_BIG ? icon_ : SmallIconFor(icon_));
        }
        case WM_CLOSE:
            HandleClose();
            return 0;
        case WM_DESTROY:
            if (handlers_.onDestroy) handlers_.onDestroy(*this);
            if (App().mainForm_ == this) PostQuitMessage(0);
            break;
        case WM_TIMER:
            for (auto& t : timers_)
                if (t->Id() == wp) {
                    t->Fire();
                    return 0;
                }
            break;
        default:
            break;
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

namespace {

// Whether `control` can take the focus now.
bool Focusable(HWND control) {
    return control && IsWindow(control) && IsWindowVisible(control) && IsWindowEnabled(control);
}

}  // namespace

HWND Form::FocusAtActivation() const {
    if (!hwnd_) return nullptr;
    if (Focusable(lastFocus_) && IsChild(hwnd_, lastFocus_)) return lastFocus_;
    // The first tab stop (the dialog manager's walk goes into control parents: panels, pages).
    HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    if (!Focusable(first) || !IsChild(hwnd_, first) ||
        !(GetWindowLongA(first, GWL_STYLE) & WS_TABSTOP))
        return nullptr;
    return first;
}

bool Form::RestoreFocus() {
    HWND target = FocusAtActivation();
    if (!target) return false;
    SetFocus(target);
    return true;
}

bool FocusKeeper::Handle(HWND form, UINT msg, WPARAM wp) {
    switch (msg) {
        case WM_ACTIVATE:
            if (LOWORD(wp) == WA_INACTIVE) {
                HWND f = GetFocus();
                if (f && IsChild(form, f)) focus_ = f;
                return false;
            }
            if (HIWORD(wp) || !focus_ || !IsWindow(focus_)) return false;
            SetFocus(focus_);
            return true;
        case WM_SETFOCUS:
            if (!focus_ || !IsWindow(focus_)) return false;
            SetFocus(focus_);
            return true;
        default:
            return false;
    }
}

SIZE OuterSizeForClient(int w, int h, DWORD style, DWORD exStyle) {
    RECT r = {0, 0, w, h};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace zk
