// The calendar table: one dBase table per calendar with a record per day of the year (DAY, the
// day key; SMALL_NOTE, the short note the month grid shows under the day number; NOTES, the
// day's memo), ordered by the index "DAY". Records carry no year, so a day's notes show in
// every year.
#pragma once

#include <string>
#include <vector>

#include "base/env.h"
#include "dbase/table.h"

namespace zk {

// Field and index names as the calendar window uses them (letter case is not significant).
inline constexpr const char* kCalendarDayField = "DAY";
inline constexpr const char* kCalendarSmallNoteField = "SMALL_NOTE";
inline constexpr const char* kCalendarNotesField = "NOTES";
inline constexpr const char* kCalendarIndex = "DAY";
// Width of SMALL_NOTE: what the small-note editor accepts.
inline constexpr int kSmallNoteWidth = 4;

// Returns the field definitions of a calendar table, in file order: DAY C5, SMALL_NOTE C4,
// NOTES memo.
std::vector<dbase::FieldDef> CalendarFieldDefs();
// Returns the index definitions of a calendar table: "DAY" on DAY, primary.
std::vector<dbase::IndexDef> CalendarIndexDefs();

// Returns the five-character day key of a month (1..12) and day of month (1..31): two digits,
// "/", two digits ("03/07" for 7 March). Throws dbase::UsageError for a month or day out of range.
std::string DayKey(int month, int day);

// Creates an empty calendar table at path (a full path of the DBF file), replacing an existing
// table of that name together with its memo and index files. The table is left closed.
// Throws as dbase::CreateTable (IoError when the file cannot be written, InUseError when the
// table is open elsewhere).
void CreateBlankCalendar(const std::string& path, Env* env = Env::Default());

}  // namespace zk
