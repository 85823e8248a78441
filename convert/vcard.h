// Phonebook records as vCards: written as vCard 3.0 (RFC 2426) or 4.0 (RFC 6350), read from
// either and from vCard 2.1 as address books and phones write it (bare types such as
// "TEL;HOME", quoted-printable values, CHARSET=ISO-8859-1).
//
//   FNAME, LNAME          N (family name LNAME, given name FNAME); FN is the two joined
//   COMPANY               ORG
//   ADDR1, ADDR2          ADR's street and extended address; CITY, STATE, ZIP its locality,
//   CITY, STATE, ZIP      region and postal code
//   P_WORK, P_HOME        TEL of type work and voice, home and voice,
//   P_FAX, P_MODEM        fax, modem (4.0: x-modem),
//   P_TECH                x-zelkit-tech
//   CATEGORY              CATEGORIES
//   CONTACT               X-ZELKIT-CONTACT
//   NOTES                 NOTE
//
// Lines are not folded (address books in use read a folded line as two); reading unfolds.
//
// Reading, a property the fields cannot hold whole (a value longer than its field, a second
// telephone of one type, a post-office box, an e-mail address, any property without a field)
// goes into the memo as a line "NAME;PARAMS: value", below the NOTE's text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/records.h"

namespace zk::convert {

// Appends the vCard of record (Windows-1252) in UTF-8; version 3 or 4. extra: further
// properties (name, Windows-1252 text), the fields a table has beyond the phonebook's.
void AppendVCard(const PhoneRecord& record, int version, std::string* out,
                 const std::vector<std::pair<std::string, std::string>>& extra = {});

// Returns the records of the vCards in text (UTF-8), in file order, counting in tally.
// Throws InputError naming file and line for a file that is no vCard file, a card without its
// END:VCARD, a line outside a card.
std::vector<PhoneRecord> ReadVCards(std::string_view text, const std::string& file, Tally* tally);

// Returns the name a record is shown by: FNAME and LNAME joined by a blank, else COMPANY,
// else CONTACT (Windows-1252, as the record).
std::string DisplayName(const PhoneRecord& record);

}  // namespace zk::convert
