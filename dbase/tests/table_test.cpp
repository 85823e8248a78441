// The Table cursor as the calendar and the phone list use it: creating, opening, field text,
// states, moves, finds, deletion, several cursors and their notifications.
#include "dbase/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "base/bytes.h"
#include "dbase/check.h"
#include "dbase/shared_table.h"
#include "dbase/tests/test_util.h"

namespace zk::dbase {
namespace {

using testing::AddRecord;
using testing::CalendarFields;
using testing::PhoneFields;
using testing::PhoneIndexes;
using testing::Rows;

// Runs each phone list test on its own in-memory file system: gtest builds a new fixture per test,
// so SetUp finds an empty MemEnv and leaves one empty table in it. The tests then change that
// table through one or two Table cursors and read the result back through a cursor or from the raw
// bytes in env_. Tests that inspect the finished files close their cursors first and end with
// CheckTable.
class PhoneTable : public ::testing::Test {
  protected:
    void SetUp() override { CreateTable(kPath, PhoneFields(), PhoneIndexes(), &env_); }
    // Each pair becomes a posted record, so in an empty table the first pair is record 1, the
    // second record 2, and so on. Tests rely on this to tell records with equal keys apart.
    void Fill(Table& t, const std::vector<std::pair<std::string, std::string>>& people) {
        for (const auto& [last, first] : people) {
            AddRecord(t, {{"LNAME", last}, {"FNAME", first}});
        }
    }
    const std::string kPath = "db/PHONE.DBF";
    MemEnv env_;
};

TEST_F(PhoneTable, NewTableIsDBaseFourWithMemoAndProductionIndex) {
    const std::vector<uint8_t>& dbf = *env_.Contents("db/PHONE.DBF");
    // The fixed header takes 32 bytes and the 16 field descriptors 512, which puts the terminator
    // at offset 544. With one more byte after it, an empty table has at least 546 bytes.
    ASSERT_GE(dbf.size(), 32u + 16 * 32 + 2);
    EXPECT_EQ(dbf[0], 0x8B);
    EXPECT_EQ(GetU32(&dbf[4]), 0u);
    // Bytes 8 and 9 hold the header length, which is also where the first record starts: 32 + 512
    // + 1 = 545.
    EXPECT_EQ(GetU16(&dbf[8]), 32 + 16 * 32 + 1);
    EXPECT_EQ(dbf[28], 0x01);  // production index
    EXPECT_EQ(dbf[32 + 16 * 32], 0x0D);
    for (int f = 0; f < 16; ++f) {
        const uint8_t* d = &dbf[32 + 32 * f];
        // Reading the name as a C string needs a NUL inside the 11-byte name area, which holds
        // because names of 11 characters are refused at creation.
        std::string name(reinterpret_cast<const char*>(d));
        SCOPED_TRACE(name);
        // The last byte of a descriptor flags a field that has a tag in the production index;
        // PhoneIndexes defines just the one on LNAME.
        EXPECT_EQ(d[31], name == "LNAME" ? 1 : 0);
        EXPECT_EQ(d[11], name == "NOTES" ? 'M' : 'C');
    }
    const std::vector<uint8_t>& dbt = *env_.Contents("db/PHONE.DBT");
    // The memo file starts with the number of its next free block. Block 0 is the header, so a
    // file without memos says 1.
    EXPECT_EQ(GetU32(&dbt[0]), 1u);
    EXPECT_EQ(GetU16(&dbt[20]), 512);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&dbt[8]), 5), "PHONE");
    const std::vector<uint8_t>& mdx = *env_.Contents("db/PHONE.MDX");
    EXPECT_EQ(mdx[0], 2);
    EXPECT_EQ(GetU16(&mdx[28]), 1);
    // The first tag's entry starts at offset 544, and its name four bytes into it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&mdx[544 + 4])), "LNAME");
    EXPECT_TRUE(CheckTable(kPath, &env_).ok());
}

