/*
 * Holds the phonebook's field and index definitions in one place and hands both to the dbase
 * engine to create an empty table.
 */
#include "phonelist/address_table.h"

namespace zk {

const std::vector<dbase::FieldDef>& AddressFields() {
    using dbase::FieldType;
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference. The order here is the order of the fields in the table, and the memo is given
    // width 0.
    static const std::vector<dbase::FieldDef> fields = {
        {"FNAME", FieldType::kCharacter, 15},   {"LNAME", FieldType::kCharacter, 25},
        {"COMPANY", FieldType::kCharacter, 30}, {"ADDR1", FieldType::kCharacter, 30},
        {"ADDR2", FieldType::kCharacter, 30},   {"CITY", FieldType::kCharacter, 20},
        {"STATE", FieldType::kCharacter, 2},    {"ZIP", FieldType::kCharacter, 10},
        {"CONTACT", FieldType::kCharacter, 30}, {"CATEGORY", FieldType::kCharacter, 2},
        {"P_WORK", FieldType::kCharacter, 20},  {"P_HOME", FieldType::kCharacter, 20},
        {"P_TECH", FieldType::kCharacter, 20},  {"P_FAX", FieldType::kCharacter, 20},
        {"P_MODEM", FieldType::kCharacter, 20}, {"NOTES", FieldType::kMemo, 0},
    };
    return fields;
}

const std::vector<dbase::IndexDef>& AddressIndexes() {
    static const std::vector<dbase::IndexDef> indexes = {{kPhoneIndex, "LNAME", true}};
    return indexes;
}

void CreateBlankPhonebook(const std::string& path, zk::Env* env) {
    dbase::CreateTable(path, AddressFields(), AddressIndexes(), env);
}

}  // namespace zk
