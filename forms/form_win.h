// The forms layer: windows declared as tables of controls and handlers, over plain Win32 (ANSI
// functions: every text of the launcher is Windows ANSI).
//
// A window is a Form that is only its design and its handlers:
//
//     class TAboutDlg : public zk::Form {
//       public:
//         TAboutDlg() {
//             const zk::ControlDef controls[] = {
//                 {.kind = zk::PictureButton::With(zk::PaintOkGlyph), .name = "OKBtn",
//                  .caption = "OK", .x = 110, .y = 140, .w = 75, .h = 25,
//                  .handlers = {.onClick = Bind(&TAboutDlg::OKBtnClick)}, .ref = &okBtn_},
//             };
//             Create({.className = "TAboutDlg", .caption = "About",
//                     .style = WS_POPUP | WS_CAPTION | WS_SYSMENU, .client = {300, 180},
//                     .position = zk::FormPosition::ScreenCenter,
//                     .handlers = {.onShow = Bind(&TAboutDlg::FormShow)}},
//                    controls);
//         }
//         void FormShow(zk::Component& sender);
//         void OKBtnClick(zk::Component& sender);
//
//       private:
//         zk::ControlRef<zk::PictureButton> okBtn_;  // set when the button is made
//     };
//
// - Controls: every kind is a class derived from Control in a file of its own (label_win.h,
//   button_win.h, edit_win.h, list_box_win.h, panel_win.h, ...), named in its row by `kind`.
//   A new kind is written the same way (control_win.h says how); no switch grows.
// - Handlers: Bind(&Form::Member) makes the handler of any event; ControlRef gives the window
//   its controls, typed, without a look-up by name.
// - Messages: one window procedure (window_object_win.h: the object behind a window,
//   subclassing, dialogs made from resources) serves every window of the layer. A form's go to
//   its virtual WndProc (an override calls Form::WndProc for the rest), which runs the tables'
//   handlers; a control's go to its OnMessage, then its kind's DefaultMessage; notifications
//   about a control to its OnNotify, then its kind (CommandNotified). Containers (Panel,
//   ControlDef::parent) pass their children's notifications to the form.
// - Failures: no C++ exception unwinds through user32. What escapes a handler ends that handler
//   and shows in the default error box (Application::ShowException), and the program goes on.
// - Deferred windows (FormDef::deferWindow): the form exists from Create, its window is made,
//   and onCreate runs, at the first member that needs the window (Handle, FindControl, a
//   ControlRef, Show, geometry, ...) or at an idle moment of the message loop (one per moment,
//   in the order of creation). Until then Visible() is false and Hide() does nothing. Opt in
//   only when onCreate touches nothing but the form itself and no timer runs from creation
//   (Create throws std::logic_error then). A hidden window costs Wine about 1.5 ms, a control
//   0.5 ms: deferring tool windows saves that at start.
// - The outside world: message boxes, file dialogs, pop-up menus, the beep and program starts go
//   through SystemUi (tests answer it at once); time through clock.h's CurrentClock(); timers
//   can run in manual mode (tests fire them).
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
