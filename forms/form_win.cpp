#include "forms/form_win.h"

#include "forms/cursor_win.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

namespace zk {

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK PropertyWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK AppWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

namespace {

// Posted to a form whose close action is Free: the window is destroyed and the object deleted
// from the top of the window procedure, where no handler of the form is running any more.
constexpr UINT kMsgRelease = WM_APP + 0x3A0;

constexpr const char* kSpeedButtonClass = "ZkSpeedButton";
constexpr const char* kPanelClass = "ZkPanel";
constexpr const char* kNameProp = "ZkName";
constexpr const char* kControlProp = "ZkControl";
constexpr int kFirstControlId = 100;
constexpr UINT kFirstMenuId = 1000;
constexpr UINT kMenuIdsPerMenu = 100;

HINSTANCE ModuleInstance() { return GetModuleHandleA(nullptr); }

// Each control and form carries its design name as a global atom in a window property, so a
// test program in another process can find a control by its design name.
void SetNameProp(HWND hwnd, const std::string& name) {
    if (name.empty()) return;
    ATOM atom = GlobalAddAtomA(name.c_str());
    if (atom) SetPropA(hwnd, kNameProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(atom)));
}

void RemoveNameProp(HWND hwnd) {
    auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(RemovePropA(hwnd, kNameProp)));
    if (atom) GlobalDeleteAtom(atom);
}

HFONT MakeFont(const FontDef& f) {
    if (f.face.empty() && f.height == 0) return nullptr;
    if (f.face == "System" && f.height == 0) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    return CreateFontA(-f.height, 0, 0, 0, f.weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, f.face.empty() ? nullptr : f.face.c_str());
}

void DeleteFontIfOwned(HFONT font) {
    if (font && font != GetStockObject(SYSTEM_FONT)) DeleteObject(font);
}

UINT ShiftState() {
    UINT s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) s |= MK_CONTROL;
    if (GetKeyState(VK_MENU) < 0) s |= kShiftAlt;
    return s;
}

// The shift state of key message `msg`: a WM_SYSKEYDOWN says itself whether Alt was down (its
// context bit), also when the key state was not updated (a posted message).
UINT KeyShiftState(UINT msg, LPARAM lp) {
    UINT s = ShiftState();
    if (msg == WM_SYSKEYDOWN && (lp & (LPARAM{1} << 29))) s |= kShiftAlt;
    return s;
}

constexpr const char* kAppWindowClass = "ZkApplication";
// Posted to the application window when it got the focus or the program was restored: the
// activation goes on to the window that was active before the minimize, else the main form.
constexpr UINT kMsgActivateForm = WM_APP + 0x3A1;

// The filter of a file dialog in Windows' form: pairs separated by NULs, ending in two NULs.
std::string WindowsFilter(const std::string& filter) {
    std::string out = filter;
    std::replace(out.begin(), out.end(), '|', '\0');
    out.push_back('\0');
    out.push_back('\0');
    return out;
}

class RealSystemUi : public SystemUi {
  public:
    int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption,
                       UINT type) override {
        return MessageBoxA(owner, text.c_str(), caption.c_str(), type);
    }
    bool RunFileDialog(HWND owner, const FileDialogDef& dlg, std::string& fileName) override {
        char buffer[4096] = {};
        fileName.copy(buffer, sizeof buffer - 1);
        std::string filter = WindowsFilter(dlg.filter);
        OPENFILENAMEA ofn = {};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = dlg.filter.empty() ? nullptr : filter.c_str();
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = buffer;
        ofn.nMaxFile = sizeof buffer;
        ofn.lpstrInitialDir = dlg.initialDir.empty() ? nullptr : dlg.initialDir.c_str();
        ofn.lpstrTitle = dlg.title.empty() ? nullptr : dlg.title.c_str();
        ofn.lpstrDefExt = dlg.defaultExt.empty() ? nullptr : dlg.defaultExt.c_str();
        ofn.Flags = dlg.options | OFN_EXPLORER;
        // The dialog library is loaded at its first use: linked, it would load a dozen more
        // libraries at every program start.
        using Run = BOOL(WINAPI*)(OPENFILENAMEA*);
        static HMODULE lib = LoadLibraryA("comdlg32.dll");
        auto run = lib ? reinterpret_cast<Run>(reinterpret_cast<void*>(GetProcAddress(
                             lib, dlg.save ? "GetSaveFileNameA" : "GetOpenFileNameA")))
                       : nullptr;
        if (!run)
            throw std::runtime_error("forms: the file dialogs (comdlg32.dll) are not available");
        BOOL ok = run(&ofn);
        fileName = ok ? buffer : "";
        return ok != FALSE;
    }
    UINT TrackPopup(HMENU menu, int x, int y, HWND owner) override {
        // A pop-up tracked for a window that is not in the foreground does not close when the
        // user clicks elsewhere; the WM_NULL lets the menu loop of the owner finish cleanly.
        SetForegroundWindow(owner);
        UINT cmd = static_cast<UINT>(
            TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, x,
                           y, 0, owner, nullptr));
        PostMessageA(owner, WM_NULL, 0, 0);
        return cmd;
    }
    void Beep(UINT type) override { MessageBeep(type); }
    void StartProgram(const std::string& commandLine, int show) override {
        WinExec(commandLine.c_str(), static_cast<UINT>(show));
    }
};

