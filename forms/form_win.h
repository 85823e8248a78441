// The forms layer: windows declared as tables of controls and handlers, the application object
// with its message loop and default error box, timers, pop-up menus, file dialogs and message
// boxes, over plain Win32 (ANSI functions: every text of the launcher is Windows ANSI).
//
// How a window is written:
//
//     class TAboutDlg : public zk::Form {
//       public:
//         TAboutDlg() {
//             Create({.className = "TAboutDlg", .caption = "About",
//                     .style = WS_POPUP | WS_CAPTION | WS_SYSMENU, .x = 0, .y = 0, .w = 300, .h =
//                     200, .position = zk::FormPosition::ScreenCenter, .handlers = {.onShow =
//                     [this](zk::Component& s) { FormShow(s); }}},
//                    {{zk::ControlKind::Button, "OKBtn", "OK", 110, 140, 75, 25, 0,
//                      {.onClick = Bind(&TAboutDlg::OKBtnClick)}}});
//         }
//         void FormShow(zk::Component& sender);
//         void OKBtnClick(zk::Component& sender);
//     };
//
// Message flow. One window procedure serves every window of the layer, forms and controls
// alike: it records the object behind the window (a Form, or a Control) at WM_NCCREATE, or when
// the layer subclasses a standard control (once, right after making it), hands every message
// to the object's virtual handler and forgets the object after WM_NCDESTROY. For a form that is
// the virtual Form::WndProc; a class that needs a message first (the small caption frame does,
// for the non-client messages) overrides WndProc and calls Form::WndProc for what it does not
// take. Form::WndProc turns messages into calls of the handlers in the tables (control
// notifications, paint, keys, show and hide, close, timers, owner drawing) and hands the rest,
// and everything a handler leaves alone, to DefWindowProc (or DefWindowProc's result after the
// handler ran, where a handler only observes). For a control it is Control::OnMessage, then the
// layer's handling of its kind, then the window class's own procedure; notifications about a
// control go to its Control::OnNotify, then to the handlers of its table. A new control kind is
// a class derived from Control in a file of its own, named in its ControlDef (make = Make<T>()).
// Containers (ControlKind::Panel, ControlDef::parent) pass their children's notifications to
// the form's dispatch, so a control's handlers run wherever it lies.
//
// Failures. No C++ exception ever unwinds through user32: the static window procedure, the
// message loop and Timer::Fire catch what escapes a handler, end that handler there and show
// the exception's text in the application's default error box (Application::ShowException,
// through SystemUi), after which the program goes on.
//
// Deferred windows. A form created with FormDef::deferWindow exists as an object from Create on
// (its name, handlers and design tables are kept, and it is the main form if it is the first
// form), but its window, controls, timers, menus and file dialogs are made, and its onCreate
// runs, only when first needed: at the first call of a member that needs the window (Handle,
// FindControl and its kin, Controls, Show, ShowModal, Caption, SetCaption, Bounds and the other
// geometry members, Close, ...), or at the latest when the message loop finds the queue empty
// (Application::Run realises one deferred form per idle moment, in the order of creation, so
// the first idle moments after the main form's first paint make them all). Until then the form
// answers Visible() false and Hide() does nothing, as a hidden window would. Every way to read
// or change the form's contents goes through such a member, so contents set "before" the window
// exists are set on it, and nothing that code outside the form can see differs from a form
// created at once, except the time the window costs and when onCreate runs. Hence the rules for
// opting in: the form's onCreate (and whatever the constructor does after Create: put it in
// onCreate) touches only the form itself, and the form has no timer enabled from creation on
// (Create throws std::logic_error otherwise: the timer would not run until the window exists).
// Windows cost start-up time (under Wine about 1.5 ms for a hidden top-level window and 0.5 ms
// per control), which is what deferring saves for tool windows that are shown only later.
//
// Modal interaction and the outside world (message boxes, file dialogs, pop-up menus, the
// beep, starting a program) go through one interface, SystemUi, that tests replace with a fake
// that answers at once. Time comes from clock.h's CurrentClock(). Timers can be switched to
// manual mode, in which they never run by themselves and tests fire them (Timer::Fire).
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/clock.h"
#include "forms/cursor_win.h"

namespace zk {

class Form;
class Control;
struct ControlDef;

// ---------------------------------------------------------------------------------------------
// Components and events

// Anything with a design-time name that can be the sender of an event: forms, controls,
// timers, menu items. Shared handlers tell their senders apart by Name().
class Component {
  public:
    explicit Component(std::string name = {}) : name_(std::move(name)) {}
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    const std::string& Name() const { return name_; }

