// The calendar window's work on its table, apart from the window (calen_dlg_win.h): the record
// of the selected day, the short notes of the shown month and its neighbours loaded into the
// grid, clearing a day, and the texts the window shows. Portable: no <windows.h>.
#pragma once

#include <optional>
#include <string>

#include "base/env.h"
#include "calendar/note_calendar.h"
#include "dbase/table.h"

namespace zk {

// "January" .. "December" (English whatever the system's language); month 1..12.
const char* MonthName(int month);
// Returns the window's date header: "March, 1995".
std::string DateHeaderText(int year, int month);
// Returns the window's caption for the table file path: "Calendar: " and the file name without
// directory and without extension (the part before its first "."; all of it without one).
std::string CalendarCaption(const std::string& path);
// Returns the directory part of path, up to and including its last "\", "/" or ":" ("" none).
std::string CalendarLocation(const std::string& path);
// Returns the path of the calendar file that opening name in dir would open (a bare name is
// looked for in dir, a name with a directory part as it stands; letter case ignored, ".DBF"
// tried when the name has no extension), or nothing when there is none.
std::optional<std::string> FindCalendarFile(Env& env, const std::string& dir,
                                            const std::string& name);

// The selected day's record and the grid's notes, over the window's table and grid. While the
// table is closed (no calendar open) every step does nothing, except that RefreshDayNotes
// empties the grid's notes.
//
// The notes are looked up through a second cursor on the same table, open only during a reload,
// so that its 53 lookups do not move the window's cursor (whose every move refreshes the
// data-aware controls); the window's cursor is moved once, to the selected day.
class CalendarNotes {
  public:
    // Both must outlive this object; env is the table's.
    CalendarNotes(dbase::Table& table, NoteCalendar& grid, Env* env = Env::Default())
        : table_(table), grid_(grid), env_(env) {}

    // The table part of a change of the grid's date: makes the selected day's record current
    // (finding it by its day key, else appending one with that key and posting it), which
    // writes a pending edit of the day left; then, when the shown month and year differ from
    // the ones last loaded, reloads the notes. Running it again for the same date changes
    // nothing.
    void DateChanged();
    // Loads the short notes of the shown month (days 1..31), of the last 8 days of the previous
    // month and the first 13 of the next one into the grid (53 keyed lookups; a day without a
    // record gets an empty note), makes the selected day's record current again and lays the
    // grid out.
    void RefreshDayNotes();
    // Forgets which month was loaded, so that the next DateChanged reloads.
    void ForgetShownMonth() { lastShown_.reset(); }
    // Empties the short note and the notes of the current record, posts it and reloads the
    // notes. The record stays.
    void ClearDay();
    // Writes a pending edit of the current record (posts a modified one, drops an unchanged
    // one). Throws what posting throws.
    void PostPending();

    // Year and month whose notes were last loaded.
    std::optional<std::pair<int, int>> LastShownMonth() const { return lastShown_; }

  private:
    // Returns the SMALL_NOTE of the record of month and day, "" when there is none.
    std::string SmallNoteOf(dbase::Table& lookup, int month, int day);
    // Makes the selected day's record current, appending it when missing.
    void SelectDayRecord();

    dbase::Table& table_;
    NoteCalendar& grid_;
    Env* env_;
    std::optional<std::pair<int, int>> lastShown_;
};

}  // namespace zk