RealSystemUi g_realUi;
SystemUi* g_ui = nullptr;

// Asking Windows whether a class exists (GetClassInfoEx) costs Wine more than a tenth of a
// second the first time, when it does not: the classes registered here are remembered instead.
bool AlreadyRegistered(const std::string& name) {
    static std::set<std::string> registered;
    return !registered.insert(name).second;
}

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
    wc.hIconSm = icon;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name.c_str();
    if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("forms: cannot register the window class " + name);
}

// The window classes registered by RegisterControlClass: their windows get their object at
// WM_NCCREATE, the others are subclassed once they exist.
std::set<std::string>& LayerControlClasses() {
    static std::set<std::string> classes;
    return classes;
}

BOOL CALLBACK TakeFirstIcon(HMODULE module, LPCSTR, LPSTR name, LONG_PTR found) {
    *reinterpret_cast<HICON*>(found) = LoadIconA(module, name);
    return FALSE;
}

template <class T>
T& FindByName(const std::vector<std::unique_ptr<T>>& list, const std::string& name,
              const char* what, const Form& form) {
    for (auto& p : list)
        if (p->Name() == name) return *p;
    throw std::out_of_range(std::string("forms: no ") + what + " named '" + name + "' on form '" +
                            form.Name() + "'");
}

}  // namespace

SystemUi& CurrentUi() { return g_ui ? *g_ui : g_realUi; }
void SetSystemUi(SystemUi* ui) { g_ui = ui; }

int MessageDlg(const std::string& text, MsgDlgType type, UINT buttons) {
    static constexpr struct {
        const char* caption;
        UINT icon;
    } kinds[] = {{"Warning", MB_ICONWARNING},
                 {"Error", MB_ICONERROR},
                 {"Information", MB_ICONINFORMATION},
                 {"Confirm", MB_ICONQUESTION}};
    const auto& k = kinds[static_cast<int>(type)];
    return CurrentUi().ShowMessageBox(GetActiveWindow(), text, k.caption, buttons | k.icon);
}

// ---------------------------------------------------------------------------------------------
// The window procedure

// Serves every window of the layer: forms, the layer's control classes and the standard
// controls it subclasses. The object is kept in GWLP_USERDATA, which Wine reads without asking
// its server (a window property is a server request, and the lookup runs for every message); a
// standard control's class leaves the user data to the program. A control of any other
// registered class (ControlKind::Custom) may use its user data itself, so it keeps its object in
// a property and is served by PropertyWindowProc, the same procedure but for the lookup.
LRESULT ServeMessage(WindowObject* object, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (!object) return DefWindowProcA(hwnd, msg, wp, lp);
    LRESULT result = 0;
    App().Guard([&] { result = object->WindowMessage(msg, wp, lp); });
    if (msg == WM_NCDESTROY) object->DetachWindow();
    return result;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    WindowObject* object = nullptr;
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

LRESULT CALLBACK PropertyWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return ServeMessage(static_cast<WindowObject*>(GetPropA(hwnd, kControlProp)), hwnd, msg, wp,
                        lp);
}

void RegisterControlClass(const std::string& name, UINT classStyle, HBRUSH background,
                          HCURSOR cursor) {
    LayerControlClasses().insert(name);
    if (AlreadyRegistered(name)) return;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = classStyle;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = ModuleInstance();
    wc.hCursor = cursor ? cursor : LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name.c_str();
    if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("forms: cannot register the window class " + name);
}

// ---------------------------------------------------------------------------------------------
// The hourglass

namespace {
int g_hourglasses = 0;
}

ScopedHourglass::ScopedHourglass() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {
    ++g_hourglasses;
}

ScopedHourglass::~ScopedHourglass() {
    --g_hourglasses;
    SetCursor(previous_);
}

bool HourglassShown() { return g_hourglasses > 0; }

// ---------------------------------------------------------------------------------------------
// Control

Control::Control(Form& owner, const ControlDef& def)
    : Component(def.name),
      owner_(owner),
      kind_(def.kind),
      handlers_(def.handlers),
      hint_(def.hint),
      bevel_(def.bevel) {}