  protected:
    void SetName(std::string name) { name_ = std::move(name); }

  private:
    std::string name_;
};

enum class MouseButton { Left, Right, Middle };

// Shift-state bits of key and mouse events (MK_SHIFT, MK_CONTROL as Win32 gives them, plus
// kShiftAlt for the Alt key).
inline constexpr UINT kShiftAlt = 0x1000;

using NotifyEvent = std::function<void(Component& sender)>;
// `key` is the typed character; setting it to 0 swallows it (no further handling).
using KeyPressEvent = std::function<void(Component& sender, char& key)>;
// `key` is the virtual-key code; setting it to 0 swallows it.
using KeyEvent = std::function<void(Component& sender, WORD& key, UINT shift)>;
// x, y in client coordinates of the sender.
using MouseEvent =
    std::function<void(Component& sender, MouseButton button, UINT shift, int x, int y)>;
// Owner drawing of a list item: `dc` and `rect` from DRAWITEMSTRUCT, `state` its itemState.
using DrawItemEvent =
    std::function<void(Control& sender, int index, HDC dc, const RECT& rect, UINT state)>;

// What closing a form does, chosen by its onClose handler (default: Hide; the main form: Free,
// which ends the program).
enum class CloseAction { None, Hide, Free, Minimize };
using CloseEvent = std::function<void(Component& sender, CloseAction& action)>;

// ---------------------------------------------------------------------------------------------
// Design tables

// A font as the design gives it: face name, character height in pixels (0: the face's default),
// weight (FW_NORMAL, FW_BOLD) and colour of the text.
struct FontDef {
    std::string face = {};
    int height = 0;
    int weight = FW_NORMAL;
    COLORREF color = RGB(0, 0, 0);
};

enum class ControlKind {
    Button,       // push button ("BUTTON", BS_PUSHBUTTON), onClick
    SpeedButton,  // flat picture button that never takes the focus: glyph and/or caption,
                  // onClick on release inside, onMouseDown for every button going down
    Label,        // "STATIC" text
    Edit,         // single-line "EDIT", onChange
    Memo,         // multi-line "EDIT" with a vertical scroll bar, onChange
    ListBox,      // "LISTBOX" (LBS_NOTIFY), onClick on selection change, onDblClick
    ComboBox,     // "COMBOBOX", onClick on selection change, onChange on edit
    CheckBox,     // BS_AUTOCHECKBOX, onClick
    RadioButton,  // BS_AUTORADIOBUTTON, onClick
    GroupBox,     // BS_GROUPBOX
    Custom,       // any registered window class, named in ControlDef::className
    Panel,        // a container ("ZkPanel"): other controls name it as their parent; optional
                  // raised or lowered bevel, its caption centred
};

// The 3-D edge of a panel.
enum class Bevel { None, Raised, Lowered };

// Makes the object of a control kind of its own (a class derived from Control), see
// ControlDef::make and Make<T>.
using ControlFactory = std::function<std::unique_ptr<Control>(Form& owner, const ControlDef& def)>;

// Handlers a control may carry; any may be empty.
struct ControlHandlers {
    NotifyEvent onClick = {};
    NotifyEvent onDblClick = {};
    NotifyEvent onChange = {};
    MouseEvent onMouseDown = {};
    MouseEvent onMouseUp = {};
    KeyPressEvent onKeyPress = {};
    KeyEvent onKeyDown = {};
    DrawItemEvent onDrawItem = {};  // owner-drawn list and combo boxes (LBS_OWNERDRAWFIXED)
    NotifyEvent onEnter = {};       // gets the focus
    NotifyEvent onExit = {};        // loses the focus
};

// One control of a form's design. `style` is added to the kind's own style bits (WS_CHILD and
// WS_VISIBLE are always set unless `hidden`); `glyph` names a bitmap resource of the program
// (MAKEINTRESOURCE id or name) for speed buttons; `itemHeight` is the fixed item height of an
// owner-drawn list.
struct ControlDef {
    ControlKind kind = ControlKind::Label;
    std::string name = {};
    std::string caption = {};
    int x = 0, y = 0, w = 0, h = 0;
    DWORD style = 0;
    ControlHandlers handlers = {};
    std::string className = {};  // ControlKind::Custom only
    DWORD exStyle = 0;
    const char* glyph = nullptr;
    FontDef font = {};
    bool hidden = false;
    int itemHeight = 0;
    // The container control (a Panel, or a control class acting as one) this control lies in,
    // named as in the table, where it comes earlier; empty: the form. x and y are then in the
    // container's client coordinates.
    std::string parent = {};
    Bevel bevel = Bevel::None;  // ControlKind::Panel
    // The text of the control's tooltip; empty: none.
    std::string hint = {};
    // When set, the form makes the control's object through it (a control class of its own,
    // usually zk::Make<T>()) instead of a plain Control of `kind`. `kind` still chooses the
    // window class and the notifications dispatched, unless the class chooses another window
    // class (Control::UseWindowClass).
    ControlFactory make = {};
};

// Where a form appears when first shown.
enum class FormPosition { Designed, ScreenCenter };

struct FormHandlers {
    NotifyEvent onCreate = {};  // after the window and all controls, timers and menus exist
    NotifyEvent onShow = {};    // the form becomes visible
    NotifyEvent onHide = {};    // the form becomes hidden
    NotifyEvent onPaint = {};   // inside BeginPaint/EndPaint; Form::PaintDC() is the paint DC
    NotifyEvent onActivate = {};
    NotifyEvent onDeactivate = {};
    NotifyEvent onDestroy = {};
    CloseEvent onClose = {};
    KeyPressEvent onKeyPress = {};  // WM_CHAR to the form (and, with keyPreview, to its controls)
    KeyEvent onKeyDown = {};        // WM_KEYDOWN and WM_SYSKEYDOWN likewise (Alt: kShiftAlt)
};

// The form itself. The window class `className` is registered on first use. x, y, w, h are the
// outer bounds in screen coordinates; with FormPosition::ScreenCenter the form is centred on
// the screen at that size when first shown. With keyPreview the form's key handlers see every
// key before the focused control does. `stayOnTop` makes it a topmost window.
struct FormDef {
    std::string className = {};
    std::string name = {};  // the form's component name; empty: className without its "T"

