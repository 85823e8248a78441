// The whole install of a disk as a user sees it, timed from outside: starts DISK\INSTALL.EXE,
// confirms the main dialog with TARGET, and stops the clock when the final message appears
// (process start to "Installation has been successfully completed."). Between rounds the
// target and the Start-menu group are removed, so every round installs into a fresh target.
//   install_time.exe DISK_DIR TARGET TITLE GROUP
// Prints the seconds of the round.
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/blackbox/installer_driver_win.h"

int main(int argc, char** argv) {
    using namespace zk::blackbox;
    if (argc != 5) {
        std::fprintf(stderr, "usage: install_time DISK_DIR TARGET TITLE GROUP\n");
        return 2;
    }
    std::string disk = argv[1], target = argv[2], title = argv[3], group = argv[4];
    if (disk.back() != '\\') disk += '\\';
    LARGE_INTEGER freq, end;
    QueryPerformanceFrequency(&freq);
    Process p = Process::Start(disk + "INSTALL.EXE", disk);
    HWND main = WaitForDialog(p.Id(), title, 101, 30000);
    if (!main) return 1;
    SetControlText(main, 101, target);
    PressButton(main, IDOK);
    HWND done = WaitForDialog(p.Id(), title, 0xFFFF, 120000);
    QueryPerformanceCounter(&end);
    if (!done || MessageText(done) != "Installation has been successfully completed.") return 1;
    PressButton(done, IDOK);
    p.WaitForExit(30000);
    std::printf("%.6f\n", double(end.QuadPart - p.StartCounter()) / double(freq.QuadPart));
    CloseGroupWindow(group);
    return 0;
}
