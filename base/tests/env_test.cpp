// The file-system seam: Rename replaces a file in one step in every Env, FaultEnv counts it
// as one write (a stopped rename does not happen), and the fallback for other Envs copies.
#include "base/env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/error.h"
#include "base/tests/temp_dir.h"

namespace zk {
namespace {

std::string ReadWhole(Env& env, const std::string& path) {
    auto f = env.Open(path, OpenMode::kRead);
    std::string s(static_cast<size_t>(f->Size()), '\0');
    f->ReadAt(0, s.data(), s.size());
    return s;
}

void WriteWhole(Env& env, const std::string& path, const std::string& text) {
    auto f = env.Open(path, OpenMode::kCreate);
    f->WriteAt(0, text.data(), text.size());
}

// Forwards everything but Rename to a MemEnv: the fallback Rename of Env is used.
class PlainEnv : public Env {
  public:
    std::unique_ptr<File> Open(const std::string& p, OpenMode m) override { return mem.Open(p, m); }
    bool FileExists(const std::string& p) override { return mem.FileExists(p); }
    std::vector<std::string> ListDir(const std::string& d) override { return mem.ListDir(d); }
    void Remove(const std::string& p) override { mem.Remove(p); }
    MemEnv mem;
};

// openTargetKept: a reader of the target keeps the old bytes (POSIX); else the rename fails
// while the target is open (Windows).
void CheckRename(Env& env, const std::string& a, const std::string& b, bool openTargetKept) {
    WriteWhole(env, a, "new contents");
    WriteWhole(env, b, "old");
    {
        auto reader = env.Open(b, OpenMode::kRead);
        if (openTargetKept) {
            env.Rename(a, b);
            std::string seen(3, '\0');
            EXPECT_EQ(reader->ReadAt(0, seen.data(), 3), 3u);
            EXPECT_EQ(seen, "old");
        } else {
            EXPECT_THROW(env.Rename(a, b), IoError);
            EXPECT_EQ(ReadWhole(env, a), "new contents");
            EXPECT_EQ(ReadWhole(env, b), "old");
        }
    }
    if (!openTargetKept) env.Rename(a, b);
    EXPECT_FALSE(env.FileExists(a));
    EXPECT_EQ(ReadWhole(env, b), "new contents");
    // Onto a name that is free.
    std::string c = b + "2";
    env.Rename(b, c);
    EXPECT_FALSE(env.FileExists(b));
    EXPECT_EQ(ReadWhole(env, c), "new contents");
    // A missing source is an error naming it and leaves the target alone.
    try {
        env.Rename(a, c);
        ADD_FAILURE() << "renaming a missing file did not throw";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find(a), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadWhole(env, c), "new contents");
}

TEST(Rename, ReplacesTheTargetInEveryEnv) {
    {
        SCOPED_TRACE("MemEnv");
        MemEnv mem;
        CheckRename(mem, "d/A.TMP", "d/B.DAT", true);
    }
    {
        SCOPED_TRACE("system");
        TempDir dir("zkenv");
#ifdef _WIN32
        CheckRename(*Env::Default(), dir.Path("A.TMP"), dir.Path("B.DAT"), false);
#else
        CheckRename(*Env::Default(), dir.Path("A.TMP"), dir.Path("B.DAT"), true);
#endif
    }
    {
        SCOPED_TRACE("fallback");
        PlainEnv plain;
        WriteWhole(plain, "A", std::string(200000, 'x'));
        WriteWhole(plain, "B", "old");
        plain.Rename("A", "B");
        EXPECT_FALSE(plain.FileExists("A"));
        EXPECT_EQ(ReadWhole(plain, "B"), std::string(200000, 'x'));
        EXPECT_THROW(plain.Rename("A", "B"), IoError);
    }
}

TEST(Rename, FaultEnvFailsOrStopsItAsOneWrite) {
    for (FaultEnv::Mode mode : {FaultEnv::Mode::kFail, FaultEnv::Mode::kStop}) {
        MemEnv mem;
        WriteWhole(mem, "A", "new");
        WriteWhole(mem, "B", "old");
        FaultEnv fault(&mem);
        fault.Arm(1, mode);
        if (mode == FaultEnv::Mode::kFail) {
            EXPECT_THROW(fault.Rename("A", "B"), IoError);
        } else {
            fault.Rename("A", "B");
            EXPECT_TRUE(fault.Stopped());
        }
        EXPECT_TRUE(fault.Hit());
        // Nothing happened: the rename is all or nothing.
        EXPECT_EQ(ReadWhole(mem, "A"), "new");
        EXPECT_EQ(ReadWhole(mem, "B"), "old");
        fault.Disarm();
        fault.Rename("A", "B");
        EXPECT_EQ(ReadWhole(mem, "B"), mode == FaultEnv::Mode::kFail ? "new" : "old");
    }
    MemEnv mem;
    WriteWhole(mem, "A", "new");
    FaultEnv fault(&mem);
    fault.Arm(0, FaultEnv::Mode::kFail);
    fault.Rename("A", "B");
    EXPECT_EQ(fault.Writes(), 1u);
    EXPECT_EQ(ReadWhole(mem, "B"), "new");
}

// Views of the system's files: bytes written through one are what the file holds at once (for
// another open file too), a view may start anywhere, and once the views are gone the file can
// be cut. Memory files and the fault-counting Env offer none.
TEST(Map, ViewsWriteThroughToTheFile) {
    MemEnv mem;
    WriteWhole(mem, "A", std::string(100, 'm'));
    EXPECT_EQ(mem.Open("A", OpenMode::kReadWrite)->Map(0, 10), nullptr);
    FaultEnv fault(&mem);
    EXPECT_EQ(fault.Open("A", OpenMode::kReadWrite)->Map(0, 10), nullptr);

    TempDir dir("zkenv");
    Env& env = *Env::Default();
    std::string path = dir.Path("V.DAT");
    WriteWhole(env, path, std::string(200000, '.'));
    auto file = env.Open(path, OpenMode::kReadWrite);
    auto reader = env.Open(path, OpenMode::kRead);
    {
        auto head = file->Map(0, 4);
        auto middle = file->Map(70001, 100);  // not on a page boundary
        ASSERT_NE(head, nullptr);
        ASSERT_NE(middle, nullptr);
        EXPECT_EQ(middle->offset(), 70001u);
        EXPECT_EQ(middle->size(), 100u);
        EXPECT_EQ(middle->data()[0], '.');
        std::memcpy(head->data(), "HEAD", 4);
        std::memcpy(middle->data(), "middle", 6);
        char seen[7] = {};
        EXPECT_EQ(reader->ReadAt(70001, seen, 6), 6u);
        EXPECT_STREQ(seen, "middle");
        // What WriteAt writes shows in the view.
        file->WriteAt(70001 + 50, "w", 1);
        EXPECT_EQ(middle->data()[50], 'w');
        head->Flush();
        middle->Flush();
        file->Sync();
        // A read-only file gives read-only views of the same bytes.
        auto readView = reader->Map(0, 4);
        ASSERT_NE(readView, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(readView->data()), 4), "HEAD");
    }
    file->Truncate(10);
    EXPECT_EQ(ReadWhole(env, path), "HEAD......");
}

}  // namespace
}  // namespace zk