    std::string caption = {};
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD exStyle = 0;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, w = CW_USEDEFAULT, h = CW_USEDEFAULT;
    FormPosition position = FormPosition::Designed;
    FormHandlers handlers = {};
    FontDef font = {};
    bool keyPreview = false;
    bool stayOnTop = false;
    // The icon of the form's caption and task entry (the form does not own it); nullptr: the
    // program's icon (Application::Icon).
    HICON icon = nullptr;
    // Defers the window: see "Deferred windows" at the top of this file.
    bool deferWindow = false;
    // Tooltips of the controls with a hint are shown.
    bool showHints = true;
};

struct TimerDef {
    std::string name;
    UINT interval = 1000;  // milliseconds
    bool enabled = true;
    NotifyEvent onTimer;
};

// One pop-up menu item; a caption of "-" is a separator. "&" marks the accelerator letter.
struct MenuItemDef {
    std::string name;
    std::string caption;
    NotifyEvent onClick = {};
    bool checked = false;
};

struct PopupMenuDef {
    std::string name;
    std::vector<MenuItemDef> items;
};

// A file-open or file-save dialog's settings and result, as a component of the form.
// `filter` is written "Description|pattern|Description|pattern" ("Document (*.doc)|*.DOC|Any
// File (*.*)|*.*"); `options` are OFN_* flags; `fileName` is the file chosen.
struct FileDialogDef {
    std::string name;
    std::string title;
    std::string defaultExt;
    std::string filter;
    std::string initialDir = {};
    DWORD options = 0;
    bool save = false;
};

// ---------------------------------------------------------------------------------------------
// The one interface for modal interaction and the outside world

class SystemUi {
  public:
    virtual ~SystemUi() = default;
    // Shows a message box; returns IDOK, IDYES, ... as MessageBox does.
    virtual int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption,
                               UINT type) = 0;
    // Runs a file-open (save = false) or file-save dialog with `dlg`'s settings, starting with
    // `fileName`. Returns true when the user chose a file, which is then in `fileName`;
    // false on cancel, with `fileName` left empty.
    virtual bool RunFileDialog(HWND owner, const FileDialogDef& dlg, std::string& fileName) = 0;
    // Tracks `menu` as a pop-up at screen point (x, y), left-aligned, owned by `owner`.
    // Returns the command identifier of the chosen item, 0 when none was chosen.
    virtual UINT TrackPopup(HMENU menu, int x, int y, HWND owner) = 0;
    // Sounds the system sound of `type` (MB_OK for the default beep).
    virtual void Beep(UINT type) = 0;
    // Starts the program of `commandLine` with show command `show` (as WinExec); the result is
    // not reported.
    virtual void StartProgram(const std::string& commandLine, int show) = 0;
};

