// The index read on demand: opening a table reads its headers and not its index, one find
// reads a bounded number of index blocks whatever the table's size, scans walk the leaves in
// order through a cache whose bound holds, and broken pages met on the way rebuild the index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "base/bytes.h"
#include "base/forwarding_env.h"
#include "dbase/check.h"
#include "dbase/shared_table.h"
#include "dbase/table.h"
#include "dbase/tests/test_util.h"

namespace zk::dbase {
namespace {

// Counts the bytes read from each kind of file (by extension) through it.
class CountingEnv : public ForwardingEnv {
  public:
    using ForwardingEnv::ForwardingEnv;
    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
        std::string ext = path.size() > 4 ? path.substr(path.size() - 4) : path;
        return std::make_unique<Counted>(Base()->Open(path, mode), &read[ext]);
    }
    uint64_t Mdx() { return read[".MDX"]; }
    uint64_t Dbf() { return read[".DBF"]; }
    void Reset() {
        for (auto& [ext, bytes] : read) bytes = 0;  // open files keep their counters
    }
    std::map<std::string, uint64_t> read;

  private:
    class Counted : public ForwardingFile {
      public:
        Counted(std::unique_ptr<File> f, uint64_t* counter)
            : ForwardingFile(std::move(f)), counter_(counter) {}
        size_t ReadAt(uint64_t offset, void* buf, size_t n) override {
            size_t got = ForwardingFile::ReadAt(offset, buf, n);
            *counter_ += got;
            return got;
        }

