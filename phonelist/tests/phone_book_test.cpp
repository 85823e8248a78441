// The phone list's two cursors and its search box kept in step (PhoneSyncState), the keys'
// moves and the last name's post, on a small phonebook; captions, the existence test and a
// phonebook that cannot be opened.
#include "phonelist/phone_book.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/path.h"
#include "dbase/check.h"
#include "phonelist/address_table.h"

namespace zk {
namespace {

using dbase::TableState;

class PhoneBookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CreateBlankPhonebook("data/PHONE.DBF", &env);
        dbase::Table t(&env);
        t.Open("", "data/PHONE.DBF");
        for (const char* name : {"TAYLOR", "SMITH", "ADAMS", "ZED", "SMALL", "BAKER", "SMITH"}) {
            t.Append();
            t.FieldByName("LNAME").SetAsString(name);
            t.FieldByName("FNAME").SetAsString(std::string("F") + name);
            t.Post();
        }
        // The search box: emptying it raises its change event at once, as an edit does.
        book.emptySearch = [this] {
            search.clear();
            book.LookForChange(search);
        };
    }
    // Typing in the search box, one change event per character.
    void TypeSearch(const std::string& text) {
        for (char c : text) {
            search += c;
            book.LookForChange(search);
        }
    }
    MemEnv env;
    PhoneBook book{&env};
    std::string search;
};

TEST_F(PhoneBookTest, CursorsAndSearchBoxStayInStep) {
    book.Open("data", "PHONE.DBF");
    uint32_t firstSmith = 0;
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string main, list, search;
    } cases[] = {
        {"opened on the first record in LNAME order", [] {}, "ADAMS", "ADAMS", ""},
        {"typing SM finds the first last name from SM; the box keeps its text",
         [&] { TypeSearch("SM"); }, "SMALL", "SMALL", "SM"},
        {"typing on",
         [&] {
             TypeSearch("I");
             firstSmith = book.Table1.RecNo();
         },
         "SMITH", "SMITH", "SMI"},
        {"PgDn to the second SMITH: the list need not move, the box keeps its text",
         [&] { book.MoveNext(); }, "SMITH", "SMITH", "SMI"},
        {"PgDn to another name: the list follows, the box is emptied", [&] { book.MoveNext(); },
         "TAYLOR", "TAYLOR", ""},
        {"a text beyond every name finds the last record", [&] { TypeSearch("ZZ"); }, "ZED", "ZED",
         "ZZ"},
        {"PgDn on the last record changes nothing", [&] { book.MoveNext(); }, "ZED", "ZED", "ZZ"},
        {"a click on another name moves the record and empties the box",
         [&] { book.Table2.FindKey("BAKER"); }, "BAKER", "BAKER", ""},
        {"a click on the name shown changes nothing",
         [&] {
             TypeSearch("B");
             book.Table2.FindKey("BAKER");
         },
         "BAKER", "BAKER", "B"},
        {"PgUp", [&] { book.MovePrior(); }, "ADAMS", "ADAMS", ""},
        {"a click on a shared name shows its first record",
         [&] {
             book.Table2.Last();   // ZED
             book.Table2.Prior();  // TAYLOR
             book.Table2.Prior();  // the second SMITH
         },
         "SMITH", "SMITH", ""},
        {"emptying the box by hand finds the first record",
         [&] {
             TypeSearch("T");
             search.clear();
             book.LookForChange(search);
         },
         "ADAMS", "ADAMS", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(book.MainLastName(), c.main);
        EXPECT_EQ(book.ListLastName(), c.list);
        EXPECT_EQ(search, c.search);
        EXPECT_EQ(PhoneSyncState, psIdle);
    }
    // The list's click on the second SMITH showed the first one.
    book.Table2.FindKey("SMITH");
    EXPECT_EQ(book.Table1.RecNo(), firstSmith);
}

TEST_F(PhoneBookTest, ABlankLastNameNeitherDrivesNorFollowsTheList) {
    book.Open("data", "PHONE.DBF");
    TypeSearch("TA");
    book.AddBlankRecord();  // F3: an empty record, posted, first in order
    EXPECT_EQ(book.Table1.State(), TableState::kBrowse);
    EXPECT_EQ(book.MainLastName(), "");
    EXPECT_EQ(book.ListLastName(), "TAYLOR");  // the list did not follow
    EXPECT_EQ(search, "TA");
    book.Table2.FindKey("ZED");  // a click in the list
    EXPECT_EQ(book.MainLastName(), "");
    EXPECT_EQ(book.Table1.FieldByName("FNAME").AsString(), "");
    EXPECT_EQ(PhoneSyncState, psIdle);
    // Typing a last name into the record: the list follows the text; leaving the field posts
    // it in its place.
    ASSERT_TRUE(book.DataSource1.BeginChange());
    book.Table1.FieldByName("LNAME").SetAsString("MILLER");
    EXPECT_EQ(book.ListLastName(), "SMALL");
    book.EditLNAMEExit();
    EXPECT_EQ(book.Table1.State(), TableState::kEdit);  // back in edit state
    book.MovePrior();
    EXPECT_EQ(book.MainLastName(), "BAKER");
    EXPECT_EQ(book.ListLastName(), "BAKER");
    book.MoveNext();
    EXPECT_EQ(book.MainLastName(), "MILLER");
    book.Close();
    EXPECT_TRUE(dbase::CheckTable("data/PHONE.DBF", &env).ok());
}

