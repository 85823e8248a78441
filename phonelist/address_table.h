// The address table: one phonebook, one record per person or company, ordered by the LNAME
// index. Its sixteen fields (fifteen fixed-width character fields and the NOTES memo) are
// addressed by name by the phone list window and the version-5 import.
#pragma once

#include <string>
#include <vector>

#include "base/env.h"
#include "dbase/table.h"

namespace zk {

// The index tag the phone list always works in, on the field of the same name.
inline constexpr const char* kPhoneIndex = "LNAME";

// The sixteen fields in their order: FNAME 15, LNAME 25, COMPANY 30, ADDR1 30, ADDR2 30,
// CITY 20, STATE 2, ZIP 10, CONTACT 30, CATEGORY 2, P_WORK, P_HOME, P_TECH, P_FAX and P_MODEM 20
// each, NOTES memo.
const std::vector<dbase::FieldDef>& AddressFields();
// The one index: LNAME on LNAME, primary, not unique, not case-insensitive.
const std::vector<dbase::IndexDef>& AddressIndexes();

// Creates an empty address table at path (a full path), with its memo file and its production
// index, replacing an existing table of that name with its memo and index files. Throws the
// engine's errors (InUseError when the table is open, IoError when it cannot be written).
void CreateBlankPhonebook(const std::string& path, zk::Env* env = zk::Env::Default());

}  // namespace zk
