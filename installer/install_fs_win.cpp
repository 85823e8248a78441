// The system's file operations of an installation.
#include "installer/installer_win.h"

namespace zk::install {

bool SystemFs::Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool SystemFs::MakeDir(const std::string& path) {
    return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}

bool SystemFs::RemoveDir(const std::string& path) {
    return RemoveDirectoryA(path.c_str()) != FALSE;
}

// Without MOVEFILE_REPLACE_EXISTING: the destination is always free by then. A file another
// program holds open without sharing its deletion cannot be moved.
bool SystemFs::Move(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool SystemFs::RemoveFile(const std::string& path) {
    if (DeleteFileA(path.c_str())) return true;
    // A staged copy of a read-only file is read-only too.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileA(path.c_str()) != FALSE;
}

}  // namespace zk::install
