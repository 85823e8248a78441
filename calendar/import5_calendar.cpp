/*
 * Turns a set of monthly files of fixed-size day records into one calendar table. Each record is
 * decoded into views of the reader's bytes, its lines are joined into one notes text, and the
 * result is appended under a key made from the file's month and the record's day. The destination
 * is checked against the source names before the table is created, because creation replaces an
 * existing file.
 */
#include "calendar/import5_calendar.h"

#include <memory>
#include <optional>

#include "base/bytes.h"
#include "base/path.h"
#include "base/record_reader.h"
#include "base/text_helpers.h"
#include "calendar/calendar_table.h"
#include "dbase/fill_then_close.h"
#include "dbase/table.h"

namespace zk {

namespace {

constexpr std::size_t kDayNumberOffset = 2;
constexpr std::size_t kMarkOffset = 4;
constexpr std::size_t kMarkCapacity = 1;
constexpr std::size_t kLinesOffset = 6;
constexpr std::size_t kLineCapacity = 35;
constexpr std::size_t kLineSize = 1 + kLineCapacity;
// Ties the offsets to the record size at compile time: 6 + 22 * 36 = 798.
static_assert(kLinesOffset + kCalendar5LineCount * kLineSize == kCalendar5RecordSize);

// ".C01" ... ".C12", the month's number written as the old program did.
std::string MonthSuffix(int month) {
    // Month 3 gives ".C03" and month 12 ".C12".
    return ".C" + PadZeros(NumToText(Real6::FromExtended(month), 0, 0), 2);
}

}  // namespace

Calendar5Day DecodeCalendar5Day(const uint8_t* record) {
    Calendar5Day day;
    // The cast restores the sign: bytes FF FF become -1, which the importer's range check then
    // drops instead of seeing 65535.
    day.dayNumber = static_cast<int16_t>(GetU16(record + kDayNumberOffset));
    day.mark = SlotText(record + kMarkOffset, kMarkCapacity);
    for (int i = 0; i < kCalendar5LineCount; ++i) {
        day.lines[i] = SlotText(record + kLinesOffset + i * kLineSize, kLineCapacity);
    }
    return day;
}

std::string Calendar5Notes(const Calendar5Day& day) {
    std::string notes;
    for (std::string_view line : day.lines) {
        std::string trimmed = TrimBlanks(std::string(line));
        // Blank lines between two texts vanish too, so the notes do not keep the original line
        // positions.
        if (trimmed.empty()) continue;
        notes += trimmed;
        notes += "\r\n";
    }
    return notes;
}

std::string Calendar5MonthFile(const std::string& source, int month) {
    return ReplaceExtension(source, MonthSuffix(month));
}

uint32_t ImportCalendar5(const std::string& source, const std::string& destination, Env* env) {
    // The new table replaces whatever has its name: never one of the month files to be read.
    for (int month = 1; month <= 12; ++month) {
        // All twelve names are compared, whether or not such a file exists.
        if (EqualsNoCase(Calendar5MonthFile(source, month), destination)) {
            throw Error(destination +
                        ": the new calendar cannot replace a month file it is imported from");
        }
    }
    CreateBlankCalendar(destination, env);
    dbase::Table table(env);
    table.Open("", destination);
    uint32_t imported = 0;
    dbase::FillThenClose(table, [&] {
        dbase::Field& dayField = table.FieldByName(kCalendarDayField);
        dbase::Field& smallNote = table.FieldByName(kCalendarSmallNoteField);
        dbase::Field& notes = table.FieldByName(kCalendarNotesField);
        for (int month = 1; month <= 12; ++month) {
            std::optional<std::string> path = FindNoCase(*env, Calendar5MonthFile(source, month));
            if (!path) continue;
            std::unique_ptr<File> file = env->Open(*path, OpenMode::kRead);
            RecordReader reader(*file, kCalendar5RecordSize);
            while (const uint8_t* record = reader.Next()) {
                Calendar5Day day = DecodeCalendar5Day(record);
                // This keeps DayKey from throwing on a bad day and ending the import. The month's
                // length plays no part: day 31 in the April file is stored as "04/31".
                if (day.dayNumber < 1 || day.dayNumber > 31) continue;
                table.Append();
                dayField.SetAsString(DayKey(month, day.dayNumber));
                smallNote.SetAsString(day.mark);
                notes.Clear();
                notes.SetAsString(Calendar5Notes(day));
                table.Post();
                // Counted after Post, so a record whose posting throws is not included.
                ++imported;
            }
        }
    });
    return imported;
}

}  // namespace zk
