// The import of version-5 calendars: a set of up to twelve month files B.C01 ... B.C12 of
// 798-byte day records becomes a new calendar table, one record per valid day record. Portable;
// every file is reached through an Env.
//
// A day record (integers little-endian; a text is a length byte and a slot of characters, of
// which the first `length` are the text, the length taken at most as the slot's size):
//     offset 0, 2 bytes    not read
//     offset 2, 2 bytes    DayNumber, signed: the day of the month; outside 1..31 not imported
//     offset 4, 2 bytes    Mark: a text of at most 1 character          -> SMALL_NOTE
//     offset 6, 22 * 36    Lines: 22 texts of at most 35 characters     -> NOTES
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/env.h"

namespace zk {

inline constexpr std::size_t kCalendar5RecordSize = 798;
inline constexpr int kCalendar5LineCount = 22;

// One day record's values; the texts point into the record's bytes.
struct Calendar5Day {
    int16_t dayNumber = 0;
    std::string_view mark;
    std::array<std::string_view, kCalendar5LineCount> lines;
};

// Returns the values of the record at `record` (kCalendar5RecordSize bytes, which must outlive
// the result). Reads nothing outside the record and no text beyond its slot.
Calendar5Day DecodeCalendar5Day(const uint8_t* record);

// Returns the NOTES text of a day: its lines in order, each without leading and trailing blanks
// and NULs, lines that are then empty left out, each other one followed by CR LF.
std::string Calendar5Notes(const Calendar5Day& day);

// Returns the path of month file `month` (1..12) of the set that `source` belongs to: source
// with the extension of its file name replaced by ".C01" ... ".C12" (appended to a name
// without extension).
std::string Calendar5MonthFile(const std::string& source, int month);

// Creates the calendar table `destination` (replacing one of that name) and imports into it,
// month by month, every record of the set's month files whose DayNumber lies in 1..31, in file
// order, without looking for an existing key. A missing month file is skipped; its name is
// matched ignoring letter case. `source` may be any file of the set, or any name with the
// set's base name. Returns the number of records imported.
// Throws zk::Error, before anything is written, when `destination` names a file the import
// reads; the table engine's errors when the table cannot be created or written, IoError when a
// month file cannot be opened or read, and IoError "Read beyond end of file" when a month
// file ends inside a record. The records posted before an error stay in the table; the month
// file and the table are closed before the error leaves.
uint32_t ImportCalendar5(const std::string& source, const std::string& destination,
                         Env* env = Env::Default());

}  // namespace zk