void Control::CreateWindowFor(const ControlDef& def, int id, HWND parent) {
    std::string cls;
    DWORD style = WS_CHILD | (def.hidden ? 0 : WS_VISIBLE);
    DWORD exStyle = def.exStyle;
    switch (def.kind) {
        case ControlKind::Button:
            cls = "BUTTON";
            style |= BS_PUSHBUTTON | WS_TABSTOP;
            break;
        case ControlKind::SpeedButton:
            cls = kSpeedButtonClass;
            RegisterControlClass(kSpeedButtonClass);
            break;
        case ControlKind::Label:
            cls = "STATIC";
            style |= SS_LEFT;
            break;
        case ControlKind::Edit:
            cls = "EDIT";
            style |= WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;
            break;
        case ControlKind::Memo:
            cls = "EDIT";
            style |=
                WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP;
            break;
        case ControlKind::ListBox:
            cls = "LISTBOX";
            style |= LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT;
            break;
        case ControlKind::ComboBox:
            cls = "COMBOBOX";
            style |= CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP;
            break;
        case ControlKind::CheckBox:
            cls = "BUTTON";
            style |= BS_AUTOCHECKBOX | WS_TABSTOP;
            break;
        case ControlKind::RadioButton:
            cls = "BUTTON";
            style |= BS_AUTORADIOBUTTON | WS_TABSTOP;
            break;
        case ControlKind::GroupBox:
            cls = "BUTTON";
            style |= BS_GROUPBOX;
            break;
        case ControlKind::Custom:
            cls = def.className;
            break;
        case ControlKind::Panel:
            cls = kPanelClass;
            RegisterControlClass(kPanelClass, CS_DBLCLKS,
                                 reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
            // Tab and the arrow keys of the message loop's dialog navigation go into it.
            exStyle |= WS_EX_CONTROLPARENT;
            break;
    }
    if (!windowClass_.empty()) cls = windowClass_;
    style |= def.style | extraStyle_;
    exStyle |= extraExStyle_;
    id_ = id;
    if (def.glyph) {
        glyph_ =
            static_cast<HBITMAP>(LoadImageA(ModuleInstance(), def.glyph, IMAGE_BITMAP, 0, 0, 0));
        ownsGlyph_ = glyph_ != nullptr;
    }
    font_ = MakeFont(def.font);
    textColor_ = def.font.color;
    const bool layerClass = LayerControlClasses().count(cls) != 0;
    HWND h = CreateWindowExA(exStyle, cls.c_str(), def.caption.c_str(), style, def.x, def.y,
                             def.w, def.h, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ModuleInstance(),
                             layerClass ? static_cast<WindowObject*>(this) : nullptr);
    if (!h)
        throw std::runtime_error("forms: cannot create control '" + def.name + "' (" + cls +
                                 ") on form '" + owner_.Name() + "'");
    hwnd_ = h;
    SetNameProp(h, def.name);
    HFONT f = font_ ? font_ : owner_.font_;
    if (f) SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
    if (!layerClass) {
        // Subclassed once: from now on the layer's window procedure sees its messages first.
        byProperty_ = def.kind == ControlKind::Custom;
        if (byProperty_)
            SetPropA(h, kControlProp, static_cast<WindowObject*>(this));
        else
            SetWindowLongPtrA(h, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(static_cast<WindowObject*>(this)));
        oldProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            h, GWLP_WNDPROC,
            reinterpret_cast<LONG_PTR>(byProperty_ ? PropertyWindowProc : WindowProc)));
    }
    if (!hint_.empty()) owner_.SetControlHint(*this, hint_);
}

void Control::AttachWindow(HWND hwnd) { hwnd_ = hwnd; }

void Control::DetachWindow() {
    HWND h = hwnd_;
    if (!h) return;
    if (oldProc_) {
        if (byProperty_)
            RemovePropA(h, kControlProp);
        else
            SetWindowLongPtrA(h, GWLP_USERDATA, 0);
        SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc_));
    } else {
        SetWindowLongPtrA(h, GWLP_USERDATA, 0);
    }
    RemoveNameProp(h);
    hwnd_ = nullptr;
}

bool Control::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
bool Control::OnNotify(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT Control::WindowMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && owner_.tooltip_ && !hint_.empty()) {
        MSG m = {};
        m.hwnd = hwnd_;
        m.message = msg;
        m.wParam = wp;
        m.lParam = lp;
        SendMessageA(owner_.tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    }
    if (msg == WM_SETCURSOR && HourglassShown()) {
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        return TRUE;
    }
    LRESULT result = 0;
    if (OnMessage(msg, wp, lp, result)) return result;
    return DefaultMessage(msg, wp, lp);
}

LRESULT Control::ClassMessage(UINT msg, WPARAM wp, LPARAM lp) {
    return oldProc_ ? CallWindowProcA(oldProc_, hwnd_, msg, wp, lp)
                    : DefWindowProcA(hwnd_, msg, wp, lp);
}

LRESULT Control::DefaultMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (kind_) {
        case ControlKind::SpeedButton:
            if (windowClass_.empty()) return SpeedButtonMessage(msg, wp, lp);
            break;
        case ControlKind::Panel:
            if (windowClass_.empty()) return PanelMessage(msg, wp, lp);
            break;
        default:
            break;
    }
    return KeyAndMouseMessage(msg, wp, lp);
}

// Keys and mouse presses of the control reach the handlers of the table.
LRESULT Control::KeyAndMouseMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CHAR:
            if (handlers_.onKeyPress) {
                char key = static_cast<char>(wp);
                handlers_.onKeyPress(*this, key);
                if (!key) return 0;
                wp = static_cast<unsigned char>(key);
            }
            break;
        case WM_KEYDOWN:
            if (handlers_.onKeyDown) {
                WORD key = static_cast<WORD>(wp);
                handlers_.onKeyDown(*this, key, ShiftState());
                if (!key) return 0;
                wp = key;
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            if (handlers_.onMouseDown) {
                LRESULT r = ClassMessage(msg, wp, lp);
                handlers_.onMouseDown(
                    *this, msg == WM_LBUTTONDOWN ? MouseButton::Left : MouseButton::Right,
                    static_cast<UINT>(wp), static_cast<short>(LOWORD(lp)),
                    static_cast<short>(HIWORD(lp)));
                return r;
            }
            break;
        default:
            break;
    }
    return ClassMessage(msg, wp, lp);
}

