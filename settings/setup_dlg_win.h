// The setup dialog (TSetupDlg): the window where the user edits the settings. It is created at
// program start and lives for the whole run; its existence is what lets RefreshGlobalSetup lay
// the buttons out on the bar. This file holds the part the bar needs from the start: the
// window, the two default-file edits (DefaultCalendar, DefaultPhone), the two button lists
// (AvailButtons, CustomMenu) and the two operations on the global settings.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "forms/form_win.h"
#include "settings/setup_bar_win.h"

namespace zk {

class TSetupDlg : public Form {
  public:
    // Creates the dialog hidden, centred on the screen when shown. Its window is deferred
    // (forms/form_win.h, "Deferred windows"): made, and FormCreate run, at the first use or at
    // the message loop's first idle moments. Throws std::runtime_error when Windows refuses the
    // window.
    TSetupDlg();

    // Empties the two button lists.
    void FormCreate(Component& sender);

    // Fills the global settings from ZELKIT.INI in the program directory (missing file or keys:
    // the defaults). Does not throw for bad values in the file. Called by the bar's first paint.
    static void ReadDefaultOptions();
    // Makes ReadDefaultOptions read `dir` + "ZELKIT.INI" with `dir` as the program directory
    // (tests); an empty `dir` goes back to the directory of the running program.
    static void SetSettingsDirectory(std::string dir);

    // The bar RefreshGlobalSetup applies the settings to (nullptr: none; the program start
    // connects the main bar, which disconnects itself when it goes).
    static void ConnectBar(SetupBar* bar);
    static SetupBar* Bar();

    // Applies the global settings to the bar: stay-on-top and the "Stay on top" check mark;
    // then, when the setup dialog exists, takes over its non-empty default-file edits and its
    // custom button list (when not empty), parks the six bar buttons at x = -26, sets the bar's
    // width to ButtonCount * 24 unless the bar's first paint is in progress, and places each
    // button at (slot - 1) * 24, 0 for the last slot that holds its tool code.
    static void RefreshGlobalSetup();

    // The tool codes in the custom button list, in order, and the texts of the two
    // default-file edits: what RefreshGlobalSetup takes over. While the window is still
    // deferred they are the design's (empty), and reading them does not make the window.
    std::vector<std::string> CustomMenuCodes() const;
    std::string DefaultPhoneText() const;
    std::string DefaultCalendarText() const;
};

// The setup dialog of the running program (nullptr before it is created).
extern TSetupDlg* SetupDlg;

}  // namespace zk
