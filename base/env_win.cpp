// The operating system's files on Windows. Paths are ANSI byte strings, as the program's texts.
#include <windows.h>

#include <algorithm>
#include <string>

#include "base/env.h"
#include "base/error.h"

namespace zk {
namespace {

[[noreturn]] void ThrowLastError(const std::string& path, const char* what) {
    // The code is saved first because the calls that follow can overwrite it.
    DWORD code = GetLastError();
    char text[256] = {};
    // IGNORE_INSERTS leaves placeholders such as %1 as they are, since no arguments are passed for
    // them. A length of 0 means no text was found, and the message then falls back to the number,
    // as in "error 5".
    DWORD len = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                               code, 0, text, sizeof text, nullptr);
    // System texts end in a period and a line break, which would look wrong inside the
    // parentheses: "Access is denied.\r\n" becomes "Access is denied".
    while (len > 0 && (text[len - 1] == '\r' || text[len - 1] == '\n' || text[len - 1] == '.')) {
        text[--len] = 0;
    }
    throw IoError(path + ": " + what + " failed (" +
                  (len > 0 ? std::string(text) : "error " + std::to_string(code)) + ")");
}

// The position of a positioned ReadFile/WriteFile, and the largest piece one call moves.
OVERLAPPED At(uint64_t offset) {
    // Splits the 64-bit offset into halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1. The
    // handles are opened without FILE_FLAG_OVERLAPPED, so calls given this structure still finish
    // before they return.
    OVERLAPPED ov = {};
    ov.Offset = static_cast<DWORD>(offset);
    ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return ov;
}
// ReadFile and WriteFile take a 32-bit count, and a plain cast would turn 4 GiB into 0. The cap of
// 1 GiB makes a 3 GiB transfer take at least three calls.
DWORD Chunk(size_t left) { return static_cast<DWORD>(std::min<size_t>(left, 1u << 30)); }

// Owns both the mapping object and the view made from it. base_ is the address MapViewOfFile
// returned, which unmapping requires; data() may lie further in.
class WinView : public FileView {
  public:
    WinView(HANDLE mapping, void* base, uint8_t* data, uint64_t offset, size_t size)
        : FileView(data, offset, size), mapping_(mapping), base_(base) {}
    ~WinView() override {
        UnmapViewOfFile(base_);
        CloseHandle(mapping_);
    }
    void Flush() override {
        // A length of 0 flushes from base_ to the end of the mapping.
        if (!FlushViewOfFile(base_, 0)) ThrowLastError("a view of a file", "flushing to disk");
    }

  private:
    HANDLE mapping_;
    void* base_;
};

class WinFile : public File {
  public:
    WinFile(std::string path, HANDLE h, bool writable)
        : File(std::move(path)), h_(h), writable_(writable) {}
    ~WinFile() override { CloseHandle(h_); }

    std::unique_ptr<FileView> Map(uint64_t offset, size_t n) override {
        // The system's allocation granularity does not change during a run, so it is asked for
        // once.
        static const uint64_t granularity = [] {
            SYSTEM_INFO info;
            GetSystemInfo(&info);
            return static_cast<uint64_t>(info.dwAllocationGranularity);
        }();
        if (n == 0) return nullptr;
        // The mapping object spans the file as it is; the view starts on the granularity.
        HANDLE mapping = CreateFileMappingA(h_, nullptr, writable_ ? PAGE_READWRITE : PAGE_READONLY,
                                            0, 0, nullptr);
        // Also the way out for an empty file, which Windows cannot map.
        if (mapping == nullptr) return nullptr;
        // Views must start on a multiple of the granularity. With 65536, offset 70000 and n 100
        // give start 65536, a mapped length of 4564 and a data pointer 4464 bytes in.
        uint64_t start = offset / granularity * granularity;
        void* p = MapViewOfFile(mapping, writable_ ? FILE_MAP_WRITE : FILE_MAP_READ,
                                static_cast<DWORD>(start >> 32), static_cast<DWORD>(start),
                                static_cast<SIZE_T>(offset - start + n));
        if (p == nullptr) {
            // No WinView exists yet to own the mapping object, so it is closed here.
            CloseHandle(mapping);
            return nullptr;
        }
        return std::make_unique<WinView>(mapping, p, static_cast<uint8_t*>(p) + (offset - start),
                                         offset, n);
    }

