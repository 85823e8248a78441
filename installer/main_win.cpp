// install.exe: reads INSTALL.INI beside itself, checks the machine, lets the user confirm the
// target directory and installs (copy, WIN.INI entries, Program Manager group, commands).
// Started with /uninstall (as UNINSTAL.EXE in a target), it removes that installation.
#include <windows.h>
#include <objbase.h>

#include "forms/window_object_win.h"
#include "installer/installer_win.h"

namespace {

// What escapes a dialog's message is shown and ends the installer: the installation is not
// run on half done.
void ShowErrorAndEnd(const std::exception* e) { zk::ShowErrorAndExit(e, "Install"); }

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    using namespace zk::install;
    // An empty drive fails the open, which leads to the installer's own disk prompt.
    SetErrorMode(SEM_FAILCRITICALERRORS);
    zk::SetMessageErrorHandler(ShowErrorAndEnd);
    Ctl3d ctl3d;
    RealShell shell(ctl3d);
    // Before COM: its hidden window would not answer an installer's Program Manager broadcast
    // while the uninstaller waits for the one it was started from.
    if (IsUninstallCommand(GetCommandLineA()))
        ExitProcess(static_cast<UINT>(RunUninstall(shell, GetCommandLineA())));
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

    ctl3d.Register(instance);
    Installer in{{}, shell};
    if (!ReadControlFile("INSTALL.INI", in.data)) {
        shell.Message(nullptr, "Control file (INSTALL.INI) not found.", kDefaultTitle,
                      MB_ICONSTOP | MB_OK);
        shell.Quit();
    }
    if (!CheckRequirements(in, MeasureMachine(in.data.TargetDir))) shell.Quit();
    RunMainDialog(in);
    shell.Quit();
}