      private:
        uint64_t* counter_;
    };
};

std::string KeyOf(uint32_t i) {
    char key[16];
    std::snprintf(key, sizeof key, "K%07u", (i * 7919u) % 1000003u);
    return key;
}

// A table of n records (KEY C(8), NAME C(12)) tagged BYKEY, as the engine writes it.
void MakeTable(MemEnv& env, uint32_t n) {
    CreateTable("T.DBF", {{"KEY", FieldType::kCharacter, 8}, {"NAME", FieldType::kCharacter, 12}},
                {{"BYKEY", "KEY"}}, &env);
    Table t(&env);
    t.Open("", "T.DBF", "BYKEY");
    Field& key = t.FieldByName("KEY");
    Field& name = t.FieldByName("NAME");
    for (uint32_t i = 1; i <= n; ++i) {
        t.Append();
        key.SetAsString(KeyOf(i));
        name.SetAsString(std::to_string(i));
        t.Post();
    }
}

TEST(PagedIndex, OpenReadsHeadersAndAFindABoundedNumberOfBlocks) {
    for (uint32_t n : {1000u, 10000u, 100000u}) {
        SCOPED_TRACE(std::to_string(n) + " records");
        MemEnv mem;
        MakeTable(mem, n);
        const std::vector<uint8_t> written = *mem.Contents("T.MDX");
        const uint64_t mdxSize = written.size();
        std::vector<std::string> sorted;
        for (uint32_t i = 1; i <= n; ++i) sorted.push_back(KeyOf(i));
        std::sort(sorted.begin(), sorted.end());
        CountingEnv env(&mem);
        struct {
            const char* what;
            std::function<void(Table&)> find;
        } finds[] = {
            {"a key that is there",
             [&](Table& t) {
                 ASSERT_TRUE(t.FindKey(KeyOf(n / 3)));
                 EXPECT_EQ(t.FieldByName("NAME").AsString(), std::to_string(n / 3));
             }},
            {"a key that is not", [](Table& t) { EXPECT_FALSE(t.FindKey("K0000000X")); }},
            {"the nearest key",
             [&](Table& t) {
                 std::string prefix = KeyOf(n / 2).substr(0, 5) + "5";
                 t.FindNearest(prefix);
                 EXPECT_EQ(t.FieldByName("KEY").AsString(),
                           *std::lower_bound(sorted.begin(), sorted.end(), prefix));
             }},
            {"past the last key",
             [&](Table& t) {
                 t.FindNearest("Z");
                 std::string last = t.FieldByName("KEY").AsString();
                 t.Next();
                 EXPECT_TRUE(t.Eof());
                 EXPECT_EQ(t.FieldByName("KEY").AsString(), last);
             }},
        };
        for (const auto& f : finds) {
            SCOPED_TRACE(f.what);
            env.Reset();
            Table t(&env);
            t.Open("", "T.DBF", "BYKEY");  // positions on the first record
            EXPECT_LE(env.Mdx(), 6u * 1024) << "of " << mdxSize;
            EXPECT_LE(env.Dbf(), 8u * 1024);
            env.Reset();
            f.find(t);
            // The path from the root to a leaf (three levels at 200 000 keys) and its
            // neighbour, whatever the size.
            EXPECT_LE(env.Mdx(), 5u * 1024) << "of " << mdxSize;
            EXPECT_LE(env.Dbf(), 8u * 1024);
            t.Close();
        }
        EXPECT_EQ(*mem.Contents("T.MDX"), written);  // reading wrote nothing
    }
}

TEST(PagedIndex, ScansWalkTheLeavesInOrderWithinTheCacheBound) {
    const uint32_t n = 30000;
    MemEnv mem;
    MakeTable(mem, n);
    uint64_t mdxSize = mem.Contents("T.MDX")->size();
    std::vector<std::string> keys;
    for (uint32_t i = 1; i <= n; ++i) keys.push_back(KeyOf(i));
    std::sort(keys.begin(), keys.end());
    for (size_t limit : {size_t{0}, size_t{8} << 20}) {  // the least the cache keeps: 16 blocks
        SCOPED_TRACE("cache limit " + std::to_string(limit));
        SharedTable::SetIndexCacheLimit(limit);
        CountingEnv env(&mem);
        Table t(&env);
        t.Open("", "T.DBF", "BYKEY");
        Field& key = t.FieldByName("KEY");
        for (int round = 0; round < 2; ++round) {
            env.Reset();
            size_t i = 0;
            for (t.First(); !t.Eof(); t.Next()) ASSERT_EQ(key.AsString(), keys[i++]);
            EXPECT_EQ(i, keys.size());
            for (t.Last(); !t.Bof(); t.Prior()) ASSERT_EQ(key.AsString(), keys[--i]);
            EXPECT_EQ(i, 0u);
            if (limit == 0) {
                // Each leaf read again on the way back: the cache kept only a few.
                EXPECT_GT(env.Mdx(), mdxSize * 3 / 2);
            } else if (round == 1) {
                EXPECT_EQ(env.Mdx(), 0u);  // every block cached in the first round
            }
        }
        // A change reads the index whole into memory and writes it back, in step.
        ASSERT_TRUE(t.FindKey(keys[100]));
        t.Edit();
        key.SetAsString("A");
        t.Post();
        t.First();
        EXPECT_EQ(key.AsString(), "A");
        t.Close();
        CheckReport report = CheckTable("T.DBF", &mem);
        EXPECT_TRUE(report.ok()) << report.faults[0];
        t.Open("", "T.DBF", "BYKEY");
        t.Edit();
        key.SetAsString(keys[100]);
        t.Post();
        t.Close();
    }
    SharedTable::SetIndexCacheLimit(8 << 20);
}

// Pages met broken on a find or a move: the index is rebuilt from the records and the cursor
// goes on, the broken bytes never taken for keys.
TEST(PagedIndex, BrokenPagesMetOnTheWayRebuildTheIndex) {
    const uint32_t n = 5000;
    MemEnv base;
    MakeTable(base, n);
    const std::vector<uint8_t> good = *base.Contents("T.MDX");
    // The leaves follow the header blocks and the tag header: the first leaf is at page 6.
    const size_t leaf = 6 * 512, second = 8 * 512;
    struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"key count too large", [&](auto& m) { PutU32(&m[second], 999); }},
        {"record beyond the count", [&](auto& m) { PutU32(&m[second + 8], n + 5); }},
        {"keys out of order", [&](auto& m) { std::memcpy(&m[second + 8 + 4], "ZZZZZZZZ", 8); }},
        {"leaf order across leaves",
         [&](auto& m) { std::memcpy(&m[second + 8 + 4], "K0000000", 8); }},
        {"a key unlike its record", [&](auto& m) { m[leaf + 8 + 4 + 7] ^= 1; }},
        {"root outside the file", [&](auto& m) { PutU32(&m[4 * 512], 0x100000); }},
    };
    std::vector<std::string> keys;
    for (uint32_t i = 1; i <= n; ++i) keys.push_back(KeyOf(i));
    std::sort(keys.begin(), keys.end());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemEnv mem;
        for (const char* f : {"T.DBF", "T.MDX"}) mem.SetContents(f, *base.Contents(f));
        c.damage(*mem.Contents("T.MDX"));
        Table t(&mem);
        t.Open("", "T.DBF", "BYKEY");
        std::vector<std::string> seen;
        for (t.First(); !t.Eof(); t.Next()) seen.push_back(t.FieldByName("KEY").AsString());
        EXPECT_EQ(seen, keys);
        ASSERT_TRUE(t.FindKey(keys[n / 2]));
        EXPECT_FALSE(t.FindKey("ZZZZZZZZ"));
        t.Close();
        CheckReport report = CheckTable("T.DBF", &mem);
        EXPECT_TRUE(report.ok()) << report.faults[0];
    }
}

// On the system's files: a block broken where no find went is found when the first change reads
// the index whole; the rebuilt index then replaces the file the paged one had open (Windows
// refuses to replace a file that is open).
TEST(PagedIndex, ABrokenBlockFoundByTheFirstChangeIsRebuiltOnDisk) {
    MemEnv mem;
    MakeTable(mem, 3000);
    std::vector<uint8_t> mdx = *mem.Contents("T.MDX");
    PutU32(&mdx[20 * 512], 999);  // a key count no block holds, in a leaf far from the first
    testing::TempDir dir;
    for (const char* name : {"T.DBF", "T.MDX"}) {
        const std::vector<uint8_t>& bytes = name[2] == 'M' ? mdx : *mem.Contents(name);
        auto f = Env::Default()->Open(dir.Path(name), OpenMode::kCreate);
        f->WriteAt(0, bytes.data(), bytes.size());
    }
    Table t;
    t.Open(dir.Path(), "T.DBF", "BYKEY");
    std::string first = t.FieldByName("KEY").AsString();
    ASSERT_TRUE(t.FindKey(first));
    t.Edit();
    t.FieldByName("NAME").SetAsString("changed");
    t.Post();
    EXPECT_TRUE(t.FindKey(KeyOf(1500)));
    t.Close();
    CheckReport report = CheckTable(dir.Path("T.DBF"));
    EXPECT_TRUE(report.ok()) << report.faults[0];
}

}  // namespace
}  // namespace zk::dbase
