// The calendar window's table work without the window: one record per day visited, the notes
// of the shown month and its neighbours, clearing a day, pending edits, and the window's texts.
#include "calendar/calendar_notes.h"

#include <gtest/gtest.h>

#include "base/path.h"
#include "calendar/calendar_table.h"
#include "dbase/check.h"

namespace zk {
namespace {

class Grid : public NoteCalendar {
  public:
    // Start() runs in this constructor's body, where today_ is set and Today() already resolves to
    // this class; from the base's constructor the call would not reach it.
    explicit Grid(CalendarDate today) : today_(today) { Start(); }
    CalendarDate Today() const override { return today_; }
    void Repaint() override { ++repaints; }
    int repaints = 0;

  private:
    CalendarDate today_;
};

class CalendarNotesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CreateBlankCalendar(kPath, &env_);
        table_.Open("cal", "NOTES", "day");
        // Hooked up after the grid was built, so the grid's start is not reported to notes_. Tests
        // call DateChanged() themselves for the first day; later moves come through this handler.
        grid_.OnChange = [this] { notes_.DateChanged(); };
    }
    // Writes a record the way another program would: a second cursor on the same file.
    void Put(const char* key, const char* smallNote, const char* memo = "") {
        dbase::Table other(&env_);
        other.Open("cal", "NOTES.DBF", "DAY");
        // An existing record is edited, so that a day does not get a second one. The cursor is
        // closed at the end, leaving table_ to find the record in the file.
        if (other.FindKey(key)) {
            other.Edit();
        } else {
            other.Append();
            other.FieldByName("DAY").SetAsString(key);
        }
        other.FieldByName("SMALL_NOTE").SetAsString(smallNote);
        other.FieldByName("NOTES").SetAsString(memo);
        other.Post();
        other.Close();
    }
    uint32_t Records() { return table_.RecordCount(); }
    std::string CurrentKey() { return table_.FieldByName("DAY").AsString(); }

    const std::string kPath = "cal/NOTES.DBF";
    // The order matters: the table takes the file system, and the notes take the table and the
    // grid, so each is built after what it uses and destroyed before it.
    MemEnv env_;
    dbase::Table table_{&env_};
    Grid grid_{{1995, 3, 7}};
    CalendarNotes notes_{table_, grid_, &env_};
};

TEST_F(CalendarNotesTest, TheFirstDayShownGetsAnEmptyRecordOnce) {
    notes_.DateChanged();
    notes_.DateChanged();
    // Whichever way the change arrives, the record appended by the first call is found and not
    // appended again.
    grid_.NotifyChange();
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(CurrentKey(), "03/07");
    EXPECT_EQ(table_.FieldByName("SMALL_NOTE").AsString(), "");
    EXPECT_EQ(table_.FieldByName("NOTES").AsString(), "");
    EXPECT_EQ(table_.State(), dbase::TableState::kBrowse);
    table_.Close();
    EXPECT_TRUE(dbase::CheckTable(kPath, &env_).ok());
}

TEST_F(CalendarNotesTest, ArrowKeysAppendOneRecordPerDayVisitedAndNoneTwice) {
    notes_.DateChanged();
    // 24 steps reach 31 March and 6 more reach 6 April, so with the starting day 25 + 6 = 31 days
    // are visited.
    for (int i = 0; i < 30; ++i) grid_.KeyDown(CalendarKey::Right);  // to 6 April
    for (int i = 0; i < 30; ++i) grid_.KeyDown(CalendarKey::Left);   // back to 7 March
    grid_.KeyDown(CalendarKey::Down);
    grid_.KeyDown(CalendarKey::Up);
    EXPECT_EQ(Records(), 31u);
    for (int day = 7; day <= 31; ++day) EXPECT_TRUE(table_.FindKey(DayKey(3, day))) << day;
    for (int day = 1; day <= 6; ++day) EXPECT_TRUE(table_.FindKey(DayKey(4, day))) << day;
    EXPECT_FALSE(table_.FindKey("03/06"));
    table_.Close();
    EXPECT_TRUE(dbase::CheckTable(kPath, &env_).ok());
}