TEST_F(PhoneTable, FieldTextIsCutKeptAsBytesAndTrimmed) {
    Table t(&env_);
    // The table was created as PHONE.DBF with the tag LNAME; both are found here in lower case.
    t.Open("db", "phone.dbf", "lname");
    t.Append();
    // CATEGORY is two characters wide, so of "ABC" only "AB" is stored.
    t.FieldByName("category").SetAsString("ABC");
    // The byte DC on its own is not valid UTF-8, so it comes back unchanged only if text is
    // handled as plain bytes. The trailing blanks cannot be told from the field's padding and are
    // lost, while the leading ones of FNAME are kept.
    t.FieldByName("LNAME").SetAsString("M\xDCLLER  ");
    t.FieldByName("FNAME").SetAsString("  LEADING");
    std::string memo;
    // The text comes to 31,890 bytes, so it has to span many 512-byte memo blocks.
    for (int i = 0; i < 3000; ++i) memo += "line " + std::to_string(i) + "\r\n";
    t.FieldByName("Notes").SetAsString(memo);
    EXPECT_EQ(t.FieldByName("NOTES").AsString(), memo);  // the edit shows before posting
    t.Post();
    t.Close();
    t.Open("db", "PHONE", "LNAME");
    EXPECT_EQ(t.FieldByName("CATEGORY").AsString(), "AB");
    EXPECT_EQ(t.FieldByName("LNAME").AsString(), "M\xDCLLER");
    EXPECT_EQ(t.FieldByName("FNAME").AsString(), "  LEADING");
    EXPECT_EQ(t.FieldByName("NOTES").AsString(), memo);
    EXPECT_FALSE(t.FieldByName("NOTES").IsNull());
    EXPECT_TRUE(t.FieldByName("COMPANY").IsNull());
    t.Edit();
    t.FieldByName("NOTES").Clear();
    t.Post();
    EXPECT_EQ(t.FieldByName("NOTES").AsString(), "");
    EXPECT_THROW(t.FieldByName("NOTES").SetAsString("x"), UsageError);  // browse state
    // The reference must stay valid while the table is closed: reading through it then throws, and
    // after the next Open the same object reads the current record again.
    Field& kept = t.FieldByName("LNAME");
    t.Close();
    EXPECT_THROW(kept.AsString(), UsageError);  // a field kept across Close
    t.Open("db", "PHONE.DBF", "LNAME");
    EXPECT_EQ(kept.AsString(), "M\xDCLLER");
    // The two lookups differ on an unknown name: FieldByName throws, FindField returns null.
    EXPECT_THROW(t.FieldByName("NO_SUCH"), UsageError);
    EXPECT_EQ(t.FindField("no_such"), nullptr);
    t.Close();
    EXPECT_TRUE(CheckTable(kPath, &env_).ok());
}

TEST_F(PhoneTable, MovesFollowIndexOrderWithDuplicatesAndSkipDeleted) {
    Table t(&env_);
    t.Open("db", "PHONE.DBF", "LNAME");
    // With no records the cursor is at both ends at once, so a loop from First to Eof runs zero
    // times.
    EXPECT_TRUE(t.Bof());
    EXPECT_TRUE(t.Eof());
    EXPECT_TRUE(t.IsEmpty());
    Fill(t,
         {{"SMITH", "JOHN"}, {"ADAMS", "ANN"}, {"", "NONAME"}, {"SMITH", "BOB"}, {"ZORN", "ZED"}});
    // A blank key sorts before any letter. The two SMITH records keep record order, JOHN being
    // record 1 and BOB record 4.
    EXPECT_EQ(
        Rows(t, {"LNAME", "FNAME"}),
        (std::vector<std::string>{"/NONAME", "ADAMS/ANN", "SMITH/JOHN", "SMITH/BOB", "ZORN/ZED"}));
    // Bof and Eof at both ends, the record staying where it is.
    t.First();
    EXPECT_TRUE(t.Bof());
    // At the first record Prior changes nothing but keeps Bof set. The Next below clears Bof,
    // since it really moves.
    t.Prior();
    EXPECT_TRUE(t.Bof());
    EXPECT_EQ(t.FieldByName("FNAME").AsString(), "NONAME");
    t.Next();
    EXPECT_FALSE(t.Bof());
    t.Last();
    EXPECT_TRUE(t.Eof());
    t.Next();
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.FieldByName("LNAME").AsString(), "ZORN");
    // A deleted record stays in the file, is never shown, and the cursor moves on.
    ASSERT_TRUE(t.FindKey("SMITH"));
    EXPECT_EQ(t.FieldByName("FNAME").AsString(), "JOHN");
    t.Delete();
    // The cursor goes to the next record in index order, here the second SMITH.
    EXPECT_EQ(t.FieldByName("FNAME").AsString(), "BOB");
    EXPECT_EQ(t.RecordCount(), 4u);
    EXPECT_EQ(Rows(t, {"FNAME"}), (std::vector<std::string>{"NONAME", "ANN", "BOB", "ZED"}));
    t.SetIndex("");
    // Rows now come in record order, 2 to 5. Record 1, JOHN, is still skipped because it is
    // deleted, with or without an index.
    EXPECT_EQ(Rows(t, {"FNAME"}), (std::vector<std::string>{"ANN", "NONAME", "BOB", "ZED"}));
    t.Close();
    const std::vector<uint8_t>& dbf = *env_.Contents(kPath);
    // The header counts every record in the file, deleted ones included, so it says 5 where
    // RecordCount gave 4.
    EXPECT_EQ(GetU32(&dbf[4]), 5u);
    // The header length leads to the first byte of record 1, its deletion flag. JOHN was appended
    // first, so this is the record that carries the asterisk.
    EXPECT_EQ(dbf[GetU16(&dbf[8])], '*');
    t.Open("db", "PHONE.DBF", "LNAME");
    t.Last();
    t.Delete();  // the last one: moves to the prior record
    EXPECT_EQ(t.FieldByName("FNAME").AsString(), "BOB");
    t.Close();
    EXPECT_TRUE(CheckTable(kPath, &env_).ok());
}