    size_t ReadAt(uint64_t offset, void* buf, size_t n) override {
        size_t done = 0;
        while (done < n) {
            OVERLAPPED ov = At(offset + done);
            DWORD got = 0;
            if (!ReadFile(h_, static_cast<char*>(buf) + done, Chunk(n - done), &got, &ov)) {
                // A positioned read that starts at or past the end fails with this code. It means
                // the end of the file, not a fault, so the bytes gathered so far are returned.
                if (GetLastError() == ERROR_HANDLE_EOF) break;
                ThrowLastError(Path(), "reading");
            }
            if (got == 0) break;
            done += got;
        }
        return done;
    }
    void WriteAt(uint64_t offset, const void* buf, size_t n) override {
        size_t done = 0;
        while (done < n) {
            // The position is built anew for each piece, so a write that was taken in part resumes
            // after the bytes already stored.
            OVERLAPPED ov = At(offset + done);
            DWORD put = 0;
            if (!WriteFile(h_, static_cast<const char*>(buf) + done, Chunk(n - done), &put, &ov)) {
                ThrowLastError(Path(), "writing");
            }
            done += put;
        }
    }
    uint64_t Size() override {
        LARGE_INTEGER size;
        if (!GetFileSizeEx(h_, &size)) ThrowLastError(Path(), "reading the size");
        return static_cast<uint64_t>(size.QuadPart);
    }
    void Truncate(uint64_t size) override {
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(size);
        // SetEndOfFile cuts or extends at the handle's file pointer, so that is moved first.
        // Moving it disturbs nothing else, as ReadAt and WriteAt carry their own offsets.
        if (!SetFilePointerEx(h_, at, nullptr, FILE_BEGIN) || !SetEndOfFile(h_)) {
            ThrowLastError(Path(), "truncating");
        }
    }
    void Sync() override {
        if (!FlushFileBuffers(h_)) ThrowLastError(Path(), "flushing to disk");
    }
    bool TryLock() override {
        // A byte far beyond any table's end: locking it keeps other engines out without
        // blocking readers of the data itself.
        OVERLAPPED ov = {};
        ov.Offset = 0xFFFFFFF0u;
        ov.OffsetHigh = 0x7FFFFFFFu;
        // Locks one byte at offset 0x7FFFFFFFFFFFFFF0. Windows allows a lock past the end of the
        // file and does not extend the file for it. FAIL_IMMEDIATELY returns at once instead of
        // waiting for the holder.
        if (LockFileEx(h_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov)) {
            return true;
        }
        DWORD code = GetLastError();
        // These codes mean that another handle holds the byte; other codes are real failures and
        // throw.
        if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return false;
        ThrowLastError(Path(), "locking");
    }

  private:
    HANDLE h_;
    bool writable_;
};

class WinEnv : public Env {
  public:
    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
        DWORD access = GENERIC_READ;
        DWORD disposition = OPEN_EXISTING;
        if (mode != OpenMode::kRead) access |= GENERIC_WRITE;
        // CREATE_ALWAYS creates the file or empties an existing one.
        if (mode == OpenMode::kCreate) disposition = CREATE_ALWAYS;
        // Other handles may read and write the file meanwhile, but FILE_SHARE_DELETE is not given,
        // so Windows refuses to delete, rename or replace the file while this handle is open.
        HANDLE h = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) ThrowLastError(path, "opening");
        return std::make_unique<WinFile>(path, h, mode != OpenMode::kRead);
    }
    bool FileExists(const std::string& path) override {
        DWORD attr = GetFileAttributesA(path.c_str());
        return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
    }
    bool IsReadOnly(const std::string& path) override {
        DWORD attr = GetFileAttributesA(path.c_str());
        // The failure value has every bit set, so it must be ruled out before single attribute
        // bits are tested.
        return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY) &&
               (attr & FILE_ATTRIBUTE_READONLY) != 0;
    }
    std::vector<std::string> ListDir(const std::string& dir) override {
        std::vector<std::string> names;
        std::string pattern = JoinPath(dir.empty() ? "." : dir, "*");
        WIN32_FIND_DATAA data;
        HANDLE h = FindFirstFileA(pattern.c_str(), &data);
        if (h == INVALID_HANDLE_VALUE) return names;
        // FindFirstFileA has already filled in the first entry, so the body runs before the next
        // one is fetched.
        do {
            std::string name = data.cFileName;
            if (name != "." && name != "..") names.push_back(name);
        } while (FindNextFileA(h, &data));
        FindClose(h);
        return names;
    }
    void Remove(const std::string& path) override {
        if (!DeleteFileA(path.c_str())) {
            DWORD code = GetLastError();
            // A missing file or a missing directory on the way to it counts as removed.
            if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
                ThrowLastError(path, "removing");
            }
        }
    }
    void Rename(const std::string& from, const std::string& to) override {
        // Without REPLACE_EXISTING the move fails when the target exists. WRITE_THROUGH returns
        // only once the move has reached the disk. Copying is not allowed by these flags, so a
        // move to another volume fails rather than becoming a copy that could stop halfway.
        if (!MoveFileExA(from.c_str(), to.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            ThrowLastError(from, ("renaming to " + to).c_str());
        }
    }
};

}  // namespace

Env* Env::Default() {
    // Built on the first call and shared by all callers, who must not delete it.
    static WinEnv env;
    return &env;
}

}  // namespace zk