// A panel: children's notifications go to the form's dispatch, as if the form were their
// parent; the bevel and the centred caption are painted over the class's face.
LRESULT Control::PanelMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_VSCROLL:
        case WM_HSCROLL: {
            LRESULT result = 0;
            if (owner_.DispatchControlNotification(msg, wp, lp, result)) return result;
            break;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            PaintPanel(dc);
            EndPaint(hwnd_, &ps);
            return 0;
        }
        case WM_SETTEXT: {
            LRESULT r = ClassMessage(msg, wp, lp);
            InvalidateRect(hwnd_, nullptr, TRUE);
            return r;
        }
        case WM_SETFONT:  // painting uses the control's own font or its form's
            return 0;
        default:
            break;
    }
    return KeyAndMouseMessage(msg, wp, lp);
}

void Control::PaintPanel(HDC dc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    if (bevel_ != Bevel::None) {
        HBRUSH light = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
        HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
        HBRUSH topLeft = bevel_ == Bevel::Raised ? light : shadow;
        HBRUSH bottomRight = bevel_ == Bevel::Raised ? shadow : light;
        RECT edge = {r.left, r.top, r.right, r.top + 1};
        FillRect(dc, &edge, topLeft);
        edge = {r.left, r.top, r.left + 1, r.bottom};
        FillRect(dc, &edge, topLeft);
        edge = {r.left, r.bottom - 1, r.right, r.bottom};
        FillRect(dc, &edge, bottomRight);
        edge = {r.right - 1, r.top, r.right, r.bottom};
        FillRect(dc, &edge, bottomRight);
    }
    std::string text = Text();
    if (text.empty()) return;
    HFONT f = font_ ? font_ : owner_.font_;
    HGDIOBJ oldFont = f ? SelectObject(dc, f) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(hwnd_) ? textColor_ : GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    if (oldFont) SelectObject(dc, oldFont);
}

Control::~Control() {
    handlers_ = {};
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    DeleteFontIfOwned(font_);
    if (ownsGlyph_) DeleteObject(glyph_);
}

std::string Control::Text() const {
    int n = GetWindowTextLengthA(hwnd_);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = GetWindowTextA(hwnd_, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(n, 0)));
    return s;
}

void Control::SetText(const std::string& text) { SetWindowTextA(hwnd_, text.c_str()); }

