// ZELKIT.INI through the system's profile functions (base/profile_win.h), and the program
// directory of the running executable.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/profile_win.h"
#include "settings/settings.h"

namespace zk {

// Returns the directory of the running program file, up to and including its last '\' or ':'
// (see ProgramDirectoryOf).
std::string ProgramDirectory();

// Fills Globals() from ZELKIT.INI in the program directory (ReadDefaultOptions); a missing file
// gives the defaults. Does not throw for bad values in the file.
void LoadGlobalSettings();

// Writes Globals() to Globals().IniFileName (WriteSettings) with the button keys taken from
// `buttonCodes`, and flushes the file.
// Throws ProfileWriteError naming the file when the system refuses a write.
void SaveGlobalSettings(std::span<const std::string> buttonCodes);

}  // namespace zk
