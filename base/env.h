// The file-system seam of the table engine: every byte the engine reads or writes goes through
// an Env and the Files it opens. Env::Default() is the operating system's; MemEnv keeps files
// in memory (tests, fuzzing); FaultEnv wraps another Env and fails or stops its Nth write, to
// prove that an interrupted operation never costs more than the record being written.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/path.h"

namespace zk {

// A view of a range of an open file's bytes in memory (File::Map). Bytes written through it land
// in the system's file cache as WriteAt would put them there, without a system call: they
// outlive the process as written bytes do (not a power loss before the system writes them
// out). Ends when destroyed; destroy every view of a file before cutting the file (Windows
// refuses to cut a mapped file) and before the File.
class FileView {
  public:
    virtual ~FileView() = default;
    // Returns once the bytes written through the view have reached the storage device (call
    // it before File::Sync: Windows flushes views apart). Throws IoError.
    virtual void Flush() = 0;
    uint8_t* data() const { return data_; }
    uint64_t offset() const { return offset_; }
    size_t size() const { return size_; }

  protected:
    FileView(uint8_t* data, uint64_t offset, size_t size)
        : data_(data), offset_(offset), size_(size) {}

  private:
    uint8_t* data_;
    uint64_t offset_;
    size_t size_;
};

// One open file. Not shared between threads.
class File {
  public:
    virtual ~File() = default;
    // Reads up to n bytes at offset into buf; returns the count read, less than n only at the
    // end of the file. Throws IoError.
    virtual size_t ReadAt(uint64_t offset, void* buf, size_t n) = 0;
    // Writes n bytes at offset, extending the file when needed. Throws IoError.
    virtual void WriteAt(uint64_t offset, const void* buf, size_t n) = 0;
    // Returns the size in bytes. Throws IoError.
    virtual uint64_t Size() = 0;
    // Cuts or extends the file to size bytes. Throws IoError.
    virtual void Truncate(uint64_t size) = 0;
    // Returns once the written bytes have reached the storage device. Throws IoError.
    virtual void Sync() = 0;
    // Takes an exclusive lock on the file for this open file; returns false when another
    // process holds one. The lock ends when the File is destroyed.
    virtual bool TryLock() = 0;
    // Returns a pointer through which the first n bytes of the file (n <= 512, the file at
    // least that long) can be written in place, as WriteAt would write them but without a
    // system call, or null where the file offers no such view. Valid while the File lives.
    virtual uint8_t* MapHead(size_t n) {
        (void)n;
        return nullptr;
    }
    // Returns a view of the n > 0 bytes at offset, which must lie within the file, writable when
    // the file was opened for writing; null where the file offers no views (MemEnv, FaultEnv,
    // or the system refused). Throws nothing.
    virtual std::unique_ptr<FileView> Map(uint64_t offset, size_t n) {
        (void)offset;
        (void)n;
        return nullptr;
    }
    const std::string& Path() const { return path_; }

  protected:
    explicit File(std::string path) : path_(std::move(path)) {}

  private:
    std::string path_;
};

enum class OpenMode {
    kRead,       // existing file, read only
    kReadWrite,  // existing file
    kCreate,     // created, or cut to nothing when it exists
};

class Env {
  public:
    virtual ~Env() = default;
    // Opens path. Throws IoError naming the path when it cannot be opened.
    virtual std::unique_ptr<File> Open(const std::string& path, OpenMode mode) = 0;
    // Returns whether a file (not a directory) exists at path.
    virtual bool FileExists(const std::string& path) = 0;
    // Returns the names (without directory) of the entries of dir; empty when dir is missing.
    virtual std::vector<std::string> ListDir(const std::string& dir) = 0;
    // Removes path; a missing file is not an error. Throws IoError.
    virtual void Remove(const std::string& path) = 0;
    // Moves the file from to the name to, replacing a file of that name, as one step: a process
    // stopped at any moment leaves the file named to either as it was or as from was. The
    // system's Envs and MemEnv do so; this fallback for other Envs copies from over to and
    // removes from, which is not one step. Files open under the old name keep their bytes
    // (POSIX, MemEnv); on Windows a file named to that is open fails the rename. Throws
    // IoError, both files unchanged then.
    virtual void Rename(const std::string& from, const std::string& to);
    // Returns whether the file at path is marked read-only (its write permission taken away,
    // the read-only attribute on Windows). A program must not replace such a file: Wine's
    // MoveFileEx, for one, moves a file over a read-only one. False for a missing file and
    // where the Env knows no such mark.
    virtual bool IsReadOnly(const std::string& path) {
        (void)path;
        return false;
    }

