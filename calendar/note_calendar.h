// The month rules of the note calendar grid (TNoteCalendar, note_calendar_win.h), apart from
// its window: the date arithmetic, where a month lies in the 7 x 7 grid, the cell labels and
// notes, and how keys and clicks move the selected date. Portable: no <windows.h>.
//
// The grid has 7 columns and 7 rows. Row 0 names the weekdays; week rows 1..6 show the days of
// the shown month (the month of the selected date), preceded by the last days of the previous
// month and followed by the first days of the next, which are drawn greyed. The cell in column
// c of week row r shows day number c + DayOffset + 7 (r - 1) of the shown month; below 1 or
// beyond the month's length it denotes a day of a neighbouring month.
#pragma once

#include <array>
#include <functional>
#include <string>

namespace zk {

// A day of the proleptic Gregorian calendar (month 1..12, day 1..31).
struct CalendarDate {
    int year = 1;
    int month = 1;
    int day = 1;
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// Returns whether year is a leap year: divisible by 4 and (not by 100, or by 400).
bool LeapYear(int year);
// Returns the days in month of year; a month outside 1..12 is first moved into range by one
// year (0 is December of year - 1, 13 January of year + 1).
int MonthLength(int year, int month);
// Returns the day number of date (days since 1 January 1970, negative before) and back.
// DaysToDate accepts any day number; DateToDays requires a valid date.
long DateToDays(const CalendarDate& date);
CalendarDate DaysToDate(long days);
// Returns whether the parts form a date of the years 1..9999.
bool IsValidDate(int year, int month, int day);
// Returns the date of the parts. Throws std::invalid_argument naming them when they do not form
// a date of the years 1..9999 (a move of the grid beyond the year 9999, for instance).
CalendarDate EncodeDate(int year, int month, int day);
// Returns the weekday of date: 0 Sunday .. 6 Saturday.
int DayOfWeek(const CalendarDate& date);

// The keys the grid acts on; every other key goes on to the base grid.
enum class CalendarKey { Home, End, Up, Down, Left, Right, PageUp, PageDown, Other };

// The state and rules of one note calendar. The window class derives from it and supplies the
// repaint, the current cell of its grid and today's date through the virtual hooks.
class NoteCalendar {
  public:
    static constexpr int kColumns = 7;
    static constexpr int kRows = 7;
    // The most characters a day's note keeps.
    static constexpr size_t kNoteLength = 10;

    // The selected date starts as Today(); call Relayout once the object is complete (the
    // window class does, at its construction).
    NoteCalendar() = default;
    virtual ~NoteCalendar() = default;
    NoteCalendar(const NoteCalendar&) = delete;
    NoteCalendar& operator=(const NoteCalendar&) = delete;

    CalendarDate SelectedDate() const { return selectedDate_; }
    // Selects date, lays the month out again and reports the change.
    void SetSelectedDate(const CalendarDate& date);
    // Returns the year (which 1), month (2) or day (3) of the selected date; -1 for another.
    int DatePart(int which) const;
    // Replaces the year (1), month (2) or day (3) of the selected date by value, then lays out
    // and reports the change. Does nothing unless value > 0, when value equals the present
    // part, for a month above 12 or a day beyond the shown month's length, and for another
    // which. The caller gives only values that form a date with the other two parts.
    void SetDatePart(int which, int value);
    int Year() const { return DatePart(1); }
    int Month() const { return DatePart(2); }
    int Day() const { return DatePart(3); }
    void SetYear(int v) { SetDatePart(1, v); }
    void SetMonth(int v) { SetDatePart(2, v); }
    void SetDay(int v) { SetDatePart(3, v); }

    // Weekday of column 0 (0 Sunday .. 6 Saturday). A change lays out again without a change
    // report.
    int StartOfWeek() const { return startOfWeek_; }
    void SetStartOfWeek(int value);
    // While true the user cannot make a cell current (the grid still follows the date).
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    int DayOffset() const { return dayOffset_; }
    bool InLayout() const { return inLayout_; }

    // The month before and after the selected one, reporting the change once more than the
    // selection itself does (owners must take repeated reports for one date).
    void MonthBack();
    void MonthForward();
    // Selects the day of the month delta (+1 or -1) months away, the wanted day cut to that
    // month's length.
    void StepMonth(int delta);

    virtual int MonthLength(int year, int month) const { return zk::MonthLength(year, month); }
    virtual bool LeapYear(int year) const { return zk::LeapYear(year); }
    virtual int ShownMonthLength() const;
    // Finds where the shown month lies in the grid (DayOffset), makes the selected day's cell
    // current and asks for a repaint.
    virtual void Relayout();

    // Returns the text of cell (col, row): a short weekday name in row 0, a day number without
    // leading zeros in the week rows; "" outside the grid.
    std::string CellLabel(int col, int row) const;
    // Returns the day number of the shown month that cell (col, row) of a week row denotes
    // (below 1 or beyond the month: a neighbouring month's day).
    int CellDay(int col, int row) const { return col + dayOffset_ + 7 * (row - 1); }
    // Returns whether cell (col, row) is a week-row cell of a neighbouring month (drawn greyed).
    bool CellGreyed(int col, int row) const;
    // Returns whether cell (col, row) shows today within the shown month (the aqua mark).
    bool CellIsToday(int col, int row) const;
    // Returns the note drawn under the day number of cell (col, row); "" in row 0.
    std::string CellNote(int col, int row) const;

    // Stores the note of day (1..31) of the shown month (which 0), the previous (-1) or the next
    // (+1) month, cut to 10 characters; another day or which is ignored. Nothing is repainted:
    // call Relayout after a batch.
    void SetDayNote(int day, int which, const std::string& text);
    const std::string& DayNote(int day, int which) const;

    // Returns whether cell (col, row) may become the current cell: while laying out, or when not
    // read-only, for a cell with a label outside the header row.
    bool CanSelectCell(int col, int row) const;
    // What a click on cell (col, row) does once the grid has made it current: a greyed day
    // selects that day in its month, a day of the shown month that day.
    void ClickCell(int col, int row);
    // Handles key; returns true when it took the key (then nothing else sees it).
    bool KeyDown(CalendarKey key);

    // Reports a change of the selected date through OnChange.
    void NotifyChange();
    std::function<void()> OnChange;

    // The current cell of the grid, as Relayout and the user's clicks leave it.
    int CurrentCol() const { return currentCol_; }
    int CurrentRow() const { return currentRow_; }

  protected:
    // Today's date: the selected date at construction, the Home key, the aqua cell.
    virtual CalendarDate Today() const = 0;
    // Makes (col, row) the grid's current cell; the window class moves its focus there. The base
    // stores it.
    virtual void SetCurrentCell(int col, int row);
    // Repaints the whole control; nothing without a window.
    virtual void Repaint() {}
    // Call once from the constructor of the most derived class: selects today and lays out.
    void Start();

  private:
    CalendarDate selectedDate_;
    int dayOffset_ = 0;
    int startOfWeek_ = 0;
    bool readOnly_ = false;
    bool inLayout_ = false;
    int currentCol_ = 0;
    int currentRow_ = 1;
    std::array<std::string, 32> prevMonthNotes_, monthNotes_, nextMonthNotes_;  // [1..31]
};

}  // namespace zk
