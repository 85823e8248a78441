// The strict reader: broken tables give a clear error naming the file and the fault; a broken
// or stale index is rebuilt on open, and the check names what was wrong with it. Tables of
// other writers (dBase III memos, dBase IV memos of other block sizes) open and update.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "base/bytes.h"
#include "dbase/check.h"
#include "dbase/dbf_format.h"
#include "dbase/table.h"
#include "test_util.h"

namespace zk::dbase {
namespace {

using Bytes = std::vector<uint8_t>;

// A calendar table with three records, two of them with memos, as three files in memory.
struct Fixture {
    Bytes dbf, dbt, mdx;
    uint16_t headerLength() const { return GetU16(&dbf[8]); }
    uint16_t recordLength() const { return GetU16(&dbf[10]); }
    size_t RecordAt(int recno) const { return headerLength() + (recno - 1) * recordLength(); }
};

Fixture MakeFixture() {
    MemEnv env;
    CreateTable("T.DBF", testing::CalendarFields(), {{"DAY", "DAY"}}, &env);
    Table t(&env);
    t.Open("", "T.DBF", "DAY");
    testing::AddRecord(t, {{"DAY", "05/01"}, {"NOTES", "first memo"}});
    testing::AddRecord(t, {{"DAY", "01/02"}});
    testing::AddRecord(t, {{"DAY", "03/03"}, {"NOTES", std::string(700, 'x')}});
    t.Close();
    return {*env.Contents("T.DBF"), *env.Contents("T.DBT"), *env.Contents("T.MDX")};
}

void Install(MemEnv& env, const Fixture& f) {
    env.SetContents("T.DBF", f.dbf);
    env.SetContents("T.DBT", f.dbt);
    env.SetContents("T.MDX", f.mdx);
}

std::string ReadAll(MemEnv& env) {
    Table t(&env);
    t.Open("", "T.DBF", "DAY");
    std::string all;
    for (t.First(); !t.Eof(); t.Next()) {
        all += t.FieldByName("DAY").AsString() + ":" + t.FieldByName("NOTES").AsString() + ";";
    }
    return all;
}

TEST(StrictReader, BrokenTablesGiveClearErrors) {
    struct {
        const char* what;
        std::function<void(Fixture&)> damage;
        const char* message;
    } cases[] = {
        {"short file", [](Fixture& f) { f.dbf.resize(10); }, "too short for a header"},
        {"version", [](Fixture& f) { f.dbf[0] = 0x30; }, "unsupported version byte 0x30"},
        {"header length small", [](Fixture& f) { PutU16(&f.dbf[8], 40); }, "header length 40"},
        {"header length large", [](Fixture& f) { PutU16(&f.dbf[8], 60000); },
         "header length 60000"},
        {"record count", [](Fixture& f) { PutU32(&f.dbf[4], 1000); },
         "record count 1000 is beyond the end of the file"},
        {"record length", [](Fixture& f) { PutU16(&f.dbf[10], 99); }, "record length 99"},
        {"no end of fields", [](Fixture& f) { f.dbf[32 + 3 * 32] = 'X'; }, "field list"},
        {"field type", [](Fixture& f) { f.dbf[32 + 11] = 'Q'; }, "unsupported type"},
        {"encrypted", [](Fixture& f) { f.dbf[15] = 1; }, "encrypted"},
        {"memo without flag", [](Fixture& f) { f.dbf[0] = 0x03; }, "memo fields"},
        {"memo file short", [](Fixture& f) { f.dbt.resize(2); }, "not a valid memo file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f = MakeFixture();
        c.damage(f);
        MemEnv env;
        Install(env, f);
        try {
            ReadAll(env);
            ADD_FAILURE() << "no error";
        } catch (const FormatError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
            EXPECT_NE(msg.find("T.D"), std::string::npos) << msg;  // names the file
        }
        CheckReport r = CheckTable("T.DBF", &env);
        EXPECT_FALSE(r.ok());
    }
}

TEST(StrictReader, BrokenMemosGiveClearErrors) {
    struct {
        const char* what;
        std::function<void(Fixture&)> damage;
        const char* message;
    } cases[] = {
        {"pointer past the end",
         [](Fixture& f) { std::memcpy(&f.dbf[f.RecordAt(1) + 10], "      9999", 10); },
         "memo pointer is past the end"},
        {"pointer not a number",
         [](Fixture& f) { std::memcpy(&f.dbf[f.RecordAt(1) + 10], "     1 2  ", 10); },
         "not a block number"},
        {"no memo header", [](Fixture& f) { f.dbt[512] = 0x41; }, "no dBase IV memo header"},
        {"length past the end", [](Fixture& f) { PutU32(&f.dbt[512 + 4], 5000000); },
         "runs past the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f = MakeFixture();
        c.damage(f);
        MemEnv env;
        Install(env, f);
        try {
            ReadAll(env);
            ADD_FAILURE() << "no error";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        CheckReport r = CheckTable("T.DBF", &env);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.faults[0].find("record 1"), std::string::npos) << r.faults[0];
    }
    // The memo file is missing: the open fails and leaves the table as it was, here with its
    // incomplete-transaction flag still set for the open that will rebuild the index.
    Fixture f = MakeFixture();
    f.dbf[14] = 1;
    MemEnv env;
    env.SetContents("T.DBF", f.dbf);
    env.SetContents("T.MDX", f.mdx);
    EXPECT_THROW(ReadAll(env), FormatError);
    EXPECT_EQ(*env.Contents("T.DBF"), f.dbf);
    EXPECT_EQ(*env.Contents("T.MDX"), f.mdx);
}

TEST(StrictReader, BrokenNextFreeBlockIsNamedAndNeverWrittenTo) {
    for (uint32_t next : {0x30000000u, 2u}) {  // far past the end; inside the second memo
        SCOPED_TRACE(next);
        Fixture f = MakeFixture();
        PutU32(f.dbt.data(), next);
        MemEnv env;
        Install(env, f);
        CheckReport r = CheckTable("T.DBF", &env);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.faults[0].find(next > 100 ? "past the end of the file" : "beyond the memo"),
                  std::string::npos)
            << r.faults[0];
        size_t size = f.dbt.size();
        Table t(&env);
        t.Open("", "T.DBF", "DAY");
        ASSERT_TRUE(t.FindKey("01/02"));
        t.Edit();
        t.FieldByName("NOTES").SetAsString("new");
        t.Post();
        t.Close();
        // The new memo went after the last block; the old ones are intact.
        EXPECT_EQ(env.Contents("T.DBT")->size(), size + 512);
        EXPECT_EQ(ReadAll(env), "01/02:new;03/03:" + std::string(700, 'x') + ";05/01:first memo;");
    }
}

TEST(StrictReader, BrokenOrStaleIndexIsRebuiltOnOpen) {
    const std::string intact = "01/02:;03/03:" + std::string(700, 'x') + ";05/01:first memo;";
    Fixture stale = [] {
        // The index as it was before the third record: out of step with the table.
        MemEnv env;
        CreateTable("T.DBF", testing::CalendarFields(), {{"DAY", "DAY"}}, &env);
        Table t(&env);
        t.Open("", "T.DBF", "DAY");
        testing::AddRecord(t, {{"DAY", "05/01"}});
        testing::AddRecord(t, {{"DAY", "01/02"}});
        t.Close();
        return Fixture{{}, {}, *env.Contents("T.MDX")};
    }();
    struct {
        const char* what;
        std::function<void(Fixture&)> damage;
        const char* fault;       // what the check names before the open mends it
        bool namesLost = false;  // no tag name survives: the check notes it after the open
    } cases[] = {
        {"missing", [](Fixture& f) { f.mdx.clear(); }, "is missing", true},
        {"cut short", [](Fixture& f) { f.mdx.resize(600); }, "outside the file"},
        {"not an index", [](Fixture& f) { f.mdx[0] = 7; }, "unknown version", true},
        {"root outside", [](Fixture& f) { PutU32(&f.mdx[4 * 512], 999); }, "broken node"},
        {"key count", [](Fixture& f) { PutU32(&f.mdx[6 * 512], 5000); }, "key count"},
        {"keys out of order", [](Fixture& f) { std::memcpy(&f.mdx[6 * 512 + 8 + 4], "09/09", 5); },
         "out of order"},
        {"record beyond count", [](Fixture& f) { PutU32(&f.mdx[6 * 512 + 8], 77); },
         "beyond the record count"},
        {"wrong key", [](Fixture& f) { f.mdx[6 * 512 + 8 + 4 + 4] = '1'; }, "should be"},
        {"stale with flag",
         [&](Fixture& f) {
             f.mdx = stale.mdx;
             f.dbf[14] = 1;
         },
         "incomplete-transaction flag"},
        {"stale without flag", [&](Fixture& f) { f.mdx = stale.mdx; }, "2 keys for 3 records"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f = MakeFixture();
        c.damage(f);
        MemEnv env;
        Install(env, f);
        if (f.mdx.empty()) env.Remove("T.MDX");
        CheckReport before = CheckTable("T.DBF", &env);
        ASSERT_FALSE(before.ok());
        bool named = false;
        for (const std::string& fault : before.faults) {
            named = named || fault.find(c.fault) != std::string::npos;
        }
        EXPECT_TRUE(named) << before.faults[0];
        EXPECT_EQ(ReadAll(env), intact);
        CheckReport after = CheckTable("T.DBF", &env);
        EXPECT_TRUE(after.ok()) << (after.faults.empty() ? "" : after.faults[0]);
        if (c.namesLost) {
            // A note, not a fault, and only until the index is next written.
            ASSERT_EQ(after.notes.size(), 1u);
            EXPECT_NE(after.notes[0].find("names of tags were lost"), std::string::npos)
                << after.notes[0];
            EXPECT_NE(after.notes[0].find("(DAY)"), std::string::npos) << after.notes[0];
            Table t(&env);
            t.Open("", "T.DBF", "DAY");
            testing::AddRecord(t, {{"DAY", "09/09"}});
            t.Close();
            EXPECT_TRUE(CheckTable("T.DBF", &env).notes.empty());
        } else {
            EXPECT_TRUE(after.notes.empty()) << after.notes[0];
        }
        Table t(&env);
        t.Open("", "T.DBF", "day");
        EXPECT_TRUE(t.FindKey("03/03"));
    }
}

// Sparse memo files on disk (a large apparent size, almost nothing stored) whose memos claim
// huge lengths: the length is bounded by the limit and the file, the check counts blocks from
// the header alone, and reading hands the text on in pieces.
TEST(StrictReader, SparseMemoFilesWithHugeLengths) {
    struct {
        const char* what;
        uint64_t fileSize;  // apparent size of the memo file
        uint32_t length;    // the first memo's claimed length (header included)
        const char* fault;  // "" when the memo is sound
    } cases[] = {
        {"300 MB claimed in a 310 MB file", 310u << 20, 300u << 20, "above the limit of 64 MiB"},
        {"300 MB claimed in a 1 MB file", 1u << 20, 300u << 20, "runs past the end of the file"},
        {"60 MB of zeros", 61u << 20, 60u << 20, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        std::string path = dir.Path("T.DBF");
        CreateTable(path, testing::CalendarFields(), {{"DAY", "DAY"}});
        {
            Table t;
            t.Open(dir.Path(), "T.DBF", "DAY");
            testing::AddRecord(t, {{"DAY", "01/01"}, {"NOTES", "a memo"}});
            testing::AddRecord(t, {{"DAY", "02/02"}});
        }
        {
            auto dbt = Env::Default()->Open(dir.Path("T.DBT"), OpenMode::kReadWrite);
            uint8_t length[4];
            PutU32(length, c.length);
            dbt->WriteAt(512 + 4, length, 4);
            dbt->Truncate(c.fileSize);
            uint8_t next[4];
            PutU32(next, static_cast<uint32_t>(c.fileSize / 512));
            dbt->WriteAt(0, next, 4);
        }
        CheckReport report = CheckTable(path);
        Table t;
        t.Open(dir.Path(), "T.DBF", "DAY");
        ASSERT_TRUE(t.FindKey("01/01"));
        Field& notes = t.FieldByName("NOTES");
        if (*c.fault != 0) {
            ASSERT_EQ(report.faults.size(), 1u);
            EXPECT_NE(report.faults[0].find(c.fault), std::string::npos) << report.faults[0];
            EXPECT_NE(report.faults[0].find("T.DBT: memo at block 1 (record 1)"), std::string::npos)
                << report.faults[0];
            try {
                notes.AsString();
                ADD_FAILURE() << "the memo was read";
            } catch (const FormatError& e) {
                EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find("(record 1)"), std::string::npos) << e.what();
            }
            EXPECT_THROW(notes.ReadPieces([](std::string_view) {}), FormatError);
        } else {
            EXPECT_TRUE(report.ok()) << report.faults[0];
            EXPECT_EQ(report.memos, 1u);
            size_t total = 0, pieces = 0, largest = 0;
            bool zeros = true;
            notes.ReadPieces([&](std::string_view p) {
                total += p.size();
                largest = std::max(largest, p.size());
                ++pieces;
                zeros = zeros && p.find_first_not_of('\0', p.find("a memo") == 0 ? 6 : 0) ==
                                     std::string_view::npos;
            });
            EXPECT_EQ(total, c.length - 8u);
            EXPECT_LE(largest, 64u * 1024);
            EXPECT_GT(pieces, 900u);
            EXPECT_TRUE(zeros);
        }
        // The table goes on: the other record and a new memo.
        ASSERT_TRUE(t.FindKey("02/02"));
        testing::AddRecord(t, {{"DAY", "03/03"}, {"NOTES", "after"}});
        EXPECT_EQ(notes.AsString(), "after");
    }
}

// Builds a table of another writer: fields C(5) KEY and M NOTES, records pointing at the
// given memo blocks (as their 10 bytes), and a memo file.
void WriteForeign(MemEnv& env, uint8_t version, const std::vector<std::string>& pointers,
                  Bytes dbt) {
    DbfHeader h;
    h.version = version;
    h.fields = {{"KEY", 'C', 5}, {"NOTES", 'M', 10}};
    h.recordCount = static_cast<uint32_t>(pointers.size());
    Bytes dbf = BuildDbfHeader(h);
    for (size_t i = 0; i < pointers.size(); ++i) {
        std::string rec = " K" + std::to_string(i + 1) + "   ";
        rec.resize(6, ' ');
        rec += pointers[i];
        dbf.insert(dbf.end(), rec.begin(), rec.end());
    }
    dbf.push_back(0x1A);
    env.SetContents("OLD.DBF", dbf);
    env.SetContents("old.dbt", std::move(dbt));
}

TEST(OtherWriters, DBaseThreeMemosReadAndUpdate) {
    Bytes dbt(512 * 4, 0);
    PutU32(dbt.data(), 4);
    const char first[] = "two\r\nlines\x1A\x1A";
    std::memcpy(&dbt[512], first, sizeof first - 1);
    std::string longer(600, 'y');  // runs on into block 3, ended by a single 0x1A
    std::memcpy(&dbt[1024], longer.data(), longer.size());
    dbt[1024 + 600] = 0x1A;
    MemEnv env;
    WriteForeign(env, 0x83, {"         1", "0000000002", "          "}, dbt);
    Table t(&env);
    t.Open("", "OLD.DBF");
    EXPECT_EQ(testing::Rows(t, {"KEY", "NOTES"}),
              (std::vector<std::string>{"K1/two\r\nlines", "K2/" + longer, "K3/"}));
    t.Last();
    t.Edit();
    t.FieldByName("NOTES").SetAsString("added");
    t.Post();
    t.Edit();
    t.FieldByName("NOTES").SetAsString("bad \x1A byte");
    EXPECT_THROW(t.Post(), UsageError);  // a dBase III memo cannot hold it
    t.Cancel();
    t.Close();
    const Bytes& after = *env.Contents("old.dbt");
    EXPECT_EQ(GetU32(after.data()), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&after[4 * 512]), 7), "added\x1A\x1A");
    t.Open("", "OLD.DBF");
    t.Last();
    EXPECT_EQ(t.FieldByName("NOTES").AsString(), "added");
    EXPECT_TRUE(CheckTable("OLD.DBF", &env).ok());
}

TEST(OtherWriters, DBaseFourMemosOfOtherBlockSizes) {
    for (uint16_t blockSize : {64, 1024, 2048}) {
        SCOPED_TRACE(blockSize);
        Bytes dbt(blockSize * 2, 0);
        PutU32(dbt.data(), 2);
        PutU16(&dbt[20], blockSize);
        std::string text(blockSize, 'm');
        text += "end";
        Bytes memo = {0xFF, 0xFF, 0x08, 0x00, 0, 0, 0, 0};
        PutU32(&memo[4], static_cast<uint32_t>(text.size() + 8));
        memo.insert(memo.end(), text.begin(), text.end());
        std::memcpy(&dbt[blockSize], memo.data(), std::min<size_t>(memo.size(), blockSize));
        dbt.insert(dbt.end(), memo.begin() + blockSize, memo.end());
        MemEnv env;
        WriteForeign(env, 0x8B, {"1         "}, dbt);  // left-aligned
        Table t(&env);
        t.Open("", "old.dbf");
        EXPECT_EQ(t.FieldByName("NOTES").AsString(), text);
        t.Edit();
        t.FieldByName("NOTES").SetAsString("short");
        t.Post();
        t.Close();
        t.Open("", "OLD.DBF");
        EXPECT_EQ(t.FieldByName("NOTES").AsString(), "short");
        t.Close();
        EXPECT_TRUE(CheckTable("OLD.DBF", &env).ok());
    }
}

}  // namespace
}  // namespace zk::dbase

