// All-or-nothing installation: every file is first written under a fresh name beside its
// destination ("staged"); only when every file of every disk is staged are they moved into
// place, each file they replace kept under a name of its own until every move has succeeded.
// On a failure or a cancel the target is put back exactly as it was: staged files removed,
// replaced files back under their names, the folders created removed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zk::install {

// The few file operations an installation makes (the system's in install_fs_win.cpp; the tests
// keep a tree in memory).
class InstallFs {
  public:
    virtual ~InstallFs() = default;
    // Whether a file or folder of that name exists.
    virtual bool Exists(const std::string& path) = 0;
    // Creates one folder; false when it was not created (it exists, or it cannot be).
    virtual bool MakeDir(const std::string& path) = 0;
    // Removes an empty folder; false when it was not removed.
    virtual bool RemoveDir(const std::string& path) = 0;
    // Renames a file to a name that does not exist; false when it did not happen.
    virtual bool Move(const std::string& from, const std::string& to) = 0;
    virtual bool RemoveFile(const std::string& path) = 0;
};

class InstallTransaction {
  public:
    explicit InstallTransaction(InstallFs& fs) : fs_(fs) {}

    // Creates the folders of DirsToMake(path, parentsOnly) that do not exist, remembering each
    // one created.
    void MakeDirs(const std::string& path, bool parentsOnly);

    struct Staged {
        std::string name;  // where the new content is written
        bool fresh;        // false when `destination` was staged before (same name again)
    };
    // The name beside `destination` that its new content is written to: a name that does not
    // exist yet, or the one given before for the same destination.
    Staged Stage(const std::string& destination);
    // The staged name of `destination`, if it has one.
    std::optional<std::string> StagedName(const std::string& destination) const;

    // Moves every staged file into place in the order staged. Returns nullopt when all are in
    // place (the files they replaced are then removed); otherwise the destination whose move
    // failed, after everything has been put back as by Rollback.
    std::optional<std::string> Commit();
    // Puts the target back as it was before the first MakeDirs or Stage. Idempotent; nothing
    // after a successful Commit.
    void Rollback();

    // What the installation made, in order (valid after a successful Commit).
    struct Placed {
        std::string destination;
        bool replaced;  // a file of that name was there before
    };
    const std::vector<Placed>& Installed() const { return placed_; }
    const std::vector<std::string>& CreatedDirs() const { return createdDirs_; }

  private:
    struct Entry {
        std::string destination, staged, backup;
        bool movedAway = false;  // the old file is under `backup`
        bool movedIn = false;    // the staged file is under `destination`
    };
    std::string FreeName(const std::string& base, const char* suffix) const;

    InstallFs& fs_;
    std::vector<Entry> entries_;
    std::vector<std::string> createdDirs_;
    std::vector<Placed> placed_;
    bool committed_ = false;
};

}  // namespace zk::install
