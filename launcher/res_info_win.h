// The system information dialog (TResourceInfo): a small modeless dialog with six figures of
// the system (free resources, free memory, running tasks, free file handles, screen size and
// colour count). It fills itself each time it is shown and on its Refresh button, never by
// itself while open, and OK hides it. The figures and what stands behind each on Win32 are in
// launcher/sysinfo_win.h.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "forms/form_win.h"
#include "launcher/sysinfo_win.h"

namespace zk {

// The six value texts of the dialog.
struct SystemFigureTexts {
    std::string resFree;       // percent and "%": "87%"
    std::string memFree;       // bytes / 1000, integer division, and " KB": "3456 KB"
    std::string tasks;         // "9"
    std::string filesFree;     // "509"
    std::string screenSize;    // width, " x ", height: "1024 x 768"
    std::string screenColors;  // as the driver reports it, negative included: "-1"
};

// Returns the texts of `figures` as the dialog shows them.
SystemFigureTexts FormatSystemFigures(const SystemFigures& figures);

class TResourceInfo : public Form {
  public:
    // Where the figures come from: given the dialog's window, returns them (ReadSystemFigures
    // unless a test sets another).
    using FiguresSource = std::function<SystemFigures(HWND)>;

    // Creates the dialog hidden, centred on the screen when first shown.
    // Throws std::runtime_error when Windows refuses the window.
    TResourceInfo();

    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

    void SetFiguresSource(FiguresSource source) { source_ = std::move(source); }

    // Fills the six value labels from the figures source.
    void ShowStats();

    // Sets up the controls once the (deferred) window exists.
    void FormCreate(Component& sender);
    void FormShow(Component& sender);
    void RefreshClick(Component& sender);
    void OKBtnClick(Component& sender);

  private:
    FiguresSource source_ = ReadSystemFigures;
    ControlRef<Label> resFree_, memFree_, tasks_, filesFree_, screenSize_, screenColors_;
    ControlRef<PictureButton> okBtn_;
    FocusKeeper focus_;
};

// The system information dialog of the program; null until CreateResourceInfo.
extern TResourceInfo* ResourceInfo;

// Creates ResourceInfo (hidden), once; the program calls it at start, after SetupDlg.
void CreateResourceInfo();
// The bar's Resources command: shows ResourceInfo, modeless, and brings it to the front (it
// fills its figures as it becomes visible). Creates it first if it does not exist yet.
void ShowResourceInfo();
// Destroys ResourceInfo (the program's end, and tests).
void DestroyResourceInfo();

}  // namespace zk
