#include "base/path.h"

#include <algorithm>

namespace zk {

bool IsSeparator(char c) {
#ifdef _WIN32
    // The colon makes "C:t.dbf" split into "C:" and "t.dbf".
    return c == '/' || c == '\\' || c == ':';
#else
    return c == '/';
#endif
}

bool HasDirectory(const std::string& name) {
    return std::any_of(name.begin(), name.end(), IsSeparator);
}

std::string DirectoryOf(const std::string& path) {
    for (size_t i = path.size(); i > 0; --i) {
        // Keeps the separator, so directory plus file name gives back the path.
        if (IsSeparator(path[i - 1])) return path.substr(0, i);
    }
    return "";
}

std::string FileNameOf(const std::string& path) { return path.substr(DirectoryOf(path).size()); }

std::string TempPathOf(const std::string& path) {
    std::string name = FileNameOf(path);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size()) return path + "~";
    std::string temp = path;
    temp[path.size() - name.size() + dot + 1] = '~';
    return temp;
}

std::string ReplaceExtension(const std::string& path, const std::string& ext) {
    size_t nameStart = DirectoryOf(path).size();
    size_t dot = path.rfind('.');
    // A dot before the name belongs to a directory: "a.b/t" with ".idx" becomes "a.b/t.idx".
    if (dot == std::string::npos || dot < nameStart) return path + ext;
    return path.substr(0, dot) + ext;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (IsSeparator(dir.back())) return dir + name;
#ifdef _WIN32
    return dir + "\\" + name;
#else
    return dir + "/" + name;
#endif
}

// Bytes outside a to z stay as they are, whatever the locale, so accented letters match only in
// the same case.
static char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    }
    return true;
}

std::string ToUpperAscii(std::string s) {
    for (char& c : s) c = UpperAscii(c);
    return s;
}

}  // namespace zk
