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
#include "base/forwarding_env.h"

namespace zk {

class ReadFaultEnv : public ForwardingEnv {
  public:
    explicit ReadFaultEnv(Env* base) : ForwardingEnv(base) {}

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
        std::unique_ptr<File> file = Base()->Open(path, mode);
        if (mode == OpenMode::kRead) readOpens_.push_back(path);
        return std::make_unique<TrackedFile>(this, std::move(file), path == failPath_);
    }

  private:
    class TrackedFile : public ForwardingFile {
      public:
        TrackedFile(ReadFaultEnv* env, std::unique_ptr<File> base, bool watched)
            : ForwardingFile(std::move(base)), env_(env), open_(env->open_), watched_(watched) {
            ++*open_;
        }
        ~TrackedFile() override { --*open_; }
        size_t ReadAt(uint64_t offset, void* buf, size_t n) override {
            if (watched_ && env_->failRead_ != 0 && ++env_->reads_ == env_->failRead_) {
                throw IoError(Path() + ": read failed (injected)");
            }
            return ForwardingFile::ReadAt(offset, buf, n);
        }

      private:
        ReadFaultEnv* env_;
        std::shared_ptr<int> open_;  // outlives the Env if a file does
        bool watched_;
    };

    std::shared_ptr<int> open_ = std::make_shared<int>(0);
    std::string failPath_;
    uint64_t failRead_ = 0;
    uint64_t reads_ = 0;
    std::set<std::string> vanished_;
    std::vector<std::string> readOpens_;
};

}  // namespace zk