TEST_F(PhoneTable, FindKeyAndFindNearest) {
    Table t(&env_);
    t.Open("db", "PHONE.DBF", "lname");
    Fill(t,
         {{"SMITH", "JOHN"}, {"ADAMS", "ANN"}, {"SMALL", "SAM"}, {"SMITH", "BOB"}, {"", "BLANK"}});
    // In index order the records are BLANK, ANN, SAM, JOHN, BOB. FindNearest goes to the first key
    // not below the text: "SM" sorts before SMALL and gives SAM, while "SMZ" sorts after SMITH and
    // falls back to the last record, BOB. The longest text has 32 characters, more than the 25 of
    // LNAME, and must still be accepted.
    struct {
        const char* text;
        bool exact;         // FindKey, else FindNearest
        bool found;         // FindKey's result
        const char* first;  // FNAME of the record moved to
    } cases[] = {
        {"SMITH", true, true, "JOHN"},     // the first of equal keys, in record order
        {"SMITH   ", true, true, "JOHN"},  // trailing blanks do not matter
        {"SMIT", true, false, "JOHN"},     // no exact match: the cursor stays
        {"", true, true, "BLANK"},
        {"SM", false, true, "SAM"},
        {"SMITH", false, true, "JOHN"},
        {"SMZ", false, true, "BOB"},  // beyond every key: the last record
        {"", false, true, "BLANK"},
        {"A", false, true, "ANN"},
        {"SMITHSONIAN-AND-A-VERY-LONG-NAME", false, true, "BOB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from JOHN, so no result depends on the case before, and a failed
        // FindKey has a known record to stay on.
        ASSERT_TRUE(t.FindKey("SMITH"));
        if (c.exact) {
            EXPECT_EQ(t.FindKey(c.text), c.found);
        } else {
            t.FindNearest(c.text);
        }
        EXPECT_EQ(t.FieldByName("FNAME").AsString(), c.first);
    }
    t.SetIndex("");
    // FindKey needs an index to search, so it throws when the cursor is in record order.
    EXPECT_THROW(t.FindKey("SMITH"), UsageError);
    EXPECT_THROW(t.SetIndex("NOPE"), UsageError);
}

TEST_F(PhoneTable, StatesAndPendingEditsOnMoves) {
    Table t(&env_);
    t.Open("db", "PHONE.DBF", "LNAME");
    EXPECT_EQ(t.State(), TableState::kBrowse);
    Fill(t, {{"BAKER", "B"}, {"CLARK", "C"}});
    ASSERT_TRUE(t.FindKey("BAKER"));
    // A modified record is posted by a move.
    t.Edit();
    EXPECT_EQ(t.State(), TableState::kEdit);
    t.FieldByName("FNAME").SetAsString("BETTY");
    EXPECT_TRUE(t.Modified());
    // Next posts the pending edit first and then moves, which is why the state is back to browse.
    t.Next();
    EXPECT_EQ(t.State(), TableState::kBrowse);
    ASSERT_TRUE(t.FindKey("BAKER"));
    EXPECT_EQ(t.FieldByName("FNAME").AsString(), "BETTY");
    // Cancel drops the edit.
    t.Edit();
    t.FieldByName("FNAME").SetAsString("NOT KEPT");
    t.Cancel();
    EXPECT_EQ(t.FieldByName("FNAME").AsString(), "BETTY");
    // An unmodified new record is dropped by a move; Cancel returns to the record before.
    t.Append();
    EXPECT_EQ(t.State(), TableState::kInsert);
    EXPECT_EQ(t.FieldByName("FNAME").AsString(), "");
    // Nothing was typed into the new record, so the move discards it and the count stays at 2.
    t.First();
    EXPECT_EQ(t.RecordCount(), 2u);
    ASSERT_TRUE(t.FindKey("CLARK"));
    t.Insert();
    t.FieldByName("LNAME").SetAsString("ADAMS");
    // Cancel drops the new record even though it has typed text, unlike a move, which would have
    // posted it.
    t.Cancel();
    EXPECT_EQ(t.FieldByName("LNAME").AsString(), "CLARK");
    // An explicit Post writes even an untouched new record (F3 of the phone list).
    t.Append();
    t.Post();
    EXPECT_EQ(t.RecordCount(), 3u);
    t.First();
    // The posted record has a blank key and so comes first, before BAKER.
    EXPECT_EQ(t.FieldByName("LNAME").AsString(), "");
    // A changed key takes its place in index order.
    t.Edit();
    t.FieldByName("LNAME").SetAsString("ZULU");
    t.Post();
    // After the post the cursor stays on the same record, although that record has gone from first
    // place to last. Prior therefore leads to CLARK.
    EXPECT_EQ(t.FieldByName("LNAME").AsString(), "ZULU");
    EXPECT_TRUE(t.FindKey("ZULU"));
    t.Prior();
    EXPECT_EQ(t.FieldByName("LNAME").AsString(), "CLARK");
    EXPECT_EQ(Rows(t, {"LNAME"}), (std::vector<std::string>{"BAKER", "CLARK", "ZULU"}));
    // Delete while inserting cancels the new record.
    t.Append();
    t.Delete();
    EXPECT_EQ(t.RecordCount(), 3u);
    // Closing posts what was typed, and drops an untouched new record.
    ASSERT_TRUE(t.FindKey("CLARK"));
    t.Edit();
    // There is no Post before the Close, so the value read after reopening shows that Close itself
    // wrote it.
    t.FieldByName("FNAME").SetAsString("CLOSED");
    t.Close();
    t.Open("db", "PHONE.DBF", "LNAME");
    ASSERT_TRUE(t.FindKey("CLARK"));
    EXPECT_EQ(t.FieldByName("FNAME").AsString(), "CLOSED");
    t.Append();
    t.Close();
    t.Open("db", "PHONE.DBF", "LNAME");
    EXPECT_EQ(t.RecordCount(), 3u);
    t.Close();
    EXPECT_EQ(t.State(), TableState::kInactive);
    EXPECT_THROW(t.Next(), UsageError);
    EXPECT_TRUE(CheckTable(kPath, &env_).ok());
}

TEST_F(PhoneTable, EmptyTableRefusesDeleteAndEditAppends) {
    Table t(&env_);
    t.Open("db", "PHONE.DBF", "LNAME");
    EXPECT_THROW(t.Delete(), UsageError);
    // With no current record to edit, Edit starts a new one, as the insert state shows. Delete has
    // nothing to act on and throws.
    t.Edit();
    EXPECT_EQ(t.State(), TableState::kInsert);
    t.FieldByName("LNAME").SetAsString("FIRST");
    t.Post();
    EXPECT_EQ(t.RecordCount(), 1u);
}

TEST_F(PhoneTable, CursorsShareTheTableAndItsChanges) {
    Table list(&env_), main(&env_);
    main.Open("db", "PHONE.DBF", "LNAME");
    list.Open("db", "PHONE.DBF", "LNAME");
    std::vector<TableEvent::Kind> listEvents;
    // The listener is attached before the filling, so it sees one event per record posted through
    // the other cursor. Append and the field edits there send it nothing.
    list.Subscribe([&](const TableEvent& e) { listEvents.push_back(e.kind); });
    Fill(main, {{"ADAMS", "A"}, {"BAKER", "B"}});
    EXPECT_EQ(listEvents, (std::vector<TableEvent::Kind>{TableEvent::Kind::kExternalChange,
                                                         TableEvent::Kind::kExternalChange}));
    list.FindNearest("B");
    EXPECT_EQ(list.FieldByName("FNAME").AsString(), "B");
    // A post through one cursor shows in the other at once.
    main.FindKey("BAKER");
    main.Edit();
    main.FieldByName("FNAME").SetAsString("BOB");
    main.Post();
    EXPECT_EQ(list.FieldByName("FNAME").AsString(), "BOB");
    // Deleting the other cursor's record moves it on.
    listEvents.clear();
    main.Delete();
    // BAKER was the last record, so the other cursor falls back to the one before it. Its listener
    // hears of the outside change first and of its own move second.
    EXPECT_EQ(list.FieldByName("LNAME").AsString(), "ADAMS");
    EXPECT_EQ(listEvents, (std::vector<TableEvent::Kind>{TableEvent::Kind::kExternalChange,
                                                         TableEvent::Kind::kDataChanged}));
    // An edit of a record deleted through the other cursor is refused, not written back.
    list.FindKey("ADAMS");
    list.Edit();
    list.FieldByName("FNAME").SetAsString("LATE");
    main.FindKey("ADAMS");
    main.Delete();
    EXPECT_THROW(list.Post(), UsageError);
    // The refused Post leaves the edit pending. It has to be dropped before the find, because a
    // move posts a modified record.
    list.Cancel();
    EXPECT_FALSE(list.FindKey("ADAMS"));
    // Creating over a table in use is refused.
    EXPECT_THROW(CreateTable(kPath, PhoneFields(), PhoneIndexes(), &env_), InUseError);
    main.Close();
    // One open cursor is enough to hold the table, so the creation succeeds only after both are
    // closed.
    EXPECT_THROW(CreateTable(kPath, PhoneFields(), PhoneIndexes(), &env_), InUseError);
    list.Close();
    EXPECT_NO_THROW(CreateTable(kPath, PhoneFields(), PhoneIndexes(), &env_));
}

TEST_F(PhoneTable, NotificationsTellControlsWhatChanged) {
    Table t(&env_);
    std::vector<std::string> seen;
    int id = t.Subscribe([&](const TableEvent& e) {
        switch (e.kind) {
            case TableEvent::Kind::kDataChanged:
                seen.push_back("data");
                break;
            // The field pointer is read for this kind of event only.
            case TableEvent::Kind::kFieldChanged:
                seen.push_back("field " + e.field->Name());
                break;
            case TableEvent::Kind::kStateChanged:
                seen.push_back("state");
                break;
            case TableEvent::Kind::kActiveChanged:
                seen.push_back("active");
                break;
            case TableEvent::Kind::kExternalChange:
                seen.push_back("external");
                break;
        }
    });
    t.Open("db", "PHONE.DBF", "LNAME");
    t.Append();
    t.FieldByName("LNAME").SetAsString("X");
    t.Post();
    t.Next();  // at the end: no move, no event
    t.Unsubscribe(id);
    t.First();
    // "field LNAME" splits the list: the four events before it come from Open and Append, the two
    // after it from Post. The First after Unsubscribe adds nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"active", "data", "state", "data", "field LNAME",
                                              "state", "data"}));
}

