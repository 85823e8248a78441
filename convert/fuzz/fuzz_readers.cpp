// libFuzzer target over the three readers (run.sh builds and runs it). The first byte picks
// the reader (vCard, CSV, iCalendar), the rest is the file. A reader either rejects the input
// with an InputError or returns records; those records, written again and read back, must
// come back equal with nothing moved to the memo (what was read, the writers keep).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "convert/csv.h"
#include "convert/icalendar.h"
#include "convert/text.h"
#include "convert/vcard.h"

using namespace zk::convert;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void Phonebook(std::string_view text, bool csv) {
    Tally tally;
    std::vector<PhoneRecord> records;
    try {
        records = csv ? ReadPhoneCsv(text, "in", &tally) : ReadVCards(text, "in", &tally);
    } catch (const InputError&) {
        return;
    }
    Check(tally.records == records.size());
    std::string out;
    if (csv) {
        std::vector<std::string> names;
        for (int i = 0; i < kPhoneFieldCount; ++i) names.push_back(PhoneFieldName(i));
        AppendCsvRow(names, &out);
    }
    for (const PhoneRecord& r : records) {
        Check(r.size() == kPhoneFieldCount);
        for (int i = 0; i < kNotes; ++i)
            Check(r[i].size() <= static_cast<size_t>(PhoneFieldWidth(i)));
        if (csv) {
            AppendCsvRow(r, &out);
        } else {
            AppendVCard(r, 3, &out);
        }
    }
    Tally again;
    std::vector<PhoneRecord> back =
        csv ? ReadPhoneCsv(out, "out", &again) : ReadVCards(out, "out", &again);
    Check(back == records);
    Check(again.movedToMemo == 0 && again.replaced == 0);
}

void Calendar(std::string_view text) {
    Tally tally;
    std::vector<DayNote> days;
    try {
        days = ReadICalendar(text, "in", &tally);
    } catch (const InputError&) {
        return;
    }
    Check(!days.empty());
    std::string out;
    AppendCalendarHead(&out);
    for (const DayNote& d : days) {
        int month = 0, day = 0;
        Check(ParseDayKey(d.day, &month, &day) && d.smallNote.size() <= 4);
        AppendEvent(d, EventUid("CAL.DBF", d.day, 1), "20270101T000000Z", &out);
    }
    AppendCalendarTail(&out);
    Tally again;
    std::vector<DayNote> back = ReadICalendar(out, "out", &again);
    Check(back.size() == days.size());
    for (size_t i = 0; i < days.size(); ++i) {
        Check(back[i].day == days[i].day && back[i].smallNote == days[i].smallNote &&
              back[i].notes == days[i].notes);
    }
    Check(again.movedToMemo == 0 && again.replaced == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0:
            Phonebook(text, false);
            break;
        case 1:
            Phonebook(text, true);
            break;
        default:
            Calendar(text);
    }
    return 0;
}
