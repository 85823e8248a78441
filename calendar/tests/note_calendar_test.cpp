// The note calendar's month rules without a window: date arithmetic, where each month lies in
// the grid (every month of a 400-year cycle against an independent weekday formula), labels,
// notes, the marks of the painting, selectability, clicks and keys.
#include "calendar/note_calendar.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk {
namespace {

// A grid without a window whose today is fixed; counts the change reports.
class TestCalendar : public NoteCalendar {
  public:
    // The order matters: today_ is set before the body runs, so Today() already answers when Start
    // needs it, and OnChange is hooked up last, so nothing reported while starting is counted.
    // Virtual calls made from this body reach the overrides below.
    explicit TestCalendar(CalendarDate today = {1995, 3, 7}, int startOfWeek = 0) : today_(today) {
        SetStartOfWeek(startOfWeek);
        Start();
        OnChange = [this] { ++changes; };
    }
    CalendarDate Today() const override { return today_; }
    // Asks CanSelectCell at the very moment the grid moves its current cell, because the answer
    // during a layout can differ from the one after it.
    void SetCurrentCell(int col, int row) override {
        NoteCalendar::SetCurrentCell(col, row);
        selectableWhenSet = CanSelectCell(col, row);
    }
    // Counts the requests and paints nothing, as there is no window.
    void Repaint() override { ++repaints; }
    // Tests set this back to 0 after preparing a date, so that just the step under test is
    // counted.
    int changes = 0;
    int repaints = 0;
    bool selectableWhenSet = false;