RECT Control::Bounds() const {
    RECT r;
    GetWindowRect(hwnd_, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void Control::SetBounds(int x, int y, int w, int h) {
    SetWindowPos(hwnd_, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::SetLeft(int x) {
    RECT r = Bounds();
    SetWindowPos(hwnd_, nullptr, x, r.top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
}

void Control::Show() { ShowWindow(hwnd_, SW_SHOW); }
void Control::Hide() { ShowWindow(hwnd_, SW_HIDE); }
bool Control::Visible() const { return IsWindowVisible(hwnd_) != FALSE; }
void Control::SetEnabled(bool enabled) { EnableWindow(hwnd_, enabled); }
void Control::SetFocus() { ::SetFocus(hwnd_); }

bool Control::Checked() const { return Send(BM_GETCHECK) == BST_CHECKED; }
void Control::SetChecked(bool checked) { Send(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED); }

int Control::ItemCount() const {
    return static_cast<int>(Send(kind_ == ControlKind::ComboBox ? CB_GETCOUNT : LB_GETCOUNT));
}

std::string Control::Item(int index) const {
    bool combo = kind_ == ControlKind::ComboBox;
    LRESULT n = Send(combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(index));
    if (n < 0)
        throw std::out_of_range("forms: no item " + std::to_string(index) + " in '" + Name() + "'");
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = Send(combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(index),
             reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(std::max<LRESULT>(n, 0)));
    return s;
}

std::vector<std::string> Control::Items() const {
    std::vector<std::string> out;
    for (int i = 0, n = ItemCount(); i < n; ++i) out.push_back(Item(i));
    return out;
}

void Control::AddItem(const std::string& text) {
    Send(kind_ == ControlKind::ComboBox ? CB_ADDSTRING : LB_ADDSTRING, 0,
         reinterpret_cast<LPARAM>(text.c_str()));
}

void Control::AddItems(std::span<const std::string> texts) {
    Send(WM_SETREDRAW, FALSE);
    for (const auto& t : texts) AddItem(t);
    Send(WM_SETREDRAW, TRUE);
    if (IsWindowVisible(hwnd_)) InvalidateRect(hwnd_, nullptr, TRUE);
}

void Control::InsertItem(int index, const std::string& text) {
    Send(kind_ == ControlKind::ComboBox ? CB_INSERTSTRING : LB_INSERTSTRING,
         static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

void Control::DeleteItem(int index) {
    Send(kind_ == ControlKind::ComboBox ? CB_DELETESTRING : LB_DELETESTRING,
         static_cast<WPARAM>(index));
}

void Control::ClearItems() {
    Send(kind_ == ControlKind::ComboBox ? CB_RESETCONTENT : LB_RESETCONTENT);
}

int Control::ItemIndex() const {
    return static_cast<int>(Send(kind_ == ControlKind::ComboBox ? CB_GETCURSEL : LB_GETCURSEL));
}

void Control::SetItemIndex(int index) {
    Send(kind_ == ControlKind::ComboBox ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index));
}

void Control::SetGlyph(HBITMAP glyph) {
    if (ownsGlyph_) DeleteObject(glyph_);
    glyph_ = glyph;
    ownsGlyph_ = false;
    InvalidateRect(hwnd_, nullptr, TRUE);
}

LRESULT Control::Send(UINT msg, WPARAM wp, LPARAM lp) const {
    return SendMessageA(hwnd_, msg, wp, lp);
}

LRESULT Control::SpeedButtonMessage(UINT msg, WPARAM wp, LPARAM lp) {
    auto inside = [this](LPARAM p) {
        RECT r;
        GetClientRect(hwnd_, &r);
        POINT pt = {static_cast<short>(LOWORD(p)), static_cast<short>(HIWORD(p))};
        return PtInRect(&r, pt) != FALSE;
    };
    auto mouse = [&](MouseButton b) {
        return std::make_tuple(b, static_cast<UINT>(wp),
                               static_cast<int>(static_cast<short>(LOWORD(lp))),
                               static_cast<int>(static_cast<short>(HIWORD(lp))));
    };
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            PaintSpeedButton(dc);
            EndPaint(hwnd_, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_SETTEXT: {
            LRESULT r = DefWindowProcA(hwnd_, msg, wp, lp);
            InvalidateRect(hwnd_, nullptr, FALSE);
            return r;
        }
        case WM_SETFONT:  // painting uses the control's own font or its form's
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            SetCapture(hwnd_);
            tracking_ = true;
            pressed_ = true;
            InvalidateRect(hwnd_, nullptr, FALSE);
            if (handlers_.onMouseDown) {
                auto [b, s, x, y] = mouse(MouseButton::Left);
                handlers_.onMouseDown(*this, b, s, x, y);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (tracking_ && inside(lp) != pressed_) {
                pressed_ = !pressed_;
                InvalidateRect(hwnd_, nullptr, FALSE);
            }
            return 0;
        case WM_LBUTTONUP: {
            if (!tracking_) return 0;
            bool click = inside(lp);
            tracking_ = false;
            pressed_ = false;
            ReleaseCapture();
            InvalidateRect(hwnd_, nullptr, FALSE);
            if (handlers_.onMouseUp) {
                auto [b, s, x, y] = mouse(MouseButton::Left);
                handlers_.onMouseUp(*this, b, s, x, y);
            }
            if (click && handlers_.onClick) handlers_.onClick(*this);
            return 0;
        }
        case WM_CAPTURECHANGED:
            if (tracking_) {
                tracking_ = false;
                pressed_ = false;
                InvalidateRect(hwnd_, nullptr, FALSE);
            }
            return 0;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (handlers_.onMouseDown) {
                auto [b, s, x, y] =
                    mouse(msg == WM_RBUTTONDOWN ? MouseButton::Right : MouseButton::Middle);
                handlers_.onMouseDown(*this, b, s, x, y);
            }
            return 0;
        default:
            return DefWindowProcA(hwnd_, msg, wp, lp);
    }
}

// A speed button in the look of its time: black outline, white highlight on the top and left,
// grey shadow on the bottom and right; pressed, the shadow moves to the top and left and the
// picture moves one pixel down and right. The glyph's bottom-left pixel colour is transparent.
void Control::PaintSpeedButton(HDC dc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &r, face);
    HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
    FrameRect(dc, &r, frame);
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
    auto fill = [dc](int l, int t, int rr, int b, HBRUSH br) {
        RECT x = {l, t, rr, b};
        FillRect(dc, &x, br);
    };
    int w = r.right, h = r.bottom;
    if (pressed_) {
        fill(1, 1, w - 1, 2, shadow);
        fill(1, 1, 2, h - 1, shadow);
    } else {
        fill(1, 1, w - 1, 2, white);
        fill(1, 1, 2, h - 1, white);
        fill(w - 2, 1, w - 1, h - 1, shadow);
        fill(1, h - 2, w - 1, h - 1, shadow);
    }
    int shift = pressed_ ? 1 : 0;
    std::string text = Text();
    int glyphW = 0, glyphH = 0;
    if (glyph_) {
        BITMAP bm;
        GetObjectA(glyph_, sizeof bm, &bm);
        glyphW = bm.bmWidth;
        glyphH = bm.bmHeight;
    }
    HFONT f = font_ ? font_ : owner_.font_;
    HGDIOBJ oldFont = f ? SelectObject(dc, f) : nullptr;
    // "&" underlines the next letter ("&&" is one "&"), as on push buttons and menus.
    SIZE ts = {0, 0};
    if (!text.empty()) {
        RECT measure = {0, 0, 0, 0};
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measure,
                  DT_SINGLELINE | DT_CALCRECT);
        ts = {measure.right, measure.bottom};
    }
    // Caption above the glyph, the pair centred in the button.
    int total = glyphH + ts.cy;
    int top = (h - total) / 2 + shift;
    if (!text.empty()) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, IsWindowEnabled(hwnd_) ? textColor_ : GetSysColor(COLOR_GRAYTEXT));
        RECT at = {(w - ts.cx) / 2 + shift, top, (w - ts.cx) / 2 + shift + ts.cx, top + ts.cy};
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &at, DT_SINGLELINE | DT_LEFT);
    }
    if (glyph_) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, glyph_);
        COLORREF transparent = GetPixel(mem, 0, glyphH - 1);
        int gx = (w - glyphW) / 2 + shift, gy = top + ts.cy;
        // Mask of the transparent pixels (1 there), then dest ^= src; dest &= mask; dest ^= src:
        // the transparent pixels keep the face, the others take the glyph.
        HDC maskDC = CreateCompatibleDC(dc);
        HBITMAP mask = CreateBitmap(glyphW, glyphH, 1, 1, nullptr);
        HGDIOBJ oldMask = SelectObject(maskDC, mask);
        SetBkColor(mem, transparent);
        BitBlt(maskDC, 0, 0, glyphW, glyphH, mem, 0, 0, SRCCOPY);
        COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
        COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
        BitBlt(dc, gx, gy, glyphW, glyphH, mem, 0, 0, SRCINVERT);
        BitBlt(dc, gx, gy, glyphW, glyphH, maskDC, 0, 0, SRCAND);
        BitBlt(dc, gx, gy, glyphW, glyphH, mem, 0, 0, SRCINVERT);
        SetBkColor(dc, oldBk);
        SetTextColor(dc, oldText);
        SelectObject(maskDC, oldMask);
        DeleteObject(mask);
        DeleteDC(maskDC);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    if (oldFont) SelectObject(dc, oldFont);
}

// ---------------------------------------------------------------------------------------------
// Timer

Timer::Timer(Form& owner, const TimerDef& def, UINT_PTR id)
    : Component(def.name),
      owner_(owner),
      interval_(def.interval),
      enabled_(def.enabled),
      onTimer_(def.onTimer),
      id_(id) {
    Arm();
}

Timer::~Timer() {
    if (armed_ && owner_.Handle()) KillTimer(owner_.Handle(), id_);
}

void Timer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Arm();
}

