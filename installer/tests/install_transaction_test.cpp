// All-or-nothing installation on a file tree in memory: after a successful commit the new
// files are in place and nothing else is left; after a failure at any step (a move that fails,
// as for a file another program holds open) or a rollback, the tree is exactly as before.
#include "installer/install_transaction.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace zk::install {
namespace {

// Files (path -> bytes) and folders; moves fail for the paths in `held`, and the move number
// `failAt` (counted from 0) fails.
class MemFs : public InstallFs {
  public:
    std::map<std::string, std::string> files;
    std::set<std::string> dirs{"C:"};
    std::set<std::string> held;
    int failAt = -1;
    int moves = 0;

    bool Exists(const std::string& p) override { return files.count(p) || dirs.count(p); }
    bool MakeDir(const std::string& p) override { return !Exists(p) && dirs.insert(p).second; }
    bool RemoveDir(const std::string& p) override {
        for (const auto& [f, _] : files)
            if (f.rfind(p + "\\", 0) == 0) return false;
        for (const std::string& d : dirs)
            if (d.rfind(p + "\\", 0) == 0) return false;
        return dirs.erase(p) > 0;
    }
    bool Move(const std::string& from, const std::string& to) override {
        if (!files.count(from) || Exists(to) || held.count(from) || held.count(to)) return false;
        if (moves++ == failAt) return false;
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    bool RemoveFile(const std::string& p) override { return files.erase(p) > 0; }

    // What a tree looks like, to compare before and after.
    std::string Snapshot() const {
        std::string s;
        for (const std::string& d : dirs) s += "D " + d + "\n";
        for (const auto& [f, b] : files) s += "F " + f + "=" + b + "\n";
        return s;
    }
};

// Stages `files` (destination -> new bytes) into the transaction as the copy dialog does.
void StageAll(MemFs& fs, InstallTransaction& t, const std::map<std::string, std::string>& files) {
    t.MakeDirs("C:\\APP", false);
    for (const auto& [dest, bytes] : files) {
        t.MakeDirs(dest, true);
        fs.files[t.Stage(dest).name] = bytes;
    }
}

MemFs OlderInstallation() {
    MemFs fs;
    fs.dirs.insert("C:\\APP");
    fs.files["C:\\APP\\APP.EXE"] = "old program";
    fs.files["C:\\APP\\DATA.DBF"] = "the user's records";
    return fs;
}

const std::map<std::string, std::string> kNewFiles = {
    {"C:\\APP\\APP.EXE", "new program"},
    {"C:\\APP\\SUB\\DEEP\\HELP.TXT", "help"},
    {"C:\\APP\\README.TXT", "read me"},
};

TEST(InstallTransaction, CommitPutsEveryFileInPlaceAndLeavesNothingElse) {
    MemFs fs = OlderInstallation();
    InstallTransaction t(fs);
    StageAll(fs, t, kNewFiles);
    EXPECT_EQ(fs.files.at("C:\\APP\\APP.EXE"), "old program") << "nothing replaced before commit";
    ASSERT_EQ(t.Commit(), std::nullopt);
    std::map<std::string, std::string> expected = kNewFiles;
    expected["C:\\APP\\DATA.DBF"] = "the user's records";
    EXPECT_EQ(fs.files, expected) << "no staged or replaced file is left";
    EXPECT_EQ(t.CreatedDirs(), (std::vector<std::string>{"C:\\APP\\SUB", "C:\\APP\\SUB\\DEEP"}));
    ASSERT_EQ(t.Installed().size(), 3u);
    for (const auto& p : t.Installed())
        EXPECT_EQ(p.replaced, p.destination == "C:\\APP\\APP.EXE") << p.destination;
    t.Rollback();
    EXPECT_EQ(fs.files, expected) << "a rollback after the commit changes nothing";
}

TEST(InstallTransaction, AnyFailureLeavesTheTreeExactlyAsBefore) {
    // The commit makes four moves (the old program away, then three moves in); a failure at
    // each, a held file, a rollback before the commit, and a fresh target all restore the tree.
    struct {
        const char* name;
        bool fresh;
        int failAt;
        const char* held;
        bool commit;
    } cases[] = {
        {"rollback before the commit (cancel, a missing disk)", false, -1, "", false},
        {"first move fails", false, 0, "", true},
        {"second move fails", false, 1, "", true},
        {"third move fails", false, 2, "", true},
        {"last move fails", false, 3, "", true},
        {"the replaced file is held open", false, -1, "C:\\APP\\APP.EXE", true},
        {"fresh target, rollback", true, -1, "", false},
        {"fresh target, last move fails", true, 2, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemFs fs = c.fresh ? MemFs() : OlderInstallation();
        const std::string before = fs.Snapshot();
        InstallTransaction t(fs);
        StageAll(fs, t, kNewFiles);
        fs.failAt = c.failAt;
        if (*c.held) fs.held.insert(c.held);
        if (c.commit) {
            EXPECT_NE(t.Commit(), std::nullopt);
        } else {
            t.Rollback();
        }
        EXPECT_EQ(fs.Snapshot(), before);
        EXPECT_TRUE(t.Installed().empty());
    }
}

TEST(InstallTransaction, StagedNamesAreFreshAndOnePerDestination) {
    MemFs fs;
    fs.dirs.insert("C:\\APP");
    fs.files["C:\\APP\\A.TXT.~in"] = "a file of the user's that looks like a staged one";
    InstallTransaction t(fs);
    auto first = t.Stage("C:\\APP\\A.TXT");
    EXPECT_TRUE(first.fresh);
    EXPECT_NE(first.name, "C:\\APP\\A.TXT.~in");
    auto again = t.Stage("C:\\APP\\A.TXT");
    EXPECT_FALSE(again.fresh);
    EXPECT_EQ(again.name, first.name);
    EXPECT_NE(t.Stage("C:\\APP\\B.TXT").name, first.name);
    fs.files[first.name] = "a";
    fs.files[t.Stage("C:\\APP\\B.TXT").name] = "b";
    t.Rollback();
    EXPECT_EQ(fs.files.size(), 1u) << "the user's file stays";
}

}  // namespace
}  // namespace zk::install
