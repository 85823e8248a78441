// A profile file through the Win32 profile functions (GetPrivateProfileStringA and
// WritePrivateProfileStringA).
#pragma once

#include <string>
#include <string_view>

#include "base/profile.h"

namespace zk {

// A profile file on disk, named by its full path (a bare name would be looked up in the
// Windows directory by the system).
class Win32Profile : public ProfileReader, public ProfileWriter {
  public:
    explicit Win32Profile(std::string path);
    // Flushes the system's cached copy of the file.
    ~Win32Profile() override;
    Win32Profile(const Win32Profile&) = delete;
    Win32Profile& operator=(const Win32Profile&) = delete;

    const std::string& Path() const { return path_; }

    // Returns the value as the system reads it (blanks around it and one pair of enclosing
    // quotes dropped), of any length; `fallback` when the file, section or key is missing.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const override;

    // Throws ProfileWriteError naming the file when the system refuses the write (for example a
    // read-only file or a missing directory).
    void WriteString(std::string_view section, std::string_view key,
                     std::string_view value) override;

    // Makes the system write out what it still caches of the file. The system reports no
    // result for this; the refusals show up in WriteString.
    void Flush();

  private:
    std::string path_;
};

}  // namespace zk
