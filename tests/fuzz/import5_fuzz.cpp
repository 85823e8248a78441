// libFuzzer target over the version-5 importers: the input's first byte picks the calendar or
// the phonebook reader (and for the calendar the month files the rest becomes), the rest is
// the file. Every input must end in a clean import or a clear zk::Error, never in a crash, a
// leak, undefined behaviour or a read outside a record; and the table must hold exactly the
// records the bytes call for, sound by the strict check.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/env.h"
#include "calendar/import5_calendar.h"
#include "dbase/check.h"
#include "dbase/table.h"
#include "phonelist/import5_phonebook.h"

using namespace zk;

namespace {

void Require(bool cond, const char* what) {
    if (!cond) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::abort();
    }
}

// Each text must lie inside the record it was decoded from.
void RequireInside(std::string_view text, const uint8_t* record, size_t size) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    Require(text.empty() || (p >= record && p + text.size() <= record + size),
            "a text reaches outside its record");
}

// Decodes every complete record from a copy of exactly its size, so that AddressSanitizer sees
// any byte read beyond it. Returns the records the import should take.
uint32_t DecodeEach(const uint8_t* data, size_t size, bool phonebook) {
    const size_t recordSize = phonebook ? kPhonebook5RecordSize : kCalendar5RecordSize;
    uint32_t wanted = 0;
    for (size_t at = 0; at + recordSize <= size; at += recordSize) {
        std::unique_ptr<uint8_t[]> record(new uint8_t[recordSize]);
        std::copy(data + at, data + at + recordSize, record.get());
        if (phonebook) {
            Phonebook5Record r = DecodePhonebook5Record(record.get());
            for (std::string_view t : r.fields) RequireInside(t, record.get(), recordSize);
            for (std::string_view t : r.notes) {
                RequireInside(t, record.get(), recordSize);
                Require(t.size() <= 60, "a note line longer than 60");
            }
            Require(r.fields[9].size() <= 3, "a category longer than 3");
            bool dead = record[16] >= 1 && record[17] == 0;
            Require(r.dead == dead, "dead record misjudged");
            wanted += !dead;
        } else {
            Calendar5Day d = DecodeCalendar5Day(record.get());
            RequireInside(d.mark, record.get(), recordSize);
            Require(d.mark.size() <= 1, "a mark longer than 1");
            for (std::string_view t : d.lines) {
                RequireInside(t, record.get(), recordSize);
                Require(t.size() <= 35, "a line longer than 35");
            }
            int16_t day = static_cast<int16_t>(record[2] | (record[3] << 8));
            Require(d.dayNumber == day, "day number misread");
            (void)Calendar5Notes(d);
            wanted += day >= 1 && day <= 31;
        }
    }
    return wanted;
}

uint32_t RecordsIn(MemEnv& env, const std::string& path) {
    dbase::CheckReport report = dbase::CheckTable(path, &env);
    Require(report.ok(), "the new table fails the strict check");
    dbase::Table t(&env);
    t.Open("", path);
    uint32_t n = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        for (int i = 0; i < t.FieldCount(); ++i) (void)t.FieldByIndex(i).AsString();
        ++n;
    }
    t.Close();
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;
    const bool phonebook = mode & 1;
    const size_t recordSize = phonebook ? kPhonebook5RecordSize : kCalendar5RecordSize;
    const uint32_t wanted = DecodeEach(data, size, phonebook);
    const bool partial = size % recordSize != 0;

    MemEnv env;
    std::vector<uint8_t> file(data, data + size);
    uint32_t imported = 0;
    bool failed = false;
    try {
        if (phonebook) {
            env.SetContents("d/OLD.PHO", file);
            imported = ImportPhonebook5("d/OLD.PHO", "d/NEW.DBF", &env);
        } else {
            // The bytes as one month file (which one from the mode byte), the set chosen
            // through a member that may be missing.
            int month = 1 + (mode >> 1) % 12;
            char name[16];
            std::snprintf(name, sizeof name, "d/B.C%02d", month);
            env.SetContents(name, file);
            imported = ImportCalendar5((mode & 0x80) ? "d/B" : "d/B.C07", "d/NEW.DBF", &env);
        }
    } catch (const IoError& e) {
        Require(partial && std::string_view(e.what()) == "Read beyond end of file",
                "an error other than the short last record");
        failed = true;
    }
    Require(failed == partial, "a short last record went unreported");
    if (!failed) Require(imported == wanted, "the count differs from the records");
    Require(RecordsIn(env, "d/NEW.DBF") == wanted, "the table differs from the records");
    return 0;
}
