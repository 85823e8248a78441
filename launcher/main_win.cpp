// Program start: the application title, the windows that live for the whole run, created
// hidden in this order (the bar first: it is the main window), then the message loop. The
// settings are read later, by the bar's first paint.
#include <windows.h>

#include "forms/clock.h"
#include "forms/form_win.h"
#include "launcher/main_form_win.h"
#include "settings/setup_dlg_win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace zk;
    InstallClockFromEnvironment();  // test hook ZK_TEST_NOW, see forms/clock.h
    App().SetTitle("Zelkit");
    bool created = App().Guard([] {
        MainForm = new TMainForm;
        SetupDlg = new TSetupDlg;
    });
    if (!created) return 1;
    App().Run();
    return 0;
}