TEST_F(PhoneTable, ListenerMayMoveAnotherCursorWhileNotified) {
    // The phone list's two cursors follow each other from their change handlers.
    Table main(&env_), list(&env_);
    main.Open("db", "PHONE.DBF", "LNAME");
    list.Open("db", "PHONE.DBF", "LNAME");
    Fill(main, {{"ADAMS", "A"}, {"BAKER", "B"}, {"CLARK", "C"}});
    // The handler runs inside main's own notification, so list is moved while main's call is still
    // in progress. Attaching it after Fill keeps the appended records from driving the list.
    main.Subscribe([&](const TableEvent& e) {
        if (e.kind == TableEvent::Kind::kDataChanged) {
            list.FindNearest(main.FieldByName("LNAME").AsString());
        }
    });
    main.FindKey("BAKER");
    EXPECT_EQ(list.FieldByName("LNAME").AsString(), "BAKER");
    main.Edit();
    main.FieldByName("LNAME").SetAsString("ZIMMER");
    main.Next();  // posts: the record moves to the end; the list follows
    EXPECT_EQ(list.FieldByName("LNAME").AsString(), "ZIMMER");
}

TEST(CalendarTable, DayRecordsByKeyAndCreateReplaces) {
    MemEnv env;
    CreateTable("cal/NOTES.DBF", CalendarFields(), {{"DAY", "DAY", true}}, &env);
    Table t(&env);
    t.Open("cal", "NOTES.DBF", "day");
    for (const char* key : {"03/07", "12/31", "02/29", "03/07"}) {
        // A day is appended only when its key is missing, so the second "03/07" finds the first
        // one and three records result from four keys.
        if (!t.FindKey(key)) {
            t.Append();
            t.FieldByName("Day").SetAsString(key);
            t.Post();
        }
    }
    EXPECT_EQ(t.RecordCount(), 3u);
    ASSERT_TRUE(t.FindKey("02/29"));
    t.Edit();
    // SMALL_NOTE is four characters wide, so the exclamation mark is cut.
    t.FieldByName("Small_Note").SetAsString("LEAP!");
    t.FieldByName("Notes").SetAsString("one\r\ntwo");
    t.Post();
    t.Close();
    t.Open("cal", "NOTES.DBF", "DAY");
    ASSERT_TRUE(t.FindKey("02/29"));
    EXPECT_EQ(t.FieldByName("SMALL_NOTE").AsString(), "LEAP");
    EXPECT_EQ(t.FieldByName("NOTES").AsString(), "one\r\ntwo");
    t.Close();
    // Creating over it leaves an empty table under the same name.
    t.CreateTable("cal", "NOTES.DBF", CalendarFields(), {{"DAY", "DAY"}});
    t.Open("cal", "NOTES.DBF", "DAY");
    EXPECT_EQ(t.RecordCount(), 0u);
    EXPECT_FALSE(t.FindKey("02/29"));
    // The memo file starts afresh too: its next free block is 1 again, so the old note is not
    // carried over.
    EXPECT_EQ(GetU32(env.Contents("cal/NOTES.DBT")->data()), 1u);
}

