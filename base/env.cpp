/*
 * Finds files regardless of letter case, gives a copying fallback for renames, and implements an
 * in-memory file system and a wrapper that breaks a chosen write. An in-memory file is a byte
 * vector owned jointly by the environment's map and the files opened on it, so open files keep
 * their bytes after a removal or rename. The wrapper's files ask BeforeWrite before they change
 * anything; its counter and flags are shared, so writes are counted across files. Arm resets them
 * and so comes before the operation under test.
 */
#include "base/env.h"

#include <algorithm>
#include <cstring>

#include "base/error.h"

namespace zk {

std::optional<std::string> FindNoCase(Env& env, const std::string& path) {
    if (env.FileExists(path)) return path;
    std::string dir = DirectoryOf(path);
    std::string name = FileNameOf(path);
    for (const std::string& entry : env.ListDir(dir.empty() ? "." : dir)) {
        if (EqualsNoCase(entry, name)) {
            // No separator is added here, so dir must be empty or already end in one. A match that
            // is not a file, such as a directory, is passed over and the search goes on.
            std::string found = dir + entry;
            if (env.FileExists(found)) return found;
        }
    }
    return std::nullopt;
}

void Env::Rename(const std::string& from, const std::string& to) {
    std::unique_ptr<File> in = Open(from, OpenMode::kRead);
    std::unique_ptr<File> out = Open(to, OpenMode::kCreate);
    std::vector<uint8_t> buf(64 * 1024);
    uint64_t at = 0;
    for (;;) {
        // A file of 150000 bytes is copied in pieces of 65536, 65536 and 18928; the next read
        // returns 0 and ends the loop.
        size_t got = in->ReadAt(at, buf.data(), buf.size());
        if (got == 0) break;
        out->WriteAt(at, buf.data(), got);
        at += got;
    }
    // The copy must be on the device before Remove takes the source away, or a power loss could
    // cost both. Both files are closed first because some systems refuse to remove an open file.
    out->Sync();
    out.reset();
    in.reset();
    Remove(from);
}

// ---- MemEnv ----

namespace {

class MemFile : public File {
  public:
    MemFile(std::string path, std::shared_ptr<std::vector<uint8_t>> data, bool writable)
        : File(std::move(path)), data_(std::move(data)), writable_(writable) {}

    size_t ReadAt(uint64_t offset, void* buf, size_t n) override {
        // Without this test the subtraction below would wrap around for an offset past the end.
        // With 10 bytes stored, a read of 5 at offset 8 returns 2.
        if (offset >= data_->size()) return 0;
        size_t count = static_cast<size_t>(std::min<uint64_t>(n, data_->size() - offset));
        std::memcpy(buf, data_->data() + offset, count);
        return count;
    }
    void WriteAt(uint64_t offset, const void* buf, size_t n) override {
        CheckWritable();
        // Growing fills the gap with zeros: writing 3 bytes at offset 6 of a 4-byte file makes it
        // 9 bytes long, with bytes 4 and 5 zero.
        if (offset + n > data_->size()) data_->resize(static_cast<size_t>(offset + n));
        if (n > 0) std::memcpy(data_->data() + offset, buf, n);
    }
    uint64_t Size() override { return data_->size(); }
    void Truncate(uint64_t size) override {
        CheckWritable();
        data_->resize(static_cast<size_t>(size));
    }
    void Sync() override {}
    // There is no lock state: two files opened on the same path both get true.
    bool TryLock() override { return true; }

