// The import of version-5 phonebooks: a file of 732-byte records without a header becomes a
// new address table, one record per live record. Portable; the files are reached through an
// Env.
//
// Every field of a record is a length byte followed by a slot of `capacity` characters, of
// which the first `length` are the text; a length byte larger than the capacity counts as the
// capacity. Offsets from the start of the record:
//       0 first name 15 -> FNAME        170 contact 25       -> CONTACT
//      16 last name 25  -> LNAME        196 category 3       -> CATEGORY (cut to 2)
//      42 company 30    -> COMPANY      200 work phone 20    -> P_WORK
//      73 address 1 30  -> ADDR1        221 home phone 20    -> P_HOME
//     104 address 2 30  -> ADDR2        242 tech phone 20    -> P_TECH
//     135 city 20       -> CITY         263 fax 20           -> P_FAX
//     156 state 2       -> STATE        284 modem 20         -> P_MODEM
//     159 zip 10        -> ZIP          305 + 61 * i         note line i + 1 of 7, 60 -> NOTES
// A record whose last name has a length of at least 1 and NUL as its first character is dead.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/env.h"

namespace zk {

inline constexpr std::size_t kPhonebook5RecordSize = 732;
inline constexpr int kPhonebook5FieldCount = 15;
inline constexpr int kPhonebook5NoteLines = 7;

// The address-table fields that the record's first 15 texts go to, in record order.
extern const std::array<const char*, kPhonebook5FieldCount> kPhonebook5Targets;

// One record's values; the texts point into the record's bytes.
struct Phonebook5Record {
    std::array<std::string_view, kPhonebook5FieldCount> fields;  // as kPhonebook5Targets
    std::array<std::string_view, kPhonebook5NoteLines> notes;
    bool dead = false;
};

// Returns the values of the record at `record` (kPhonebook5RecordSize bytes, which must
// outlive the result). Reads nothing outside the record and no text beyond its slot.
Phonebook5Record DecodePhonebook5Record(const uint8_t* record);

// Sets `notes` to the NOTES text of a record: its seven note lines in order, each followed by
// CR LF, empty ones kept.
void Phonebook5Notes(const Phonebook5Record& record, std::string& notes);

// Creates the address table `destination` (replacing one of that name) and imports into it
// every live record of the version-5 phonebook `source`, in file order. An empty source gives
// an empty table. Returns the number of records imported.
// Throws zk::Error, before anything is written, when `destination` names a file the import
// reads; the table engine's errors when the table cannot be created or written, IoError when
// the source cannot be opened or read, and IoError "Read beyond end of file" when it ends
// inside a record (after every complete record before it was imported). The records posted
// before an error stay in the table; the source and the table are closed before the error
// leaves.
uint32_t ImportPhonebook5(const std::string& source, const std::string& destination,
                          Env* env = Env::Default());

}  // namespace zk
