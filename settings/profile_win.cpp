#include "settings/profile_win.h"

#include <windows.h>

#include <vector>

namespace zk {

std::string ProgramDirectory() {
    // GetModuleFileNameA fills the whole buffer when the path is too long, so a result equal to
    // the size means truncated: the buffer grows from 260 to 520 and so on. A result of 0 is a
    // failure and gives an empty directory.
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD got =
            GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (got == 0) return {};
        if (got < buffer.size()) return ProgramDirectoryOf(std::string_view(buffer.data(), got));
        buffer.resize(buffer.size() * 2);
    }
}

void LoadSettingsFrom(const std::string& dir, GlobalSettings& settings) {
    const std::string path = SettingsFilePath(dir);
    // A save ended part-way (killed, power lost) leaves its temporary file; the settings file
    // itself is whole either way, so the leftover is of no use.
    DeleteFileA(SettingsTempPath(path).c_str());
    const Win32Profile profile(path);
    ReadDefaultOptions(profile, dir, settings);
}

void LoadGlobalSettings() { LoadSettingsFrom(ProgramDirectory(), Globals()); }

void SaveGlobalSettings(std::span<const std::string> buttonCodes) {
    WriteSettingsFile(Globals().IniFileName, Globals(), buttonCodes);
}

std::string SettingsTempPath(const std::string& path) { return path + ".new"; }

namespace {

// The profile writer of a save: counts the keys and lets the test hook run before each.
class CountingWriter : public ProfileWriter {
  public:
    // Keeps references only, so the writer and the hook must outlive this object.
    CountingWriter(ProfileWriter& out, const std::function<void(int)>& beforeWrite)
        : out_(out), beforeWrite_(beforeWrite) {}
    void WriteString(std::string_view section, std::string_view key,
                     std::string_view value) override {
        // The count advances only when a hook is set; without one Count() stays 0, which does no
        // harm because the number is used only for the hook.
        if (beforeWrite_) beforeWrite_(++count_);
        out_.WriteString(section, key, value);
    }
    int Count() const { return count_; }

  private:
    ProfileWriter& out_;
    const std::function<void(int)>& beforeWrite_;
    int count_ = 0;
};

// Makes the system write the file's data to the disk.
bool FlushToDisk(const std::string& path) {
    // FlushFileBuffers needs a handle opened for writing, although nothing is written here.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = FlushFileBuffers(h) != FALSE;
    CloseHandle(h);
    return ok;
}

}  // namespace

void WriteSettingsFile(const std::string& path, const GlobalSettings& settings,
                       std::span<const std::string> buttonCodes,
                       const std::function<void(int)>& beforeWrite) {
    const std::string temp = SettingsTempPath(path);
    // A file the user has made read-only is not replaced (Windows refuses to move a file over
    // it; Wine would do it, and leave the new file writable).
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        throw ProfileWriteError(path);
    try {
        // What an earlier save left when it was ended part-way is not the base of this one.
        if (!DeleteFileA(temp.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
            throw ProfileWriteError(path);
        if (!CopyFileA(path.c_str(), temp.c_str(), TRUE) &&
            GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND)
            throw ProfileWriteError(path);
        SetFileAttributesA(temp.c_str(), FILE_ATTRIBUTE_NORMAL);  // a read-only copy stays ours
        int written = 0;
        {
            Win32Profile file(temp);
            CountingWriter writer(file, beforeWrite);
            WriteSettings(writer, settings, buttonCodes);
            file.Flush();
            written = writer.Count();
        }
        if (beforeWrite) beforeWrite(written + 1);
        if (!FlushToDisk(temp) || !MoveFileExA(temp.c_str(), path.c_str(),
                                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw ProfileWriteError(path);
    } catch (const ProfileWriteError&) {
        DeleteFileA(temp.c_str());
        throw ProfileWriteError(path);
    } catch (...) {
        DeleteFileA(temp.c_str());
        throw;
    }
}

}  // namespace zk