// Returns the SystemUi in use: the one given to SetSystemUi, else the real system's.
SystemUi& CurrentUi();
// Makes `ui` the one in use (nullptr: back to the system's). The caller keeps ownership.
void SetSystemUi(SystemUi* ui);

// Message dialogs of the framework: a message box with the caption of its type ("Warning",
// "Error", "Information", "Confirmation") and the matching icon. Returns IDOK, IDYES, ...
enum class MsgDlgType { Warning, Error, Information, Confirmation };
int MessageDlg(const std::string& text, MsgDlgType type, UINT buttons = MB_OK);

// ---------------------------------------------------------------------------------------------
// Controls

// The object behind a window of this layer (a form or a control), as the layer's one window
// procedure sees it: the procedure records the object for the window (at WM_NCCREATE for the
// layer's own window classes, when the layer subclasses a control of another class), hands it
// every message and forgets it after WM_NCDESTROY. What escapes a message's handling is caught
// there (Application::Guard): no C++ exception unwinds through user32.
class WindowObject {
  public:
    virtual ~WindowObject() = default;

  private:
    friend LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK PropertyWindowProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT ServeMessage(WindowObject*, HWND, UINT, WPARAM, LPARAM);
    virtual void AttachWindow(HWND hwnd) = 0;
    virtual LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) = 0;
    virtual void DetachWindow() = 0;
};

// Registers a window class of the layer for control classes that draw themselves: its windows
// are served by the layer's window procedure (the control's OnMessage sees every message, from
// WM_NCCREATE on). `background` nullptr: the control paints its whole area itself. Registering
// a name twice does nothing. A control class uses it with UseWindowClass.
void RegisterControlClass(const std::string& name, UINT classStyle = CS_DBLCLKS,
                          HBRUSH background = nullptr, HCURSOR cursor = nullptr);

// A control of a form. A control kind of its own is a class derived from Control, constructed
// with (Form&, const ControlDef&) through ControlDef::make (zk::Make<T>()); its constructor runs
// before the window exists (it may choose the window class and add style bits), Created after.
// Every message of the control's window passes OnMessage first; notifications its parent gets
// about it pass OnNotify first.
class Control : public Component, public WindowObject {
  public:
    Control(Form& owner, const ControlDef& def);
    ~Control() override;

    HWND Handle() const { return hwnd_; }
    Form& Owner() const { return owner_; }
    ControlKind Kind() const { return kind_; }
    ControlHandlers& Handlers() { return handlers_; }
    // The control's identifier (the WM_COMMAND id, DRAWITEMSTRUCT::CtlID).
    int Id() const { return id_; }

    std::string Text() const;
    void SetText(const std::string& text);
    // Bounds in the parent's client coordinates (the form's, or the container's).
    RECT Bounds() const;
    void SetBounds(int x, int y, int w, int h);
    void SetLeft(int x);
    int Left() const { return Bounds().left; }
    int Top() const { return Bounds().top; }
    void Show();
    void Hide();
    bool Visible() const;
    void SetEnabled(bool enabled);
    void SetFocus();

    // The tooltip text; "" removes the tooltip.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& text);

    // Check boxes and radio buttons.
    bool Checked() const;
    void SetChecked(bool checked);

    // List and combo boxes.
    int ItemCount() const;
    std::string Item(int index) const;
    std::vector<std::string> Items() const;
    void AddItem(const std::string& text);
    // Appends `texts` in order with the control's redrawing held off until the last: a list
    // filled line by line updates its scroll bar and picture once per line, which costs a
    // window that is filled at start more than creating it.
    void AddItems(std::span<const std::string> texts);
    void InsertItem(int index, const std::string& text);
    void DeleteItem(int index);
    void ClearItems();
    int ItemIndex() const;  // -1: none selected
    void SetItemIndex(int index);

    // Speed buttons: the glyph shown (the control does not own it), and the pressed look.
    HBITMAP Glyph() const { return glyph_; }
    void SetGlyph(HBITMAP glyph);
    bool Pressed() const { return pressed_; }

    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const;

