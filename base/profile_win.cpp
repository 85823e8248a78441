#include "base/profile_win.h"

#include <windows.h>

#include <cctype>
#include <vector>

namespace zk {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

Win32Profile::Win32Profile(std::string path) : path_(std::move(path)) {}

Win32Profile::~Win32Profile() { Flush(); }

const MemoryProfile& Win32Profile::Section(std::string_view section) const {
    const std::string name = Lower(section);
    auto found = sections_.find(name);
    if (found != sections_.end()) return found->second;
    const std::string sectionZ(section);
    // The section's "Key=Value" lines, each ended by a NUL, the last by two; the system cuts
    // them to the buffer and then returns size - 2: grow until they fit.
    std::vector<char> buffer(4096);
    DWORD got = 0;
    for (;;) {
        got = GetPrivateProfileSectionA(sectionZ.c_str(), buffer.data(),
                                        static_cast<DWORD>(buffer.size()), path_.c_str());
        if (got + 2 < buffer.size() || buffer.size() >= (1u << 24)) break;
        buffer.resize(buffer.size() * 4);
    }
    // Held as a profile of this one section, so that the lookup (names without regard to case,
    // the first of two equal keys, enclosing quotes) is MemoryProfile's, which reads as the
    // system's functions do.
    std::string text = "[S]\n";
    for (const char* line = buffer.data(); line < buffer.data() + got && *line;
         line += std::char_traits<char>::length(line) + 1) {
        text += line;
        text += '\n';
    }
    return sections_.emplace(name, MemoryProfile(text)).first->second;
}

std::string Win32Profile::ReadString(std::string_view section, std::string_view key,
                                     std::string_view fallback) const {
    return Section(section).ReadString("S", key, fallback);
}

void Win32Profile::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
    sections_.erase(Lower(section));
    const std::string sectionZ(section), keyZ(key), valueZ(value);
    if (!WritePrivateProfileStringA(sectionZ.c_str(), keyZ.c_str(), valueZ.c_str(),
                                    path_.c_str())) {
        throw ProfileWriteError(path_);
    }
}

void Win32Profile::Flush() { WritePrivateProfileStringA(nullptr, nullptr, nullptr, path_.c_str()); }

}  // namespace zk