void Timer::SetInterval(UINT ms) {
    interval_ = ms;
    Arm();
}

void Timer::Arm() {
    HWND h = owner_.Handle();
    if (armed_ && h) KillTimer(h, id_);
    armed_ = false;
    if (enabled_ && interval_ > 0 && h && !App().ManualTimers()) {
        armed_ = SetTimer(h, id_, interval_, nullptr) != 0;
    }
}

void Timer::Fire() {
    App().Guard([this] {
        if (onTimer_) onTimer_(*this);
    });
}

// ---------------------------------------------------------------------------------------------
// PopupMenu

PopupMenu::PopupMenu(Form& owner, const PopupMenuDef& def, UINT firstId)
    : Component(def.name), owner_(owner) {
    menu_ = CreatePopupMenu();
    UINT id = firstId;
    for (const auto& item : def.items) {
        auto mi = std::make_unique<MenuItem>(item, id++);
        if (mi->IsSeparator())
            AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(menu_, MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED), mi->Id(),
                        item.caption.c_str());
        items_.push_back(std::move(mi));
    }
}

PopupMenu::~PopupMenu() {
    if (menu_) DestroyMenu(menu_);
}

MenuItem& PopupMenu::Item(const std::string& name) {
    for (auto& i : items_)
        if (i->Name() == name) return *i;
    throw std::out_of_range("forms: no menu item named '" + name + "' in menu '" + Name() + "'");
}

