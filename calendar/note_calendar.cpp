/*
 * Keeps one selected date and derives the whole month grid from it. Each change of date ends in
 * Relayout, which computes the day offset that cell labels, greying and notes depend on. Arrow and
 * page keys, clicks and month steps work out a new date, pass it through EncodeDate and lay out
 * before reporting, so a listener already sees the new grid. Notes sit in three arrays by day
 * number; a move to another month neither shifts nor clears them, so they have to be filled again
 * through SetDayNote.
 */
#include "calendar/note_calendar.h"

#include <algorithm>
#include <stdexcept>

namespace zk {

bool LeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The single shift covers months -11 to 24, enough for callers that step one month past either
// end. The year moves along because it decides February: month 14 of 2023 is February 2024, with
// 29 days.
int MonthLength(int year, int month) {
    if (month < 1) {
        month += 12;
        --year;
    } else if (month > 12) {
        month -= 12;
        ++year;
    }
    static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kLengths[month - 1] + (month == 2 && LeapYear(year) ? 1 : 0);
}

// Days from and to civil dates by eras of 400 years (146097 days), counting the year from
// March so that the leap day ends it.
long DateToDays(const CalendarDate& date) {
    const long y = date.year - (date.month <= 2 ? 1 : 0);
    // Division truncates toward zero, so 399 is subtracted first to round a negative year down: y
    // = -1 gives era -1 and yoe 399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;  // 0..399
    // Days since 1 March: 1 January is (153 * 10 + 2) / 5 = 306. For 1 January 1970, y is 1969,
    // era 4, yoe 369 and doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    const long doy = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;  // 0..146096
    return era * 146097 + doe - 719468;
}

CalendarDate DaysToDate(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    // The divisions take out the leap days so that a cycle's last day stays in its year: doe
    // 146096 gives (146096 - 100 + 4 - 1) / 365 = 399, not 400.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

bool IsValidDate(int year, int month, int day) {
    // The month test must come before MonthLength, which would move month 0 or 13 into a
    // neighbouring year and accept it.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= MonthLength(year, month);
}

CalendarDate EncodeDate(int year, int month, int day) {
    if (!IsValidDate(year, month, day)) {
        throw std::invalid_argument("Invalid date: year " + std::to_string(year) + ", month " +
                                    std::to_string(month) + ", day " + std::to_string(day));
    }
    return {year, month, day};
}

int DayOfWeek(const CalendarDate& date) {
    const long d = DateToDays(date);  // 1 January 1970 was a Thursday
    // Day 0 gives 4. Adding 7 keeps the result non-negative for earlier days: d = -5 gives (-1 +
    // 7) % 7 = 6, Saturday.
    return static_cast<int>(((d + 4) % 7 + 7) % 7);
}

void NoteCalendar::Start() {
    selectedDate_ = Today();
    Relayout();
}

void NoteCalendar::SetSelectedDate(const CalendarDate& date) {
    selectedDate_ = date;
    Relayout();
    NotifyChange();
}

int NoteCalendar::DatePart(int which) const {
    switch (which) {
        case 1:
            return selectedDate_.year;
        case 2:
            return selectedDate_.month;
        case 3:
            return selectedDate_.day;
        default:
            return -1;
    }
}

void NoteCalendar::SetDatePart(int which, int value) {
    if (value <= 0) return;
    CalendarDate d = selectedDate_;
    switch (which) {
        case 1:
            if (value == d.year) return;
            d.year = value;
            break;
        case 2:
            if (value > 12 || value == d.month) return;
            d.month = value;
            break;
        case 3:
            if (value > ShownMonthLength() || value == d.day) return;
            d.day = value;
            break;
        default:
            return;
    }
    // Throws before the assignment when the parts clash, such as month 2 while day 31 is selected;
    // the old date then stays.
    selectedDate_ = EncodeDate(d.year, d.month, d.day);
    Relayout();
    NotifyChange();
}

void NoteCalendar::SetStartOfWeek(int value) {
    if (value == startOfWeek_) return;
    startOfWeek_ = value;
    Relayout();
}

void NoteCalendar::MonthBack() {
    StepMonth(-1);
    NotifyChange();
}

void NoteCalendar::MonthForward() {
    StepMonth(+1);
    NotifyChange();
}

// Steps one day over the month's edge and lets the day arithmetic change month and year: from 31
// January 2025, +1 reaches 1 February, and min(31, 28) selects the 28th.
void NoteCalendar::StepMonth(int delta) {
    const CalendarDate sel = selectedDate_;
    const CalendarDate from = {sel.year, sel.month,
                               delta > 0 ? MonthLength(sel.year, sel.month) : 1};
    const CalendarDate to = DaysToDate(DateToDays(from) + delta);
    SetSelectedDate(
        EncodeDate(to.year, to.month, std::min(sel.day, MonthLength(to.year, to.month))));
}

int NoteCalendar::ShownMonthLength() const {
    return MonthLength(selectedDate_.year, selectedDate_.month);
}

void NoteCalendar::Relayout() {
    // Clears the flag on every way out, exceptions included. Left set, it would make CanSelectCell
    // ignore read-only.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{inLayout_};
    inLayout_ = true;
    const CalendarDate sel = selectedDate_;
    const int w = DayOfWeek({sel.year, sel.month, 1}) + 1;  // 1 Sunday .. 7 Saturday
    // Puts day 1 in its weekday column. January 2025 starts on a Wednesday, so with Sunday first w
    // is 4 and the offset -2: column 3 of row 1 shows 3 - 2 = 1. Offset 2 would leave day 1
    // outside the grid and offset 1 would show no day of the previous month, so both move back a
    // week; the result lies in -6..0.
    int offset = 2 - ((w - startOfWeek_ + 7) % 7);
    if (offset == 2) offset = -5;
    if (offset == 1) offset = -6;
    dayOffset_ = offset;
    // Inverts CellDay: with offset -2, day 15 gives 17, which is column 3 of row 3.
    const int cell = sel.day - dayOffset_;
    SetCurrentCell(cell % 7, cell / 7 + 1);
    Repaint();
}

std::string NoteCalendar::CellLabel(int col, int row) const {
    static constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    if (col < 0 || col >= kColumns || row < 0 || row >= kRows) return "";
    if (row == 0) return kDayNames[((startOfWeek_ + col) % 7 + 7) % 7];
    const int d = CellDay(col, row);
    const CalendarDate sel = selectedDate_;
    // Counts back from the previous month's end: in March 2025, d = 0 is 28 and d = -1 is 27. For
    // January the month passed is 0, which MonthLength takes as December.
    if (d < 1) return std::to_string(MonthLength(sel.year, sel.month - 1) + d);
    if (d > ShownMonthLength()) return std::to_string(d - MonthLength(sel.year, sel.month));
    return std::to_string(d);
}

bool NoteCalendar::CellGreyed(int col, int row) const {
    if (row < 1) return false;
    const int d = CellDay(col, row);
    return d < 1 || d > ShownMonthLength();
}

bool NoteCalendar::CellIsToday(int col, int row) const {
    if (row < 1) return false;
    const CalendarDate today = Today();
    return today.year == selectedDate_.year && today.month == selectedDate_.month &&
           today.day == CellDay(col, row);
}

std::string NoteCalendar::CellNote(int col, int row) const {
    if (row < 1 || row >= kRows || col < 0 || col >= kColumns) return "";
    const int d = CellDay(col, row);
    if (d >= 1 && d <= ShownMonthLength()) return monthNotes_[d];
    // The bounds check above ensures a numeric label, which is the day's index in its own month's
    // array.
    const int label = std::stoi(CellLabel(col, row));
    return d < 1 ? prevMonthNotes_[label] : nextMonthNotes_[label];
}

void NoteCalendar::SetDayNote(int day, int which, const std::string& text) {
    if (day < 1 || day > 31) return;
    std::array<std::string, 32>* notes = which == 0    ? &monthNotes_
                                         : which == -1 ? &prevMonthNotes_
                                         : which == 1  ? &nextMonthNotes_
                                                       : nullptr;
    if (!notes) return;
    (*notes)[day] = text.substr(0, kNoteLength);
}

const std::string& NoteCalendar::DayNote(int day, int which) const {
    // Static because the function returns a reference to it.
    static const std::string kNone;
    if (day < 1 || day > 31) return kNone;
    switch (which) {
        case -1:
            return prevMonthNotes_[day];
        case 0:
            return monthNotes_[day];
        case 1:
            return nextMonthNotes_[day];
        default:
            return kNone;
    }
}

bool NoteCalendar::CanSelectCell(int col, int row) const {
    return (inLayout_ || !readOnly_) && row >= 1 && !CellLabel(col, row).empty();
}

void NoteCalendar::ClickCell(int col, int row) {
    const std::string label = CellLabel(col, row);
    if (label.empty() || row < 1) return;
    const int day = std::stoi(label);
    // Label and d are both read before the month moves, since they depend on the month shown.
    const int d = CellDay(col, row);
    if (d < 1) {
        MonthBack();
    } else if (d > ShownMonthLength()) {
        MonthForward();
    }
    // The month step kept or cut the old day; this selects the clicked one and does nothing if
    // they are equal.
    SetDay(day);
}

bool NoteCalendar::KeyDown(CalendarKey key) {
    int y = selectedDate_.year, m = selectedDate_.month, d = selectedDate_.day;
    switch (key) {
        case CalendarKey::Home:
            SetSelectedDate(Today());
            return true;
        case CalendarKey::End:
            return true;
        case CalendarKey::Up:
            if (d <= 7) {
                --m;
                // A week up from 3 March 2025 is 28 - (7 - 3) = 24 February. From January m is 0
                // here, and the year is adjusted after the switch.
                d = MonthLength(y, m) - (7 - d);
            } else {
                d -= 7;
            }
            break;
        case CalendarKey::Down:
            d += 7;
            if (d > MonthLength(y, m)) {
                // The old month's length must come off before m moves: 28 January gives 35 - 31 =
                // 4 February.
                d -= MonthLength(y, m);
                ++m;
            }
            break;
        case CalendarKey::Left:
            if (--d < 1) {
                --m;
                d = MonthLength(y, m);
            }
            break;
        case CalendarKey::Right:
            if (++d > MonthLength(y, m)) {
                d = 1;
                ++m;
            }
            break;
        case CalendarKey::PageUp:
        case CalendarKey::PageDown:
            m += key == CalendarKey::PageUp ? -1 : 1;
            d = std::min(d, MonthLength(y, m));
            break;
        case CalendarKey::Other:
            return false;
    }
    if (m > 12) {
        m = 1;
        ++y;
    } else if (m < 1) {
        m = 12;
        --y;
    }
    SetSelectedDate(EncodeDate(y, m, d));
    NotifyChange();
    return true;
}

void NoteCalendar::NotifyChange() {
    if (OnChange) OnChange();
}

void NoteCalendar::SetCurrentCell(int col, int row) {
    currentCol_ = col;
    currentRow_ = row;
}

}  // namespace zk
