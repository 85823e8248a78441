// The control base of the forms layer: a control's design (ControlDef) and Control, the base of
// every control kind, a WindowObject (window_object_win.h) served by the one window procedure.
// Every kind, standard or not, is a class derived from Control in a file of its own
// (label_win.h, button_win.h, edit_win.h, ...), named in its design row (ControlDef::kind =
// zk::Make<zk::Button>()): the class chooses the window class and style, decodes the
// notifications into the table's handlers and says what its mnemonic does.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "forms/component_win.h"
#include "forms/paint_win.h"  // Bevel
#include "forms/window_object_win.h"

namespace zk {

class Form;
class Control;
class ControlRefBase;
struct ControlDef;

// A font as the design gives it: face name, character height in pixels (0: the face's default),
// weight (FW_NORMAL, FW_BOLD) and colour of the text. With `cellHeight` the height is the
// character cell's, internal leading included (a positive LOGFONT height). The face name is
// held as LOGFONT holds it (at most 31 characters; "": none asked for), which also keeps the
// design rows free of a string that needs destroying.
struct FontDef {
    char face[LF_FACESIZE] = {};
    int height = 0;
    int weight = FW_NORMAL;
    COLORREF color = RGB(0, 0, 0);
    bool cellHeight = false;
};

// Makes the object of a control's kind (a class derived from Control): ControlDef::kind, usually
// zk::Make<T>(), or a factory of the kind's own that binds more (DataEdit::Bind).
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

// One control of a form's design. `kind` makes its object (the form throws std::logic_error for
// a row without one); `style` is added to the kind's own style bits (WS_CHILD and WS_VISIBLE are
// always set unless `hidden`); `glyph` names a bitmap resource of the program (MAKEINTRESOURCE
// id or name) for speed buttons; `itemHeight` is the fixed item height of an owner-drawn list.
struct ControlDef {
    ControlFactory kind = {};
    std::string name = {};
    std::string caption = {};
    int x = 0, y = 0, w = 0, h = 0;
    DWORD style = 0;
    ControlHandlers handlers = {};
    // The window class of a plain Control (zk::Make<zk::Control>(): any registered class); a
    // kind's class chooses its own.
    std::string className = {};
    DWORD exStyle = 0;
    const char* glyph = nullptr;
    FontDef font = {};
    bool hidden = false;
    int itemHeight = 0;
    // The container control (a Panel, or a control class acting as one) this control lies in,
    // named as in the table, where it comes earlier; empty: the form. x and y are then in the
    // container's client coordinates.
    std::string parent = {};
    Bevel bevel = Bevel::None;  // panels
    // The text of the control's tooltip; empty: none.
    std::string hint = {};
    // The window's typed reference to the control (a zk::ControlRef<T> member of the form),
    // set when the control is made; nullptr: none.
    ControlRefBase* ref = nullptr;
};

// Registers a window class of the layer for control classes that draw themselves: its windows
// are served by the layer's window procedure (the control's OnMessage sees every message, from
// WM_NCCREATE on). `background` nullptr: the control paints its whole area itself. Registering
// a name twice does nothing. A control class uses it with UseWindowClass.
void RegisterControlClass(const std::string& name, UINT classStyle = CS_DBLCLKS,
                          HBRUSH background = nullptr, HCURSOR cursor = nullptr);

// A control of a form, and the base of every control kind. A kind is a class derived from
// Control (or from another kind), constructed with (Form&, const ControlDef&) through
// ControlDef::kind (zk::Make<T>()); its constructor runs before the window exists and chooses
// the window class and adds style bits (UseWindowClass, AddStyle), Created runs after. Every
// message of the control's window passes OnMessage first, then the kind's DefaultMessage;
// notifications its parent gets about it pass OnNotify first, then the kind's
// CommandNotified.
class Control : public Component, public WindowObject {
  public:
    Control(Form& owner, const ControlDef& def);
    ~Control() override;

