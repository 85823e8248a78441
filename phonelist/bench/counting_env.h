// An Env that counts the bytes read through it, per file extension (".DBF", ".MDX", ".DBT"),
// for the phone list's benchmarks: opening the window must read no more of the table than the
// visible rows need. Portable.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/env.h"
#include "base/path.h"

namespace zk::bench {

class CountingEnv : public Env {
  public:
    explicit CountingEnv(Env* base) : base_(base) {}
    // Bytes read per upper-case extension, and in all; reads is the number of ReadAt calls.
    std::map<std::string, uint64_t> bytes;
    uint64_t reads = 0;
    void Reset() {
        bytes.clear();
        reads = 0;
    }
    uint64_t Bytes(const std::string& ext) const {
        auto it = bytes.find(ext);
        return it == bytes.end() ? 0 : it->second;
    }

    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
        return std::make_unique<CountedFile>(this, base_->Open(path, mode));
    }
    bool FileExists(const std::string& path) override { return base_->FileExists(path); }
    std::vector<std::string> ListDir(const std::string& dir) override {
        return base_->ListDir(dir);
    }
    void Remove(const std::string& path) override { base_->Remove(path); }
    void Rename(const std::string& from, const std::string& to) override {
        base_->Rename(from, to);
    }

  private:
    class CountedFile : public File {
      public:
        CountedFile(CountingEnv* env, std::unique_ptr<File> inner)
            : File(inner->Path()), env_(env), inner_(std::move(inner)) {
            const std::string name = FileNameOf(Path());
            const size_t dot = name.rfind('.');
            ext_ = ToUpperAscii(dot == std::string::npos ? "" : name.substr(dot));
        }
        size_t ReadAt(uint64_t offset, void* buf, size_t n) override {
            const size_t got = inner_->ReadAt(offset, buf, n);
            env_->bytes[ext_] += got;
            ++env_->reads;
            return got;
        }
        void WriteAt(uint64_t offset, const void* buf, size_t n) override {
            inner_->WriteAt(offset, buf, n);
        }
        uint64_t Size() override { return inner_->Size(); }
        void Truncate(uint64_t size) override { inner_->Truncate(size); }
        void Sync() override { inner_->Sync(); }
        bool TryLock() override { return inner_->TryLock(); }
        // No view of the head: every byte read is counted.
        uint8_t* MapHead(size_t) override { return nullptr; }

      private:
        CountingEnv* env_;
        std::unique_ptr<File> inner_;
        std::string ext_;
    };
    Env* base_;
};

// Writes a phonebook of `records` records at path through env (LNAME from syllables, many
// shared, every tenth with a note), closes it so that its index is written and in step.
void WritePhonebook(const std::string& path, int records, Env* env);

}  // namespace zk::bench
