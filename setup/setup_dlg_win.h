// The setup dialog (TSetupDlg): the window where the user edits the settings, created at program
// start and kept for the whole run. A tab set along the bottom switches its notebook between
// three pages: "General Options" (caption clock, stay-on-top, the bar's buttons dragged between
// two lists, the default calendar and phone book), "Import/Export" (blank tables, the version-5
// imports, export) and "Alarms" (three daily alarms). It fills its controls from the global
// settings when shown; the clock mode and the stay-on-top flag go back at once, the rest on
// Save (which also writes ZELKIT.INI) and when it is hidden (RefreshGlobalSetup).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/drag_list_win.h"
#include "forms/form_win.h"
#include "forms/mask_edit_win.h"
#include "forms/notebook_win.h"
#include "forms/tab_set_win.h"
#include "settings/global_settings.h"
#include "setup/setup_bar_win.h"

namespace zk {

// The blank tables of the Import/Export page belong to the calendar and phone list modules; the
// program start hands them in (TSetupDlg::ConnectTables), so that the settings include nothing
// of those modules. Each creates an empty table at a full path, replacing a table of that name,
// and throws the table engine's errors.
struct SetupTables {
    std::function<void(const std::string& path)> createBlankCalendar;
    std::function<void(const std::string& path)> createBlankPhonebook;
};

class TSetupDlg : public Form {
  public:
    // Creates the dialog hidden, centred on the screen when shown. Its window is deferred
    // (forms/form_win.h, "Deferred windows"): made, and FormCreate run, at the first use or at
    // the message loop's first idle moments. Throws std::runtime_error when Windows refuses the
    // window.
    TSetupDlg();
    ~TSetupDlg() override;

    // Fills the global settings from ZELKIT.INI in the program directory (missing file or keys:
    // the defaults). Does not throw for bad values in the file. Called by the bar's first paint.
    static void ReadDefaultOptions();
    // Makes ReadDefaultOptions read `dir` + "ZELKIT.INI" with `dir` as the program directory
    // (tests); an empty `dir` goes back to the directory of the running program.
    static void SetSettingsDirectory(std::string dir);

    // The bar RefreshGlobalSetup applies the settings to, whose glyphs the button lists show and
    // whose clock the clock buttons run (nullptr: none; the program start connects the main
    // bar, which disconnects itself when it goes).
    static void ConnectBar(SetupBar* bar);
    static SetupBar* Bar();
    // The table work of the blank-file buttons (see SetupTables).
    static void ConnectTables(SetupTables tables);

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

    // Creates an empty calendar / phone book table at `fileName` (a full path), replacing a table
    // of that name, through the connected SetupTables. Throws the table engine's errors, and
    // std::logic_error when no such table work is connected.
    void CreateBlankCalendar(const std::string& fileName);
    void CreateBlankPhonebook(const std::string& fileName);

    // Handlers.
    void FormCreate(Component& sender);
    void FormShow(Component& sender);
    void FormHide(Component& sender);
    void TabClick(Component& sender);
    void RadioButton4Click(Component& sender);
    void StayTopChkClick(Component& sender);
    void AvailButtonsMouseDown(Component& sender, MouseButton button, UINT shift, int x, int y);
    void CustomMenuMouseDown(Component& sender, MouseButton button, UINT shift, int x, int y);
    void AvailButtonsDragOver(DragListBox& sender, Control& source, int x, int y, bool& accept);
    void AvailButtonsDragDrop(DragListBox& sender, Control& source, int x, int y);
    void CustomMenuDragDrop(DragListBox& sender, Control& source, int x, int y);
    void AvailButtonsDrawItem(Control& sender, int index, HDC dc, const RECT& rect, UINT state);
    void DfltCalBtnClick(Component& sender);
    void Browse1Click(Component& sender);
    void SaveBntClick(Component& sender);
    void CloseBtnClick(Component& sender);
    void NewCalClick(Component& sender);
    void NewPhoneClick(Component& sender);
    void ExportPhoneClick(Component& sender);
    // The version-5 imports (setup_import_win.cpp).
    void Imp5CalClick(Component& sender);
    void Imp5PhoneClick(Component& sender);

  private:
    void StartDrag(Component& sender, MouseButton button, int x, int y);
    // Sets a check box or radio button and, when its state changes, runs its click handler.
    void SetCheckedAndClick(ButtonControl& control, bool checked,
                            void (TSetupDlg::*click)(Component&));

    // The controls the dialog's code works with.
    ControlRef<Notebook> notebook_;
    ControlRef<TabSet> tabs_;
    ControlRef<RadioButton> clockRadios_[4];  // no clock, time, date, time and date
    ControlRef<CheckBox> stayTopChk_;
    ControlRef<DragListBox> availButtons_, customMenu_;
    ControlRef<Edit> defaultCalendar_, defaultPhone_;
    ControlRef<SpeedButton> dfltCalBtn_, dfltPhoneBtn_;
    struct AlarmControls {
        ControlRef<CheckBox> enabled;
        ControlRef<MaskEdit> time;
        ControlRef<RadioButton> message, run;
        ControlRef<Edit> messageEdit, runEdit;
        ControlRef<SpeedButton> browse;
    };
    AlarmControls alarms_[kAlarmCount];
    HBITMAP browseGlyph_ = nullptr;
};

// The setup dialog of the running program (nullptr before it is created).
extern TSetupDlg* SetupDlg;

}  // namespace zk
