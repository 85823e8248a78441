#include "settings/profile_win.h"

#include <windows.h>

#include <vector>

namespace zk {

std::string ProgramDirectory() {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD got =
            GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (got == 0) return {};
        if (got < buffer.size()) return ProgramDirectoryOf(std::string_view(buffer.data(), got));
        buffer.resize(buffer.size() * 2);
    }
}

void LoadGlobalSettings() {
    const std::string dir = ProgramDirectory();
    const Win32Profile profile(SettingsFilePath(dir));
    ReadDefaultOptions(profile, dir, Globals());
}

void SaveGlobalSettings(std::span<const std::string> buttonCodes) {
    Win32Profile profile(Globals().IniFileName);
    WriteSettings(profile, Globals(), buttonCodes);
    profile.Flush();
}

}  // namespace zk
