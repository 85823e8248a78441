// The records the converter carries between files and tables, and how an imported value finds
// its field: what a field cannot hold whole goes into the record's memo under its name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zk::convert {

// The phonebook's fields in table order (the address table's layout); kNotes is the memo.
enum PhoneField {
    kFname,
    kLname,
    kCompany,
    kAddr1,
    kAddr2,
    kCity,
    kState,
    kZip,
    kContact,
    kCategory,
    kPWork,
    kPHome,
    kPTech,
    kPFax,
    kPModem,
    kNotes,
    kPhoneFieldCount
};

// One phonebook record: the sixteen values as the table holds them (Windows-1252, character
// fields without trailing blanks, the memo's line breaks CR LF).
using PhoneRecord = std::vector<std::string>;

// One day of a calendar: the day key ("03/07"), the small note and the memo.
struct DayNote {
    std::string day;
    std::string smallNote;
    std::string notes;
};

// What an import did besides filling fields, printed in its summary.
struct Tally {
    uint64_t records = 0;
    uint64_t movedToMemo = 0;  // values (property lines, CSV cells) written into a memo
    uint64_t replaced = 0;     // characters Windows-1252 cannot hold, written as "?"
    std::map<std::string, uint64_t> skipped;  // components that are no day note ("VTODO": 2)
};

// Returns the width of a phonebook field (0 for the memo).
int PhoneFieldWidth(int field);
// Returns the name of a phonebook field ("FNAME"); index of a name (any case), or -1.
const std::string& PhoneFieldName(int field);
int PhoneFieldIndex(std::string_view name);

// Fills one record field by field. A value goes into its field when the field is still empty
// and the value fits; otherwise the field keeps what it had, or takes the value cut to its
// width, and the caller moves the whole value into the memo with Move.
class RecordBuilder {
  public:
    // widths: the record's fields (0 for the memo, whose index is memoField).
    RecordBuilder(std::vector<int> widths, int memoField, Tally* tally);

    // Puts value into field; returns whether the field holds it whole (an empty value: true).
    bool Put(int field, std::string_view value);
    // Returns whether field is still empty.
    bool Empty(int field) const { return values_[field].empty(); }
    const std::string& Value(int field) const { return values_[field]; }
    // Sets the memo's own text (a vCard's NOTE, an event's DESCRIPTION).
    void SetMemoText(std::string text) { memoText_ = std::move(text); }
    // Adds one line "name: value" below the memo's text and counts it.
    void Move(std::string_view name, std::string_view value);
    // Returns the record, the memo being its text followed by the moved lines; the builder is
    // empty again afterwards.
    std::vector<std::string> Take();

  private:
    std::vector<int> widths_;
    int memoField_;
    Tally* tally_;
    std::vector<std::string> values_;
    std::string memoText_;
    std::vector<std::string> moved_;
};

}  // namespace zk::convert