TEST_F(CalendarNotesTest, ANoteOfFiveMarchShowsInEveryYearAndGreyedBesideMarch) {
    Put("03/05", "Dent");
    notes_.DateChanged();
    // Keys are month and day without a year, so the one record 03/05 serves each of these years.
    for (int year : {1995, 1996, 2000, 2023}) {
        grid_.SetSelectedDate({year, 3, 20});
        EXPECT_EQ(grid_.DayNote(5, 0), "Dent") << year;
        grid_.SetSelectedDate({year, 2, 10});  // March the next month
        EXPECT_EQ(grid_.DayNote(5, 1), "Dent") << year;
        // Here 0 means February, and 5 February has no note: March's must not be left standing
        // there.
        EXPECT_EQ(grid_.DayNote(5, 0), "") << year;
    }
}

TEST_F(CalendarNotesTest, TheSameMonthOfAnotherYearReloadsTheNeighbourMonthsDays) {
    Put("02/21", "21st");
    Put("02/29", "leap");
    notes_.DateChanged();  // March 1995: February's 21st..28th greyed before the 1st
    EXPECT_EQ(grid_.DayNote(21, -1), "21st");
    EXPECT_EQ(grid_.DayNote(29, -1), "");
    grid_.SetSelectedDate({1996, 3, 7});  // Today a year on: 22..29 February 1996
    // The year counts too: March follows March here, but February's last days differ, so the
    // neighbours have to be loaded anew.
    EXPECT_EQ(notes_.LastShownMonth(), (std::pair{1996, 3}));
    EXPECT_EQ(grid_.DayNote(29, -1), "leap");
    EXPECT_EQ(grid_.CellNote(0, 1), "");  // 25 February 1996 in the first cell
    grid_.SetSelectedDate({1996, 3, 1});
    bool shown = false;
    // Searches the whole first week, since the column of the 29th depends on the weekday. In 1996
    // it is a Thursday, column 4.
    for (int c = 0; c < 7; ++c) shown |= grid_.CellNote(c, 1) == "leap";
    EXPECT_TRUE(shown);
}

TEST_F(CalendarNotesTest, RefreshLoadsTheShownMonthAndItsNeighboursAndKeepsTheDayCurrent) {
    Put("02/20", "out");  // before the 8 days of February that March can show
    // 28 - 8 + 1 = 21 is the first February day loaded; in April the last one is the 13th.
    Put("02/21", "in");
    Put("04/13", "in");
    Put("04/14", "out");
    Put("03/31", "last");
    Put("03/07", "day", "memo");
    notes_.DateChanged();
    EXPECT_EQ(grid_.DayNote(20, -1), "");
    EXPECT_EQ(grid_.DayNote(21, -1), "in");
    EXPECT_EQ(grid_.DayNote(13, 1), "in");
    EXPECT_EQ(grid_.DayNote(14, 1), "");
    EXPECT_EQ(grid_.DayNote(31, 0), "last");
    // After the notes are loaded the table stands on the selected day, so a later edit belongs to
    // that day.
    EXPECT_EQ(CurrentKey(), "03/07");
    EXPECT_EQ(table_.FieldByName("NOTES").AsString(), "memo");
    // December and January wrap to the other end of the year
    Put("12/31", "eve");
    Put("01/01", "new");
    // The month before January lies at the far end of the key order, so one ascending run of keys
    // from the first day shown to the last would miss 12/31.
    grid_.SetSelectedDate({1996, 1, 15});
    EXPECT_EQ(grid_.DayNote(31, -1), "eve");
    grid_.SetSelectedDate({1995, 12, 15});
    EXPECT_EQ(grid_.DayNote(1, 1), "new");
    EXPECT_EQ(CurrentKey(), "12/15");
}

TEST_F(CalendarNotesTest, ClearingADayEmptiesBothFieldsAndKeepsTheRecord) {
    Put("03/07", "Dent", "line 1\r\nline 2");
    notes_.DateChanged();
    EXPECT_EQ(grid_.DayNote(7, 0), "Dent");
    const uint32_t before = Records();
    notes_.ClearDay();
    // Clearing writes blank fields into the record instead of deleting it, so the count holds.
    EXPECT_EQ(Records(), before);
    ASSERT_TRUE(table_.FindKey("03/07"));
    EXPECT_EQ(table_.FieldByName("SMALL_NOTE").AsString(), "");
    EXPECT_EQ(table_.FieldByName("NOTES").AsString(), "");
    EXPECT_EQ(grid_.DayNote(7, 0), "");
    table_.Close();
    EXPECT_TRUE(dbase::CheckTable(kPath, &env_).ok());
}

