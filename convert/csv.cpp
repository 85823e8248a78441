/*
 * Writes rows of CSV and reads a phonebook's CSV back into records. Reading first splits the whole
 * text into rows, still in UTF-8 and tagged with their starting lines, then maps the header to
 * field numbers, and then feeds each later row through one RecordBuilder. Character conversion
 * comes after splitting on the way in and before quoting on the way out, so the syntax is handled
 * on the UTF-8 form both times. Any fault throws, so a caller gets all the records or none, though
 * the tally may already have been changed.
 */
#include "convert/csv.h"

#include "convert/text.h"

namespace zk::convert {

namespace {

struct Row {
    int line = 0;
    std::vector<std::string> values;
};

// Splits text into rows; a row that is one empty value (a blank line) is left out.
std::vector<Row> ParseRows(std::string_view text, const std::string& file) {
    std::vector<Row> rows;
    size_t i = 0;
    int line = 1;
    while (i < text.size()) {
        Row row;
        row.line = line;
        for (;;) {
            std::string value;
            if (i < text.size() && text[i] == '"') {
                // Remembered because an unclosed quote is noticed only at the end of the text, far
                // from where the mistake is likely to be.
                int opened = line;
                ++i;
                for (;;) {
                    if (i == text.size()) {
                        throw InputError(file, opened,
                                         "the quoted value opened here is not closed (the file "
                                         "ends inside it)");
                    }
                    char c = text[i++];
                    if (c == '"') {
                        // A doubled quote stands for one quote character; a single one closes the
                        // value.
                        if (i < text.size() && text[i] == '"') {
                            value += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n') ++line;
                    value += c;
                }
                if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    throw InputError(file, line,
                                     "a quoted value is followed by text before the next comma");
                }
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    if (text[i] == '"') {
                        throw InputError(file, line,
                                         "a quote inside a value that does not begin with one");
                    }
                    value += text[i++];
                }
            }
            row.values.push_back(std::move(value));
            // Going round again after a comma, even at the end of the text, gives "a," its second,
            // empty value.
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        // Accepts CR LF, LF or CR alone as the end of a row.
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
        ++line;
        // Tested after the line count went up, so skipped blank lines still count in the line
        // numbers of errors.
        if (row.values.size() == 1 && row.values[0].empty()) continue;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

void AppendCsvRow(const std::vector<std::string>& values, std::string* out) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) *out += ',';
        std::string value = Cp1252ToUtf8(values[i]);
        // Quotes a value only where it needs it, doubling the quotes inside: say "hi" is written
        // as "say ""hi""".
        if (value.find_first_of(",\"\r\n") == std::string::npos) {
            *out += value;
            continue;
        }
        *out += '"';
        for (char c : value) {
            if (c == '"') *out += '"';
            *out += c;
        }
        *out += '"';
    }
    *out += "\r\n";
}

std::vector<PhoneRecord> ReadPhoneCsv(std::string_view text, const std::string& file,
                                      Tally* tally) {
    text = WithoutBom(text);
    std::vector<Row> rows = ParseRows(text, file);
    if (rows.empty()) throw InputError(file, 1, "not a CSV file of a phonebook: it is empty");
    const Row& header = rows[0];
    std::vector<std::string> names;
    std::vector<int> fields;
    std::vector<bool> taken(kPhoneFieldCount, false);
    bool any = false;
    for (const std::string& raw : header.values) {
        std::string name = CrLfLines(Utf8ToCp1252(raw, &tally->replaced));
        int field = PhoneFieldIndex(name);
        // The first column of a field wins. With FNAME and fname both in the header, values of the
        // second go to the memo under its own name.
        if (field >= 0 && taken[field]) field = -1;  // a second column of one field: its name
        if (field >= 0) taken[field] = any = true;
        names.push_back(name);
        fields.push_back(field);
    }
    // One known field is enough; a file with none is refused rather than having every value moved
    // to memos.
    if (!any) {
        throw InputError(file, header.line,
                         "the first row names no field of a phonebook (FNAME, LNAME, COMPANY, "
                         "..., NOTES): not a phonebook's CSV file");
    }
    std::vector<int> widths;
    for (int i = 0; i < kPhoneFieldCount; ++i) widths.push_back(PhoneFieldWidth(i));
    RecordBuilder builder(widths, kNotes, tally);
    std::vector<PhoneRecord> records;
    // The subtraction can't wrap, as an empty file was refused above.
    records.reserve(rows.size() - 1);
    for (size_t r = 1; r < rows.size(); ++r) {
        const Row& row = rows[r];
        // Equal counts also keep the indexing of fields and names by column within range below.
        if (row.values.size() != header.values.size()) {
            throw InputError(file, row.line,
                             "a row of " + std::to_string(row.values.size()) +
                                 " values, the header has " + std::to_string(header.values.size()));
        }
        for (size_t c = 0; c < row.values.size(); ++c) {
            // Empty values are skipped, so an unknown column adds nothing to the memo of a record
            // that leaves it blank.
            if (row.values[c].empty()) continue;
            std::string value = CrLfLines(Utf8ToCp1252(row.values[c], &tally->replaced));
            int field = fields[c];
            // The memo column has its own call. Other values are offered to their field, and those
            // without a field or refused by Put are moved under the header's name for the column.
            if (field == kNotes) {
                builder.SetMemoText(std::move(value));
            } else if (field < 0 || !builder.Put(field, value)) {
                builder.Move(names[c], value);
            }
        }
        ++tally->records;
        // Called once per row, after its last value, since the same builder collects the next row.
        records.push_back(builder.Take());
    }
    return records;
}

}  // namespace zk::convert