TEST(CreateTableDefinitions, BadDefinitionsAreRefused) {
    // Each row breaks one rule. Names may not start with a digit or reach 11 characters, and field
    // and tag names that differ only in case count as equal. Character widths of 0 and 255 are
    // refused, and an index needs an existing field that is not a memo.
    struct {
        const char* what;
        std::vector<FieldDef> fields;
        std::vector<IndexDef> indexes;
    } cases[] = {
        {"no fields", {}, {}},
        {"bad name", {{"1ST", FieldType::kCharacter, 5}}, {}},
        {"long name", {{"ELEVENCHARS", FieldType::kCharacter, 5}}, {}},
        {"twice", {{"A", FieldType::kCharacter, 5}, {"a", FieldType::kCharacter, 5}}, {}},
        {"width 0", {{"A", FieldType::kCharacter, 0}}, {}},
        {"width 255", {{"A", FieldType::kCharacter, 255}}, {}},
        {"index on memo", {{"A", FieldType::kMemo}}, {{"A", "A"}}},
        {"index on nothing", {{"A", FieldType::kCharacter, 5}}, {{"B", "B"}}},
        {"index twice", {{"A", FieldType::kCharacter, 5}}, {{"A", "A"}, {"a", "A"}}},
    };
    MemEnv env;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(CreateTable("T.DBF", c.fields, c.indexes, &env), UsageError);
        // The environment starts empty, so a missing file shows that the definitions are checked
        // before anything is written.
        EXPECT_FALSE(env.FileExists("T.DBF"));
    }
}

