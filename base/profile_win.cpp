#include "base/profile_win.h"

#include <windows.h>

#include <vector>

namespace zk {

Win32Profile::Win32Profile(std::string path) : path_(std::move(path)) {}

Win32Profile::~Win32Profile() { Flush(); }

std::string Win32Profile::ReadString(std::string_view section, std::string_view key,
                                     std::string_view fallback) const {
    const std::string sectionZ(section), keyZ(key), fallbackZ(fallback);
    // The system cuts a value to the buffer and then returns size - 1: grow until it fits.
    std::vector<char> buffer(512);
    for (;;) {
        const DWORD got = GetPrivateProfileStringA(
            sectionZ.c_str(), keyZ.c_str(), fallbackZ.c_str(), buffer.data(),
            static_cast<DWORD>(buffer.size()), path_.c_str());
        if (got + 1 < buffer.size() || buffer.size() >= (1u << 20)) {
            return std::string(buffer.data(), got);
        }
        buffer.resize(buffer.size() * 4);
    }
}

void Win32Profile::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
    const std::string sectionZ(section), keyZ(key), valueZ(value);
    if (!WritePrivateProfileStringA(sectionZ.c_str(), keyZ.c_str(), valueZ.c_str(),
                                    path_.c_str())) {
        throw ProfileWriteError(path_);
    }
}

void Win32Profile::Flush() { WritePrivateProfileStringA(nullptr, nullptr, nullptr, path_.c_str()); }

}  // namespace zk