    HWND Handle() const { return hwnd_; }
    Form& Owner() const { return owner_; }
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

    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const;

  protected:
    // Every message of the control's own window comes here first. Return true, with `result`
    // set, to take it; false leaves it to DefaultMessage. An exception ends the message there
    // and goes to the default error box.
    virtual bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    // The notifications the parent window gets about this control come here first: WM_COMMAND
    // (HIWORD(wp) its notification code), WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM (once the
    // object exists: ControlDef::itemHeight serves the one during the window's creation),
    // WM_CTLCOLOR*, WM_VSCROLL and WM_HSCROLL. Return true, with `result` set, to take it;
    // false leaves it to the kind (CommandNotified) and the table's handlers.
    virtual bool OnNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    // Runs once the window exists (after WM_SETFONT and the tooltip), before the form's
    // onCreate.
    virtual void Created() {}

    // What happens to a message OnMessage does not take: the kind's own behaviour (a speed
    // button's tracking, a panel's painting), which ends in the table's key and mouse handlers
    // and the window class's procedure (this base's version). A kind that adds to its base's
    // handling calls the base's version for the rest; an OnMessage that works on the default's
    // result calls DefaultMessage.
    virtual LRESULT DefaultMessage(UINT msg, WPARAM wp, LPARAM lp);
    // The window class's own procedure only (CallWindowProc of the subclassed class, or
    // DefWindowProc for the layer's classes).
    LRESULT ClassMessage(UINT msg, WPARAM wp, LPARAM lp);
    // A WM_COMMAND notification (`code`, HIWORD(wp)) the parent got about the control and
    // OnNotify left alone: the kind runs the table's handlers for it (a button's BN_CLICKED its
    // onClick). The base runs none.
    virtual void CommandNotified(WORD code) { (void)code; }
    // Alt and the letter the caption underlines (Form::PressMnemonic): the kind presses itself
    // or hands the focus on, and returns true; false (the base) when its mnemonic does nothing.
    virtual bool PressMnemonic() { return false; }
    // Gives the focus to the first visible, enabled tab stop after this control in the form's
    // table (what a label's mnemonic does); false when there is none.
    bool FocusNextTabStop();

    // From the constructor of a control class only (before the window exists): the window
    // class to make (a class registered with RegisterControlClass is served directly, any other
    // is subclassed; the last call wins), and style bits to add.
    void UseWindowClass(std::string className) { windowClass_ = std::move(className); }
    void AddStyle(DWORD style, DWORD exStyle = 0) {
        extraStyle_ |= style;
        extraExStyle_ |= exStyle;
    }
    // The control's own font (ControlDef::font), else its form's; nullptr: neither has one.
    HFONT PaintFont() const;
    // The text colour of the design (ControlDef::font.color).
    COLORREF TextColor() const { return textColor_; }

  private:
    friend class Form;
    void CreateWindowFor(const ControlDef& def, int id, HWND parent);
    void AttachWindow(HWND hwnd) override;
    LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void DetachWindow() override;

    Form& owner_;
    ControlHandlers handlers_;
    HWND hwnd_ = nullptr;
    int id_ = 0;
    WNDPROC oldProc_ = nullptr;               // the subclassed class's procedure
    ObjectSlot slot_ = ObjectSlot::UserData;  // where a subclassed window keeps its object
    std::string windowClass_;                 // UseWindowClass
    DWORD extraStyle_ = 0, extraExStyle_ = 0;
    std::string hint_;
    HFONT font_ = nullptr;
    COLORREF textColor_ = RGB(0, 0, 0);
};

// The factory of a control class T (derived from Control, constructed with (Form&, const
// ControlDef&)) for ControlDef::kind.
template <class T>
ControlFactory Make() {
    return [](Form& owner, const ControlDef& def) -> std::unique_ptr<Control> {
        return std::make_unique<T>(owner, def);
    };
}

}  // namespace zk