  protected:
    // Every message of the control's own window comes here first. Return true, with `result`
    // set, to take it; false leaves it to the layer's handling of the kind and the window
    // class's procedure (DefaultMessage). An exception ends the message there and goes to the
    // default error box.
    virtual bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    // The notifications the parent window gets about this control come here first: WM_COMMAND
    // (HIWORD(wp) its notification code), WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM (once the
    // object exists: ControlDef::itemHeight serves the one during the window's creation),
    // WM_CTLCOLOR*, WM_VSCROLL and WM_HSCROLL. Return true, with `result` set, to take it;
    // false leaves it to the table's handlers.
    virtual bool OnNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    // Runs once the window exists (after WM_SETFONT and the tooltip), before the form's
    // onCreate.
    virtual void Created() {}

    // What happens to a message OnMessage does not take: the layer's handling of the kind (keys
    // and mouse to the handlers, a speed button's or panel's behaviour), then the window class's
    // procedure. An override that adds to the default calls it and works on its result.
    LRESULT DefaultMessage(UINT msg, WPARAM wp, LPARAM lp);
    // The window class's own procedure only (CallWindowProc of the subclassed class, or
    // DefWindowProc for the layer's classes).
    LRESULT ClassMessage(UINT msg, WPARAM wp, LPARAM lp);

    // From the constructor of a control class only (before the window exists): the window
    // class to make instead of the kind's (a class registered with RegisterControlClass is
    // served directly, any other is subclassed), and style bits to add to the kind's.
    void UseWindowClass(std::string className) { windowClass_ = std::move(className); }
    void AddStyle(DWORD style, DWORD exStyle = 0) {
        extraStyle_ |= style;
        extraExStyle_ |= exStyle;
    }

