#include "forms/control_win.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>

#include "forms/application_win.h"
#include "forms/cursor_win.h"
#include "forms/form_base_win.h"
#include "forms/internal_win.h"

namespace zk {

using namespace detail;

namespace detail {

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
    const bool noFace = f.face[0] == '\0';
    if (noFace && f.height == 0) return nullptr;
    if (std::strcmp(f.face, "System") == 0 && f.height == 0)
        return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    return CreateFontA(f.cellHeight ? f.height : -f.height, 0, 0, 0, f.weight, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, noFace ? nullptr : f.face);
}

void DeleteFontIfOwned(HFONT font) {
    if (font && font != GetStockObject(SYSTEM_FONT)) DeleteObject(font);
}

UINT KeyShiftState(UINT msg, LPARAM lp) {
    UINT s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) s |= MK_CONTROL;
    if (GetKeyState(VK_MENU) < 0) s |= kShiftAlt;
    if (msg == WM_SYSKEYDOWN && (lp & (LPARAM{1} << 29))) s |= kShiftAlt;
    return s;
}

bool RunKeyHandlers(Component& sender, const KeyPressEvent& onKeyPress, const KeyEvent& onKeyDown,
                    UINT msg, WPARAM& wp, LPARAM lp) {
    if (msg == WM_CHAR && onKeyPress) {
        char key = static_cast<char>(wp);
        onKeyPress(sender, key);
        if (!key) return true;
        wp = static_cast<unsigned char>(key);
    } else if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && onKeyDown) {
        WORD key = static_cast<WORD>(wp);
        onKeyDown(sender, key, KeyShiftState(msg, lp));
        if (!key) return true;
        wp = key;
    }
    return false;
}

bool CommonControlsLoaded() {
    static const bool loaded = [] {
        HMODULE lib = LoadLibraryA("comctl32.dll");
        if (!lib) return false;
        using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        auto init = reinterpret_cast<Init>(
            reinterpret_cast<void*>(GetProcAddress(lib, "InitCommonControlsEx")));
        if (init) {
            INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_TAB_CLASSES};
            init(&icc);
        }
        return true;
    }();
    return loaded;
}

bool AlreadyRegistered(const std::string& name) {
    static std::set<std::string> registered;
    return !registered.insert(name).second;
}

namespace {
std::set<std::string>& LayerControlClasses() {
    static std::set<std::string> classes;
    return classes;
}
}  // namespace

bool IsLayerControlClass(const std::string& name) { return LayerControlClasses().count(name) != 0; }

namespace {
// The system's own control classes leave a window's user data to the program.
bool LeavesUserData(const std::string& cls) {
    for (const char* system : {"BUTTON", "STATIC", "EDIT", "LISTBOX", "COMBOBOX"})
        if (lstrcmpiA(cls.c_str(), system) == 0) return true;
    return false;
}
}  // namespace

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// The layer's control classes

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
// Control

Control::Control(Form& owner, const ControlDef& def)
    : Component(def.name),
      owner_(owner),
      handlers_(def.handlers),
      windowClass_(def.className),
      hint_(def.hint) {}

void Control::CreateWindowFor(const ControlDef& def, int id, HWND parent) {
    const std::string& cls = windowClass_;
    if (cls.empty())
        throw std::logic_error("forms: control '" + def.name + "' on form '" + owner_.Name() +
                               "' has no window class (its kind chooses none)");
    const DWORD style = WS_CHILD | (def.hidden ? 0 : WS_VISIBLE) | extraStyle_ | def.style;
    const DWORD exStyle = def.exStyle | extraExStyle_;
    id_ = id;
    font_ = MakeFont(def.font);
    textColor_ = def.font.color;
    const bool layerClass = IsLayerControlClass(cls);
    HWND h =
        CreateWindowExA(exStyle, cls.c_str(), def.caption.c_str(), style, def.x, def.y, def.w,
                        def.h, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        ModuleInstance(), layerClass ? static_cast<WindowObject*>(this) : nullptr);
    if (!h)
        throw std::runtime_error("forms: cannot create control '" + def.name + "' (" + cls +
                                 ") on form '" + owner_.Name() + "'");
    hwnd_ = h;
    SetNameProp(h, def.name);
    HFONT f = font_ ? font_ : owner_.font_;
    if (f) SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
    if (!layerClass) {
        // Subclassed once: from now on the layer's window procedure sees its messages first. A
        // standard control's class leaves the user data to the program; any other registered
        // class (a tab control, a class a plain Control names) may use its own.
        slot_ = LeavesUserData(cls) ? ObjectSlot::UserData : ObjectSlot::Property;
        oldProc_ = SubclassWindow(h, *this, slot_);
    }
    if (!hint_.empty()) owner_.SetControlHint(*this, hint_);
}

void Control::AttachWindow(HWND hwnd) { hwnd_ = hwnd; }

void Control::DetachWindow() {
    HWND h = hwnd_;
    if (!h) return;
    if (oldProc_) {
        UnsubclassWindow(h, oldProc_, slot_);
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

// Keys and mouse presses of the control reach the handlers of the table.
LRESULT Control::DefaultMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (RunKeyHandlers(*this, handlers_.onKeyPress, handlers_.onKeyDown, msg, wp, lp)) return 0;
    switch (msg) {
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

Control::~Control() {
    handlers_ = {};
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    DeleteFontIfOwned(font_);
}

HFONT Control::PaintFont() const { return font_ ? font_ : owner_.font_; }

bool Control::FocusNextTabStop() {
    const auto& controls = owner_.controls_;
    auto it = std::find_if(controls.begin(), controls.end(),
                           [this](const std::unique_ptr<Control>& c) { return c.get() == this; });
    if (it == controls.end()) return false;
    for (++it; it != controls.end(); ++it) {
        HWND next = (*it)->Handle();
        if (next && IsWindowVisible(next) && IsWindowEnabled(next) &&
            (GetWindowLongA(next, GWL_STYLE) & WS_TABSTOP)) {
            ::SetFocus(next);
            return true;
        }
    }
    return false;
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

// Bounds that do not change move nothing, as for forms. A moved control is drawn afresh in its
// new place (SWP_NOCOPYBITS): the bits the system would copy along are not always its own (Wine
// copies what lay on the screen where a control parked outside its parent was).
void Control::SetBounds(int x, int y, int w, int h) {
    const RECT r = Bounds();
    if (r.left == x && r.top == y && r.right - r.left == w && r.bottom - r.top == h) return;
    SetWindowPos(hwnd_, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void Control::SetLeft(int x) {
    RECT r = Bounds();
    if (r.left == x) return;
    SetWindowPos(hwnd_, nullptr, x, r.top, 0, 0,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOCOPYBITS);
}

void Control::Show() { ShowWindow(hwnd_, SW_SHOW); }
void Control::Hide() { ShowWindow(hwnd_, SW_HIDE); }
bool Control::Visible() const { return IsWindowVisible(hwnd_) != FALSE; }
void Control::SetEnabled(bool enabled) { EnableWindow(hwnd_, enabled); }
void Control::SetFocus() { ::SetFocus(hwnd_); }

LRESULT Control::Send(UINT msg, WPARAM wp, LPARAM lp) const {
    return SendMessageA(hwnd_, msg, wp, lp);
}

void Control::SetHint(const std::string& text) {
    hint_ = text;
    owner_.SetControlHint(*this, text);
}

}  // namespace zk
