/*
 * Writes day notes as yearly iCalendar events and reads such events back into day notes. For
 * writing, the caller appends the head, then an event per day, then the tail, to one string. For
 * reading, ReadICalendar splits the text into content lines, walks the calendars and hands the
 * index of each BEGIN:VEVENT to a single EventReader, which returns the index of the matching END.
 * The reader keeps one RecordBuilder per day, so events on the same day merge; Days empties the
 * builders at the end. What a field cannot hold goes into the memo through Move, which also counts
 * it in the tally.
 */
#include "convert/icalendar.h"

#include <map>

#include "base/path.h"
#include "convert/content_line.h"
#include "convert/text.h"

namespace zk::convert {

namespace {

constexpr int kEventYear = 1980;  // a leap year: 29 February has its day
// Indexed by the month itself, 1 to 12; slot 0 only saves a subtraction.
constexpr int kDaysIn[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Takes 0 to 99 and pads with a zero, 7 giving "07"; at 100 the first character would no longer be
// a digit.
std::string Two(int n) {
    return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

// Returns "YYYYMMDD" of the day after month/day of kEventYear.
std::string DayAfter(int month, int day) {
    int year = kEventYear;
    // The month indexes the table, so it must be 1 to 12. 02/28 gives 19800229; 12/31 overflows
    // the day, then the month, and gives 19810101.
    if (++day > kDaysIn[month]) {
        day = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return std::to_string(year) + Two(month) + Two(day);
}

bool Digits(std::string_view s) {
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    // An empty string is no number, though the loop finds nothing wrong with it.
    return !s.empty();
}

bool IsBegin(const ContentLine& l, const char* what) {
    return l.name == "BEGIN" && EqualsNoCaseView(l.value, what);
}

// Returns the first line of text that is not blank ("" when there is none).
std::string FirstLine(const std::string& text) {
    // Only CR LF ends a line here, so the text must already have been through CrLfLines. On the
    // last line end is the text's size, and end + 2 then stops the loop. "\r\n  \r\nLunch" gives
    // "Lunch".
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.find_first_not_of(" \t") != std::string::npos) return line;
        start = end + 2;
    }
    return "";
}

// Returns whether the rule repeats an event every year on month/day and on no other day
// ("FREQ=YEARLY", also with INTERVAL=1, BYMONTH and BYMONTHDAY of that day, a WKST).
bool YearlyOn(const std::string& rule, int month, int day) {
    bool yearly = false;
    // Upper case first, so that "freq=yearly" is recognised too.
    std::string upper = ToUpperAscii(rule);
    for (std::string_view part : SplitUnescaped(upper, ';')) {
        size_t eq = part.find('=');
        // Without '=' eq is npos: the name is the whole part and the value is empty.
        std::string_view name = part.substr(0, eq);
        std::string value(eq == std::string_view::npos ? "" : part.substr(eq + 1));
        if (name == "FREQ") {
            yearly = value == "YEARLY";
        } else if (name == "INTERVAL") {
            if (value != "1") return false;
        } else if (name == "BYMONTH") {
            if (value != std::to_string(month) && value != Two(month)) return false;
        } else if (name == "BYMONTHDAY") {
            if (value != std::to_string(day) && value != Two(day)) return false;
        } else if (name != "WKST") {
            // Parts such as COUNT, UNTIL or BYDAY limit or shift the repetition, which a day key
            // cannot express. "FREQ=YEARLY;COUNT=5" is therefore refused, and Read keeps the rule
            // in the memo.
            return false;
        }
    }
    // Still false when the rule has no FREQ at all.
    return yearly;
}

// AppendEvent writes this text and Read compares an imported summary with it. Both must follow the
// same rule, or importing our own export would add a SUMMARY line to the memo.
std::string Summary(const DayNote& day) {
    return day.smallNote.empty() ? FirstLine(day.notes) : day.smallNote;
}

class EventReader {
  public:
    EventReader(const std::string& file, Tally* tally) : file_(file), tally_(tally) {}
    // Reads the event from lines[begin] (its BEGIN:VEVENT) to its END:VEVENT, merging it into
    // the day it falls on. Returns the index of the END line.
    size_t Read(const std::vector<ContentLine>& lines, size_t begin);
    std::vector<DayNote> Days();

  private:
    struct Day {
        // The widths follow the order of the fields: five characters for a key such as "03/07",
        // four for the small note, 0 for the memo.
        explicit Day(Tally* tally) : builder({5, 4, 0}, kMemoField, tally) {}
        RecordBuilder builder;
    };
    // The fields of a day: DAY, SMALL_NOTE (4 characters), NOTES.
    enum { kDayField = 0, kSmallNote = 1, kMemoField = 2 };

    // Unescaping comes before CrLfLines, because an escaped "\n" only becomes a line break there.
    std::string Text(std::string_view raw) {
        return CrLfLines(Utf8ToCp1252(UnescapeText(raw), &tally_->replaced));
    }
    // The name goes in as the file wrote it; only the value is unescaped.
    void Move(RecordBuilder& b, const ContentLine& l) {
        b.Move(CrLfLines(Utf8ToCp1252(l.written, &tally_->replaced)), Text(l.value));
    }

    // A reference: the caller's string must outlive the reader.
    const std::string& file_;
    Tally* tally_;
    // The keys in order of first appearance, which the map, sorted by key, would lose.
    std::vector<std::string> order_;
    std::map<std::string, Day> days_;
};

size_t EventReader::Read(const std::vector<ContentLine>& lines, size_t begin) {
    // The event's own properties, and the lines of the components it holds (alarms).
    std::vector<const ContentLine*> props, nested;
    const ContentLine* start = nullptr;
    const ContentLine* rule = nullptr;
    const ContentLine* end = nullptr;
    // The number of components open inside the event; only lines at depth 0 are its own
    // properties.
    int depth = 0;
    size_t i = begin + 1;
    for (;; ++i) {
        if (i == lines.size()) {
            throw InputError(file_, lines[begin].line,
                             "the event begun here has no END:VEVENT: the file is cut short");
        }
        const ContentLine& l = lines[i];
        if (l.name == "BEGIN") {
            // Checked at every depth, so an event cut off inside an alarm does not swallow the
            // next event.
            if (IsBegin(l, "VEVENT") || IsBegin(l, "VCALENDAR")) {
                throw InputError(
                    file_, lines[begin].line,
                    "the event begun here has no END:VEVENT before line " + std::to_string(l.line));
            }
            ++depth;
        } else if (l.name == "END") {
            if (depth == 0) {
                if (!EqualsNoCaseView(l.value, "VEVENT")) {
                    throw InputError(file_, l.line, "END:" + l.value + " inside an event");
                }
                break;
            }
            --depth;
            // The depth has already dropped, so without the continue the END of an outermost alarm
            // would be taken for a property of the event.
            nested.push_back(&l);
            continue;
        }
        if (depth > 0) {
            nested.push_back(&l);
            continue;
        }
        // Only the first of each is picked out; a repeated one falls through to props and ends up
        // in the memo.
        if (l.name == "DTSTART" && start == nullptr) {
            start = &l;
        } else if (l.name == "RRULE" && rule == nullptr) {
            rule = &l;
        } else if (l.name == "DTEND" && end == nullptr) {
            end = &l;
        } else {
            props.push_back(&l);
        }
    }
    if (start == nullptr) throw InputError(file_, lines[begin].line, "an event without DTSTART");
    std::string_view date = start->value;
    int month = 0, dayOfMonth = 0;
    // Digits 5 to 8 give the day, as written and without applying a time zone: "20270307T090000"
    // is 03/07. The size is tested first because the substr calls need eight characters. The year
    // plays no part, so 0229 passes with any year and 0230 with none.
    if (date.size() < 8 || !Digits(date.substr(0, 8)) ||
        !ParseDayKey(std::string(date.substr(4, 2)) + "/" + std::string(date.substr(6, 2)), &month,
                     &dayOfMonth) ||
        (date.size() > 8 && date[8] != 'T')) {
        throw InputError(file_, start->line, "DTSTART \"" + start->value + "\" is not a date");
    }
    std::string key = Two(month) + "/" + Two(dayOfMonth);
    // fresh is true for the first event of a day. Only that event may fill the fields; later ones
    // go into the memo line by line.
    auto [it, fresh] = days_.try_emplace(key, tally_);
    if (fresh) order_.push_back(key);
    RecordBuilder& b = it->second.builder;
    if (fresh) {
        b.Put(kDayField, key);
    }
    // A date repeating every year is what a day of the calendar is; anything else is kept.
    bool yearly = rule && YearlyOn(rule->value, month, dayOfMonth);
    bool allDay = date.size() == 8;
    // An all-day 19800307 with FREQ=YEARLY leaves no line here. With a time of day, with no rule
    // or another one, or as the day's second event, it puts its DTSTART and any RRULE into the
    // memo.
    if (!fresh || !yearly || !allDay) {
        Move(b, *start);
        if (rule) Move(b, *rule);
    }
    // An end on the next day says nothing new and is dropped. Only month and day are compared,
    // since the event may carry any year: 20271231 to 20280101 matches 19810101 on "0101". The
    // size test keeps substr(4) in range.
    if (end && !(allDay && end->value.size() == 8 &&
                 end->value.substr(4) == DayAfter(month, dayOfMonth).substr(4))) {
        Move(b, *end);
    }
    // The small note is X-ZELKIT-SMALL-NOTE where the file has it (it is ours), else the
    // summary when it fits; a summary the day's fields do not give back goes into the memo.
    const ContentLine* summary = nullptr;
    const ContentLine* small = nullptr;
    const ContentLine* description = nullptr;
    // All three are found before any is used, as properties may come in any order and the
    // summary's fate depends on the other two. Repeats stay in props for the last loop.
    for (const ContentLine* l : props) {
        if (l->name == "SUMMARY" && !summary)
            summary = l;
        else if (l->name == "X-ZELKIT-SMALL-NOTE" && !small)
            small = l;
        else if (l->name == "DESCRIPTION" && !description)
            description = l;
    }
    DayNote note;
    if (fresh && description) {
        note.notes = Text(description->value);
        // The DESCRIPTION stays on top of the memo although DTSTART may have been moved before it,
        // because Take puts the moved lines after this text.
        b.SetMemoText(note.notes);
    } else if (description) {
        Move(b, *description);
    }
    if (fresh && small) {
        // "Lunch" leaves "Lunc" in the field and the whole value in the memo.
        if (!b.Put(kSmallNote, Text(small->value))) Move(b, *small);
        // Read back from the builder, so that the comparison with the summary uses what the field
        // really holds.
        note.smallNote = b.Value(kSmallNote);
    } else if (small) {
        Move(b, *small);
    }
    if (summary) {
        std::string text = Text(summary->value);
        bool held = true;
        if (fresh && small) {
            held = text == Summary(note);  // ours: the small note, else the memo's first line
        } else if (fresh) {
            // The text is Windows-1252 by now, one byte a character, so size() counts characters.
            if (text.size() <= 4) {
                b.Put(kSmallNote, text);
            } else if (text == FirstLine(note.notes)) {
                // The memo's first line names the day; the small note stays empty.
            } else {
                // "Dentist" leaves "Dent" in the field and "SUMMARY: Dentist" in the memo.
                b.Put(kSmallNote, text);  // cut to the small note's width
                held = false;
            }
        } else {
            held = false;
        }
        if (!held) Move(b, *summary);
    }
    for (const ContentLine* l : props) {
        if (l == summary || l == small || l == description) continue;
        if (l->name == "DTSTAMP") continue;  // the moment the file was written
        // The size test comes first, since size() - 7 would wrap around for a shorter value. The
        // suffix must stay the one EventUid writes.
        if (l->name == "UID" && l->value.size() > 7 &&
            l->value.compare(l->value.size() - 7, 7, "@zkconv") == 0) {
            continue;  // ours: the next export writes it again
        }
        Move(b, *l);
    }
    // Kept in file order with their BEGIN and END, so an alarm stays readable as a block.
    for (const ContentLine* l : nested) Move(b, *l);
    // The index of END:VEVENT itself; the caller's loop steps past it.
    return i;
}

std::vector<DayNote> EventReader::Days() {
    std::vector<DayNote> out;
    for (const std::string& key : order_) {
        // Take empties the builder, so Days is called once, after the last event has been read.
        std::vector<std::string> values = days_.at(key).builder.Take();
        out.push_back({values[0], values[1], values[2]});
        // Counts days, not events: two events on 03/07 are one record.
        ++tally_->records;
    }
    return out;
}

}  // namespace

bool ParseDayKey(std::string_view key, int* month, int* day) {
    if (key.size() != 5 || key[2] != '/' || !Digits(key.substr(0, 2)) || !Digits(key.substr(3))) {
        return false;
    }
    *month = (key[0] - '0') * 10 + (key[1] - '0');
    *day = (key[3] - '0') * 10 + (key[4] - '0');
    // The month is checked before it indexes the table. A key of the right form but out of range,
    // such as "02/30", has already set both outputs, so they count only when the result is true.
    return *month >= 1 && *month <= 12 && *day >= 1 && *day <= kDaysIn[*month];
}

void AppendCalendarHead(std::string* out) {
    out->append(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Zelkit//zkconv 6.0//EN\r\n"
        "CALSCALE:GREGORIAN\r\n");
}

void AppendCalendarTail(std::string* out) { out->append("END:VCALENDAR\r\n"); }

// Built from the name, the day and n alone, so a repeated export gives the same UID and a calendar
// program can recognise the event. Table "My Cal", day "03/07" and n = 2 give
// "zelkit-MY_CAL-0307-2@zkconv".
std::string EventUid(const std::string& tableName, const std::string& day, int n) {
    std::string name;
    for (char c : ToUpperAscii(tableName)) {
        bool plain =
            (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        name += plain ? c : '_';
    }
    std::string uid = "zelkit-" + name + "-";
    for (char c : day) {
        if (c != '/') uid += c;
    }
    if (n > 1) uid += "-" + std::to_string(n);
    return uid + "@zkconv";
}

void AppendEvent(const DayNote& day, const std::string& uid, const std::string& stamp,
                 std::string* out) {
    int month = 0, dayOfMonth = 0;
    ParseDayKey(day.day, &month, &dayOfMonth);
    // Escapes before folding, as the fold must measure the line in its final form.
    auto text = [&](const char* name, const std::string& value) {
        std::string line = name;
        line += ':';
        AppendEscaped(Cp1252ToUtf8(value), true, &line);
        AppendFolded(line, out);
    };
    out->append("BEGIN:VEVENT\r\n");
    AppendFolded("UID:" + uid, out);
    out->append("DTSTAMP:" + stamp + "\r\n");
    out->append("DTSTART;VALUE=DATE:" + std::to_string(kEventYear) + Two(month) + Two(dayOfMonth) +
                "\r\n");
    // DTEND is exclusive in iCalendar, so the next day makes the event exactly one day long.
    out->append("DTEND;VALUE=DATE:" + DayAfter(month, dayOfMonth) + "\r\n");
    out->append("RRULE:FREQ=YEARLY\r\n");
    text("SUMMARY", Summary(day));
    if (!day.notes.empty()) text("DESCRIPTION", day.notes);
    // Written even when empty: its presence tells Read that the summary is not the small note.
    // Without it a memo beginning with the line "Tea" would come back with "Tea" as its small
    // note.
    text("X-ZELKIT-SMALL-NOTE", day.smallNote);
    out->append("END:VEVENT\r\n");
}

std::vector<DayNote> ReadICalendar(std::string_view text, const std::string& file, Tally* tally) {
    std::vector<ContentLine> lines = ParseContentLines(text, file);
    if (lines.empty()) throw InputError(file, 1, "not an iCalendar file: it is empty");
    if (!IsBegin(lines[0], "VCALENDAR")) {
        throw InputError(file, lines[0].line,
                         IsBegin(lines[0], "VCARD")
                             ? "a vCard file, not an iCalendar file"
                             : "not an iCalendar file: it does not begin with BEGIN:VCALENDAR");
    }
    // One reader for the whole text, so a day found in two calendars still becomes one note.
    EventReader events(file, tally);
    size_t i = 0;
    int lastEnd = 0;
    bool any = false;
    // Each pass takes one calendar, from its BEGIN to its END; a file may hold several in a row.
    while (i < lines.size()) {
        const ContentLine& cal = lines[i];
        if (!IsBegin(cal, "VCALENDAR")) {
            throw InputError(file, cal.line,
                             cal.name + " outside a calendar (after END:VCALENDAR)");
        }
        for (++i;; ++i) {
            if (i == lines.size()) {
                throw InputError(file, cal.line,
                                 "the calendar begun here has no END:VCALENDAR: the file is cut "
                                 "short");
            }
            const ContentLine& l = lines[i];
            if (l.name == "END") {
                if (!EqualsNoCaseView(l.value, "VCALENDAR")) {
                    throw InputError(file, l.line, "END:" + l.value + " without its BEGIN");
                }
                lastEnd = l.line;
                break;
            }
            if (IsBegin(l, "VEVENT")) {
                // Continues from the event's END line, which the loop's ++i then skips.
                i = events.Read(lines, i);
                any = true;
            } else if (l.name == "BEGIN") {
                // Another component (to-do, journal, time zone): to its END.
                std::string kind = ToUpperAscii(l.value);
                size_t begin = i;
                int depth = 1;
                while (depth > 0) {
                    // Steps forward before looking, so the component's own BEGIN is not counted
                    // twice and the end of the file is noticed before lines[i] is read.
                    if (++i == lines.size()) {
                        throw InputError(file, lines[begin].line,
                                         "the " + kind +
                                             " begun here has no END: the file is "
                                             "cut short");
                    }
                    if (lines[i].name == "BEGIN") ++depth;
                    if (lines[i].name == "END") --depth;
                }
                // Counted under the upper-case name, so "vtodo" and "VTODO" share an entry; time
                // zones are left out of the count.
                if (kind != "VTIMEZONE") ++tally->skipped[kind];
            }
            // The calendar's own properties (VERSION, PRODID, METHOD, ...) describe the file.
        }
        ++i;
    }
    // lastEnd is set by now, since every calendar that was read through recorded its END line.
    if (!any) throw InputError(file, lastEnd, "the calendar holds no event");
    return events.Days();
}

}  // namespace zk::convert