TEST(TableFiles, CompanionFilesAreFoundWhateverTheirCase) {
    // Declared before the tables, the directory is destroyed after them, when their files are no
    // longer open.
    testing::TempDir dir;
    CreateTable(dir.Path("phone.dbf"), PhoneFields(), PhoneIndexes());
    {
        // The block ends this cursor's life without an explicit Close, so the files are released
        // before they are renamed.
        Table t;
        t.Open(dir.Path(), "phone.dbf", "LNAME");
        AddRecord(t, {{"LNAME", "SMITH"}, {"NOTES", "memo text"}});
    }
    // Lower-case extensions follow the DBF's; rename them to other spellings.
    std::filesystem::rename(dir.Path("phone.dbt"), dir.Path("PHONE.Dbt"));
    std::filesystem::rename(dir.Path("phone.mdx"), dir.Path("Phone.MDX"));
    Table t;
    t.Open(dir.Path(), "PHONE", "lname");  // no extension: .DBF is added
    ASSERT_TRUE(t.FindKey("SMITH"));
    EXPECT_EQ(t.FieldByName("NOTES").AsString(), "memo text");
    t.Close();
    // A table name with a directory wins over the directory given.
    t.Open("no/such/dir", dir.Path("phone.dbf"), "LNAME");
    EXPECT_EQ(t.RecordCount(), 1u);
    t.Close();
    EXPECT_TRUE(CheckTable(dir.Path("phone.dbf")).ok());
    // Creating again replaces the table with its memo and index files, whatever their case.
    CreateTable(dir.Path("PHONE.DBF"), PhoneFields(), PhoneIndexes());
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        (void)e;
        ++files;
    }
    // One DBF, one DBT and one MDX. On a case-sensitive file system, an old file left under
    // another spelling would raise the count.
    EXPECT_EQ(files, 3);
    t.Open(dir.Path(), "phone.dbf", "LNAME");
    EXPECT_EQ(t.RecordCount(), 0u);
    EXPECT_THROW(t.Open(dir.Path(), "phone.dbf"), UsageError);  // already open
    t.Close();
    EXPECT_THROW(t.Open(dir.Path(), "missing.dbf"), IoError);
    // The table exists but the tag does not. The failed Open must leave the cursor closed, not
    // open without an index.
    EXPECT_THROW(t.Open(dir.Path(), "phone.dbf", "NOTAG"), UsageError);
    EXPECT_FALSE(t.Active());
}

