// The calculator window (TCalcForm): an edit line for the expression, a history list above it
// that works as a paper tape of 14 lines, and buttons for the function help, the keyboard tips
// and closing. It is created once at program start and only shown and hidden afterwards, so the
// tape and the edit line keep their contents between uses.
//
// Also here, shared with the calculator's help and the launcher's dialogs: picture buttons (a
// standard owner-drawn BUTTON with a small painted glyph beside its caption) and the dialog-like
// return of the focus to a form's control.
#pragma once

#include <windows.h>

#include <string>

#include "forms/form_win.h"

namespace zk {

// ---------------------------------------------------------------------------------------------
// Picture buttons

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

// Glyphs of the standard button kinds, shared with the launcher's dialogs.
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

// Runs a form modally so that closing it (system menu, Escape, a close button) ends the run
// first and the form is hidden only after the other windows are enabled again; hidden while
// they are still disabled, it would hand the activation to another program instead of back to
// the window it was opened from. Give the form's onClose to OnClose.
class ModalRunner {
  public:
    // Returns the form's modal result (IDCANCEL when it was closed).
    int Run(Form& form);
    void OnClose(Form& form, CloseAction& action);

  private:
    bool running_ = false;
};

// Returns the outer size of a window of `style`/`exStyle` whose client area is w x h.
SIZE OuterSizeForClient(int w, int h, DWORD style, DWORD exStyle);

// ---------------------------------------------------------------------------------------------
// The calculator window

// The text of the Tips button's message box.
inline constexpr char kCalcTipsText[] =
    "ENTER to calculate, UP/DOWN selects from list, CTRL-C to copy, CTRL-V to paste";

class TCalcForm : public Form {
  public:
    // The number of lines the history list holds; it starts with as many one-blank lines.
    static constexpr int kTapeLines = 14;

    // Creates the window hidden, at its design position, with the tape of 14 one-blank lines.
    // Throws std::runtime_error when Windows refuses the window.
    TCalcForm();
    ~TCalcForm() override;

    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

    Control& ListBox1() const { return *listBox1_; }
    Control& Edit1() const { return *edit1_; }

    // Appends the edit line's text to the tape, evaluates it and appends "  " and the result or
    // the evaluator's message, keeping at most 14 lines, and empties the edit line.
    // Throws the arithmetic's RunTimeError (zk/run_errors.h) after the expression line has been
    // added; the edit line then keeps the expression.
    void Edit1Compute(Component& sender);
    void Edit1KeyPress(Component& sender, char& key);
    void Edit1KeyDown(Component& sender, WORD& key, UINT shift);
    // Enter: the selected line, without its blanks, becomes the edit line's text and the focus
    // goes to the edit line. Throws std::out_of_range when no line is selected.
    void ListBox1KeyPress(Component& sender, char& key);
    // The selected line, without its blanks, becomes the edit line's text; the focus stays.
    // Throws std::out_of_range when no line is selected.
    void ListBox1Click(Component& sender);
    void BitBtn1Click(Component& sender);
    void BitBtn2Click(Component& sender);
    void ExitBtnClick(Component& sender);
    void FormKeyDown(Component& sender, WORD& key, UINT shift);
    void FormShow(Component& sender);

  private:
    void TakeLineBack();
    // Presses the button whose caption underlines `letter`; false when there is none.
    bool PressButtonOfMnemonic(char letter);
    void DrawButton(Control& sender, HDC dc, const RECT& rect, UINT state);
    static LRESULT CALLBACK TapeControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void HookTapeControl(Control& control);

    Control* listBox1_ = nullptr;
    Control* edit1_ = nullptr;
    FocusKeeper focus_;
};

// The calculator window of the program; null until CreateCalcForm.
extern TCalcForm* CalcForm;

// Creates CalcForm (hidden), once; the program calls it at start, after the main bar.
void CreateCalcForm();
// The bar's Calculator command: shows CalcForm, brings it to the front and undoes a minimize.
// Creates it first if it does not exist yet.
void ShowCalcForm();
// Destroys CalcForm (the program's end, and tests).
void DestroyCalcForm();

}  // namespace zk
