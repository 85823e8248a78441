/*
 * Reads a local time of the fixed form "2024-02-29 13:45", optionally with ":30" for seconds, and
 * returns nullopt for anything else. The length is checked first, which keeps the separator
 * lookups within the text.
 */
#include "forms/clock.h"

#include <charconv>

namespace zk {

namespace {

bool ReadNumber(std::string_view text, size_t pos, size_t len, int& out) {
    if (pos + len > text.size()) return false;
    // Checked beforehand because from_chars would accept "-1" and stop quietly after the 1 of
    // "1x".
    for (size_t i = pos; i < pos + len; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    std::from_chars(text.data() + pos, text.data() + pos + len, out);
    return true;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<LocalTime> ParseLocalTime(std::string_view text) {
    if (text.size() != 16 && text.size() != 19) return std::nullopt;
    LocalTime t;
    if (!ReadNumber(text, 0, 4, t.year) || text[4] != '-' || !ReadNumber(text, 5, 2, t.month) ||
        text[7] != '-' || !ReadNumber(text, 8, 2, t.day) || text[10] != ' ' ||
        !ReadNumber(text, 11, 2, t.hour) || text[13] != ':' || !ReadNumber(text, 14, 2, t.minute))
        return std::nullopt;
    if (text.size() == 19 && (text[16] != ':' || !ReadNumber(text, 17, 2, t.second)))
        return std::nullopt;
    // The month is tested before DaysInMonth uses it as an index; 2023-02-29 fails here.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

}  // namespace zk