namespace zk::dbase {
namespace {

// A dBase III memo without its end marker in a sparse memo file far larger than the limit:
// reading and checking stop at the limit with a fault naming the file and the record.
TEST(OtherWriters, DBaseThreeMemoWithoutEndInASparseFile) {
    Bytes dbt(512 * 2, 0);
    PutU32(dbt.data(), 2);
    std::memcpy(&dbt[512], "no end", 6);
    MemEnv mem;
    WriteForeign(mem, 0x83, {"         1", "          "}, dbt);
    testing::TempDir dir;
    for (const char* name : {"OLD.DBF", "old.dbt"}) {
        const Bytes& bytes = *mem.Contents(name);
        auto f = Env::Default()->Open(dir.Path(name), OpenMode::kCreate);
        f->WriteAt(0, bytes.data(), bytes.size());
        if (name[0] == 'o') f->Truncate(80u << 20);
    }
    CheckReport report = CheckTable(dir.Path("OLD.DBF"));
    ASSERT_EQ(report.faults.size(), 1u);
    EXPECT_NE(report.faults[0].find("memo at block 1 (record 1): the memo has no end marker "
                                    "within the limit of 64 MiB"),
              std::string::npos)
        << report.faults[0];
    Table t;
    t.Open(dir.Path(), "OLD.DBF");
    EXPECT_THROW(t.FieldByName("NOTES").AsString(), FormatError);
    ASSERT_TRUE(t.GoTo(2));
    EXPECT_EQ(t.FieldByName("NOTES").AsString(), "");
}

}  // namespace
}  // namespace zk::dbase
