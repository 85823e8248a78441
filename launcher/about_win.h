// The About dialog (TAboutDlg): the product's name, version and copyright beside the program's
// icon, on a raised panel, with an OK button. Modal; its texts are set each time it is shown.
#pragma once

#include <windows.h>

#include "forms/form_win.h"

namespace zk {

inline constexpr char kProductName[] = "Zelkit for Windows";
inline constexpr char kProductVersion[] = "Version 6.0";
inline constexpr char kCopyrightLine[] = "Copyright (c) 1995-2026 The Zelkit developers";

// Returns the program's icon: the main form's window icon, else the program's first icon
// resource, else the system's application icon. The icon is shared; do not destroy it.
HICON ApplicationIcon();

class TAboutDlg : public Form {
  public:
    // Creates the dialog hidden, centred on the screen when first shown.
    // Throws std::runtime_error when Windows refuses the window.
    TAboutDlg();
    ~TAboutDlg() override;

    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

    // Runs the dialog modally; returns IDOK for the OK button, IDCANCEL when it was closed.
    int Execute();

    // Sets up the controls once the (deferred) window exists.
    void FormCreate(Component& sender);
    void FormShow(Component& sender);
    void FormPaint(Component& sender);
    void BitBtn1Click(Component& sender);

  private:
    ControlRef<Label> programIcon_, productName_, version_, copyright_;
    ControlRef<PictureButton> okBtn_;
    FocusKeeper focus_;
};

// The About dialog of the program; null until CreateAboutDlg.
extern TAboutDlg* AboutDlg;

// Creates AboutDlg (hidden), once; the program calls it at start, last.
void CreateAboutDlg();
// The bar's About command: runs AboutDlg modally and returns when it is closed. Creates it
// first if it does not exist yet.
int ShowAboutDlg();
// Destroys AboutDlg (the program's end, and tests).
void DestroyAboutDlg();

}  // namespace zk