TEST_F(CalendarNotesTest, AnEditIsWrittenWhenTheDayIsLeftOrPostedPending) {
    notes_.DateChanged();
    table_.Edit();
    table_.FieldByName("NOTES").SetAsString("typed");
    grid_.KeyDown(CalendarKey::Right);  // the find writes the day left
    ASSERT_TRUE(table_.FindKey("03/07"));
    EXPECT_EQ(table_.FieldByName("NOTES").AsString(), "typed");

    table_.Edit();
    table_.FieldByName("SMALL_NOTE").SetAsString("late");
    notes_.PostPending();
    EXPECT_EQ(table_.State(), dbase::TableState::kBrowse);
    // A second cursor sees what reached the file, not what table_ merely holds in memory.
    dbase::Table other(&env_);
    other.Open("cal", "NOTES.DBF", "DAY");
    ASSERT_TRUE(other.FindKey("03/07"));
    EXPECT_EQ(other.FieldByName("SMALL_NOTE").AsString(), "late");
}

TEST_F(CalendarNotesTest, WithNoTableOpenDateChangesLookNothingUpAndTheGridShowsNoNotes) {
    // Notes are planted in all three months, so their absence later shows that they were cleared,
    // not that nothing was ever loaded.
    for (int which = -1; which <= 1; ++which) grid_.SetDayNote(5, which, "Dent");
    table_.Close();
    EXPECT_NO_THROW(notes_.DateChanged());
    EXPECT_NO_THROW(grid_.KeyDown(CalendarKey::Right));
    EXPECT_NO_THROW(notes_.RefreshDayNotes());
    for (int which = -1; which <= 1; ++which) EXPECT_EQ(grid_.DayNote(5, which), "") << which;
    EXPECT_NO_THROW(notes_.ClearDay());
    EXPECT_NO_THROW(notes_.PostPending());
    EXPECT_FALSE(notes_.LastShownMonth());
}

TEST(CalendarTexts, HeaderCaptionAndLocation) {
    EXPECT_EQ(DateHeaderText(1995, 3), "March, 1995");
    EXPECT_EQ(DateHeaderText(2000, 12), "December, 2000");
    EXPECT_EQ(DateHeaderText(1996, 1), "January, 1996");
    // Captions stop at the name's first dot, so MY.NOTES.DBF gives MY. The location keeps its last
    // separator, or a bare drive such as C:, so that a file name can follow it directly.
    const struct {
        const char* path;
        const char* caption;
        const char* location;
    } cases[] = {
        {"C:\\ZELKIT\\CAL\\NOTES.DBF", "Calendar: NOTES", "C:\\ZELKIT\\CAL\\"},
        {"C:\\CAL\\MY.NOTES.DBF", "Calendar: MY", "C:\\CAL\\"},
        {"C:\\CAL\\NOTES", "Calendar: NOTES", "C:\\CAL\\"},
        {"C:NOTES.DBF", "Calendar: NOTES", "C:"},
        {"NOTES.DBF", "Calendar: NOTES", ""},
        {"/tmp/cal/work.dbf", "Calendar: work", "/tmp/cal/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CalendarCaption(c.path), c.caption) << c.path;
        EXPECT_EQ(CalendarLocation(c.path), c.location) << c.path;
    }
}

TEST(CalendarTexts, TheDefaultCalendarIsLookedForWhereItWillBeOpened) {
    MemEnv env;
    CreateBlankCalendar("other/WORK.DBF", &env);
    const std::string notes = JoinPath("cal", "NOTES.DBF");  // a backslash on Windows
    CreateBlankCalendar(notes, &env);
    EXPECT_EQ(FindCalendarFile(env, "cal", "NOTES.DBF"), notes);
    EXPECT_EQ(FindCalendarFile(env, "cal", "notes"), notes);
    // A name with a directory is taken as it stands, not looked for below cal.
    EXPECT_EQ(FindCalendarFile(env, "cal", "other/WORK.DBF"), "other/WORK.DBF");
    // WORK.DBF exists, but in other; a bare name is looked for in the given directory alone.
    EXPECT_EQ(FindCalendarFile(env, "cal", "WORK.DBF"), std::nullopt);
    EXPECT_EQ(FindCalendarFile(env, "cal", ""), std::nullopt);
    EXPECT_EQ(FindCalendarFile(env, "", "NOTES.DBF"), std::nullopt);
}

}  // namespace
}  // namespace zk
