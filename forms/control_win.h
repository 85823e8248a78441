// The control base of the forms layer: a control's design (ControlDef), the object behind every
// window of the layer (WindowObject, served by the layer's one window procedure), and Control,
// the base of every control kind. The standard kinds (ControlKind) are made from their design
// row; a kind of its own is a class derived from Control, in a file of its own, named in its row
// (ControlDef::make = zk::Make<T>()).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "forms/component_win.h"
#include "forms/paint_win.h"  // Bevel

namespace zk {

class Form;
class Control;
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
    LRESULT PushButtonDialogCode(WPARAM wp, LPARAM lp);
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

}  // namespace zk
