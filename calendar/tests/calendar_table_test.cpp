// The calendar table: the day key, and a blank calendar as the window and the import use it
// (fields, index, no records, replacing a calendar that holds notes).
#include "calendar/calendar_table.h"

#include <gtest/gtest.h>

#include "dbase/check.h"

namespace zk {
namespace {

// The leading zeros give each key five characters, the width of the DAY field, and make the order
// of the keys as text the order of the days in the year.
TEST(DayKey, TwoDigitsEachJoinedBySlash) {
    const struct {
        int month, day;
        const char* key;
    } cases[] = {
        {1, 1, "01/01"},   {9, 9, "09/09"},  {10, 10, "10/10"}, {3, 7, "03/07"},
        {12, 31, "12/31"}, {2, 29, "02/29"}, {11, 5, "11/05"},  {4, 30, "04/30"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DayKey(c.month, c.day), c.key) << c.month << "/" << c.day;
    }
}

TEST(DayKey, RefusesMonthOrDayOutOfRange) {
    // The values just outside 1 to 12 and 1 to 31, a negative one, and one that would need three
    // digits and not fit the key.
    const std::pair<int, int> bad[] = {{0, 1}, {13, 1}, {1, 0}, {1, 32}, {-1, 5}, {100, 100}};
    for (const auto& [month, day] : bad) {
        EXPECT_THROW(DayKey(month, day), dbase::UsageError) << month << "/" << day;
    }
}

class BlankCalendar : public ::testing::Test {
  protected:
    const std::string kPath = "cal/NOTES.DBF";
    MemEnv env_;
};

TEST_F(BlankCalendar, HasTheThreeFieldsAndTheDayIndexAndNoRecords) {
    CreateBlankCalendar(kPath, &env_);
    EXPECT_TRUE(dbase::CheckTable(kPath, &env_).ok());
    // A calendar is three files: the table, the memo texts in the DBT and the day index in the
    // MDX.
    ASSERT_NE(env_.Contents("cal/NOTES.DBT"), nullptr);
    ASSERT_NE(env_.Contents("cal/NOTES.MDX"), nullptr);

    dbase::Table t(&env_);
    t.Open("cal", "NOTES.DBF", "day");  // the window opens it with the lower-case name
    EXPECT_EQ(t.IndexNames(), std::vector<std::string>{"DAY"});
    EXPECT_EQ(t.IndexField(), "DAY");
    EXPECT_TRUE(t.IsEmpty());
    ASSERT_EQ(t.FieldCount(), 3);
    // The order counts, as the fields are compared by position. DAY holds a key such as "03/07",
    // and the 10 of a memo field is the width of its block reference in the record, not a limit on
    // the text.
    const struct {
        const char* name;
        dbase::FieldType type;
        int size;
    } fields[] = {{"DAY", dbase::FieldType::kCharacter, 5},
                  {"SMALL_NOTE", dbase::FieldType::kCharacter, 4},
                  {"NOTES", dbase::FieldType::kMemo, 10}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.FieldByIndex(i).Name(), fields[i].name);
        EXPECT_EQ(t.FieldByIndex(i).Type(), fields[i].type);
        EXPECT_EQ(t.FieldByIndex(i).Size(), fields[i].size);
    }
}

TEST_F(BlankCalendar, RecordsAreFoundByDayKeyAndTheSmallNoteIsCutToFour) {
    CreateBlankCalendar(kPath, &env_);
    dbase::Table t(&env_);
    t.Open("cal", "NOTES", "day");
    // The days are added out of order, so finding 03/05 depends on the index and not on the order
    // of the records.
    for (const auto& [month, day] : {std::pair{12, 31}, {3, 5}, {1, 1}}) {
        t.Append();
        // The field names differ in case from those in the table; the lookup must accept them.
        t.FieldByName("Day").SetAsString(DayKey(month, day));
        t.FieldByName("Small_Note").SetAsString("Dentist");
        t.FieldByName("Notes").SetAsString("line 1\r\nline 2");
        t.Post();
    }
    ASSERT_TRUE(t.FindKey(DayKey(3, 5)));
    EXPECT_EQ(t.FieldByName("SMALL_NOTE").AsString(), "Dent");
    EXPECT_EQ(t.FieldByName("NOTES").AsString(), "line 1\r\nline 2");
    // The search is exact: the neighbouring key 03/05 is no match for 03/06.
    EXPECT_FALSE(t.FindKey(DayKey(3, 6)));
    t.Close();
    EXPECT_TRUE(dbase::CheckTable(kPath, &env_).ok());
}

TEST_F(BlankCalendar, ReplacesACalendarThatHoldsNotes) {
    CreateBlankCalendar(kPath, &env_);
    {
        dbase::Table t(&env_);
        t.Open("cal", "NOTES.DBF", "DAY");
        t.Append();
        t.FieldByName("DAY").SetAsString("03/05");
        // A long text, so that the old memo file has real contents to be replaced.
        t.FieldByName("NOTES").SetAsString(std::string(2000, 'x'));
        t.Post();
        t.Close();
    }
    // The table was closed above because a calendar that is open cannot be replaced, as the next
    // test shows.
    CreateBlankCalendar(kPath, &env_);
    EXPECT_TRUE(dbase::CheckTable(kPath, &env_).ok());
    dbase::Table t(&env_);
    t.Open("cal", "NOTES.DBF", "DAY");
    EXPECT_TRUE(t.IsEmpty());
    // The old key must be gone from the index as well, not just the record from the table.
    EXPECT_FALSE(t.FindKey("03/05"));
}

TEST_F(BlankCalendar, RefusedWhileTheCalendarIsOpen) {
    CreateBlankCalendar(kPath, &env_);
    dbase::Table t(&env_);
    t.Open("cal", "NOTES.DBF", "DAY");
    // The refusal protects the open cursor, whose table would otherwise be replaced beneath it.
    EXPECT_THROW(CreateBlankCalendar(kPath, &env_), dbase::InUseError);
}

TEST_F(BlankCalendar, AFailedWriteIsAnIoError) {
    FaultEnv faulty(&env_);
    faulty.Arm(1, FaultEnv::Mode::kFail);
    // The failure must reach the caller as an exception, so that a half-written calendar is not
    // taken for a finished one.
    EXPECT_THROW(CreateBlankCalendar(kPath, &faulty), IoError);
}

}  // namespace
}  // namespace zk
