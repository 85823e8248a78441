// Removing a folder of files with everything in it, for the Win32 tests that make folders.
#pragma once

#include <windows.h>

#include <string>

namespace zk {

namespace remove_tree_detail {

inline bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, text.data(),
                          static_cast<int>(prefix.size()), prefix.data(),
                          static_cast<int>(prefix.size())) == CSTR_EQUAL;
}

inline void RemoveBelow(const std::string& dir) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = fd.cFileName;
            if (name == "." || name == "..") continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveBelow(dir + name + "\\");
            } else {
                SetFileAttributesA((dir + name).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA((dir + name).c_str());
            }
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
}

}  // namespace remove_tree_detail

// Removes `dir` (a full path ending in "\") and everything below it, read-only files too; what
// cannot be removed stays. Only a folder a test makes is taken: one below the temporary folder,
// or a Start-menu group named "Zelkit" (the installer's tests). Anything else (an empty or
// relative path, a drive, a folder of the tree) is refused and nothing is removed; returns
// whether it was taken.
inline bool RemoveTree(const std::string& dir) {
    using namespace remove_tree_detail;
    const bool full = dir.size() > 3 && dir[1] == ':' && dir[2] == '\\' && dir.back() == '\\' &&
                      dir.find("\\..\\") == std::string::npos;
    if (!full) return false;
    char temp[MAX_PATH] = {};
    const DWORD n = GetTempPathA(MAX_PATH, temp);
    const std::string tempDir(temp, n);
    const bool belowTemp = n > 3 && dir.size() > tempDir.size() && StartsWithNoCase(dir, tempDir);
    const std::string group = "\\Zelkit\\";
    const bool startGroup =
        dir.size() > group.size() + 3 &&
        CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, dir.data() + dir.size() - group.size(),
                       static_cast<int>(group.size()), group.data(),
                       static_cast<int>(group.size())) == CSTR_EQUAL;
    if (!belowTemp && !startGroup) return false;
    RemoveBelow(dir);
    return true;
}

}  // namespace zk
