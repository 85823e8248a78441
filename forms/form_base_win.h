// The form: a window made from design tables of controls, timers, menus and file dialogs, with
// its handlers; and helpers of dialog-like forms. See forms/form_win.h for how a window is
// written, the message flow and deferred windows.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "forms/component_win.h"
#include "forms/control_win.h"
#include "forms/file_dialog_win.h"
#include "forms/menu_win.h"
#include "forms/timer_win.h"

namespace zk {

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
// outer bounds in screen coordinates, or `client` gives the client area's size and the outer
// size is the one a window of the style has around it; with FormPosition::ScreenCenter the
// form is centred on the screen at that size when first shown. With keyPreview the form's key
// handlers see every key before the focused control does. `stayOnTop` makes it a topmost window.
struct FormDef {
    std::string className = {};
    std::string name = {};  // the form's component name; empty: className without its "T"

    std::string caption = {};
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD exStyle = 0;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, w = CW_USEDEFAULT, h = CW_USEDEFAULT;
    SIZE client = {0, 0};  // when both are above 0, instead of w and h
    FormPosition position = FormPosition::Designed;
    FormHandlers handlers = {};
    FontDef font = {};
    bool keyPreview = false;
    bool stayOnTop = false;
    // The icon of the form's caption and task entry (the form does not own it); nullptr: the
    // one `makeIcon` returns, called when the window is made (so that a deferred form draws its
    // icon only then), or without it the program's icon (Application::Icon).
    HICON icon = nullptr;
    HICON (*makeIcon)() = nullptr;
    // Defers the window: see "Deferred windows" in forms/form_win.h.
    bool deferWindow = false;
    // Tooltips of the controls with a hint are shown.
    bool showHints = true;
};

// ---------------------------------------------------------------------------------------------
// Typed references to a form's controls

// A form's typed reference to one of its controls: a ControlRef<T> member of the form named in
// the control's row (ControlDef::ref = &member) is set when the form makes the control, so the
// form's code reaches the control as its class without a look-up by name. Reading it realises a
// deferred form's window first; it throws std::logic_error when read before the form's Create,
// and the form's Create throws it when the control made is not a T.
class ControlRefBase {
  public:
    ControlRefBase() = default;
    ControlRefBase(const ControlRefBase&) = delete;
    ControlRefBase& operator=(const ControlRefBase&) = delete;
    // Whether the control is made (a deferred form's window is not made by asking).
    explicit operator bool() const { return control_ != nullptr; }

  protected:
    ~ControlRefBase() = default;
    // The control, once made (the form realised first).
    Control& Target() const;

  private:
    friend class Form;
    virtual void Set(Control& control) = 0;
    const Form* form_ = nullptr;
    Control* control_ = nullptr;
};

template <class T>
class ControlRef : public ControlRefBase {
  public:
    T& operator*() const { return static_cast<T&>(Target()); }
    T* operator->() const { return &static_cast<T&>(Target()); }

  private:
    void Set(Control& control) override;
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
    // Puts the form where its first Show will show it (centred, for a ScreenCenter form),
    // without showing it; only once, and not after that first Show.
    void PlaceForShow();
    void Hide();
    bool Visible() const;
    void BringToFront();
    void Restore();
    bool Iconic() const;
    bool Zoomed() const;
    // Sends WM_CLOSE: the onClose handler chooses what happens (see CloseAction).
    void Close();
    // Alt and a letter, as a dialog takes them: the first visible, enabled control whose
    // caption underlines `letter` (in either case) and whose kind does something with its
    // mnemonic does it (a button is pressed, a label gives the focus to the control after it).
    // The message loop calls it for every WM_SYSCHAR of the form. Returns false when no
    // control took the letter.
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

    // The keyboard focus, as a dialog keeps it: when the form is activated (shown, or given
    // back the activation by a message box or dialog it owned, or by another window), the focus
    // goes to the control that had it when the form was last deactivated, else to its first
    // tab stop; a form without tab stops takes the focus itself (its keys are its own).
    // Returns the control to focus at the next activation, nullptr when none is known.
    HWND FocusAtActivation() const;

    // The form's handlers, changeable after creation.
    FormHandlers& Handlers() { return handlers_; }
    bool KeyPreview() const { return keyPreview_; }

    // Makes the handler of any event (NotifyEvent, KeyEvent, MouseEvent, DrawItemEvent, ...)
    // that calls member `m` of this form (of class F) with the event's arguments.
    template <class F, class... Args>
    auto Bind(void (F::*m)(Args...)) {
        F* self = static_cast<F*>(this);
        return [self, m](Args... args) { (self->*m)(std::forward<Args>(args)...); };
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
    void HandleClose();
    void Centre();
    // Gives the focus to FocusAtActivation(); false when there is none.
    bool RestoreFocus();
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
    HWND lastFocus_ = nullptr;  // the control focused when the form was last deactivated
};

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

template <class T>
void ControlRef<T>::Set(Control& control) {
    if (!dynamic_cast<T*>(&control))
        throw std::logic_error("forms: control '" + control.Name() + "' on form '" +
                               control.Owner().Name() +
                               "' is not of the class its reference asks for");
}

// Returns the outer size of a window of `style`/`exStyle` whose client area is w x h.
SIZE OuterSizeForClient(int w, int h, DWORD style, DWORD exStyle);

}  // namespace zk
