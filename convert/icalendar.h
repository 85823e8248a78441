// Calendar days as iCalendar (RFC 5545): one all-day event per day that holds a note,
// repeating every year (a day key has no year): DTSTART a date of the leap year 1980 and DTEND
// the day after, RRULE FREQ=YEARLY, SUMMARY the small note (or the memo's first line that is
// not blank when the small note is empty), DESCRIPTION the memo, X-ZELKIT-SMALL-NOTE the small
// note itself, and a UID made of the calendar's name and the day, the same at every export.
//
// Reading, an event's DTSTART gives the day (its month and day); what the day's fields cannot
// hold whole (a year or a time of day, a rule other than every year, a summary longer than the
// small note, any other property, a second event on the same day) goes into the memo as
// "NAME;PARAMS: value", below the DESCRIPTION's text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/records.h"

namespace zk::convert {

// Returns whether key is a day key ("03/07"; 29 February included), and its month and day.
bool ParseDayKey(std::string_view key, int* month, int* day);

// Appends the calendar's head and tail (UTF-8).
void AppendCalendarHead(std::string* out);
void AppendCalendarTail(std::string* out);
// Appends the event of a day (Windows-1252 fields). uid names it; stamp is the moment of the
// export, "YYYYMMDDTHHMMSSZ". The day key must be valid.
void AppendEvent(const DayNote& day, const std::string& uid, const std::string& stamp,
                 std::string* out);
// Returns the UID of the day key in the calendar whose table is named tableName (the file
// name, any letter case): "zelkit-CALENDAR-0307@zkconv"; the nth record of one key (n > 1, a
// table that holds the key twice) adds "-n" to the day.
std::string EventUid(const std::string& tableName, const std::string& day, int n);

// Returns one day note per day that has events in text (UTF-8), in order of first appearance,
// counting in tally (components that are no event, VTODO and VJOURNAL, are counted as
// skipped). Throws InputError naming file and line for a file that is no iCalendar file, a
// calendar without events, a component without its END, an event without a valid DTSTART.
std::vector<DayNote> ReadICalendar(std::string_view text, const std::string& file, Tally* tally);

}  // namespace zk::convert