// Forwards to the system's file system under another identity, as a second program would.
class OtherProgramEnv : public Env {
  public:
    // The same files are reached as through the default Env; only the Env object differs, and this
    // is what makes the two tables in the next test strangers to each other.
    std::unique_ptr<File> Open(const std::string& p, OpenMode m) override {
        return Env::Default()->Open(p, m);
    }
    bool FileExists(const std::string& p) override { return Env::Default()->FileExists(p); }
    std::vector<std::string> ListDir(const std::string& d) override {
        return Env::Default()->ListDir(d);
    }
    void Remove(const std::string& p) override { Env::Default()->Remove(p); }
};

TEST(TableFiles, TableInUseByAnotherProgramIsRefusedClearly) {
    testing::TempDir dir;
    CreateTable(dir.Path("PHONE.DBF"), PhoneFields(), PhoneIndexes());
    Table mine;
    mine.Open(dir.Path(), "PHONE.DBF", "LNAME");
    // Declared before the table that points to it, so it outlives that table.
    OtherProgramEnv other;
    Table theirs(&other);
    // A plain try block is used because the message itself is checked: it must name both the cause
    // and the table.
    try {
        theirs.Open(dir.Path(), "PHONE.DBF", "LNAME");
        FAIL() << "opened a table in use";
    } catch (const InUseError& e) {
        EXPECT_NE(std::string(e.what()).find("in use by another program"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("PHONE.DBF"), std::string::npos);
    }
    EXPECT_THROW(CreateTable(dir.Path("PHONE.DBF"), PhoneFields(), PhoneIndexes(), &other),
                 InUseError);
    mine.Close();
    // The same Table object is used again, so this also shows that a refused Open leaves it ready
    // for another try.
    EXPECT_NO_THROW(theirs.Open(dir.Path(), "PHONE.DBF", "LNAME"));
}

}  // namespace
}  // namespace zk::dbase

