/*
 * Looks up the phonebook's fields in the address table's layout and builds records under fixed
 * field widths. A caller offers each value to Put and, when that returns false, passes the whole
 * value to Move; Take then joins the memo and hands the record over.
 */
#include "convert/records.h"

#include "base/path.h"
#include "phonelist/address_table.h"

namespace zk::convert {

int PhoneFieldWidth(int field) { return AddressFields()[field].width; }

const std::string& PhoneFieldName(int field) { return AddressFields()[field].name; }

int PhoneFieldIndex(std::string_view name) {
    for (int i = 0; i < kPhoneFieldCount; ++i) {
        if (EqualsNoCase(PhoneFieldName(i), std::string(name))) return i;
    }
    return -1;
}

RecordBuilder::RecordBuilder(std::vector<int> widths, int memoField, Tally* tally)
    : widths_(std::move(widths)), memoField_(memoField), tally_(tally), values_(widths_.size()) {}

bool RecordBuilder::Put(int field, std::string_view value) {
    if (value.empty()) return true;
    std::string& slot = values_[field];
    // The first value wins; even an equal second one is refused.
    if (!slot.empty()) return false;
    // Trailing blanks are the field's padding: the table never keeps them.
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    size_t width = static_cast<size_t>(widths_[field]);
    slot.assign(value.substr(0, width));
    // Never half a line break: a lone CR would be written back as a whole one.
    if (value.size() > width && !slot.empty() && slot.back() == '\r') slot.pop_back();
    while (!slot.empty() && slot.back() == ' ') slot.pop_back();
    // Measured after trimming blanks, before cutting: at width 4 "Tea  " is whole, "Lunch" is not.
    return value.size() <= width;
}

void RecordBuilder::Move(std::string_view name, std::string_view value) {
    std::string line(name);
    line += ": ";
    line += value;
    moved_.push_back(std::move(line));
    ++tally_->movedToMemo;
}

std::vector<std::string> RecordBuilder::Take() {
    std::string memo = std::move(memoText_);
    for (const std::string& line : moved_) {
        if (!memo.empty()) memo += "\r\n";
        memo += line;
    }
    // Replaces whatever Put may have stored in the memo's slot.
    values_[memoField_] = std::move(memo);
    std::vector<std::string> record = std::move(values_);
    // A moved-from vector has no guaranteed content, so the slots are made anew for the next
    // record.
    values_.assign(widths_.size(), std::string());
    memoText_.clear();
    moved_.clear();
    return record;
}

}  // namespace zk::convert