  private:
    CalendarDate today_;
};

// Weekday of a date by Zeller's congruence (0 Sunday .. 6 Saturday), apart from the day count
// the grid uses.
int ZellerWeekday(int y, int m, int d) {
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (m < 3) {
        m += 12;
        --y;
    }
    // Year within the century and century. For 7 March 1995 they are 95 and 19, and the sum is 7 +
    // 10 + 95 + 23 + 4 + 95 = 234; 234 % 7 = 3, and (3 + 6) % 7 = 2, a Tuesday.
    const int k = y % 100, j = y / 100;
    // The term 5 * j equals -2 * j modulo 7 but keeps the sum from going negative, where % would
    // give a negative remainder.
    const int h = (d + 13 * (m + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;  // 0 Saturday
    return (h + 6) % 7;
}

// The century years decide the matter: 1800, 1900 and 2100 divide by 100 but not by 400 and have
// no leap day, while 1600, 2000 and 2400 do.
TEST(CalendarArithmetic, LeapYears) {
    const struct {
        int year;
        bool leap;
    } cases[] = {{1995, false}, {1996, true}, {1900, false}, {2000, true}, {2100, false},
                 {2400, true},  {2004, true}, {1, false},    {4, true},    {100, false},
                 {400, true},   {9996, true}, {1800, false}, {1600, true}};
    for (const auto& c : cases) EXPECT_EQ(LeapYear(c.year), c.leap) << c.year;
}

// Month 0 is December of the year before, and 13 and up belong to the next year. The year must
// move with the month: month 14 of 1995 is February 1996 with 29 days, not February 1995 with 28.
TEST(CalendarArithmetic, MonthLengthsAndMonthsMovedIntoRangeByOneYear) {
    const struct {
        int year, month, length;
    } cases[] = {
        {1995, 1, 31},  {1995, 2, 28},  {1995, 3, 31},  {1995, 4, 30},
        {1995, 5, 31},  {1995, 6, 30},  {1995, 7, 31},  {1995, 8, 31},
        {1995, 9, 30},  {1995, 10, 31}, {1995, 11, 30}, {1995, 12, 31},
        {1996, 2, 29},  {2000, 2, 29},  {1900, 2, 28},  {1996, 0, 31},  // December 1995
        {1997, 14, 28},                                                 // February 1998
        {1995, 14, 29},                                                 // February 1996
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MonthLength(c.year, c.month), c.length) << c.year << "-" << c.month;
    }
}

TEST(CalendarArithmetic, DayCountsRunWithoutGapOverTheYearsOneTo9999) {
    CalendarDate d{1, 1, 1};
    long days = DateToDays(d);
    int weekday = DayOfWeek(d);
    // Ties the first weekday to the independent formula. The loop then checks that weekdays
    // advance by one a day, so together they cover every date.
    EXPECT_EQ(weekday, ZellerWeekday(1, 1, 1));
    long count = 0;
    while (!(d == CalendarDate{9999, 12, 31})) {
        // the next day by the month lengths alone
        if (++d.day > MonthLength(d.year, d.month)) {
            d.day = 1;
            if (++d.month > 12) {
                d.month = 1;
                ++d.year;
            }
        }
        ++count;
        // ASSERT ends the walk at the first wrong day; with EXPECT one gap would be reported again
        // for millions of days.
        ASSERT_EQ(DateToDays(d), days + count) << d.year << "-" << d.month << "-" << d.day;
        ASSERT_EQ(DaysToDate(days + count), d);
        ASSERT_EQ(DayOfWeek(d), (weekday + count) % 7);
    }
    // The walk compares differences alone and would accept any starting number, so the origin of
    // the count is fixed here.
    EXPECT_EQ(DateToDays({1970, 1, 1}), 0);
    EXPECT_EQ(DayOfWeek({1995, 3, 7}), 2);  // a Tuesday
}

// Covers each bound: 29 February in a common year and in 1900, the 31st of a month with 30 days,
// months 0 and 13, day 0, and the years 0 and 10000 on either side of the range.
TEST(CalendarArithmetic, EncodeDateRefusesImpossibleDates) {
    EXPECT_EQ(EncodeDate(1996, 2, 29), (CalendarDate{1996, 2, 29}));
    const int bad[][3] = {{1995, 2, 29}, {1900, 2, 29}, {1995, 4, 31}, {1995, 13, 1},
                          {1995, 0, 1},  {0, 1, 1},     {10000, 1, 1}, {1995, 1, 0}};
    for (const auto& b : bad) {
        EXPECT_THROW(EncodeDate(b[0], b[1], b[2]), std::invalid_argument)
            << b[0] << "-" << b[1] << "-" << b[2];
    }
}

TEST(NoteCalendarLayout, EveryMonthOfA400YearCycleForEveryStartOfWeek) {
    // 400 years are 146097 days, exactly 20871 weeks, so the weekdays repeat after one cycle and
    // these years stand for all others. With 7 week starts that makes 33600 layouts.
    for (int sow = 0; sow < 7; ++sow) {
        TestCalendar cal({2000, 1, 1}, sow);
        for (int year = 2000; year < 2400; ++year) {
            for (int month = 1; month <= 12; ++month) {
                SCOPED_TRACE(testing::Message() << year << "-" << month << " start " << sow);
                cal.SetSelectedDate({year, month, 1});
                // days of the previous month before the 1st: 1..7, a whole row when the 1st
                // falls on the first weekday of the row
                int before = (ZellerWeekday(year, month, 1) - sow + 7) % 7;
                if (before == 0) before = 7;
                // In January this asks for month 0, which MonthLength takes as December of the
                // year before.
                const int prevLength = MonthLength(year, month - 1);
                // The offset is the day number of the first cell, counted in the shown month. With
                // 3 days before the 1st it is -2, so the cells run -2, -1, 0, 1, and the numbers
                // below 1 belong to the previous month.
                ASSERT_EQ(cal.DayOffset(), 1 - before);
                ASSERT_EQ(cal.CellLabel(0, 1), std::to_string(prevLength - before + 1));
                ASSERT_TRUE(cal.CellGreyed(0, 1));
                // the 1st at its weekday's column, the 42nd cell 41 days after the first
                const int pos = before;  // cells before the 1st
                // Row 0 holds the weekday names, hence the + 1. With 7 cells before it, the 1st
                // stands at column 0 of row 2.
                ASSERT_EQ(cal.CellLabel(pos % 7, pos / 7 + 1), "1");
                ASSERT_FALSE(cal.CellGreyed(pos % 7, pos / 7 + 1));
                ASSERT_EQ(cal.CurrentCol(), pos % 7);
                ASSERT_EQ(cal.CurrentRow(), pos / 7 + 1);
                const CalendarDate last = DaysToDate(DateToDays({year, month, 1}) - before + 41);
                ASSERT_EQ(cal.CellLabel(6, 6), std::to_string(last.day));
                // At most 7 days come before the 1st and a month has at most 31, so at least 42 -
                // 38 = 4 cells are left for the next month.
                ASSERT_NE(last.month, month);
                ASSERT_TRUE(cal.CellGreyed(6, 6));
                // the header names the weekday of each column
                static const char* names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
                ASSERT_EQ(cal.CellLabel(3, 0), names[(sow + 3) % 7]);
            }
        }
    }
}

TEST(NoteCalendarLayout, MonthsStartingOnTheFirstAndTheLastWeekday) {
    const struct {
        CalendarDate date;
        int startOfWeek;
        // Runs from -6, a whole row of the previous month, to 0, a single day of it.
        int offset;
        int col1, row1;  // cell of the 1st
        // Equals the previous month's length plus the offset: 31 - 6 = 25 for January 1995, 30 + 0
        // = 30 for May with weeks from Sunday.
        const char* firstCell;
    } cases[] = {
        {{1995, 1, 10}, 0, -6, 0, 2, "25"},  // 1 January 1995: a Sunday
        {{1995, 4, 10}, 0, -5, 6, 1, "26"},  // 1 April 1995: a Saturday
        {{1995, 5, 10}, 1, -6, 0, 2, "24"},  // 1 May 1995: a Monday, weeks from Monday
        {{1995, 5, 10}, 0, 0, 1, 1, "30"},
        {{1995, 3, 7}, 0, -2, 3, 1, "26"},  // 1 March 1995: a Wednesday
    };
    for (const auto& c : cases) {
        TestCalendar cal(c.date, c.startOfWeek);
        SCOPED_TRACE(testing::Message() << c.date.year << "-" << c.date.month);
        EXPECT_EQ(cal.DayOffset(), c.offset);
        EXPECT_EQ(cal.CellLabel(c.col1, c.row1), "1");
        EXPECT_EQ(cal.CellLabel(0, 1), c.firstCell);
    }
    TestCalendar monday({1995, 5, 10}, 1);
    std::string header;
    for (int c = 0; c < 7; ++c) header += monday.CellLabel(c, 0) + " ";
    EXPECT_EQ(header, "Mon Tue Wed Thu Fri Sat Sun ");
    // Column 7 and row 7 lie just outside the 7 x 7 cells and give an empty label, not an error.
    EXPECT_EQ(monday.CellLabel(7, 1), "");
    EXPECT_EQ(monday.CellLabel(0, 7), "");
}

TEST(NoteCalendarLayout, StartOfWeekChangeLaysOutWithoutAChangeReport) {
    TestCalendar cal({1995, 3, 7});
    // Taken as a base, since the constructor may already have asked for repaints.
    const int repaints = cal.repaints;
    cal.SetStartOfWeek(1);
    EXPECT_EQ(cal.DayOffset(), -1);  // the 1st, a Wednesday, in column 2
    EXPECT_EQ(cal.repaints, repaints + 1);
    // Setting the value already in force must not ask for another repaint.
    cal.SetStartOfWeek(1);
    EXPECT_EQ(cal.repaints, repaints + 1);
    EXPECT_EQ(cal.changes, 0);
}

TEST(NoteCalendarLayout, TheCurrentCellFollowsTheDateEvenWhenReadOnly) {
    TestCalendar cal({1995, 3, 7});
    cal.SetReadOnly(true);
    cal.SetSelectedDate({1995, 3, 31});
    // The grid has to place its own current cell even when it is read-only, so selection is
    // allowed while the layout runs and refused again once it has ended.
    EXPECT_TRUE(cal.selectableWhenSet);  // chosen during the layout
    EXPECT_FALSE(cal.InLayout());
    // 31 March is 30 days after the 1st, which has 3 cells before it: cell 33, so column 33 % 7 =
    // 5 and row 33 / 7 + 1 = 5.
    EXPECT_EQ(cal.CurrentCol(), 5);
    EXPECT_EQ(cal.CurrentRow(), 5);
    EXPECT_FALSE(cal.CanSelectCell(1, 2));  // the user may not
    cal.SetReadOnly(false);
    EXPECT_TRUE(cal.CanSelectCell(1, 2));
    EXPECT_TRUE(cal.CanSelectCell(0, 1));  // greyed days too
    for (int c = 0; c < 7; ++c) EXPECT_FALSE(cal.CanSelectCell(c, 0));
}

// Left and Right move by a day, Up and Down by seven, PageUp and PageDown by a month with the day
// cut to the new month's length: 31 January goes to 28 February 1995 but to 29 February 1996.
TEST(NoteCalendarKeys, MovesAcrossMonthAndYearBoundaries) {
    const struct {
        CalendarDate from;
        CalendarKey key;
        CalendarDate to;
    } cases[] = {
        {{1996, 3, 1}, CalendarKey::Left, {1996, 2, 29}},
        {{1995, 3, 1}, CalendarKey::Left, {1995, 2, 28}},
        {{1995, 1, 1}, CalendarKey::Left, {1994, 12, 31}},
        {{1995, 12, 31}, CalendarKey::Right, {1996, 1, 1}},
        {{1996, 2, 28}, CalendarKey::Right, {1996, 2, 29}},
        {{1995, 3, 15}, CalendarKey::Right, {1995, 3, 16}},
        {{1996, 1, 3}, CalendarKey::Up, {1995, 12, 27}},
        {{1995, 3, 7}, CalendarKey::Up, {1995, 2, 28}},
        {{1995, 3, 8}, CalendarKey::Up, {1995, 3, 1}},
        {{1995, 2, 28}, CalendarKey::Down, {1995, 3, 7}},
        {{1996, 2, 28}, CalendarKey::Down, {1996, 3, 6}},
        {{1995, 12, 25}, CalendarKey::Down, {1996, 1, 1}},
        {{1995, 3, 24}, CalendarKey::Down, {1995, 3, 31}},
        {{1995, 1, 31}, CalendarKey::PageDown, {1995, 2, 28}},
        {{1996, 1, 31}, CalendarKey::PageDown, {1996, 2, 29}},
        {{1995, 3, 31}, CalendarKey::PageUp, {1995, 2, 28}},
        {{1995, 12, 15}, CalendarKey::PageDown, {1996, 1, 15}},
        {{1996, 1, 15}, CalendarKey::PageUp, {1995, 12, 15}},
        {{1995, 3, 7}, CalendarKey::Home, {1990, 6, 1}},  // today of this fixture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.year << "-" << c.from.month << "-" << c.from.day
                                        << " key " << static_cast<int>(c.key));
        // Today lies in 1990, away from every starting date, so Home cannot pass by staying where
        // it was.
        TestCalendar cal({1990, 6, 1});
        cal.SetSelectedDate(c.from);
        cal.changes = 0;
        EXPECT_TRUE(cal.KeyDown(c.key));
        EXPECT_EQ(cal.SelectedDate(), c.to);
        // the selection reports once, the key once more (Home: the selection only)
        EXPECT_EQ(cal.changes, c.key == CalendarKey::Home ? 1 : 2);
        // The current cell must follow the date into another month, where the same day stands
        // elsewhere.
        EXPECT_EQ(cal.CellLabel(cal.CurrentCol(), cal.CurrentRow()), std::to_string(c.to.day));
    }
}

// True means the grid has used the key up, although End changes nothing; false lets the key go on
// to other handling.
TEST(NoteCalendarKeys, EndIsSwallowedAndOtherKeysGoOn) {
    TestCalendar cal({1995, 3, 7});
    EXPECT_TRUE(cal.KeyDown(CalendarKey::End));
    EXPECT_FALSE(cal.KeyDown(CalendarKey::Other));
    EXPECT_EQ(cal.SelectedDate(), (CalendarDate{1995, 3, 7}));
    EXPECT_EQ(cal.changes, 0);
}

TEST(NoteCalendarKeys, AMoveBeyondTheYear9999IsADateError) {
    TestCalendar cal({1995, 3, 7});
    cal.SetSelectedDate({9999, 12, 31});
    EXPECT_THROW(cal.KeyDown(CalendarKey::Right), std::invalid_argument);
    // The failed move must leave the old date in place, so the new date has to be proved valid
    // before it is stored.
    EXPECT_EQ(cal.SelectedDate(), (CalendarDate{9999, 12, 31}));
}

TEST(NoteCalendarMonths, StepMonthKeepsTheDayWithinTheMonthsLength) {
    const struct {
        CalendarDate from;
        int delta;
        CalendarDate to;
    } cases[] = {
        {{1995, 1, 31}, +1, {1995, 2, 28}}, {{1996, 1, 31}, +1, {1996, 2, 29}},
        {{1995, 3, 31}, -1, {1995, 2, 28}}, {{1995, 12, 5}, +1, {1996, 1, 5}},
        {{1996, 1, 5}, -1, {1995, 12, 5}},  {{1995, 5, 31}, -1, {1995, 4, 30}},
        {{1995, 3, 1}, -1, {1995, 2, 1}},
    };
    for (const auto& c : cases) {
        TestCalendar cal({1995, 3, 7});
        cal.SetSelectedDate(c.from);
        cal.changes = 0;
        cal.StepMonth(c.delta);
        EXPECT_EQ(cal.SelectedDate(), c.to);
        EXPECT_EQ(cal.changes, 1);
        // The first step has moved the date, so the start is set again before the same move is
        // made through MonthForward or MonthBack.
        cal.SetSelectedDate(c.from);
        cal.changes = 0;
        c.delta > 0 ? cal.MonthForward() : cal.MonthBack();
        EXPECT_EQ(cal.SelectedDate(), c.to);
        // These two report twice for one move, StepMonth once. A handler that reloads notes runs
        // that often.
        EXPECT_EQ(cal.changes, 2);
    }
}

// A part that would give an impossible date is ignored, neither cut nor carried over: month 13
// does not become January of the next year. StepMonth, by contrast, shortens the day to fit.
TEST(NoteCalendarDateParts, ChangesOnlyWhatFormsAnotherDate) {
    const struct {
        // 1 is the year, 2 the month and 3 the day. With any other number, such as 4, setting does
        // nothing, and reading 0 gives -1.
        int which, value;
        CalendarDate to;
        // False both when the date is refused and when the value is the one already set.
        bool reported;
    } cases[] = {
        {1, 1996, {1996, 3, 7}, true}, {1, 1995, {1995, 3, 7}, false}, {2, 4, {1995, 4, 7}, true},
        {2, 13, {1995, 3, 7}, false},  {2, 3, {1995, 3, 7}, false},    {3, 31, {1995, 3, 31}, true},
        {3, 32, {1995, 3, 7}, false},  {3, 7, {1995, 3, 7}, false},    {3, 0, {1995, 3, 7}, false},
        {1, -5, {1995, 3, 7}, false},  {4, 2, {1995, 3, 7}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.which << " := " << c.value);
        TestCalendar cal({1995, 3, 7});
        cal.SetDatePart(c.which, c.value);
        EXPECT_EQ(cal.SelectedDate(), c.to);
        EXPECT_EQ(cal.changes, c.reported ? 1 : 0);
    }
    TestCalendar cal({1995, 3, 7});
    EXPECT_EQ(cal.DatePart(1), 1995);
    EXPECT_EQ(cal.DatePart(2), 3);
    EXPECT_EQ(cal.DatePart(3), 7);
    EXPECT_EQ(cal.DatePart(0), -1);
    cal.SetSelectedDate({1995, 2, 10});
    cal.SetDay(30);  // beyond February: nothing
    EXPECT_EQ(cal.Day(), 10);
}

TEST(NoteCalendarNotes, KeptPerMonthCutToTenCharactersAndShownWhereTheirDaysAre) {
    TestCalendar cal({1995, 3, 7});  // March 1995: 26..28 February, then 1..31, then 1..8 April
    // The second argument names the month relative to the shown one: -1, 0 or 1.
    cal.SetDayNote(5, 0, "0123456789");
    cal.SetDayNote(6, 0, "0123456789X");
    cal.SetDayNote(27, -1, "feb");
    cal.SetDayNote(2, 1, "apr");
    // Days 0 and 32 and a month two away have no place to be kept; these calls are ignored without
    // an error.
    cal.SetDayNote(0, 0, "none");
    cal.SetDayNote(32, 0, "none");
    cal.SetDayNote(5, 2, "none");
    EXPECT_EQ(cal.DayNote(5, 0), "0123456789");
    EXPECT_EQ(cal.DayNote(6, 0), "0123456789");
    // The same day number in the next month has a note of its own, so the one for 5 March must not
    // show up there.
    EXPECT_EQ(cal.DayNote(5, 1), "");
    EXPECT_EQ(cal.DayNote(0, 0), "");
    // Cell 3 + 5 - 1 = 7 counted from 0, so column 0 of row 2.
    EXPECT_EQ(cal.CellNote(0, 2), "0123456789");  // 5 March
    EXPECT_EQ(cal.CellNote(1, 1), "feb");         // 27 February, greyed
    EXPECT_EQ(cal.CellNote(0, 6), "apr");         // 2 April, greyed
    EXPECT_TRUE(cal.CellGreyed(0, 6));
    EXPECT_EQ(cal.CellNote(2, 0), "");
    // the notes stay when the month changes: the owner reloads them
    cal.SetSelectedDate({1995, 4, 2});
    // April is now shown, yet day 5 still answers with the text set for 5 March, so an owner that
    // does not reload shows March's notes under April's days.
    EXPECT_EQ(cal.DayNote(5, 0), "0123456789");
}

TEST(NoteCalendarMarks, TodayIsMarkedOnlyInItsOwnMonth) {
    TestCalendar cal({1995, 4, 1});
    // March has 3 cells before its 1st, so 1 April is cell 3 + 31 = 34: column 6, row 5.
    cal.SetSelectedDate({1995, 3, 20});  // 1 April shows greyed at (6, 5)
    EXPECT_EQ(cal.CellLabel(6, 5), "1");
    EXPECT_FALSE(cal.CellIsToday(6, 5));
    cal.SetSelectedDate({1995, 4, 20});
    EXPECT_TRUE(cal.CellIsToday(6, 1));
    int marked = 0;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) marked += cal.CellIsToday(c, r);
    // Adding up all 49 cells, header included, shows that no second cell carries the mark, such as
    // the greyed days at either end.
    EXPECT_EQ(marked, 1);
    cal.SetSelectedDate({1996, 4, 20});  // the same month of another year
    // 1 April 1996 is a Monday and stands at column 1 of row 1, so this is the cell that a
    // comparison of month and day alone would mark.
    EXPECT_FALSE(cal.CellIsToday(1, 1));
}

// Cell (1, 6) is number 36; less the 3 cells before 1 March it is day 34 of March, which is 3
// April. The month changes first and the day after it, and each step reports on its own.
TEST(NoteCalendarClicks, AGreyedDaySelectsThatDayInItsMonth) {
    const struct {
        int col, row;
        CalendarDate to;
        int changes;
    } cases[] = {
        {1, 6, {1995, 4, 3}, 3},   // next month: MonthForward (2), the day (1)
        {0, 1, {1995, 2, 26}, 3},  // previous month
        {4, 3, {1995, 3, 16}, 1},  // a day of the month
        {2, 2, {1995, 3, 7}, 0},   // the selected day itself
    };
    for (const auto& c : cases) {
        TestCalendar cal({1995, 3, 7});
        cal.ClickCell(c.col, c.row);
        EXPECT_EQ(cal.SelectedDate(), c.to) << c.col << "," << c.row;
        EXPECT_EQ(cal.changes, c.changes) << c.col << "," << c.row;
    }
    TestCalendar cal({1995, 3, 7});
    // A click on a weekday name must leave the date alone and report nothing.
    cal.ClickCell(3, 0);  // the header
    EXPECT_EQ(cal.changes, 0);
}

}  // namespace
}  // namespace zk