    // The operating system's file system. Never null; lives for the whole run.
    static Env* Default();
};

// Files kept in memory, keyed by their path string. Directories are the path prefixes up to a
// separator; they need not be created.
class MemEnv : public Env {
  public:
    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override;
    bool FileExists(const std::string& path) override;
    std::vector<std::string> ListDir(const std::string& dir) override;
    void Remove(const std::string& path) override;
    // Files open under either name keep their bytes, as on POSIX systems.
    void Rename(const std::string& from, const std::string& to) override;
    // A read-only file refuses to be opened for writing, as the system's files do (it may still
    // be removed or renamed over: the engine checks IsReadOnly before it does that).
    bool IsReadOnly(const std::string& path) override;
    void SetReadOnly(const std::string& path, bool readOnly);

    // Direct access to a file's bytes (tests, fuzzing): Returns null when there is no file.
    std::vector<uint8_t>* Contents(const std::string& path);
    void SetContents(const std::string& path, std::vector<uint8_t> bytes);

  private:
    std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> files_;
    std::map<std::string, bool> readOnly_;
};

// Wraps another Env and counts the writes made through it (WriteAt, Truncate, Remove, Rename
// and opening with kCreate each count one; a stopped Rename does not happen, as it is one step).
// The Nth write, once armed, either throws IoError (kFail: the program sees the error and goes on)
// or writes only the first half of its bytes, after which every write is silently dropped (kStop:
// the process died at that moment).
class FaultEnv : public Env {
  public:
    enum class Mode { kFail, kStop };
    explicit FaultEnv(Env* base) : base_(base) {}

    // Makes write number n (1-based, counted from now) fail or stop; 0 arms nothing.
    void Arm(uint64_t n, Mode mode);
    // Lets every further write through; Hit() keeps telling whether the fault was hit.
    void Disarm() { armed_ = 0; }
    // Returns the number of writes since the last Arm (or construction).
    uint64_t Writes() const { return writes_; }
    // Returns whether the armed fault has been hit.
    bool Hit() const { return hit_; }
    bool Stopped() const { return stopped_; }

    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override;
    bool FileExists(const std::string& path) override { return base_->FileExists(path); }
    std::vector<std::string> ListDir(const std::string& dir) override {
        return base_->ListDir(dir);
    }
    void Remove(const std::string& path) override;
    void Rename(const std::string& from, const std::string& to) override;
    bool IsReadOnly(const std::string& path) override { return base_->IsReadOnly(path); }

    // How much of a write goes through. Returned by BeforeWrite, which the wrapped files call
    // before each write; it throws IoError for an armed kFail fault.
    enum class Pass { kAll, kHalf, kNone };
    Pass BeforeWrite(const std::string& what);

  private:
    Env* base_;
    uint64_t writes_ = 0;
    uint64_t armed_ = 0;
    Mode mode_ = Mode::kFail;
    bool hit_ = false;
    bool stopped_ = false;
};

// Returns the path of the file in path's directory whose name equals path's file name ignoring
// letter case (the exact spelling first), or nothing when there is none.
std::optional<std::string> FindNoCase(Env& env, const std::string& path);

}  // namespace zk
