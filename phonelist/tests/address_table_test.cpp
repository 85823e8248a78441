// The address table as the phone list and the import use it: its layout read back from the
// files, the LNAME order, texts cut to the field widths, replacing an existing phonebook.
#include "phonelist/address_table.h"

#include <gtest/gtest.h>

#include "base/tests/temp_dir.h"
#include "dbase/check.h"

namespace zk {
namespace {

using dbase::FieldType;
using dbase::Table;

// Walks the table in whatever order it was opened with, so the result shows the index order only
// if the caller opened it by that index. The cursor is left at the end; a caller must move it
// before reading a field.
std::vector<std::string> LastNames(Table& t) {
    std::vector<std::string> names;
    for (t.First(); !t.Eof(); t.Next()) names.push_back(t.FieldByName("LNAME").AsString());
    return names;
}

// Posts one record with a single field set, so the others keep what Append gives them.
void Add(Table& t, const std::string& field, const std::string& text) {
    t.Append();
    t.FieldByName(field).SetAsString(text);
    t.Post();
}

TEST(AddressTable, BlankPhonebookHasTheSixteenFieldsAndTheLnameTag) {
    MemEnv env;
    CreateBlankPhonebook("db/PHONE.DBF", &env);
    EXPECT_TRUE(dbase::CheckTable("db/PHONE.DBF", &env).ok());
    Table t(&env);
    t.Open("db", "PHONE.DBF", "LNAME");
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.IndexNames(), std::vector<std::string>{"LNAME"});
    EXPECT_EQ(t.IndexField(), "LNAME");
    // Name and width of the character fields in file order. NOTES is checked apart, below, because
    // it is a memo and has no entry here.
    const std::pair<const char*, int> expected[] = {
        {"FNAME", 15},  {"LNAME", 25},  {"COMPANY", 30}, {"ADDR1", 30},   {"ADDR2", 30},
        {"CITY", 20},   {"STATE", 2},   {"ZIP", 10},     {"CONTACT", 30}, {"CATEGORY", 2},
        {"P_WORK", 20}, {"P_HOME", 20}, {"P_TECH", 20},  {"P_FAX", 20},   {"P_MODEM", 20}};
    // Stops the test on a wrong count, since the loop and the NOTES checks index fields 0 to 15.
    ASSERT_EQ(t.FieldCount(), 16);
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(t.FieldByIndex(i).Name(), expected[i].first);
        EXPECT_EQ(t.FieldByIndex(i).Type(), FieldType::kCharacter);
        EXPECT_EQ(t.FieldByIndex(i).Size(), expected[i].second);
    }
    EXPECT_EQ(t.FieldByIndex(15).Name(), "NOTES");
    EXPECT_EQ(t.FieldByIndex(15).Type(), FieldType::kMemo);
}

TEST(AddressTable, TextLongerThanTheFieldIsCutToItsWidth) {
    struct Case {
        const char* field;
        std::string text;
        std::string stored;
    } cases[] = {
        {"CATEGORY", "ABC", "AB"},
        {"STATE", "NYC", "NY"},
        {"LNAME", std::string(26, 'X') + "Y", std::string(25, 'X')},
        {"FNAME", "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNO"},
        {"ZIP", "1234567890", "1234567890"},
    };
    MemEnv env;
    CreateBlankPhonebook("PHONE.DBF", &env);
    // The cases share one table, which grows by a record each time. LNAME gets 26 X and a Y, 27
    // characters, of which the first 25 are kept; the ZIP of exactly 10 comes back whole.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        {
            // Closed before the reading below, so the text compared comes from the stored file and
            // not from this table's record buffer.
            Table t(&env);
            t.Open("", "PHONE.DBF");
            Add(t, c.field, c.text);
            t.Close();
        }
        Table t(&env);
        t.Open("", "PHONE.DBF");
        // No index was named at opening, so the last record is the one just added, whatever its
        // LNAME.
        t.Last();
        EXPECT_EQ(t.FieldByName(c.field).AsString(), c.stored);
    }
    EXPECT_TRUE(dbase::CheckTable("PHONE.DBF", &env).ok());
}

TEST(AddressTable, LnameOrderKeepsDuplicatesPutsBlanksFirstAndHonoursCase) {
    MemEnv env;
    CreateBlankPhonebook("PHONE.DBF", &env);
    Table t(&env);
    t.Open("", "PHONE.DBF", kPhoneIndex);
    for (const char* name : {"SMITH", "abbot", "", "ADAMS", "SMITH", "Zorn"}) Add(t, "LNAME", name);
    // Byte order, not case-insensitive: upper-case letters before lower-case ones.
    EXPECT_EQ(LastNames(t),
              (std::vector<std::string>{"", "ADAMS", "SMITH", "SMITH", "Zorn", "abbot"}));
    // No name equals SM, so the search stops at the first key not below it: ADAMS sorts before SM,
    // SMITH after.
    t.FindNearest("SM");
    EXPECT_EQ(t.FieldByName("LNAME").AsString(), "SMITH");
    t.Close();
    EXPECT_TRUE(dbase::CheckTable("PHONE.DBF", &env).ok());
}

TEST(AddressTable, AnExistingPhonebookIsReplacedOnDisk) {
    const TempDir dir("zkaddr");
    const std::string path = dir.Path("CLIENTS.DBF");
    CreateBlankPhonebook(path);
    {
        // The block ends this table's life before the phonebook is created again; while it is open
        // that call throws.
        Table t;
        t.Open("", path, kPhoneIndex);
        t.Append();
        t.FieldByName("LNAME").SetAsString("OLD");
        t.FieldByName("NOTES").SetAsString("a memo");
        t.Post();
        // Open in this process: the engine refuses to replace it.
        EXPECT_THROW(CreateBlankPhonebook(path), dbase::InUseError);
    }
    CreateBlankPhonebook(path);
    EXPECT_TRUE(dbase::CheckTable(path).ok());
    Table t;
    t.Open("", path, kPhoneIndex);
    EXPECT_TRUE(t.IsEmpty());
    t.Close();
}

// Passes no MemEnv: the tests above create db/PHONE.DBF there without making a directory first.
TEST(AddressTable, MissingDirectoryIsAnIoError) {
    EXPECT_THROW(CreateBlankPhonebook("/no/such/dir/PHONE.DBF"), IoError);
}

}  // namespace
}  // namespace zk