  private:
    void CheckWritable() {
        if (!writable_) throw IoError(Path() + ": the file is open for reading only");
    }
    std::shared_ptr<std::vector<uint8_t>> data_;
    bool writable_;
};

}  // namespace

// Memory paths use '/' alone, so that tests may spell them either way in both builds.
static std::string MemPath(const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

std::unique_ptr<File> MemEnv::Open(const std::string& rawPath, OpenMode mode) {
    std::string path = MemPath(rawPath);
    auto it = files_.find(path);
    // This check comes before the clear below, so a refused kCreate leaves the contents whole.
    if (mode != OpenMode::kRead && IsReadOnly(path)) {
        throw IoError(path + ": cannot open the file for writing (it is read-only)");
    }
    if (mode == OpenMode::kCreate) {
        if (it == files_.end()) {
            it = files_.emplace(path, std::make_shared<std::vector<uint8_t>>()).first;
        } else {
            // Clears the shared vector in place, so files already open on this path see the cut
            // too.
            it->second->clear();
        }
    } else if (it == files_.end()) {
        throw IoError(path + ": cannot open the file (no such file)");
    }

    return std::make_unique<MemFile>(path, it->second, mode != OpenMode::kRead);
}

bool MemEnv::FileExists(const std::string& path) { return files_.count(MemPath(path)) != 0; }

std::vector<std::string> MemEnv::ListDir(const std::string& dir) {
    std::string prefix = dir == "." ? "" : MemPath(dir);
    // Without the separator, listing "t" would also match "tab.dbf" and report "ab.dbf". Given
    // "t/a.dbf" and "t/sub/b.dbf", the result is "a.dbf" alone; subdirectories are not reported as
    // entries.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    std::vector<std::string> names;
    for (const auto& [path, data] : files_) {
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        std::string rest = path.substr(prefix.size());
        if (!rest.empty() && rest.find('/') == std::string::npos) names.push_back(rest);
    }
    return names;
}

void MemEnv::Remove(const std::string& path) {
    files_.erase(MemPath(path));
    // The mark goes with the file, so a file created later under this path starts writable.
    readOnly_.erase(MemPath(path));
}

bool MemEnv::IsReadOnly(const std::string& path) {
    auto it = readOnly_.find(MemPath(path));
    // A mark set before its file exists is kept but reads as false until the file appears.
    return it != readOnly_.end() && it->second && files_.count(it->first) != 0;
}

void MemEnv::SetReadOnly(const std::string& path, bool readOnly) {
    readOnly_[MemPath(path)] = readOnly;
}

void MemEnv::Rename(const std::string& rawFrom, const std::string& rawTo) {
    std::string from = MemPath(rawFrom);
    std::string to = MemPath(rawTo);
    auto it = files_.find(from);
    if (it == files_.end()) throw IoError(from + ": cannot rename the file (no such file)");
    if (from == to) return;
    // Holds the bytes while the map entry is erased, which invalidates the iterator. Assigning the
    // pointer under the new name, not copying bytes, leaves files open on the replaced file with
    // their old vector.
    std::shared_ptr<std::vector<uint8_t>> data = it->second;
    files_.erase(it);
    files_[to] = std::move(data);
    readOnly_[to] = readOnly_[from];  // the moved file keeps its mark, as on the system
    readOnly_.erase(from);
}

std::vector<uint8_t>* MemEnv::Contents(const std::string& path) {
    auto it = files_.find(MemPath(path));
    return it == files_.end() ? nullptr : it->second.get();
}

void MemEnv::SetContents(const std::string& path, std::vector<uint8_t> bytes) {
    // Installs a new vector, ignoring the read-only mark. Files already open keep the old one, and
    // a pointer got earlier from Contents no longer refers to this file.
    files_[MemPath(path)] = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
}

// ---- FaultEnv ----

namespace {

class FaultFile : public File {
  public:
    // The path is read before base is moved from, as the base class is initialized first. env is
    // not owned and must outlive the file.
    FaultFile(FaultEnv* env, std::unique_ptr<File> base)
        : File(base->Path()), env_(env), base_(std::move(base)) {}

    size_t ReadAt(uint64_t offset, void* buf, size_t n) override {
        return base_->ReadAt(offset, buf, n);
    }
    void WriteAt(uint64_t offset, const void* buf, size_t n) override {
        switch (env_->BeforeWrite(Path())) {
            case FaultEnv::Pass::kAll:
                base_->WriteAt(offset, buf, n);
                break;
            case FaultEnv::Pass::kHalf:
                // Rounds down: a 5-byte write leaves 2 bytes, a 1-byte write none.
                base_->WriteAt(offset, buf, n / 2);
                break;
            case FaultEnv::Pass::kNone:
                break;
        }
    }
    uint64_t Size() override { return base_->Size(); }
    void Truncate(uint64_t size) override {
        if (env_->BeforeWrite(Path()) == FaultEnv::Pass::kAll) base_->Truncate(size);
    }
    void Sync() override { base_->Sync(); }
    bool TryLock() override { return base_->TryLock(); }

  private:
    FaultEnv* env_;
    std::unique_ptr<File> base_;
};

}  // namespace

void FaultEnv::Arm(uint64_t n, Mode mode) {
    writes_ = 0;
    armed_ = n;
    mode_ = mode;
    hit_ = false;
    stopped_ = false;
}

// After Arm(3, kStop), writes 1 and 2 pass, write 3 returns kHalf, and later ones return kNone
// without being counted. With kFail, write 3 throws and write 4 passes, since only an exact match
// triggers the fault.
FaultEnv::Pass FaultEnv::BeforeWrite(const std::string& what) {
    if (stopped_) return Pass::kNone;
    ++writes_;
    if (armed_ == 0 || writes_ != armed_) return Pass::kAll;
    hit_ = true;
    if (mode_ == Mode::kFail) throw IoError(what + ": write failed (injected fault)");
    stopped_ = true;
    return Pass::kHalf;
}

std::unique_ptr<File> FaultEnv::Open(const std::string& path, OpenMode mode) {
    if (mode == OpenMode::kCreate && BeforeWrite(path) != Pass::kAll) {
        // A stopped process creates nothing: hand out the file as it is, or fail to open it.
        return std::make_unique<FaultFile>(this, base_->Open(path, OpenMode::kReadWrite));
    }
    return std::make_unique<FaultFile>(this, base_->Open(path, mode));
}

void FaultEnv::Remove(const std::string& path) {
    // A removal cannot be half done, so kHalf drops it just as kNone does.
    if (BeforeWrite(path) == Pass::kAll) base_->Remove(path);
}

void FaultEnv::Rename(const std::string& from, const std::string& to) {
    if (BeforeWrite(to) == Pass::kAll) base_->Rename(from, to);
}

}  // namespace zk
