// The calculator's function help (TCalcHelpDlg): a modal dialog with three fixed lists, the
// general functions, the trigonometric functions, and the values and operators.
//
// The lists are shown as the product has always shown them, although the evaluator names the
// conversions DTOR and RTOD, reads no "#" literals and computes LOG to base 10: users know the
// dialog by these texts.
#pragma once

#include <windows.h>

#include <span>
#include <string_view>

#include "forms/form_win.h"

namespace zk {

// The items of the three lists, in order.
std::span<const std::string_view> CalcHelpGeneralFunctions();
std::span<const std::string_view> CalcHelpTrigFunctions();
std::span<const std::string_view> CalcHelpValuesOperators();

class TCalcHelpDlg : public Form {
  public:
    // Creates the dialog hidden, centred on the screen when first shown.
    // Throws std::runtime_error when Windows refuses the window.
    TCalcHelpDlg();

    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

    // Runs the dialog modally until it is closed; returns IDCANCEL.
    int Execute();

    void FormKeyDown(Component& sender, WORD& key, UINT shift);
    // Sets up the controls once the (deferred) window exists.
    void FormCreate(Component& sender);
    void FormShow(Component& sender);
    void CancelBtnClick(Component& sender);
    void FormPaint(Component& sender);

  private:
    FocusKeeper focus_;
    ControlRef<ListBox> lists_[3];  // general functions, trig functions, values and operators
};

// The help dialog of the program; null until CreateCalcHelpDlg.
extern TCalcHelpDlg* CalcHelpDlg;

// Creates CalcHelpDlg (hidden), once; the program calls it at start, after CalcForm.
void CreateCalcHelpDlg();
// Shows CalcHelpDlg as a modal dialog and returns when it is closed (IDCANCEL). Creates it first
// if it does not exist yet.
int ShowCalcHelpDlg();
// Destroys CalcHelpDlg (the program's end, and tests).
void DestroyCalcHelpDlg();

}  // namespace zk
