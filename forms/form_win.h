// The forms layer: windows declared as tables of controls and handlers, the application object
// with its message loop and default error box, timers, pop-up menus, file dialogs and message
// boxes, over plain Win32 (ANSI functions: every text of the launcher is Windows ANSI).
//
// How a window is written:
//
//     class TAboutDlg : public zk::Form {
//       public:
//         TAboutDlg() {
//             const zk::ControlDef controls[] = {
//                 {.kind = zk::Make<zk::Button>(), .name = "OKBtn", .caption = "OK",
//                  .x = 110, .y = 140, .w = 75, .h = 25,
//                  .handlers = {.onClick = Bind(&TAboutDlg::OKBtnClick)}},
//             };
//             Create({.className = "TAboutDlg",
//                     .caption = "About",
//                     .style = WS_POPUP | WS_CAPTION | WS_SYSMENU,
//                     .w = 300,
//                     .h = 200,
//                     .position = zk::FormPosition::ScreenCenter,
//                     .handlers = {.onShow = Bind(&TAboutDlg::FormShow)}},
//                    controls);
//         }
//         void FormShow(zk::Component& sender);
//         void OKBtnClick(zk::Component& sender);
//     };
//
// Where the parts are: the application (forms/application_win.h), the form
// (form_base_win.h), the control base and how a control kind is written (control_win.h), the
// standard kinds (label_win.h, button_win.h, edit_win.h, list_box_win.h, ...), menus
// (menu_win.h), timers (timer_win.h), file dialogs (file_dialog_win.h), SystemUi
// (system_ui_win.h), painting helpers (paint_win.h), the hourglass (cursor_win.h).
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
// handler ran, where a handler only observes). For a control it is Control::OnMessage, then its
// kind's DefaultMessage, then the window class's own procedure; notifications about a control
// go to its Control::OnNotify, then to its kind, which runs the handlers of its table. A new
// control kind is a class derived from Control in a file of its own, named in its ControlDef
// (kind = Make<T>()). Containers (Panel, ControlDef::parent) pass their children's
// notifications to the form's dispatch, so a control's handlers run wherever it lies.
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

// The layer's parts, each with its own header (include the one you need, or this one for all):
#include "forms/application_win.h"     // Application, App()
#include "forms/button_win.h"          // Button (ButtonControl: button_control_win.h)
#include "forms/check_box_win.h"       // CheckBox
#include "forms/clock.h"               // injectable time
#include "forms/combo_box_win.h"       // ComboBox
#include "forms/component_win.h"       // Component, event types
#include "forms/control_win.h"         // ControlDef, Control, Make<T>, RegisterControlClass
#include "forms/cursor_win.h"          // ScopedHourglass
#include "forms/edit_win.h"            // Edit, edit helpers
#include "forms/file_dialog_win.h"     // FileDialog
#include "forms/form_base_win.h"       // FormDef, Form, FocusKeeper
#include "forms/group_box_win.h"       // GroupBox
#include "forms/label_win.h"           // Label
#include "forms/list_box_win.h"        // ListBox (ListControl, list helpers: lists_win.h)
#include "forms/memo_win.h"            // Memo
#include "forms/menu_win.h"            // PopupMenu
#include "forms/paint_win.h"           // scoped GDI objects, 3-D edges
#include "forms/panel_win.h"           // Panel
#include "forms/picture_button_win.h"  // PictureButton, glyphs
#include "forms/radio_button_win.h"    // RadioButton
#include "forms/speed_button_win.h"    // SpeedButton
#include "forms/system_ui_win.h"       // SystemUi, MessageDlg
#include "forms/timer_win.h"           // Timer
