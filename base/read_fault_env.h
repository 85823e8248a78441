// ReadFaultEnv: wraps another Env for tests of code that reads files: it counts the files open
// through it, makes the Nth read of one file fail, and makes chosen paths vanish (still listed and
// reported as existing, but refused at open, as a file removed by another program at that moment).
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/env.h"
#include "base/error.h"

namespace zk {

class ReadFaultEnv : public Env {
  public:
    explicit ReadFaultEnv(Env* base) : base_(base) {}

    // Makes read number n (1-based, counted from now over every open of path) of the file at
    // path throw IoError; 0 arms nothing.
    void FailRead(const std::string& path, uint64_t n) {
        failPath_ = path;
        failRead_ = n;
        reads_ = 0;
    }
    // Makes every later Open of path throw IoError.
    void Vanish(const std::string& path) { vanished_.insert(path); }
    // Returns the number of files open through this Env now.
    int OpenFiles() const { return *open_; }
    // Returns the paths opened for reading, in order.
    const std::vector<std::string>& ReadOpens() const { return readOpens_; }

    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
        if (vanished_.count(path)) throw IoError(path + ": cannot open the file (vanished)");
        std::unique_ptr<File> file = base_->Open(path, mode);
        if (mode == OpenMode::kRead) readOpens_.push_back(path);
        return std::make_unique<TrackedFile>(this, std::move(file), path == failPath_);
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
    class TrackedFile : public File {
      public:
        TrackedFile(ReadFaultEnv* env, std::unique_ptr<File> base, bool watched)
            : File(base->Path()),
              env_(env),
              open_(env->open_),
              base_(std::move(base)),
              watched_(watched) {
            ++*open_;
        }
        ~TrackedFile() override { --*open_; }
        size_t ReadAt(uint64_t offset, void* buf, size_t n) override {
            if (watched_ && env_->failRead_ != 0 && ++env_->reads_ == env_->failRead_) {
                throw IoError(Path() + ": read failed (injected)");
            }
            return base_->ReadAt(offset, buf, n);
        }
        void WriteAt(uint64_t offset, const void* buf, size_t n) override {
            base_->WriteAt(offset, buf, n);
        }
        uint64_t Size() override { return base_->Size(); }
        void Truncate(uint64_t size) override { base_->Truncate(size); }
        void Sync() override { base_->Sync(); }
        bool TryLock() override { return base_->TryLock(); }

      private:
        ReadFaultEnv* env_;
        std::shared_ptr<int> open_;  // outlives the Env if a file does
        std::unique_ptr<File> base_;
        bool watched_;
    };

    Env* base_;
    std::shared_ptr<int> open_ = std::make_shared<int>(0);
    std::string failPath_;
    uint64_t failRead_ = 0;
    uint64_t reads_ = 0;
    std::set<std::string> vanished_;
    std::vector<std::string> readOpens_;
};

}  // namespace zk
