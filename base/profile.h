// Profile files (Windows INI files: "[Section]" headers and "Key=Value" lines) as two small
// interfaces, so that the rules that read and write one are tested without the system's profile
// functions: MemoryProfile (base/profile_memory.h) keeps one in memory, Win32Profile
// (base/profile_win.h) is the system's.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zk {

// The system refused to write a key of a profile file. what() names the file; File() is its path.
class ProfileWriteError : public std::runtime_error {
  public:
    explicit ProfileWriteError(std::string file);
    const std::string& File() const { return file_; }

  private:
    std::string file_;
};

// Read side of a Windows profile file (sections in brackets, Key=Value lines).
class ProfileReader {
  public:
    virtual ~ProfileReader() = default;
    // Returns the value of `key` in `section`, or `fallback` when the file, the section or the
    // key does not exist. A key that exists with an empty value yields "".
    virtual std::string ReadString(std::string_view section, std::string_view key,
                                   std::string_view fallback) const = 0;
};

// Write side of a profile file.
class ProfileWriter {
  public:
    virtual ~ProfileWriter() = default;
    // Sets `key` in `section` to `value` (an empty value keeps the key, with nothing after '='),
    // creating the file, the section and the key as needed.
    // Throws ProfileWriteError when the write is refused.
    virtual void WriteString(std::string_view section, std::string_view key,
                             std::string_view value) = 0;
};

}  // namespace zk
