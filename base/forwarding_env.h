// ForwardingEnv and ForwardingFile: an Env and a File that pass every call on to the ones they
// wrap, the base of the wrappers (in tests and benchmarks) that watch or change only some calls.
// A forwarding file offers no views of its bytes (MapHead and Map return null), so every read
// and write passes through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/env.h"

namespace zk {

class ForwardingFile : public File {
  public:
    explicit ForwardingFile(std::unique_ptr<File> inner)
        : File(inner->Path()), inner_(std::move(inner)) {}

    size_t ReadAt(uint64_t offset, void* buf, size_t n) override {
        return inner_->ReadAt(offset, buf, n);
    }
    void WriteAt(uint64_t offset, const void* buf, size_t n) override {
        inner_->WriteAt(offset, buf, n);
    }
    uint64_t Size() override { return inner_->Size(); }
    void Truncate(uint64_t size) override { inner_->Truncate(size); }
    void Sync() override { inner_->Sync(); }
    bool TryLock() override { return inner_->TryLock(); }

  private:
    std::unique_ptr<File> inner_;
};

class ForwardingEnv : public Env {
  public:
    explicit ForwardingEnv(Env* base) : base_(base) {}

    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
        return base_->Open(path, mode);
    }
    bool FileExists(const std::string& path) override { return base_->FileExists(path); }
    std::vector<std::string> ListDir(const std::string& dir) override {
        return base_->ListDir(dir);
    }
    void Remove(const std::string& path) override { base_->Remove(path); }
    void Rename(const std::string& from, const std::string& to) override {
        base_->Rename(from, to);
    }
    bool IsReadOnly(const std::string& path) override { return base_->IsReadOnly(path); }

  protected:
    Env* Base() const { return base_; }

  private:
    Env* base_;
};

}  // namespace zk
