/*
 * Defines the layout of a calendar table and the text key under which a day's record is filed.
 */
#include "calendar/calendar_table.h"

#include "dbase/error.h"

namespace zk {

std::vector<dbase::FieldDef> CalendarFieldDefs() {
    return {{kCalendarDayField, dbase::FieldType::kCharacter, 5},
            {kCalendarSmallNoteField, dbase::FieldType::kCharacter, kSmallNoteWidth},
            {kCalendarNotesField, dbase::FieldType::kMemo}};
}

std::vector<dbase::IndexDef> CalendarIndexDefs() {
    return {{kCalendarIndex, kCalendarDayField, /*primary=*/true}};
}

std::string DayKey(int month, int day) {
    // Checks only the outer ranges, not the month's own length, so month 2, day 30 gives "02/30".
    if (month < 1 || month > 12 || day < 1 || day > 31) {
        throw dbase::UsageError("no day key for month " + std::to_string(month) + ", day " +
                                std::to_string(day));
    }
    // The slash at index 2 stays from this template. Leading zeros keep text order equal to
    // calendar order: "02/10" sorts before "10/02".
    std::string key = "00/00";
    key[0] = static_cast<char>('0' + month / 10);
    key[1] = static_cast<char>('0' + month % 10);
    key[3] = static_cast<char>('0' + day / 10);
    key[4] = static_cast<char>('0' + day % 10);
    return key;
}

void CreateBlankCalendar(const std::string& path, Env* env) {
    dbase::CreateTable(path, CalendarFieldDefs(), CalendarIndexDefs(), env);
}

}  // namespace zk
