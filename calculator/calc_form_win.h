// The calculator window (TCalcForm): an edit line for the expression, a history list above it
// that works as a paper tape of 14 lines, and buttons for the function help, the keyboard tips
// and closing. It is created once at program start and only shown and hidden afterwards, so the
// tape and the edit line keep their contents between uses.
#pragma once

#include <windows.h>

#include <string>

#include "forms/form_win.h"

namespace zk {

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

    ListBox& ListBox1() const {
        Realise();
        return *listBox1_;
    }
    Edit& Edit1() const {
        Realise();
        return *edit1_;
    }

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
    // Sets up the controls once the (deferred) window exists.
    void FormCreate(Component& sender);
    void FormShow(Component& sender);

  private:
    void TakeLineBack();
    void DrawButton(Control& sender, HDC dc, const RECT& rect, UINT state);

    ListBox* listBox1_ = nullptr;
    Edit* edit1_ = nullptr;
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
