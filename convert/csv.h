// Phonebook records as CSV (RFC 4180): a header row of the field names, then one row per
// record with every field, the memo included; UTF-8, rows ended by CR LF, a value quoted when
// it holds a comma, a quote or a line break.
//
// Reading, columns are found by their header (any letter case, any order); a column of no
// field and a value longer than its field go into the memo as "COLUMN: value".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/records.h"

namespace zk::convert {

// Appends one row of values (Windows-1252) in UTF-8.
void AppendCsvRow(const std::vector<std::string>& values, std::string* out);

// Returns the records of a phonebook CSV (UTF-8), counting in tally. Throws InputError naming
// file and line for a quote that is not closed, a quote inside an unquoted value, a row whose
// number of values differs from the header's, a header that names no field of a phonebook.
std::vector<PhoneRecord> ReadPhoneCsv(std::string_view text, const std::string& file, Tally* tally);

}  // namespace zk::convert
