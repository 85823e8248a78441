// Hostile headers and files: a stale record count never costs a record, an open that fails
// leaves every file byte for byte as it was, a read-only file is never written nor replaced, a
// header length that does not fit the records is a damaged table, and what a stopped create
// left under temporary names goes with the next open or create.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "base/bytes.h"
#include "dbase/check.h"
#include "dbase/table.h"
#include "dbase/tests/test_util.h"

namespace zk::dbase {
namespace {

using Bytes = std::vector<uint8_t>;
using Files = std::map<std::string, Bytes>;

// A phone book of five records, tagged BYLAST (a name unlike its field's) on LNAME, as files.
Files MakePhoneBook(int records = 5) {
    MemEnv env;
    CreateTable("P.DBF", testing::PhoneFields(), {{"BYLAST", "LNAME"}}, &env);
    Table t(&env);
    t.Open("", "P.DBF", "BYLAST");
    // Names run down while record numbers run up, so index order is the reverse of record order:
    // of five, record 1 is NAME5/1 and record 5 is NAME1/5. Only odd records carry a memo, such as
    // "memo 1" in record 1.
    for (int i = 1; i <= records; ++i) {
        testing::AddRecord(t, {{"LNAME", "NAME" + std::to_string(records + 1 - i)},
                               {"FNAME", std::to_string(i)},
                               {"NOTES", i % 2 ? "memo " + std::to_string(i) : ""}});
    }
    // The files are copied only after the close, so the result is a finished session's table and
    // not one still in use.
    t.Close();
    Files files;
    for (const std::string& name : env.ListDir("")) files[name] = *env.Contents(name);
    return files;
}

// Adds or overwrites just the named files and removes none, so the tests install into a fresh
// MemEnv.
void Install(MemEnv& env, const Files& files) {
    for (const auto& [name, bytes] : files) env.SetContents(name, bytes);
}

// The map holds names as well as bytes, so comparing it with the installed files shows an added or
// missing file as well as a changed one.
Files Snapshot(MemEnv& env) {
    Files files;
    for (const std::string& name : env.ListDir("")) files[name] = *env.Contents(name);
    return files;
}

// The header length is at byte 8 and the record length at byte 10. Records count from 1: record 4
// starts three record lengths after the header, at its deletion byte. A recno of 0 would wrap
// round.
size_t RecordAt(const Bytes& dbf, uint32_t recno) {
    return GetU16(&dbf[8]) + static_cast<size_t>(recno - 1) * GetU16(&dbf[10]);
}

std::vector<std::string> Names(Table& t) { return testing::Rows(t, {"LNAME", "FNAME"}); }

TEST(HostileHeaders, RecordsPastAStaleCountAreTakenBackNeverOverwritten) {
    const std::vector<std::string> five = {"NAME1/5", "NAME2/4", "NAME3/3", "NAME4/2", "NAME5/1"};
    // The count is the 32-bit number at byte 4 of the DBF. With 3 written there, the check must
    // report that 2 whole records follow.
    for (uint32_t stale : {0u, 1u, 3u, 4u}) {
        SCOPED_TRACE("count " + std::to_string(stale) + " of 5");
        MemEnv env;
        Files files = MakePhoneBook();
        PutU32(&files["P.DBF"][4], stale);
        Install(env, files);
        CheckReport before = CheckTable("P.DBF", &env);
        // Fatal on purpose, because the next line reads the first fault and there is none in a
        // report that is ok.
        ASSERT_FALSE(before.ok());
        EXPECT_NE(before.faults[0].find(std::to_string(5 - stale) + " whole record(s) follow"),
                  std::string::npos)
            << before.faults[0];

        Table t(&env);
        t.Open("", "P.DBF", "BYLAST");
        EXPECT_EQ(t.RecordCount(), 5u);
        EXPECT_EQ(Names(t), five);
        // An edit mends the count on disk; an append goes after the last record.
        ASSERT_TRUE(t.FindKey("NAME3"));
        t.Edit();
        t.FieldByName("CITY").SetAsString("PARIS");
        t.Post();
        // Read between Post and Close, so it is the post itself that must have put 5 on disk in
        // place of the stale count.
        EXPECT_EQ(GetU32(&env.Contents("P.DBF")->at(4)), 5u);
        testing::AddRecord(t, {{"LNAME", "NAME0"}, {"FNAME", "6"}, {"NOTES", "new"}});
        t.Close();
        EXPECT_EQ(GetU32(&env.Contents("P.DBF")->at(4)), 6u);
        CheckReport after = CheckTable("P.DBF", &env);
        EXPECT_TRUE(after.ok()) << after.faults[0];
        t.Open("", "P.DBF", "BYLAST");
        std::vector<std::string> six = five;
        // NAME0 sorts before NAME1, so the record appended last comes first in index order.
        six.insert(six.begin(), "NAME0/6");
        EXPECT_EQ(Names(t), six);
        // NAME5 is record 1, whose memo was there before the session. Reading it back shows that
        // the memo added with NAME0 did not overwrite it.
        ASSERT_TRUE(t.FindKey("NAME5"));
        EXPECT_EQ(t.FieldByName("NOTES").AsString(), "memo 1");
    }
}

TEST(HostileHeaders, BytesPastTheCountThatAreNoRecordStayOutside) {
    // Three records and their index; after them what a stop or another writer left.
    Files three = MakePhoneBook(3);
    Bytes five = MakePhoneBook(5)["P.DBF"];
    const size_t length = GetU16(&five[10]);
    // Record 4 of the larger book, NAME2/4, from its deletion byte on. Both books have the same
    // fields, so its bytes fit the smaller one as they are.
    Bytes fourth(five.begin() + RecordAt(five, 4), five.begin() + RecordAt(five, 4) + length);
    struct {
        const char* what;
        std::function<void(Bytes&)> after;  // changes the three records' file
    } cases[] = {
        {"room grown ahead", [](Bytes& b) { b.resize(b.size() + 8192, 0); }},
        {"a record cut short by a stop",
         [&](Bytes& b) {
             // The end mark goes first, so that the added bytes start exactly where record 4
             // would. Half a record and then a full length of zeros leave enough bytes for a whole
             // record, so the file's size alone cannot rule it out.
             b.pop_back();
             b.insert(b.end(), fourth.begin(), fourth.begin() + length / 2);
             b.resize(b.size() + length, 0);
         }},
        {"a bad deletion byte",
         [&](Bytes& b) {
             b.pop_back();
             b.insert(b.end(), fourth.begin(), fourth.end());
             // A dBASE record starts with a space, or with an asterisk when deleted. Everything
             // else in this one is intact, so the bad byte alone must keep it out.
             b[RecordAt(b, 4)] = 'X';
         }},
        {"a NUL in a field",
         [&](Bytes& b) {
             b.pop_back();
             b.insert(b.end(), fourth.begin(), fourth.end());
             // The deletion byte stays valid here; the single NUL among the field bytes has to be
             // enough.
             b[RecordAt(b, 4) + 20] = 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Files files = three;
        c.after(files["P.DBF"]);
        MemEnv env;
        Install(env, files);
        CheckReport report = CheckTable("P.DBF", &env);
        // Unlike whole records past the count, such bytes are no fault, and the count of 3 stands.
        EXPECT_TRUE(report.ok()) << report.faults[0];
        Table t(&env);
        t.Open("", "P.DBF", "BYLAST");
        EXPECT_EQ(t.RecordCount(), 3u);
        EXPECT_EQ(Names(t), (std::vector<std::string>{"NAME1/3", "NAME2/2", "NAME3/1"}));
    }
}

TEST(HostileHeaders, AFailedOpenLeavesEveryFileAsItWas) {
    // Byte 75, written 32 + 32 + 11, is the type letter of the second field: the header's 32
    // bytes, one 32-byte descriptor, then the 11-byte field name.
    struct {
        const char* what;
        std::function<void(Files&)> damage;
        const char* tag;      // the open's index
        const char* message;  // what the error says
    } cases[] = {
        {"key field made numeric", [](Files& f) { f["P.DBF"][32 + 32 + 11] = 'N'; }, "BYLAST",
         "is not a character field"},
        {"key field made numeric, record order", [](Files& f) { f["P.DBF"][32 + 32 + 11] = 'N'; },
         "", "is not a character field"},
        {"header length a byte long",
         [](Files& f) { PutU16(&f["P.DBF"][8], GetU16(&f["P.DBF"][8]) + 1); }, "BYLAST",
         "does not match the records"},
        {"unknown tag with the index out of step", [](Files& f) { f["P.DBF"][14] = 1; }, "NOTAG",
         "no index named"},
        {"unknown tag, the index missing", [](Files& f) { f.erase("P.MDX"); }, "NOTAG",
         "no index named"},
        {"unknown tag with a stale count and leftovers",
         [](Files& f) {
             // A successful open clears such leftovers. This one fails on the tag, so the leftover
             // and the stale count must both still be there afterwards.
             PutU32(&f["P.DBF"][4], 2);
             f["P.~DX"] = Bytes(100, 7);
         },
         "NOTAG", "no index named"},
        {"memo file missing", [](Files& f) { f.erase("P.DBT"); }, "BYLAST", "memo file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Files files = MakePhoneBook();
        c.damage(files);
        MemEnv env;
        Install(env, files);
        Table t(&env);
        try {
            t.Open("", "P.DBF", c.tag);
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(t.Active());
        // Compared with the files as damaged, not with the intact book: a failed open may neither
        // repair nor rebuild, not even a missing P.MDX.
        EXPECT_EQ(Snapshot(env), files);
    }
    // Restored, the table opens with its tag's name.
    Files files = MakePhoneBook();
    Bytes good = files["P.DBF"];
    files["P.DBF"][32 + 32 + 11] = 'N';
    MemEnv env;
    Install(env, files);
    EXPECT_THROW(Table(&env).Open("", "P.DBF", ""), FormatError);
    // Only the DBF is put back. P.MDX has been through the failed open, so finding BYLAST, and not
    // the field's name, shows it was not rebuilt there.
    env.SetContents("P.DBF", good);
    Table t(&env);
    t.Open("", "P.DBF", "BYLAST");
    EXPECT_EQ(t.IndexNames(), std::vector<std::string>{"BYLAST"});
}

TEST(HostileHeaders, ReadOnlyFilesAreNeverWrittenNorReplaced) {
    // One read-only file of the three is enough to refuse changes to the whole table, and the
    // error must name that file.
    for (const char* name : {"P.DBF", "P.DBT", "P.MDX"}) {
        for (bool outOfStep : {false, true}) {
            SCOPED_TRACE(std::string(name) + (outOfStep ? ", index out of step" : ""));
            Files files = MakePhoneBook();
            if (outOfStep) files["P.DBF"][14] = 1;
            MemEnv env;
            Install(env, files);
            env.SetReadOnly(name, true);
            {
                Table t(&env);
                // Reading has to work even when the index is out of step and cannot be mended on
                // disk. NAME2 is record 4, hence the FNAME checked below.
                t.Open("", "P.DBF", "BYLAST");
                ASSERT_TRUE(t.FindKey("NAME2"));
                EXPECT_EQ(t.FieldByName("FNAME").AsString(), "4");
                try {
                    t.Edit();
                    ADD_FAILURE() << "edit of a read-only table";
                } catch (const UsageError& e) {
                    EXPECT_NE(std::string(e.what()).find(std::string(name) + " is read-only"),
                              std::string::npos)
                        << e.what();
                }
                EXPECT_THROW(t.Append(), UsageError);
                // With nothing changed, Flush and Close must return without an error and without
                // writing.
                t.Flush();
                t.Close();
            }
            try {
                CreateTable("P.DBF", testing::PhoneFields(), {{"BYLAST", "LNAME"}}, &env);
                ADD_FAILURE() << "replaced";
            } catch (const IoError& e) {
                EXPECT_NE(std::string(e.what()).find("read-only"), std::string::npos) << e.what();
            }
            // Covers the session and the refused create together: the two writable files are
            // untouched too, the out-of-step byte is still set, and no temporary file remains.
            EXPECT_EQ(Snapshot(env), files);
            EXPECT_TRUE(env.IsReadOnly(name));
        }
    }
}

// On the system's files the mark is the missing write permission: checked by the engine itself,
// as the user running the tests may write whatever the mark says (root), and Wine's MoveFileEx
// moves a file over a read-only one.
TEST(HostileHeaders, ReadOnlyIndexOnDiskKeepsItsBytesAndMark) {
    testing::TempDir dir;
    Files files = MakePhoneBook();
    for (const auto& [name, bytes] : files) {
        auto f = Env::Default()->Open(dir.Path(name), OpenMode::kCreate);
        f->WriteAt(0, bytes.data(), bytes.size());
    }
    namespace fs = std::filesystem;
    fs::permissions(dir.Path("P.MDX"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    {
        Table t;
        t.Open(dir.Path(), "P.DBF", "BYLAST");
        EXPECT_TRUE(t.FindKey("NAME1"));
        EXPECT_THROW(t.Append(), UsageError);
    }
    // The new table has no tags, yet the create must still refuse, since replacing the old table
    // would take its read-only P.MDX away.
    EXPECT_THROW(CreateTable(dir.Path("P.DBF"), testing::PhoneFields(), {}), IoError);
    EXPECT_TRUE(Env::Default()->IsReadOnly(dir.Path("P.MDX")));
    auto mdx = Env::Default()->Open(dir.Path("P.MDX"), OpenMode::kRead);
    // Sized from the file itself, so a changed length fails the comparison as well as changed
    // bytes.
    Bytes now(mdx->Size());
    mdx->ReadAt(0, now.data(), now.size());
    EXPECT_EQ(now, files["P.MDX"]);
    // Windows will not delete a read-only file, so the write permission is given back before the
    // directory goes.
    fs::permissions(dir.Path("P.MDX"), fs::perms::owner_write, fs::perm_options::add);
}

TEST(HostileHeaders, LeftoversOfAStoppedCreateGoWithTheNextOpenOrCreate) {
    for (bool create : {false, true}) {
        SCOPED_TRACE(create ? "create" : "open");
        MemEnv env;
        Install(env, MakePhoneBook());
        // One name is in lower case, so leftovers have to be recognised whatever their case.
        for (const char* leftover : {"P.~BF", "p.~bt", "P.~DX"})
            env.SetContents(leftover, Bytes(9, 1));
        if (create) {
            // The new table has neither memo field nor tag, so the old P.DBT and P.MDX must go
            // along with the leftovers and P.DBF stands alone. An open removes just the leftovers.
            CreateTable("P.DBF", {{"LNAME", FieldType::kCharacter, 10}}, {}, &env);
        } else {
            Table t(&env);
            t.Open("", "P.DBF");
        }
        std::vector<std::string> names = env.ListDir("");
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, create ? std::vector<std::string>{"P.DBF"}
                                : (std::vector<std::string>{"P.DBF", "P.DBT", "P.MDX"}));
    }
}

}  // namespace
}  // namespace zk::dbase
