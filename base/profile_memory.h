// A profile file held in memory: the same sections, keys and lookups as the Win32 profile
// functions, without a file. Used by tests of everything that reads or writes a profile, and
// by code that builds a profile's text before it writes the file. Portable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/profile.h"

namespace zk {

class MemoryProfile : public ProfileReader, public ProfileWriter {
  public:
    // Starts from the text of a profile file: "[Section]" lines and "Key=Value" lines (CR LF or
    // LF); blanks around names and values are dropped; lines starting with ';' and lines without
    // '=' outside a section header are ignored. `fileName` names the profile in write errors.
    explicit MemoryProfile(std::string_view text = {}, std::string fileName = "ZELKIT.INI");

    // Section and key names compare without regard to case, as in the Win32 profile functions,
    // and a value enclosed in matching single or double quotes is read without them.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const override;

    // Replaces the value of an existing key in place; a new key goes to the end of its section,
    // a new section to the end of the profile.
    // Throws ProfileWriteError naming the file while writes are refused (see RefuseWrites).
    void WriteString(std::string_view section, std::string_view key,
                     std::string_view value) override;

    // From now on every write is refused (true) or accepted (false), as for a read-only file.
    void RefuseWrites(bool refuse) { refuse_ = refuse; }

    // Returns the profile as a file would hold it: "[Section]" and "Key=Value" lines, each ended
    // by CR LF, sections and keys in the order they first appeared.
    std::string Text() const;

  private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    const Section* Find(std::string_view section) const;
    Section* Find(std::string_view section);

    std::vector<Section> sections_;
    std::string fileName_;
    bool refuse_ = false;
};

}  // namespace zk
