// Path helpers of the portable core: splitting and joining file names, ASCII case rules.
#pragma once

#include <string>

namespace zk {

// Path helpers. Separators are '/' and, in the Windows build, '\\' and a drive's ':'.
bool IsSeparator(char c);
// Returns whether name contains a directory part.
bool HasDirectory(const std::string& name);
// Returns the directory part of path including its last separator ("" when none).
std::string DirectoryOf(const std::string& path);
// Returns the part after the last separator.
std::string FileNameOf(const std::string& path);
// Returns path with the extension of its file name (everything from the last "." after the last
// separator) replaced by ext (given with its "."); a file name without "." gets ext appended.
// Returns the name under which a new version of the file at path is written before it replaces
// the file: the first letter of its extension replaced by '~' ("PHONE.MDX": "PHONE.~DX"), or
// '~' added to a name without one.
std::string TempPathOf(const std::string& path);
std::string ReplaceExtension(const std::string& path, const std::string& ext);
// Returns dir and name joined with one separator ('/' natively, '\\' on Windows).
std::string JoinPath(const std::string& dir, const std::string& name);
// Returns whether a and b are equal ignoring ASCII letter case.
bool EqualsNoCase(const std::string& a, const std::string& b);
std::string ToUpperAscii(std::string s);

}  // namespace zk