  private:
    friend class Form;
    void CreateWindowFor(const ControlDef& def, int id, HWND parent);
    void AttachWindow(HWND hwnd) override;
    LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void DetachWindow() override;
    LRESULT KeyAndMouseMessage(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT SpeedButtonMessage(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT PanelMessage(UINT msg, WPARAM wp, LPARAM lp);
    void PaintSpeedButton(HDC dc);
    void PaintPanel(HDC dc);

    Form& owner_;
    ControlKind kind_;
    ControlHandlers handlers_;
    HWND hwnd_ = nullptr;
    int id_ = 0;
    WNDPROC oldProc_ = nullptr;     // the subclassed class's procedure
    bool byProperty_ = false;       // the object is found through a window property
    std::string windowClass_;       // UseWindowClass
    DWORD extraStyle_ = 0, extraExStyle_ = 0;
    std::string hint_;
    Bevel bevel_ = Bevel::None;
    HFONT font_ = nullptr;
    COLORREF textColor_ = RGB(0, 0, 0);
    HBITMAP glyph_ = nullptr;
    bool ownsGlyph_ = false;
    bool pressed_ = false;
    bool tracking_ = false;
};

// The factory of a control class T (derived from Control, constructed with (Form&, const
// ControlDef&)) for ControlDef::make.
template <class T>
ControlFactory Make() {
    return [](Form& owner, const ControlDef& def) -> std::unique_ptr<Control> {
        return std::make_unique<T>(owner, def);
    };
}

// ---------------------------------------------------------------------------------------------
// Timers

// A timer of a form, run by the system (SetTimer on the form's window) unless timers are in
// manual mode (Application::SetManualTimers), where only Fire() runs it.
class Timer : public Component {
  public:
    Timer(Form& owner, const TimerDef& def, UINT_PTR id);
    ~Timer() override;
    bool Enabled() const { return enabled_; }
    // Enabling restarts the interval from now.
    void SetEnabled(bool enabled);
    UINT Interval() const { return interval_; }
    void SetInterval(UINT ms);
    // Runs the handler now, as an expiry would (also when disabled). An exception from the
    // handler is shown in the default error box and does not leave Fire.
    void Fire();
    UINT_PTR Id() const { return id_; }

  private:
    void Arm();
    Form& owner_;
    UINT interval_;
    bool enabled_;
    NotifyEvent onTimer_;
    UINT_PTR id_;
    bool armed_ = false;
};

// ---------------------------------------------------------------------------------------------
// Pop-up menus

class MenuItem : public Component {
  public:
    MenuItem(const MenuItemDef& def, UINT id) : Component(def.name), def_(def), id_(id) {}
    const std::string& Caption() const { return def_.caption; }
    bool Checked() const { return def_.checked; }
    bool IsSeparator() const { return def_.caption == "-"; }
    UINT Id() const { return id_; }

  private:
    friend class PopupMenu;
    MenuItemDef def_;
    UINT id_;
};

class PopupMenu : public Component {
  public:
    PopupMenu(Form& owner, const PopupMenuDef& def, UINT firstId);
    ~PopupMenu() override;
    // Returns the item named `name`. Throws std::out_of_range naming it when there is none.
    MenuItem& Item(const std::string& name);
    const std::vector<std::unique_ptr<MenuItem>>& Items() const { return items_; }
    void SetChecked(const std::string& name, bool checked);
    HMENU Handle() const { return menu_; }
    // Opens the menu at screen point (x, y) through CurrentUi().TrackPopup and runs the chosen
    // item's onClick. An exception of the handler propagates to the caller (inside a window
    // procedure: to the default error box).
    void Popup(int x, int y);
    // Runs the onClick of the item with command identifier `id`; false when no item has it.
    bool Dispatch(UINT id);

  private:
    Form& owner_;
    HMENU menu_ = nullptr;
    std::vector<std::unique_ptr<MenuItem>> items_;
};

// ---------------------------------------------------------------------------------------------
// File dialogs as components

class FileDialog : public Component {
  public:
    explicit FileDialog(Form& owner, FileDialogDef def)
        : Component(def.name), owner_(owner), def_(std::move(def)) {}
    FileDialogDef& Settings() { return def_; }
    std::string fileName;
    // Runs the dialog through CurrentUi(); returns true when a file was chosen (in fileName).
    bool Execute();

  private:
    Form& owner_;
    FileDialogDef def_;
};

// ---------------------------------------------------------------------------------------------
// Forms

class Form : public Component, public WindowObject {
  public:
    Form();
    ~Form() override;

    // Returns the form's window, made now if it was deferred.
    HWND Handle() const;
    // True while the window of a deferred form is still to be made.
    bool Deferred() const { return design_ != nullptr; }
    // Makes a deferred form's window now (nothing when it exists). Throws what Create throws.
    void Realise() const;

    // The per-window message method: every message of the form's window passes here first.
    // The base dispatches to the handlers of the tables and falls back to DefWindowProc.
    // Overrides call Form::WndProc for the messages they do not take.
    virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);

    // Returns DefWindowProc's answer for the message (the "inherited handling" of overrides
    // that must run the default before their own step).
    LRESULT DefaultProc(UINT msg, WPARAM wp, LPARAM lp);

    // Returns the control named `name`. Throws std::out_of_range naming the control and the form
    // when there is none.
    Control& FindControl(const std::string& name) const;
    // Returns the control named `name`, or nullptr.
    Control* TryFindControl(const std::string& name) const;
    // Returns the control named `name` as its control class T. Throws std::out_of_range when
    // there is none, std::logic_error when it is not a T.
    template <class T>
    T& FindControlAs(const std::string& name) const {
        Control& c = FindControl(name);
        if (auto* t = dynamic_cast<T*>(&c)) return *t;
        throw std::logic_error("forms: control '" + name + "' on form '" + Name() +
                               "' is not of the class asked for");
    }
    // Returns the control whose window is `hwnd`, or nullptr.
    Control* ControlOf(HWND hwnd) const;
    Timer& FindTimer(const std::string& name) const;        // throws std::out_of_range
    PopupMenu& FindMenu(const std::string& name) const;     // throws std::out_of_range
    FileDialog& FindDialog(const std::string& name) const;  // throws std::out_of_range
    const std::vector<std::unique_ptr<Control>>& Controls() const {
        Realise();
        return controls_;
    }

    // Visibility and z-order. Show makes the form visible and brings it to the front (the first
    // Show of a ScreenCenter form centres it first); Restore undoes a minimize.
    void Show();
    void Hide();
    bool Visible() const;
    void BringToFront();
    void Restore();
    bool Iconic() const;
    bool Zoomed() const;
    // Sends WM_CLOSE: the onClose handler chooses what happens (see CloseAction).
    void Close();
    // Alt and a letter, as a dialog takes them: presses the first visible, enabled button,
    // check box, radio button or speed button whose caption underlines `letter` (in either
    // case), or gives the focus to the control after such a label. The message loop calls it
    // for every WM_SYSCHAR of the form. Returns false when no control has the letter.
    bool PressMnemonic(char letter);

    // Runs the form modally: shows it, disables the other windows of the program and processes
    // messages until SetModalResult is called with a non-zero value or the form is closed;
    // returns that value (IDCANCEL when closed). The form is hidden after the other windows are
    // enabled again, so the activation goes back to the window it was opened from.
    int ShowModal();
    void SetModalResult(int result) { modalResult_ = result; }
    int ModalResult() const { return modalResult_; }

    // Outer bounds in screen coordinates.
    RECT Bounds() const;
    int Left() const { return Bounds().left; }
    int Top() const { return Bounds().top; }
    int Width() const;
    int Height() const;
    void SetBounds(int x, int y, int w, int h);
    void SetLeft(int x);
    void SetTop(int y);
    void SetWidth(int w);
    void SetHeight(int h);
    RECT ClientRect() const;

    std::string Caption() const;
    void SetCaption(const std::string& text);

    // Topmost window or normal window.
    void SetStayOnTop(bool on);
    bool StayOnTop() const;

    // Hands a notification about a control (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM,
    // WM_MEASUREITEM, WM_CTLCOLOR*, WM_VSCROLL, WM_HSCROLL) to the control's OnNotify and the
    // handlers of its table. The form calls it for its own children; a container forwards
    // those of its children here. Returns false when it is no such notification or the control
    // and its handlers left it alone (then DefWindowProc's answer is due).
    bool DispatchControlNotification(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

    // The form's tooltip window (one for all its controls with a hint), nullptr while none has
    // one. With FormDef::showHints false (SetShowHints) it shows nothing.
    HWND Tooltip() const { return tooltip_; }
    void SetShowHints(bool on);
    bool ShowHints() const { return showHints_; }

    // The DC of the paint in progress (valid inside onPaint only).
    HDC PaintDC() const { return paintDC_; }

    // The form's handlers, changeable after creation.
    FormHandlers& Handlers() { return handlers_; }
    bool KeyPreview() const { return keyPreview_; }

    // Makes a NotifyEvent that calls member `m` of this form (of class F) with the sender.
    template <class F>
    NotifyEvent Bind(void (F::*m)(Component&)) {
        F* self = static_cast<F*>(this);
        return [self, m](Component& s) { (self->*m)(s); };
    }

    // The Form object of a window created by this layer, or nullptr.
    static Form* FromHandle(HWND hwnd);

  protected:
    // Creates the window (hidden) from `def`, then the controls, timers, menus and file dialogs,
    // then runs onCreate. Call it once, from the constructor of the most derived class, so that
    // WndProc overrides see the window's first messages. The first form created is the
    // application's main form. Throws std::runtime_error naming the class when Windows refuses.
    // With def.deferWindow the design is kept and all but the naming is done at the realisation
    // (see "Deferred windows"); throws std::logic_error when a timer of it is enabled.
    void Create(const FormDef& def, std::span<const ControlDef> controls,
                std::span<const TimerDef> timers = {}, std::span<const PopupMenuDef> menus = {},
                std::span<const FileDialogDef> dialogs = {});

  private:
    friend class Application;
    friend class Control;
    void AttachWindow(HWND hwnd) override;
    LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void DetachWindow() override;
    // Adds, changes or (text "") removes the tooltip of `control`.
    void SetControlHint(Control& control, const std::string& text);
    void HandleCommand(Control& c, WPARAM wp);
    void HandleClose();
    void Centre();
    // The deferred part of Create.
    void Build(const FormDef& def, std::span<const ControlDef> controls,
               std::span<const TimerDef> timers, std::span<const PopupMenuDef> menus,
               std::span<const FileDialogDef> dialogs);

    // A deferred form's design, until its window is made.
    struct Design {
        FormDef def;
        std::vector<ControlDef> controls;
        std::vector<TimerDef> timers;
        std::vector<PopupMenuDef> menus;
        std::vector<FileDialogDef> dialogs;
    };
    std::unique_ptr<Design> design_;

    HWND hwnd_ = nullptr;
    FormHandlers handlers_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<PopupMenu>> menus_;
    std::vector<std::unique_ptr<FileDialog>> dialogs_;
    std::map<int, int> itemHeights_;  // control id -> fixed item height of owner-drawn lists
    HFONT font_ = nullptr;
    HICON icon_ = nullptr;
    FormPosition position_ = FormPosition::Designed;
    bool positioned_ = false;
    bool keyPreview_ = false;
    bool freeOnDestroy_ = false;
    int modalResult_ = 0;
    bool inModal_ = false;
    HDC paintDC_ = nullptr;
    HWND tooltip_ = nullptr;
    bool showHints_ = true;
};

// ---------------------------------------------------------------------------------------------
// The application object

class Application {
  public:
    // Returns the one application object of the process.
    static Application& Get();

    HINSTANCE Instance() const;
    const std::string& Title() const { return title_; }
    // Returns the program's icon: its first icon resource, else the system's application
    // icon. Shared; do not destroy it.
    HICON Icon();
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
    Application() = default;
    friend class Form;
    friend LRESULT CALLBACK AppWindowProc(HWND, UINT, WPARAM, LPARAM);
    void HideForMinimize();
    void ShowAfterRestore();
    std::string title_;
    HICON icon_ = nullptr;
    Form* mainForm_ = nullptr;
    HWND hwnd_ = nullptr;
    bool minimized_ = false;
    bool switching_ = false;             // Minimize/Restore hides and shows windows
    std::vector<HWND> hiddenWindows_;    // hidden by Minimize, bottom of the z-order first
    HWND activeBeforeMinimize_ = nullptr;
    HWND activateAfterRestore_ = nullptr;
    std::vector<HWND> shownWhileMinimized_;  // Form::Show while minimized: shown at the restore
    std::function<void(int)> haltHook_;
    bool manualTimers_ = false;
    std::vector<Form*> deferred_;  // forms whose window is still to be made, in creation order
};

inline Application& App() { return Application::Get(); }

// ---------------------------------------------------------------------------------------------
// Picture buttons and other parts of dialog-like forms

// Glyph painting: a pen or brush of colour `c` selected into `dc` for the object's life.
struct ScopedPen {
    HDC dc;
    HPEN pen;
    HGDIOBJ old;
    ScopedPen(HDC d, COLORREF c, int width = 1);
    ~ScopedPen();
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;
};

struct ScopedBrush {
    HDC dc;
    HBRUSH brush;
    HGDIOBJ old;
    ScopedBrush(HDC d, COLORREF c);
    ~ScopedBrush();
    ScopedBrush(const ScopedBrush&) = delete;
    ScopedBrush& operator=(const ScopedBrush&) = delete;
};

// Returns `c`, or the grey of disabled text when `enabled` is false: every glyph is a few
// filled shapes in fixed colours, all grey when its button is disabled.
COLORREF GlyphShade(COLORREF c, bool enabled);
// Fills the rectangle (l, t)-(r, b) with `c`.
void FillBox(HDC dc, int l, int t, int r, int b, COLORREF c);

// Paints a 16 x 16 glyph with its top-left corner at (x, y); `enabled` false paints the greyed
// picture of a disabled button.
using GlyphPainter = void (*)(HDC dc, int x, int y, bool enabled);

// The layout of a picture button: `margin` is the distance of the glyph from the left edge (-1:
// glyph and caption centred together), `spacing` the gap between glyph and caption (-1: the
// caption centred in the room right of the glyph).
struct PictureButtonLayout {
    int margin = -1;
    int spacing = 4;
};

// Paints an owner-drawn push button `button` (its WM_DRAWITEM data: `rect`, `state`) with the
// glyph at the left of its caption; "&" in the caption underlines the next letter.
void PaintPictureButton(HWND button, HDC dc, const RECT& rect, UINT state, GlyphPainter glyph,
                        PictureButtonLayout layout = {});

// The ControlDef style bits that turn a ControlKind::Button into a picture button.
inline constexpr DWORD kPictureButtonStyle = BS_OWNERDRAW;

// Removes `control` from the tab order (WS_TABSTOP), as the design wants for some buttons.
void RemoveTabStop(Control& control);

// Glyphs of the standard button kinds.
void PaintCloseGlyph(HDC dc, int x, int y, bool enabled);  // an open door
void PaintOkGlyph(HDC dc, int x, int y, bool enabled);     // a green tick

// Gives the focus back to the form's control that had it when the form is activated again, as
// a dialog does (DefWindowProc would give it to the form's own window).
class FocusKeeper {
  public:
    // The control to focus at the next activation.
    void Set(HWND control) { focus_ = control; }
    // Call first from the form's WndProc; returns true when it handled the message.
    bool Handle(HWND form, UINT msg, WPARAM wp);

  private:
    HWND focus_ = nullptr;
};

// Returns the outer size of a window of `style`/`exStyle` whose client area is w x h.
SIZE OuterSizeForClient(int w, int h, DWORD style, DWORD exStyle);

}  // namespace zk
