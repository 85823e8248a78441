// Helper of profile_win_test: saves a fixed set of settings to the file named by its first
// argument and ends itself abruptly (TerminateProcess, exit code 9) just before write number
// N, its second argument; with N beyond the last write it saves in full and exits with 0.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/profile_memory.h"
#include "settings/profile_win.h"
#include "settings/settings.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int killAt = std::atoi(argv[2]);
    zk::GlobalSettings settings;
    zk::ReadDefaultOptions(zk::MemoryProfile(), "C:\\TOOLS\\", settings);
    settings.CaptionClock = 1;
    settings.Alarms[2].Message = "new";
    const std::vector<std::string> buttons = {"NOTES", "SETUP"};
    zk::WriteSettingsFile(argv[1], settings, buttons, [killAt](int n) {
        if (n == killAt) TerminateProcess(GetCurrentProcess(), 9);
    });
    return 0;
}
