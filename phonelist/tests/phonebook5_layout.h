// The version-5 phonebook record as the old program wrote it, restated for the tests apart from
// the import's own table: every field a length byte and a slot of `capacity` characters, 732
// bytes in all; and the address-table fields the import fills.
#pragma once

#include <cstddef>

namespace zk::phonebook5_test {

struct Slot {
    const char* name;  // the old field, and the table field it goes to (NOTE1..7: NOTES)
    std::size_t offset;
    std::size_t capacity;
};
inline constexpr Slot kLayout[] = {
    {"FNAME", 0, 15},     {"LNAME", 16, 25},    {"COMPANY", 42, 30},  {"ADDR1", 73, 30},
    {"ADDR2", 104, 30},   {"CITY", 135, 20},    {"STATE", 156, 2},    {"ZIP", 159, 10},
    {"CONTACT", 170, 25}, {"CATEGORY", 196, 3}, {"P_WORK", 200, 20},  {"P_HOME", 221, 20},
    {"P_TECH", 242, 20},  {"P_FAX", 263, 20},   {"P_MODEM", 284, 20}, {"NOTE1", 305, 60},
    {"NOTE2", 366, 60},   {"NOTE3", 427, 60},   {"NOTE4", 488, 60},   {"NOTE5", 549, 60},
    {"NOTE6", 610, 60},   {"NOTE7", 671, 60},
};
inline constexpr const char* kTableFields[] = {
    "FNAME",   "LNAME",    "COMPANY", "ADDR1",  "ADDR2",  "CITY",  "STATE",   "ZIP",
    "CONTACT", "CATEGORY", "P_WORK",  "P_HOME", "P_TECH", "P_FAX", "P_MODEM", "NOTES"};

}  // namespace zk::phonebook5_test
