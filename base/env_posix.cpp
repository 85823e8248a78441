// The operating system's files on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/env.h"
#include "base/error.h"

namespace zk {
namespace {

// Call it directly after the failed system call, before another call can change errno.
[[noreturn]] void ThrowErrno(const std::string& path, const char* what) {
    throw IoError(path + ": " + what + " failed (" + std::strerror(errno) + ")");
}

// Owns one mapping. base_ and length_ describe the whole page-aligned mapping, which munmap and
// msync need; data() may point further inside it.
class PosixView : public FileView {
  public:
    PosixView(void* base, size_t length, uint8_t* data, uint64_t offset, size_t size)
        : FileView(data, offset, size), base_(base), length_(length) {}
    ~PosixView() override { ::munmap(base_, length_); }
    void Flush() override {
        if (::msync(base_, length_, MS_SYNC) != 0) {
            throw IoError(std::string("flushing a view of a file to disk failed (") +
                          std::strerror(errno) + ")");
        }
    }

  private:
    void* base_;
    size_t length_;
};

class PosixFile : public File {
  public:
    PosixFile(std::string path, int fd, bool writable)
        : File(std::move(path)), fd_(fd), writable_(writable) {}

    // mmap accepts only page-aligned file offsets, so the mapping starts at the page boundary at
    // or below offset. With 4096-byte pages, offset 10000 and n 100 give start 8192, length 1908
    // and a data pointer 1808 bytes into the mapping.
    std::unique_ptr<FileView> Map(uint64_t offset, size_t n) override {
        static const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
        if (n == 0) return nullptr;
        uint64_t start = offset / page * page;
        size_t length = static_cast<size_t>(offset - start) + n;
        // Asking for write access on a descriptor opened read-only would make a shared mapping
        // fail.
        int prot = PROT_READ | (writable_ ? PROT_WRITE : 0);
        void* p = ::mmap(nullptr, length, prot, MAP_SHARED, fd_, static_cast<off_t>(start));
        if (p == MAP_FAILED) return nullptr;
        return std::make_unique<PosixView>(p, length, static_cast<uint8_t*>(p) + (offset - start),
                                           offset, n);
    }
    ~PosixFile() override {
        if (head_ != nullptr) ::munmap(head_, headLength_);
        ::close(fd_);
    }

    // The first successful call fixes the length for the life of the file. After MapHead(32),
    // MapHead(8) returns the same pointer and MapHead(64) returns null. A failed mapping, as on a
    // file opened read-only, is not remembered, so a later call tries again.
    uint8_t* MapHead(size_t n) override {
        if (head_ == nullptr) {
            void* p = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
            if (p == MAP_FAILED) return nullptr;
            head_ = static_cast<uint8_t*>(p);
            headLength_ = n;
        }
        return n <= headLength_ ? head_ : nullptr;
    }

    size_t ReadAt(uint64_t offset, void* buf, size_t n) override {
        size_t done = 0;
        // pread may deliver less than asked before the end of the file, so the loop goes on until
        // the buffer is full or a read returns 0. A signal that interrupts the call (EINTR) only
        // repeats it.
        while (done < n) {
            ssize_t r = ::pread(fd_, static_cast<char*>(buf) + done, n - done,
                                static_cast<off_t>(offset + done));
            if (r < 0) {
                if (errno == EINTR) continue;
                ThrowErrno(Path(), "reading");
            }
            if (r == 0) break;
            done += static_cast<size_t>(r);
        }
        return done;
    }
    void WriteAt(uint64_t offset, const void* buf, size_t n) override {
        size_t done = 0;
        while (done < n) {
            // A write may be taken in part: if 3000 of 8192 bytes go through, the next call sends
            // the other 5192 from offset + 3000. When a later piece fails, the earlier ones stay
            // written.
            ssize_t r = ::pwrite(fd_, static_cast<const char*>(buf) + done, n - done,
                                 static_cast<off_t>(offset + done));
            if (r < 0) {
                if (errno == EINTR) continue;
                ThrowErrno(Path(), "writing");
            }
            done += static_cast<size_t>(r);
        }
    }
    uint64_t Size() override {
        struct stat st;
        if (::fstat(fd_, &st) != 0) ThrowErrno(Path(), "reading the size");
        return static_cast<uint64_t>(st.st_size);
    }
    void Truncate(uint64_t size) override {
        if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) ThrowErrno(Path(), "truncating");
    }
    void Sync() override {
        // Pushes out bytes stored through the MapHead pointer before fsync. Views from Map are not
        // tracked here and need their own Flush.
        if (head_ != nullptr && ::msync(head_, headLength_, MS_SYNC) != 0) {
            ThrowErrno(Path(), "flushing to disk");
        }
        if (::fsync(fd_) != 0) ThrowErrno(Path(), "flushing to disk");
    }
    bool TryLock() override {
        // flock ties the lock to this open file, not to the process, so a second Open of the same
        // path in this process is refused too. LOCK_NB returns at once instead of waiting; closing
        // the descriptor releases the lock.
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EWOULDBLOCK) return false;
        ThrowErrno(Path(), "locking");
    }

  private:
    int fd_;
    bool writable_;
    uint8_t* head_ = nullptr;  // a shared view of the first bytes (the DBF header's count)
    size_t headLength_ = 0;
};

class PosixEnv : public Env {
  public:
    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
        // O_CLOEXEC keeps programs started by this process from inheriting the descriptor, and
        // with it the lock.
        int flags = O_CLOEXEC;
        switch (mode) {
            case OpenMode::kRead:
                flags |= O_RDONLY;
                break;
            case OpenMode::kReadWrite:
                flags |= O_RDWR;
                break;
            case OpenMode::kCreate:
                flags |= O_RDWR | O_CREAT | O_TRUNC;
                break;
        }
        // The permission bits apply only when the file is created, and the process's umask reduces
        // them.
        int fd = ::open(path.c_str(), flags, 0666);
        if (fd < 0) ThrowErrno(path, "opening");
        return std::make_unique<PosixFile>(path, fd, mode != OpenMode::kRead);
    }
    bool FileExists(const std::string& path) override {
        struct stat st;
        // stat follows symbolic links, so a link to a regular file counts. A stat failure of
        // whatever kind reads as no file.
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    std::vector<std::string> ListDir(const std::string& dir) override {
        std::vector<std::string> names;
        DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
        if (d == nullptr) return names;
        while (dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
                names.emplace_back(e->d_name);
            }
        }
        ::closedir(d);
        return names;
    }
    bool IsReadOnly(const std::string& path) override {
        struct stat st;
        // Read-only means that no write bit is set for owner, group or others: mode 0444
        // qualifies, 0464 does not. Whether the current user may write is not asked.
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
               (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    }
    void Remove(const std::string& path) override {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) ThrowErrno(path, "removing");
    }
    void Rename(const std::string& from, const std::string& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0)
            ThrowErrno(from, ("renaming to " + to).c_str());
        // The new name reaches the disk with the directory: a power loss then keeps it too.
        std::string dir = DirectoryOf(to);
        // The rename has already taken effect here, so a failure to open or sync the directory is
        // not reported.
        int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
};

}  // namespace

Env* Env::Default() {
    // Built on the first call; later calls return the same object. The Windows source defines this
    // function too, so a program links just one of the two.
    static PosixEnv env;
    return &env;
}

}  // namespace zk