namespace zk::dbase {
namespace {

// A table many times larger than a small record cache, on the system's files (views) and in
// memory (no views, the cache alone), changed at random through two cursors: every find, scan
// and step agrees with a model of the records, so that neither the evicting cache, the
// cursors' places in the tag nor the table of first keys goes out of step.
TEST(LargeTable, IndexAgreesWithTheRecordsThroughAnyChange) {
    // The character fields alone take 294 bytes a record, so at most 55 records fit into 16 KiB,
    // against the thousands appended below.
    SharedTable::SetRecordCacheLimit(16 * 1024);
    struct Restore {
        // The limit is static and would carry over to later tests. A destructor puts it back even
        // when a failed ASSERT returns early.
        ~Restore() { SharedTable::SetRecordCacheLimit(96 * 1024 * 1024); }
    } restore;
    testing::TempDir dir;
    MemEnv mem;
    // The cast gives both list elements the type Env*, without which the list's type could not be
    // deduced.
    for (Env* env : {Env::Default(), static_cast<Env*>(&mem)}) {
        SCOPED_TRACE(env == &mem ? "memory" : "system files");
        std::string d = env == &mem ? "db" : dir.Path();
        std::string path = env == &mem ? "db/BIG.DBF" : dir.Path("BIG.DBF");
        CreateTable(path, testing::PhoneFields(), {{"BYNAME", "LNAME"}}, env);
        Table a(env), b(env);
        a.Open(d, "BIG.DBF", "BYNAME");
        b.Open(d, "BIG.DBF", "BYNAME");
        // The fixed seed, set anew for each environment, makes both runs take the same steps and a
        // failure repeatable.
        std::mt19937 random(7);
        std::map<uint32_t, std::string> live;  // record: key
        // Only 300 different keys serve thousands of records, so long runs of duplicates arise.
        auto name = [&] { return "N" + std::to_string(random() % 300); };
        uint32_t appended = 0;
        for (int step = 0; step < 6000; ++step) {
            int what = random() % 10;
            Table& t = random() % 2 ? a : b;
            // Out of ten draws six append, two change a key and two delete, so the table grows by
            // about 0.4 records a step. An empty model forces an append, since the other branches
            // take a remainder by its size.
            if (what < 6 || live.empty()) {
                std::string key = name();
                testing::AddRecord(t, {{"LNAME", key}, {"FNAME", std::to_string(step)}});
                live[t.RecNo()] = key;
                ++appended;
            } else if (what < 8) {
                auto it = std::next(live.begin(), random() % live.size());
                ASSERT_TRUE(t.GoTo(it->first));
                t.Edit();
                it->second = name();
                t.FieldByName("LNAME").SetAsString(it->second);
                t.Post();
                Table& other = &t == &a ? b : a;
                // The other cursor goes to the same record by number and must see the new key at
                // once, with no reopening.
                ASSERT_TRUE(other.GoTo(it->first));
                EXPECT_EQ(other.FieldByName("LNAME").AsString(), it->second);
            } else {
                auto it = std::next(live.begin(), random() % live.size());
                ASSERT_TRUE(t.GoTo(it->first));
                t.Delete();
                live.erase(it);
            }
            if (step % 500 == 499) {
                // Every key finds its first live record in index order; missing keys none.
                std::map<std::string, uint32_t> first;
                // The map runs in ascending record number and try_emplace keeps the first entry,
                // so each key gets its lowest record. With N5 in records 3 and 9, the result is 3,
                // where FindKey has to land.
                for (const auto& [recno, key] : live) first.try_emplace(key, recno);
                for (int k = 0; k < 300; ++k) {
                    std::string key = "N" + std::to_string(k);
                    auto f = first.find(key);
                    Table& u = k % 2 ? a : b;
                    ASSERT_EQ(u.FindKey(key), f != first.end()) << key;
                    if (f != first.end()) {
                        EXPECT_EQ(u.RecNo(), f->second) << key;
                    }
                }
                std::vector<std::pair<std::string, uint32_t>> order;
                for (const auto& [recno, key] : live) order.emplace_back(key, recno);
                // Pairs sort by key and then by record number, as the tag does. Keys compare as
                // text, so N10 comes before N2.
                std::sort(order.begin(), order.end());
                std::vector<std::pair<std::string, uint32_t>> seen;
                for (a.First(); !a.Eof(); a.Next()) {
                    seen.emplace_back(a.FieldByName("LNAME").AsString(), a.RecNo());
                }
                ASSERT_EQ(seen, order);
                seen.clear();
                // Bof turns true only when Prior finds nothing before the first record, so that
                // record is still collected. The backward walk is then reversed to compare it with
                // the same list.
                for (b.Last(); !b.Bof(); b.Prior()) {
                    seen.emplace_back(b.FieldByName("LNAME").AsString(), b.RecNo());
                }
                std::reverse(seen.begin(), seen.end());
                ASSERT_EQ(seen, order);
            }
        }
        a.Close();
        b.Close();
        CheckReport r = CheckTable(path, env);
        // The streamed text is evaluated only when the expectation fails, so an empty fault list
        // is not indexed.
        EXPECT_TRUE(r.ok()) << r.faults[0];
        // The check counts deleted records too. Equality with the number of appends shows that
        // deleted places are not reused.
        EXPECT_EQ(r.records, appended);
        Table t(env);
        t.Open(d, "BIG.DBF", "BYNAME");
        EXPECT_EQ(t.RecordCount(), live.size());
    }
}

}  // namespace
}  // namespace zk::dbase
