// A profile file through the Win32 profile functions (GetPrivateProfileSectionA,
// GetPrivateProfileStringA and WritePrivateProfileStringA).
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "base/profile.h"
#include "base/profile_memory.h"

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
    // A section is read from the file once, at its first key, and looked up in memory after
    // that (each call of the system's functions opens the file again, a third of a millisecond
    // under Wine); a write through this object makes its section read again. Changes that other
    // programs make meanwhile are seen by a new object.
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
    const MemoryProfile& Section(std::string_view section) const;

    std::string path_;
    // Sections read so far, by their names in lower case, each as a profile of that one section.
    mutable std::map<std::string, MemoryProfile> sections_;
};

}  // namespace zk