TEST_F(PhoneBookTest, KeysAddDeleteAndPendingChangesArePosted) {
    book.Open("data", "PHONE.DBF");
    book.Table2.FindKey("ZED");
    // A change typed into a record is posted by F3 before the new record is appended.
    ASSERT_TRUE(book.DataSource1.BeginChange());
    book.Table1.FieldByName("FNAME").SetAsString("ZORRO");
    book.AddBlankRecord();
    EXPECT_EQ(book.Table1.FieldByName("FNAME").AsString(), "");
    EXPECT_TRUE(book.Table1.FindKey("ZED"));
    EXPECT_EQ(book.Table1.FieldByName("FNAME").AsString(), "ZORRO");
    // F8: the current record goes, the next one is shown and the list follows.
    book.Table1.FindKey("SMALL");
    book.DeleteCurrent();
    EXPECT_EQ(book.MainLastName(), "SMITH");
    EXPECT_EQ(book.ListLastName(), "SMITH");
    // What is typed right before closing (Esc) is in the table afterwards.
    book.Table1.Last();
    ASSERT_TRUE(book.DataSource1.BeginChange());
    book.Table1.FieldByName("P_HOME").SetAsString("555-0100");
    book.Close();
    EXPECT_FALSE(book.IsOpen());
    dbase::Table t(&env);
    t.Open("data", "PHONE.DBF", kPhoneIndex);
    t.Last();
    EXPECT_EQ(t.FieldByName("P_HOME").AsString(), "555-0100");
    EXPECT_EQ(t.RecordCount(), 7u);  // seven, one blank added, SMALL deleted
    t.Close();
    EXPECT_TRUE(dbase::CheckTable("data/PHONE.DBF", &env).ok());
}

TEST_F(PhoneBookTest, OpeningAnotherPhonebookPostsThePendingChange) {
    CreateBlankPhonebook("data/OTHER.DBF", &env);
    book.Open("data", "PHONE.DBF");
    ASSERT_TRUE(book.DataSource1.BeginChange());
    book.Table1.FieldByName("CITY").SetAsString("OSLO");
    book.Open("data/", "data/OTHER.DBF");
    EXPECT_TRUE(book.IsOpen());
    EXPECT_TRUE(book.Table1.IsEmpty());
    book.Open("data", "PHONE.DBF");
    EXPECT_EQ(book.Table1.FieldByName("CITY").AsString(), "OSLO");
}

TEST_F(PhoneBookTest, APhonebookThatIsNoTableLeavesBothClosedAndIsNotWritten) {
    const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 't', 'a', 'b', 'l', 'e'};
    env.Open("data/JUNK.DBF", OpenMode::kCreate)->WriteAt(0, junk.data(), junk.size());
    book.Open("data", "PHONE.DBF");
    EXPECT_THROW(book.Open("data", "JUNK.DBF"), Error);
    EXPECT_FALSE(book.Table1.Active());
    EXPECT_FALSE(book.Table2.Active());
    EXPECT_EQ(*env.Contents("data/JUNK.DBF"), junk);
    EXPECT_FALSE(env.FileExists("data/JUNK.MDX"));
    EXPECT_FALSE(env.FileExists("data/JUNK.DBT"));
    EXPECT_EQ(PhoneSyncState, psIdle);
    // Moves, keys and the search are refused by the engine while closed; the search leaves the
    // state idle. Another phonebook can be opened.
    EXPECT_THROW(book.MoveNext(), dbase::UsageError);
    EXPECT_THROW(book.AddBlankRecord(), dbase::UsageError);
    EXPECT_THROW(book.DeleteCurrent(), dbase::UsageError);
    EXPECT_THROW(book.LookForChange("A"), dbase::UsageError);
    EXPECT_EQ(PhoneSyncState, psIdle);
    book.Open("data", "PHONE.DBF");
    EXPECT_EQ(book.MainLastName(), "ADAMS");
    // A table without the LNAME index is refused as well.
    dbase::CreateTable("data/NOINDEX.DBF", AddressFields(), {}, &env);
    EXPECT_THROW(book.Open("data", "NOINDEX.DBF"), Error);
    EXPECT_FALSE(book.IsOpen());
}

TEST(PhoneTexts, CaptionLocationAndTheFileOpened) {
    struct {
        const char* name;
        const char* caption;
        const char* location;
    } cases[] = {
        {"C:\\DATA\\CLIENTS.DBF", "Phonebook: CLIENTS", "C:\\DATA\\"},
        {"C:CLIENTS.DBF", "Phonebook: CLIENTS", "C:"},
        {"PHONE", "Phonebook: PHONE", ""},
        {"/home/u/my.book.dbf", "Phonebook: my", "/home/u/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PhoneCaption(c.name), c.caption);
        EXPECT_EQ(PhoneLocation(c.name), c.location);
    }
    MemEnv env;
    CreateBlankPhonebook("phones/PHONE.DBF", &env);
    // A bare name is looked for where the tables open it: in the phone directory.
    const std::string joined = JoinPath("phones", "PHONE.DBF");  // the build's separator
    EXPECT_EQ(FindPhonebookFile(env, "phones", "PHONE.DBF"), joined);
    EXPECT_EQ(FindPhonebookFile(env, "phones", "phone"), joined);
    EXPECT_EQ(FindPhonebookFile(env, "", "PHONE.DBF"), std::nullopt);
    EXPECT_EQ(FindPhonebookFile(env, "elsewhere", "phones/PHONE.DBF"), "phones/PHONE.DBF");
    EXPECT_EQ(FindPhonebookFile(env, "phones", "OTHER.DBF"), std::nullopt);
    EXPECT_EQ(FindPhonebookFile(env, "phones", ""), std::nullopt);
}

}  // namespace
}  // namespace zk
