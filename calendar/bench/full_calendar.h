// The calendar the calendar's benchmarks run on: a record for each of the 366 days of a leap
// year, the day's number as its small note and a short note in every one.
#pragma once

#include <string>

#include "calendar/calendar_table.h"
#include "calendar/note_calendar.h"
#include "dbase/table.h"

namespace zk::bench {

// Creates the full calendar at `path` (replacing one of that name); returns `path`.
inline std::string WriteFullCalendar(const std::string& path) {
    CreateBlankCalendar(path);
    dbase::Table t;
    t.Open("", path, "DAY");
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= MonthLength(1996, month); ++day) {
            t.Append();
            t.FieldByName("DAY").SetAsString(DayKey(month, day));
            t.FieldByName("SMALL_NOTE").SetAsString(std::to_string(day));
            t.FieldByName("NOTES").SetAsString("notes of " + DayKey(month, day));
            t.Post();
        }
    }
    t.Close();
    return path;
}

}  // namespace zk::bench