void PopupMenu::SetChecked(const std::string& name, bool checked) {
    MenuItem& item = Item(name);
    item.def_.checked = checked;
    CheckMenuItem(menu_, item.Id(), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void PopupMenu::Popup(int x, int y) {
    UINT cmd = CurrentUi().TrackPopup(menu_, x, y, owner_.Handle());
    if (cmd) Dispatch(cmd);
}

bool PopupMenu::Dispatch(UINT id) {
    for (auto& i : items_)
        if (i->Id() == id && !i->IsSeparator()) {
            if (i->def_.onClick) i->def_.onClick(*i);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------------------------
// FileDialog

bool FileDialog::Execute() {
    std::string name = fileName;
    bool ok = CurrentUi().RunFileDialog(owner_.Handle(), def_, name);
    fileName = ok ? name : "";
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Form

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
    icon_ = def.icon ? def.icon : App().Icon();
    RegisterFormClass(def.className, icon_);
    DWORD ex = def.exStyle | (def.stayOnTop ? WS_EX_TOPMOST : 0);
    HWND h =
        CreateWindowExA(ex, def.className.c_str(), def.caption.c_str(), def.style & ~WS_VISIBLE,
                        def.x, def.y, def.w, def.h, App().Handle(), nullptr, ModuleInstance(),
                        static_cast<WindowObject*>(this));
    if (!h) throw std::runtime_error("forms: cannot create the window of " + def.className);
    SetNameProp(h, name);
    // A class registered by an earlier form of the same class may carry another icon.
    if (reinterpret_cast<HICON>(GetClassLongPtrA(h, GCLP_HICON)) != icon_) {
        SetClassLongPtrA(h, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon_));
        SetClassLongPtrA(h, GCLP_HICONSM, reinterpret_cast<LONG_PTR>(icon_));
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
        std::unique_ptr<Control> control =
            c.make ? c.make(*this, c) : std::make_unique<Control>(*this, c);
        if (!control)
            throw std::logic_error("forms: the factory of control '" + c.name + "' made none");
        const int id = kFirstControlId + static_cast<int>(controls_.size());
        if (c.itemHeight > 0) itemHeights_[id] = c.itemHeight;
        control->CreateWindowFor(c, id, parent);
        controls_.push_back(std::move(control));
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

void Form::Show() {
    Realise();
    if (!positioned_) {
        positioned_ = true;
        if (position_ == FormPosition::ScreenCenter) Centre();
    }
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
    ShowWindow(hwnd_, SW_SHOW);
    BringToFront();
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

// The tooltip class is comctl32's. The library is loaded when the first hint is set: linked, it
// would be loaded at every program start, also when no window has a hint.
bool TooltipsAvailable() {
    static const bool available = [] {
        HMODULE lib = LoadLibraryA("comctl32.dll");
        if (!lib) return false;
        using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        auto init = reinterpret_cast<Init>(
            reinterpret_cast<void*>(GetProcAddress(lib, "InitCommonControlsEx")));
        if (init) {
            INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
            init(&icc);
        }
        return true;
    }();
    return available;
}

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
        if (!TooltipsAvailable())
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

void Control::SetHint(const std::string& text) {
    hint_ = text;
    owner_.SetControlHint(*this, text);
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
        switch (c.Kind()) {
            case ControlKind::Button:
            case ControlKind::CheckBox:
            case ControlKind::RadioButton:
                c.Send(BM_CLICK);
                return true;
            case ControlKind::SpeedButton:
                if (c.handlers_.onClick) c.handlers_.onClick(c);
                return true;
            case ControlKind::Label:
            case ControlKind::GroupBox:
                // A caption names the control after it: that one takes the focus.
                for (std::size_t j = i + 1; j < controls_.size(); ++j) {
                    HWND next = controls_[j]->Handle();
                    if (next && IsWindowVisible(next) && IsWindowEnabled(next) &&
                        (GetWindowLongA(next, GWL_STYLE) & WS_TABSTOP)) {
                        ::SetFocus(next);
                        return true;
                    }
                }
                return false;
            default:
                break;
        }
    }
    return false;
}

void Form::HandleCommand(Control& control, WPARAM wp) {
    Control* c = &control;
    auto& h = c->handlers_;
    WORD code = HIWORD(wp);
    auto run = [c](const NotifyEvent& e) {
        if (e) e(*c);
    };
    switch (c->kind_) {
        case ControlKind::Button:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            if (code == BN_CLICKED) run(h.onClick);
            if (code == BN_DOUBLECLICKED) run(h.onDblClick);
            break;
        case ControlKind::Edit:
        case ControlKind::Memo:
            if (code == EN_CHANGE) run(h.onChange);
            if (code == EN_SETFOCUS) run(h.onEnter);
            if (code == EN_KILLFOCUS) run(h.onExit);
            break;
        case ControlKind::ListBox:
            if (code == LBN_SELCHANGE) run(h.onClick);
            if (code == LBN_DBLCLK) run(h.onDblClick);
            if (code == LBN_SETFOCUS) run(h.onEnter);
            if (code == LBN_KILLFOCUS) run(h.onExit);
            break;
        case ControlKind::ComboBox:
            if (code == CBN_SELCHANGE) run(h.onClick);
            if (code == CBN_EDITCHANGE) run(h.onChange);
            break;
        default:
            break;
    }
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
            if (c) HandleCommand(*c, wp);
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
            if (handlers_.onKeyPress) {
                char key = static_cast<char>(wp);
                handlers_.onKeyPress(*this, key);
                if (!key) return 0;
                wp = static_cast<unsigned char>(key);
            }
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (handlers_.onKeyDown) {
                WORD key = static_cast<WORD>(wp);
                handlers_.onKeyDown(*this, key, KeyShiftState(msg, lp));
                if (!key) return 0;
                wp = key;
            }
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
            } else if (handlers_.onDeactivate) {
                handlers_.onDeactivate(*this);
            }
            break;
        case WM_GETICON: {
            // The form's icon is its class's, which DefWindowProc does not report.
            LRESULT r = DefWindowProcA(hwnd_, msg, wp, lp);
            return r ? r : reinterpret_cast<LRESULT>(icon_);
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

// ---------------------------------------------------------------------------------------------
// Application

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
    EnumResourceNamesA(ModuleInstance(), RT_GROUP_ICON, TakeFirstIcon,
                       reinterpret_cast<LONG_PTR>(&icon_));
    if (!icon_) icon_ = LoadIconA(nullptr, IDI_APPLICATION);
    return icon_;
}

void Application::HandleMessage(MSG& msg) {
    Guard([&] {
        if (msg.message == WM_SYSCHAR && msg.hwnd) {
            Form* form = Form::FromHandle(GetAncestor(msg.hwnd, GA_ROOT));
            if (form && form->PressMnemonic(static_cast<char>(msg.wParam))) return;
        }
        if (msg.hwnd && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN ||
                         msg.message == WM_CHAR)) {
            HWND root = GetAncestor(msg.hwnd, GA_ROOT);
            Form* form = root != msg.hwnd ? Form::FromHandle(root) : nullptr;
            if (form && form->keyPreview_) {
                if (msg.message != WM_CHAR && form->handlers_.onKeyDown) {
                    WORD key = static_cast<WORD>(msg.wParam);
                    form->handlers_.onKeyDown(*form, key, KeyShiftState(msg.message, msg.lParam));
                    if (!key) return;
                    msg.wParam = key;
                }
                if (msg.message == WM_CHAR && form->handlers_.onKeyPress) {
                    char key = static_cast<char>(msg.wParam);
                    form->handlers_.onKeyPress(*form, key);
                    if (!key) return;
                    msg.wParam = static_cast<unsigned char>(key);
                }
            }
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
    ShowWindow(Handle(), SW_SHOWNA);
    if (mainForm_) mainForm_->Show();
    MSG msg;
    for (;;) {
        // An empty queue (the main form's first paint is a message too, so this comes after it)
        // is the moment to make a deferred window, one at a time so that input waits no longer
        // than one window takes.
        if (!deferred_.empty() && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            RealiseNextDeferred();
            continue;
        }
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) break;
        HandleMessage(msg);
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


// ---------------------------------------------------------------------------------------------
// Glyph painting

ScopedPen::ScopedPen(HDC d, COLORREF c, int width) : dc(d), pen(CreatePen(PS_SOLID, width, c)) {
    old = SelectObject(dc, pen);
}

ScopedPen::~ScopedPen() {
    SelectObject(dc, old);
    DeleteObject(pen);
}

ScopedBrush::ScopedBrush(HDC d, COLORREF c) : dc(d), brush(CreateSolidBrush(c)) {
    old = SelectObject(dc, brush);
}

ScopedBrush::~ScopedBrush() {
    SelectObject(dc, old);
    DeleteObject(brush);
}

COLORREF GlyphShade(COLORREF c, bool enabled) { return enabled ? c : GetSysColor(COLOR_GRAYTEXT); }

void FillBox(HDC dc, int l, int t, int r, int b, COLORREF c) {
    RECT box = {l, t, r, b};
    HBRUSH brush = CreateSolidBrush(c);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
}

// ---------------------------------------------------------------------------------------------
// Picture buttons

void PaintCloseGlyph(HDC dc, int x, int y, bool enabled) {
    // The frame, the open door panel swung towards the viewer, and its knob.
    FillBox(dc, x + 3, y + 1, x + 13, y + 15, GlyphShade(RGB(0, 0, 0), enabled));
    FillBox(dc, x + 4, y + 2, x + 12, y + 15,
            enabled ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
    POINT door[] = {{x + 4, y + 2}, {x + 9, y + 4}, {x + 9, y + 15}, {x + 4, y + 14}};
    {
        ScopedPen pen(dc, GlyphShade(RGB(0, 0, 0), enabled));
        ScopedBrush panel(dc, GlyphShade(RGB(128, 128, 0), enabled));
        Polygon(dc, door, 4);
    }
    FillBox(dc, x + 7, y + 9, x + 8, y + 10, GlyphShade(RGB(255, 255, 0), enabled));
}

void PaintOkGlyph(HDC dc, int x, int y, bool enabled) {
    ScopedPen pen(dc, GlyphShade(RGB(0, 128, 0), enabled), 3);
    POINT tick[] = {{x + 2, y + 8}, {x + 6, y + 12}, {x + 14, y + 3}};
    Polyline(dc, tick, 3);
}

void PaintPictureButton(HWND button, HDC dc, const RECT& rect, UINT state, GlyphPainter glyph,
                        PictureButtonLayout layout) {
    const bool pushed = (state & ODS_SELECTED) != 0;
    const bool focused = (state & ODS_FOCUS) != 0;
    const bool enabled = (state & ODS_DISABLED) == 0;
    RECT face = rect;
    if (focused) {
        // The focused button wears the heavier outline of the default button.
        FrameRect(dc, &face, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&face, -1, -1);
    }
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

    char text[256] = {};
    GetWindowTextA(button, text, sizeof text);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(button, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    RECT measure = {0, 0, 0, 0};
    DrawTextA(dc, text, -1, &measure, DT_SINGLELINE | DT_CALCRECT);
    const int textW = measure.right, glyphW = glyph ? 16 : 0;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    int glyphX, textX;
    if (layout.margin < 0) {
        int gap = glyph ? std::max(layout.spacing, 0) : 0;
        glyphX = rect.left + (width - (glyphW + gap + textW)) / 2;
        textX = glyphX + glyphW + gap;
    } else {
        glyphX = rect.left + layout.margin;
        int room = rect.right - (glyphX + glyphW);
        textX = glyphX + glyphW + (layout.spacing < 0 ? (room - textW) / 2 : layout.spacing);
    }
    const int shift = pushed ? 1 : 0;
    if (glyph) glyph(dc, glyphX + shift, rect.top + (height - 16) / 2 + shift, enabled);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT textRect = {textX + shift, rect.top + shift, textX + textW + shift, rect.bottom + shift};
    DrawTextA(dc, text, -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (focused && text[0]) {
        RECT ring = {textRect.left - 2, rect.top + (height - measure.bottom) / 2 - 1 + shift,
                     textRect.right + 2, rect.top + (height + measure.bottom) / 2 + 1 + shift};
        DrawFocusRect(dc, &ring);
    }
    if (oldFont) SelectObject(dc, oldFont);
}

void RemoveTabStop(Control& control) {
    HWND h = control.Handle();
    SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) & ~WS_TABSTOP);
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
