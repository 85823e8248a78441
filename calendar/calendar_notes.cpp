/*
 * Keeps a calendar table and the month grid in step, and builds the captions and file paths that
 * go with them. A date change flows from the grid to the table, where the day's record is found or
 * appended, and comes back as short notes when another month is shown. The table's cursor is
 * shared state, so a reload first settles a pending edit and ends by putting the cursor back on
 * the selected day.
 */
#include "calendar/calendar_notes.h"

#include "base/path.h"
#include "calendar/calendar_table.h"

namespace zk {

const char* MonthName(int month) {
    static constexpr const char* kNames[] = {"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
    return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

std::string DateHeaderText(int year, int month) {
    return std::string(MonthName(month)) + ", " + std::to_string(year);
}

namespace {
// The colon counts as a separator, so "C:work.dbf" splits into "C:" and "work.dbf".
size_t LastDirectorySeparator(const std::string& path) { return path.find_last_of("\\/:"); }
}  // namespace

std::string CalendarCaption(const std::string& path) {
    const size_t sep = LastDirectorySeparator(path);
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    return "Calendar: " + name.substr(0, name.find('.'));
}

std::string CalendarLocation(const std::string& path) {
    const size_t sep = LastDirectorySeparator(path);
    return sep == std::string::npos ? "" : path.substr(0, sep + 1);
}

std::optional<std::string> FindCalendarFile(Env& env, const std::string& dir,
                                            const std::string& name) {
    if (name.empty()) return std::nullopt;
    // The condition groups as (name has a directory, or dir is empty) and then picks name; only a
    // bare name with a given dir is joined.
    const std::string full = HasDirectory(name) || dir.empty() ? name : JoinPath(dir, name);
    std::optional<std::string> found = FindNoCase(env, full);
    // Only the file name is searched for a dot, so one in a directory does not count as an
    // extension: "a.b\work" is tried as it stands, then as "a.b\work.DBF".
    if (!found && FileNameOf(full).find('.') == std::string::npos) {
        found = FindNoCase(env, full + ".DBF");
    }
    return found;
}

void CalendarNotes::DateChanged() {
    if (!table_.Active()) return;
    SelectDayRecord();
    const std::pair<int, int> shown = {grid_.Year(), grid_.Month()};
    // An empty lastShown_ differs from every pair, so the first call loads the notes. Moving from
    // 3 to 9 March selects another record but reloads nothing.
    if (lastShown_ != shown) {
        lastShown_ = shown;
        RefreshDayNotes();
    }
}

void CalendarNotes::SelectDayRecord() {
    const std::string key = DayKey(grid_.Month(), grid_.Day());
    if (table_.FindKey(key)) return;
    table_.Append();
    table_.FieldByName(kCalendarDayField).SetAsString(key);
    table_.Post();
}

std::string CalendarNotes::SmallNoteOf(dbase::Table& lookup, int month, int day) {
    return lookup.FindKey(DayKey(month, day))
               ? lookup.FieldByName(kCalendarSmallNoteField).AsString()
               : std::string();
}

void CalendarNotes::RefreshDayNotes() {
    if (!table_.Active()) {
        // No calendar open: no day has a note.
        for (int which = -1; which <= 1; ++which)
            for (int day = 1; day <= 31; ++day) grid_.SetDayNote(day, which, "");
        grid_.Relayout();
        return;
    }
    PostPending();  // the notes read include what was typed
    {
        dbase::Table lookup(env_);
        lookup.Open("", table_.FileName(), table_.IndexName());
        const int y = grid_.Year(), m = grid_.Month();
        // Shorter months ask for day 31 as well: in April the key is "04/31", and a failed lookup
        // stores "", which overwrites the note left from the month shown before.
        for (int day = 1; day <= 31; ++day) grid_.SetDayNote(day, 0, SmallNoteOf(lookup, m, day));
        const int prev = m == 1 ? 12 : m - 1;
        // In January this passes month 0, which counts as December of the year before, while prev
        // has to be wrapped by hand because DayKey rejects 0. A length of 28 gives days 21..28.
        const int prevLength = grid_.MonthLength(y, m - 1);
        for (int day = prevLength - 7; day <= prevLength; ++day) {
            grid_.SetDayNote(day, -1, SmallNoteOf(lookup, prev, day));
        }
        const int next = m == 12 ? 1 : m + 1;
        for (int day = 1; day <= 13; ++day) {
            grid_.SetDayNote(day, +1, SmallNoteOf(lookup, next, day));
        }
        lookup.Close();
    }
    table_.FindKey(DayKey(grid_.Month(), grid_.Day()));
    grid_.Relayout();
}

void CalendarNotes::ClearDay() {
    if (!table_.Active()) return;
    // The record cleared is the one under the table's cursor, not one looked up from the grid's
    // date, so the selected day must already be current.
    table_.Edit();
    table_.FieldByName(kCalendarSmallNoteField).SetAsString("");
    table_.FieldByName(kCalendarNotesField).Clear();
    table_.Post();
    RefreshDayNotes();
}

void CalendarNotes::PostPending() {
    if (!table_.Active()) return;
    if (table_.State() == dbase::TableState::kEdit ||
        table_.State() == dbase::TableState::kInsert) {
        if (table_.Modified()) {
            table_.Post();
        } else {
            table_.Cancel();
        }
    }
}

}  // namespace zk
