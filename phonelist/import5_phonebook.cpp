/*
 * Turns a file of fixed-size binary records into a new address table. One constexpr table of slots
 * gives the place of each text, and compile-time checks tie it to the record size. The decoder
 * returns views into the record's bytes, so the import loop writes a live record to the table
 * before it asks the reader for the next one. Slots, decoded fields and target names share one
 * order, and a value finds its column by index alone.
 */
#include "phonelist/import5_phonebook.h"

#include <memory>

#include "base/record_reader.h"
#include "dbase/fill_then_close.h"
#include "dbase/table.h"
#include "phonelist/address_table.h"

namespace zk {

namespace {

// offset is where the length byte stands; the characters begin one byte after it, so a slot takes
// capacity + 1 bytes.
struct Slot {
    std::size_t offset;
    std::size_t capacity;
};

// The slots of the first 15 texts, in record order; the note lines follow them.
constexpr std::array<Slot, kPhonebook5FieldCount> kSlots = {{
    {0, 15},    // first name
    {16, 25},   // last name
    {42, 30},   // company
    {73, 30},   // address line 1
    {104, 30},  // address line 2
    {135, 20},  // city
    {156, 2},   // state
    {159, 10},  // zip code
    {170, 25},  // contact
    {196, 3},   // category
    {200, 20},  // work phone
    {221, 20},  // home phone
    {242, 20},  // technical phone
    {263, 20},  // fax
    {284, 20},  // modem
}};
constexpr std::size_t kLastName = 1;
constexpr std::size_t kNotesOffset = 305;
constexpr std::size_t kNoteCapacity = 60;

// Checks that the slots leave no gap and do not overlap: 0 + 1 + 15 = 16 is where the last name
// starts, and 284 + 1 + 20 = 305 is where the notes start. A mistyped number stops the build.
constexpr bool SlotsFollowEachOther() {
    for (std::size_t i = 1; i < kSlots.size(); ++i) {
        if (kSlots[i - 1].offset + 1 + kSlots[i - 1].capacity != kSlots[i].offset) return false;
    }
    return kSlots.back().offset + 1 + kSlots.back().capacity == kNotesOffset;
}
static_assert(SlotsFollowEachOther());
static_assert(kNotesOffset + kPhonebook5NoteLines * (1 + kNoteCapacity) == kPhonebook5RecordSize);

}  // namespace

const std::array<const char*, kPhonebook5FieldCount> kPhonebook5Targets = {
    "FNAME",   "LNAME",    "COMPANY", "ADDR1",  "ADDR2",  "CITY",  "STATE",  "ZIP",
    "CONTACT", "CATEGORY", "P_WORK",  "P_HOME", "P_TECH", "P_FAX", "P_MODEM"};

Phonebook5Record DecodePhonebook5Record(const uint8_t* record) {
    Phonebook5Record r;
    for (std::size_t i = 0; i < kSlots.size(); ++i) {
        r.fields[i] = SlotText(record + kSlots[i].offset, kSlots[i].capacity);
    }
    for (int i = 0; i < kPhonebook5NoteLines; ++i) {
        r.notes[i] = SlotText(record + kNotesOffset + i * (1 + kNoteCapacity), kNoteCapacity);
    }
    const uint8_t* lastName = record + kSlots[kLastName].offset;
    // Byte 0 is the length, byte 1 the first character. An empty last name (length 0) leaves the
    // record live even when its slot holds NULs.
    r.dead = lastName[0] >= 1 && lastName[1] == 0;
    return r;
}

void Phonebook5Notes(const Phonebook5Record& record, std::string& notes) {
    notes.clear();
    for (std::string_view line : record.notes) {
        notes += line;
        notes += "\r\n";
    }
}

uint32_t ImportPhonebook5(const std::string& source, const std::string& destination, Env* env) {
    // The new table replaces whatever has its name: never the phonebook about to be read.
    if (EqualsNoCase(source, destination)) {
        throw Error(destination +
                    ": the new phonebook cannot replace the file it is imported from");
    }
    // The table is created before the source is opened, so a source that cannot be opened leaves a
    // new, empty table behind.
    CreateBlankPhonebook(destination, env);
    dbase::Table table(env);
    table.Open("", destination);
    uint32_t imported = 0;
    dbase::FillThenClose(table, [&] {
        std::array<dbase::Field*, kPhonebook5FieldCount> fields;
        for (int i = 0; i < kPhonebook5FieldCount; ++i) {
            fields[i] = &table.FieldByName(kPhonebook5Targets[i]);
        }
        dbase::Field& notesField = table.FieldByName("NOTES");
        std::string notes;
        std::unique_ptr<File> file = env->Open(source, OpenMode::kRead);
        RecordReader reader(*file, kPhonebook5RecordSize);
        while (const uint8_t* bytes = reader.Next()) {
            Phonebook5Record record = DecodePhonebook5Record(bytes);
            if (record.dead) continue;
            table.Append();
            for (int i = 0; i < kPhonebook5FieldCount; ++i) {
                fields[i]->SetAsString(record.fields[i]);  // CATEGORY is cut to its width
            }
            Phonebook5Notes(record, notes);
            notesField.Clear();
            notesField.SetAsString(notes);
            table.Post();
            ++imported;
        }
    });
    return imported;
}

}  // namespace zk
