/*
 * Tracks each destination as an entry whose movedAway and movedIn flags tell how far its swap has
 * got. Stage only reserves names, and the caller writes the content before Commit does the moves.
 * Rollback reads the flags to undo just the steps that happened, whether called from outside or by
 * a failing Commit.
 */
#include "installer/install_transaction.h"

#include "installer/install_rules.h"

namespace zk::install {

void InstallTransaction::MakeDirs(const std::string& path, bool parentsOnly) {
    // Folders that already existed are not recorded, so Rollback leaves them alone.
    for (const std::string& dir : DirsToMake(path, parentsOnly))
        if (!fs_.Exists(dir) && fs_.MakeDir(dir)) createdDirs_.push_back(dir);
}

// Tries X.~in, X.~in1, X.~in2 and so on. The entries are searched too because a reserved name may
// have no file yet.
std::string InstallTransaction::FreeName(const std::string& base, const char* suffix) const {
    for (int n = 0;; ++n) {
        std::string name = base + suffix + (n ? std::to_string(n) : std::string());
        bool taken = fs_.Exists(name);
        for (const Entry& e : entries_) taken = taken || e.staged == name || e.backup == name;
        if (!taken) return name;
    }
}

InstallTransaction::Staged InstallTransaction::Stage(const std::string& destination) {
    if (auto name = StagedName(destination)) return {*name, false};
    Entry e;
    e.destination = destination;
    e.staged = FreeName(destination, ".~in");
    entries_.push_back(e);
    return {entries_.back().staged, true};
}

std::optional<std::string> InstallTransaction::StagedName(const std::string& destination) const {
    for (const Entry& e : entries_)
        if (e.destination == destination) return e.staged;
    return std::nullopt;
}

std::optional<std::string> InstallTransaction::Commit() {
    placed_.clear();
    for (Entry& e : entries_) {
        bool replaced = fs_.Exists(e.destination);
        if (replaced) {
            e.backup = FreeName(e.destination, ".~old");
            if (!fs_.Move(e.destination, e.backup)) {
                e.backup.clear();
                // Copied first, because Rollback clears entries_ and leaves e dangling.
                std::string failed = e.destination;
                Rollback();
                return failed;
            }
            e.movedAway = true;
        }
        if (!fs_.Move(e.staged, e.destination)) {
            std::string failed = e.destination;
            Rollback();
            return failed;
        }
        e.movedIn = true;
        placed_.push_back({e.destination, replaced});
    }
    // Every file is in place: the ones replaced go.
    for (Entry& e : entries_)
        if (e.movedAway) fs_.RemoveFile(e.backup);
    entries_.clear();
    // From here on Rollback does nothing; placed_ and createdDirs_ stay readable for the caller.
    committed_ = true;
    return std::nullopt;
}

void InstallTransaction::Rollback() {
    if (committed_) return;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        Entry& e = *it;
        if (e.movedIn) {
            fs_.RemoveFile(e.destination);
            e.movedIn = false;
        } else {
            fs_.RemoveFile(e.staged);
        }
        // The new file had to be removed above, since Move needs a free name to put the old one
        // back.
        if (e.movedAway && fs_.Move(e.backup, e.destination)) e.movedAway = false;
    }
    entries_.clear();
    placed_.clear();
    // Runs backwards so that children go before parents, as RemoveDir takes only empty folders.
    for (auto it = createdDirs_.rbegin(); it != createdDirs_.rend(); ++it) fs_.RemoveDir(*it);
    createdDirs_.clear();
}

}  // namespace zk::install
