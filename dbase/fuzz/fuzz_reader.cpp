// libFuzzer target over the reader: the input holds a DBF, a DBT and an MDX (two u32 lengths,
// then the three files; the top bit of the DBT's length makes the DBT sparse: 320 MiB of zeros
// follow its bytes, read but never stored, as a sparse file on disk). Every path that reads them
// must end in a clear Error, never in a crash, a leak or undefined behaviour: the strict check,
// opening (with the index rebuilt when broken), reading every field and memo in record and in index
// order, finds, and an update.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "dbase/check.h"
#include "dbase/table.h"

using namespace zk;
using namespace zk::dbase;

namespace {

constexpr uint64_t kSparseZeros = 320ull << 20;

// A file whose bytes are followed by zeros up to a large size that is never stored; writes
// there fail as on a full disk.
class SparseFile : public File {
  public:
    explicit SparseFile(std::unique_ptr<File> base) : File(base->Path()), base_(std::move(base)) {}
    size_t ReadAt(uint64_t offset, void* buf, size_t n) override {
        uint64_t real = base_->Size();
        uint64_t size = real + kSparseZeros;
        if (offset >= size) return 0;
        size_t count = static_cast<size_t>(std::min<uint64_t>(n, size - offset));
        size_t got = offset < real ? base_->ReadAt(offset, buf, count) : 0;
        std::memset(static_cast<char*>(buf) + got, 0, count - got);
        return count;
    }
    void WriteAt(uint64_t offset, const void* buf, size_t n) override {
        if (offset + n > base_->Size()) throw IoError(Path() + ": the disk is full");
        base_->WriteAt(offset, buf, n);
    }
    uint64_t Size() override { return base_->Size() + kSparseZeros; }
    void Truncate(uint64_t) override { throw IoError(Path() + ": the disk is full"); }
    void Sync() override {}
    bool TryLock() override { return true; }

  private:
    std::unique_ptr<File> base_;
};

class SparseEnv : public MemEnv {
  public:
    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
        auto file = MemEnv::Open(path, mode);
        if (sparse && path == "F.DBT") return std::make_unique<SparseFile>(std::move(file));
        return file;
    }
    bool sparse = false;
};

void ReadEverything(Table& t) {
    for (t.First(); !t.Eof(); t.Next()) {
        for (int i = 0; i < t.FieldCount(); ++i) {
            try {
                (void)t.FieldByIndex(i).AsString();
                t.FieldByIndex(i).ReadPieces([](std::string_view) {});
            } catch (const FormatError&) {
            }
        }
    }
    for (t.Last(); !t.Bof(); t.Prior()) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    uint32_t dbfLen = GetU32(data);
    uint32_t dbtLen = GetU32(data + 4);
    bool sparse = (dbtLen & 0x80000000u) != 0;
    dbtLen &= 0x7FFFFFFFu;
    data += 8;
    size -= 8;
    if (dbfLen > size || dbtLen > size - dbfLen) return 0;
    SparseEnv env;
    env.sparse = sparse;
    env.SetContents("F.DBF", std::vector<uint8_t>(data, data + dbfLen));
    if (dbtLen > 0)
        env.SetContents("F.DBT", std::vector<uint8_t>(data + dbfLen, data + dbfLen + dbtLen));
    if (size > dbfLen + dbtLen) {
        env.SetContents("F.MDX", std::vector<uint8_t>(data + dbfLen + dbtLen, data + size));
    }
    (void)CheckTable("F.DBF", &env);
    try {
        Table t(&env);
        t.Open("", "F.DBF");
        ReadEverything(t);
        for (const std::string& tag : t.IndexNames()) {
            t.SetIndex(tag);
            ReadEverything(t);
            t.FindKey("A");
            t.FindNearest("M");
            t.FindNearest("");
        }
        if (!t.IsEmpty()) {
            t.First();
            t.Edit();
            for (int i = 0; i < t.FieldCount(); ++i) {
                try {
                    t.FieldByIndex(i).SetAsString("Z");
                } catch (const UsageError&) {
                }
            }
            t.Post();
            t.Delete();
        }
        t.Append();
        t.Post();
        t.Close();
        (void)CheckTable("F.DBF", &env);
    } catch (const Error&) {
    }
    return 0;
}
