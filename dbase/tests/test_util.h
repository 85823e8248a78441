// Helpers shared by the engine's tests: the phone book and calendar layouts, a temporary
// directory on the real file system, and reading a table back as text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/tests/temp_dir.h"
#include "dbase/table.h"

namespace zk::dbase::testing {

inline std::vector<FieldDef> PhoneFields() {
    std::vector<FieldDef> f;
    const std::pair<const char*, int> chars[] = {
        {"FNAME", 15},  {"LNAME", 25},  {"COMPANY", 30}, {"ADDR1", 30},   {"ADDR2", 30},
        {"CITY", 20},   {"STATE", 2},   {"ZIP", 10},     {"CONTACT", 30}, {"CATEGORY", 2},
        {"P_WORK", 20}, {"P_HOME", 20}, {"P_TECH", 20},  {"P_FAX", 20},   {"P_MODEM", 20}};
    for (const auto& [name, width] : chars) f.push_back({name, FieldType::kCharacter, width});
    f.push_back({"NOTES", FieldType::kMemo});
    return f;
}

inline std::vector<IndexDef> PhoneIndexes() { return {{"LNAME", "LNAME"}}; }

inline std::vector<FieldDef> CalendarFields() {
    return {{"DAY", FieldType::kCharacter, 5},
            {"SMALL_NOTE", FieldType::kCharacter, 4},
            {"NOTES", FieldType::kMemo}};
}

// A fresh directory under the system's temporary directory, removed at the end.
struct TempDir : zk::TempDir {
    TempDir() : zk::TempDir("zkdb") {}
};

// Returns the records in the table's present order as "LNAME/FNAME" texts (or the given
// fields joined by '/').
inline std::vector<std::string> Rows(Table& t, const std::vector<std::string>& fields) {
    std::vector<std::string> rows;
    for (t.First(); !t.Eof(); t.Next()) {
        std::string row;
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) row += "/";
            row += t.FieldByName(fields[i]).AsString();
        }
        rows.push_back(row);
    }
    return rows;
}

// Appends one record with the given field values and posts it.
inline void AddRecord(Table& t, const std::vector<std::pair<std::string, std::string>>& values) {
    t.Append();
    for (const auto& [name, value] : values) t.FieldByName(name).SetAsString(value);
    t.Post();
}

}  // namespace zk::dbase::testing
