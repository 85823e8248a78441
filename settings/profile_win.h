// ZELKIT.INI through the system's profile functions (base/profile_win.h), and the program
// directory of the running executable.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/profile_win.h"
#include "settings/settings.h"

namespace zk {

// Returns the directory of the running program file, up to and including its last '\' or ':'
// (see ProgramDirectoryOf).
std::string ProgramDirectory();

// Fills `settings` from ZELKIT.INI in the folder `dir` (ending in a backslash) with
// ReadDefaultOptions; a missing file gives the defaults. Removes the temporary file that a save
// killed part-way left beside it (SettingsTempPath). Does not throw for bad values in the file.
void LoadSettingsFrom(const std::string& dir, GlobalSettings& settings);
// LoadSettingsFrom(ProgramDirectory(), Globals()).
void LoadGlobalSettings();

// Writes Globals() to Globals().IniFileName (WriteSettingsFile) with the button keys taken from
// `buttonCodes`.
// Throws ProfileWriteError naming the file when the system refuses a write.
void SaveGlobalSettings(std::span<const std::string> buttonCodes);

// The file a save of `path` writes before it replaces `path`: beside it, `path` + ".new".
std::string SettingsTempPath(const std::string& path);

// Writes `settings` (WriteSettings, button keys from `buttonCodes`) as the new contents of the
// profile file `path`, replacing it in one step: a copy of the present file (keys of others
// kept) beside it, SettingsTempPath(path), gets the keys through the profile functions, is
// flushed to the disk and is then moved over `path` (MoveFileEx, replacing, write-through).
// So `path` holds either the old settings or the new ones, whole, whatever fails or however the
// process ends part-way; a temporary file left by an earlier save that was killed is replaced.
// `beforeWrite`, when set, runs before each key is written with the key's number from 1, and
// once more before the replacing with the number after the last key's (tests fail or end the
// save there).
// Throws ProfileWriteError naming `path` when a write or the replacing is refused (the
// temporary file is then removed and `path` is unchanged), and before anything is written when
// `path` is read-only; what `beforeWrite` throws passes through likewise.
void WriteSettingsFile(const std::string& path, const GlobalSettings& settings,
                       std::span<const std::string> buttonCodes,
                       const std::function<void(int)>& beforeWrite = {});

}  // namespace zk
