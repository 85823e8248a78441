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
#include "base/forwarding_env.h"
#include "base/path.h"

namespace zk::bench {

// No view of a file's bytes is offered: every byte read is counted.
class CountingEnv : public ForwardingEnv {
  public:
    explicit CountingEnv(Env* base) : ForwardingEnv(base) {}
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
        return std::make_unique<CountedFile>(this, Base()->Open(path, mode));
    }

  private:
    class CountedFile : public ForwardingFile {
      public:
        CountedFile(CountingEnv* env, std::unique_ptr<File> inner)
            : ForwardingFile(std::move(inner)), env_(env) {
            const std::string name = FileNameOf(Path());
            const size_t dot = name.rfind('.');
            ext_ = ToUpperAscii(dot == std::string::npos ? "" : name.substr(dot));
        }
        size_t ReadAt(uint64_t offset, void* buf, size_t n) override {
            const size_t got = ForwardingFile::ReadAt(offset, buf, n);
            env_->bytes[ext_] += got;
            ++env_->reads;
            return got;
        }

      private:
        CountingEnv* env_;
        std::string ext_;
    };
};

// Writes a phonebook of `records` records at path through env (LNAME from syllables, many
// shared, every tenth with a note), closes it so that its index is written and in step.
void WritePhonebook(const std::string& path, int records, Env* env);

}  // namespace zk::bench
