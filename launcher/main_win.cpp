// Program start: the application title, the windows that live for the whole run, created
// hidden in this order (the bar first: it is the main window), then the message loop. The
// settings are read later, by the bar's first paint. The calculator, its help, the system
// information, the setup dialog and the About dialog defer their windows (forms/form_win.h,
// "Deferred windows"): the message loop makes them in its first idle moments, after the bar's
// first paint and slide, or the first use does; only the bar is made here. (The first paint
// reads the setup dialog's edits and button list, which a deferred dialog answers from its
// design without making its window.)
#include <windows.h>

#include "calculator/calc_form_win.h"
#include "calculator/calc_help_win.h"
#include "calendar/calen_dlg_win.h"
#include "calendar/calendar_table.h"
#include "calendar/import5_calendar.h"
#include "forms/clock.h"
#include "forms/form_win.h"
#include "forms/shutdown_win.h"
#include "launcher/about_win.h"
#include "launcher/main_form_win.h"
#include "launcher/res_info_win.h"
#include "launcher/startup_trace_win.h"
#include "phonelist/address_table.h"
#include "phonelist/import5_phonebook.h"
#include "phonelist/phone_list_win.h"
#include "setup/setup_dlg_win.h"
#include "setup/setup_import_win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace zk;
    TraceStartupEvent("main");
    InstallClockFromEnvironment();  // test hook ZK_TEST_NOW, see forms/clock.h
    App().SetTitle("Zelkit");
    bool created = App().Guard([] {
        MainForm = new TMainForm;
        TraceStartupEvent("MainForm");
        CreateCalcForm();
        TraceStartupEvent("CalcForm");
        CreateCalcHelpDlg();
        TraceStartupEvent("CalcHelpDlg");
        SetupDlg = new TSetupDlg;
        TSetupDlg::ConnectBar(MainForm);  // the settings reach the bar through SetupBar only
        TraceStartupEvent("SetupDlg");
        CreateResourceInfo();
        TraceStartupEvent("ResourceInfo");
        CreateAboutDlg();
        TraceStartupEvent("AboutDlg");
        BarTools& tools = MainForm->Tools();
        tools.showCalculator = ShowCalcForm;
        tools.showCalendar = ShowCalenDlg;
        tools.showResources = ShowResourceInfo;
        tools.showAbout = [] { ShowAboutDlg(); };
        tools.showSetup = [] { SetupDlg->Show(); };
        // The blank tables of the setup dialog's Import/Export page.
        TSetupDlg::ConnectTables(
            {.createBlankCalendar = [](const std::string& path) { CreateBlankCalendar(path); },
             .createBlankPhonebook = [](const std::string& path) { CreateBlankPhonebook(path); }});
        tools.showPhoneList = ShowPhoneList;
        // Its version-5 imports.
        ConnectSetupImports(
            {.calendar5 = [](const std::string& from,
                             const std::string& to) { ImportCalendar5(from, to); },
             .phonebook5 = [](const std::string& from,
                              const std::string& to) { ImportPhonebook5(from, to); }});
    });
    if (!created) return 1;
    TraceStartupEvent("windows-created");
    App().Run();
    // The bar's Exit or its closing ended the loop: the tools post what is still being edited.
    RunShutdownHandlers();
    return 0;
}
