/*
 * Translates between the bytes of a DBF file and DbfHeader, and judges raw records by the layout
 * found there. ReadDbfHeader is the strict gate: it throws FormatError unless header, fields and
 * file size agree, and PlausibleRecord and RecordsPastCount rely on that when they use offsets and
 * lengths unchecked. BuildDbfHeader goes the other way and works out lengths and offsets itself
 * from the field list. The memo pointer functions are a pair: what FormatMemoPointer writes,
 * ParseMemoPointer reads back. Nothing is kept between calls; the header passed in carries all the
 * state.
 */
#include "dbase/dbf_format.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "base/bytes.h"
#include "dbase/error.h"

namespace zk::dbase {

bool DbfHeader::HasMemoFields() const {
    for (const DbfField& f : fields) {
        if (f.type == 'M') return true;
    }
    return false;
}

// Letter case does not count. Returns the index of the first match, or -1 when no field has the
// name.
int DbfHeader::FindField(const std::string& name) const {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (EqualsNoCase(fields[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

static std::string Hex2(unsigned v) {
    const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[(v >> 4) & 15] + digits[v & 15];
}

// A header that is returned has at least one field, unique field names, offsets that add up to
// recordLength, and room in the file for all the records it counts.
DbfHeader ReadDbfHeader(File& file) {
    const std::string& path = file.Path();
    // Builds the exception but leaves the throw to the caller, so each check reads as a throw and
    // the flow visibly ends there.
    auto fail = [&](const std::string& what) -> FormatError {
        return FormatError(path + ": not a valid dBase table: " + what);
    };
    uint64_t size = file.Size();
    uint8_t head[32];
    if (size < 32 || file.ReadAt(0, head, 32) != 32) {
        throw fail("the file is too short for a header (" + std::to_string(size) + " bytes)");
    }
    DbfHeader h;
    h.version = head[0];
    if (h.version != kVersionPlain && h.version != kVersionMemo3 && h.version != kVersionMemo4) {
        throw fail("unsupported version byte " + Hex2(h.version));
    }
    h.year = head[1];
    h.month = head[2];
    h.day = head[3];
    h.recordCount = GetU32(head + 4);
    h.headerLength = GetU16(head + 8);
    h.recordLength = GetU16(head + 10);
    h.incomplete = head[kOffsetIncomplete];
    h.hasMdx = head[kOffsetMdxFlag] == 0x01;
    h.languageDriver = head[29];
    if (head[15] != 0) throw fail("the table is encrypted");
    // The least header is 32 fixed bytes, one field descriptor of 32 and the end marker, 65 in
    // all.
    if (h.headerLength < 32 + 32 + 1 || h.headerLength > size) {
        throw fail("header length " + std::to_string(h.headerLength) + " is invalid (file size " +
                   std::to_string(size) + ")");
    }
    std::vector<uint8_t> bytes(h.headerLength);
    if (file.ReadAt(0, bytes.data(), bytes.size()) != bytes.size()) {
        throw fail("the header could not be read");
    }
    // Byte 0 of a record is its deletion byte, so the first field begins at 1.
    uint32_t offset = 1;
    size_t pos = 32;
    // Each turn either meets the end marker or takes a whole descriptor of 32 bytes, and both
    // bounds are tested before the bytes are touched. What lies between the marker and the header
    // length is ignored.
    for (;;) {
        if (pos >= h.headerLength) throw fail("the field list has no end marker");
        if (bytes[pos] == kHeaderEnd) break;
        if (pos + 32 > h.headerLength) throw fail("the field list runs past the header length");
        const uint8_t* d = bytes.data() + pos;
        DbfField f;
        // The name ends at the first zero byte, or after 11 bytes if there is none.
        size_t len = 0;
        while (len < 11 && d[len] != 0) ++len;
        f.name.assign(reinterpret_cast<const char*>(d), len);
        std::string label = "field " + std::to_string(h.fields.size() + 1);
        if (f.name.empty()) throw fail(label + " has no name");
        for (char c : f.name) {
            if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E) {
                throw fail(label + " has a name with invalid characters");
            }
        }
        f.type = static_cast<char>(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        f.hasTag = d[31] == 0x01;
        f.offset = offset;
        label = "field " + f.name;
        // strchr also finds the zero that ends its string, so type 0 would pass without the second
        // test.
        if (std::strchr("CNFDLM", f.type) == nullptr || f.type == 0) {
            throw fail(label + " has the unsupported type " + Hex2(static_cast<uint8_t>(f.type)));
        }
        if (f.length == 0) throw fail(label + " has length 0");
        // Memo pointers and dates are later read at their fixed width without a look at f.length,
        // so another length must not get through.
        if (f.type == 'M' && f.length != kMemoPointerWidth) {
            throw fail(label + " is a memo field of length " + std::to_string(f.length));
        }
        if (f.type == 'D' && f.length != 8) throw fail(label + " is a date field not 8 long");
        // The new field is not in the list yet, so a hit is an earlier one; NAME and Name clash.
        if (h.FindField(f.name) >= 0) throw fail(label + " is defined twice");
        offset += f.length;
        h.fields.push_back(f);
        pos += 32;
    }
    if (h.fields.empty()) throw fail("the table has no fields");
    // Fields of 20 and 10 bytes need a record length of 1 + 20 + 10 = 31. Any other length would
    // shift the fields from the second record on.
    if (offset != h.recordLength) {
        throw fail("record length " + std::to_string(h.recordLength) +
                   " does not match its fields (" + std::to_string(offset) + ")");
    }
    // Only this direction is an error: a version byte that announces memos is accepted without a
    // memo field.
    if (h.HasMemoFields() && h.version == kVersionPlain) {
        throw fail("it has memo fields but its version byte " + Hex2(h.version) +
                   " says it has no memo file");
    }
    // Computed in 64 bits, as count times length can exceed 32. A file longer than needed is
    // accepted; RecordsPastCount looks at what follows.
    uint64_t needed = h.headerLength + static_cast<uint64_t>(h.recordCount) * h.recordLength;
    if (needed > size) {
        throw fail("record count " + std::to_string(h.recordCount) +
                   " is beyond the end of the file (" + std::to_string(size) + " bytes, " +
                   std::to_string(needed) + " needed)");
    }
    // The records begin at the header length: a length a byte or more off would show every
    // record shifted. The first byte there is a deletion byte, or with no records the end
    // marker (zeros: room grown ahead).
    uint8_t first = 0;
    if (size > h.headerLength && file.ReadAt(h.headerLength, &first, 1) == 1) {
        bool deletion = first == kRecordLive || first == kRecordDeleted;
        // With no records counted a deletion byte passes too, which leaves such a record for
        // RecordsPastCount to find.
        if (h.recordCount > 0 ? !deletion : !(deletion || first == kFileEnd || first == 0)) {
            throw fail("header length " + std::to_string(h.headerLength) +
                       " does not match the records (the first record does not begin there: " +
                       "byte " + Hex2(first) + ")");
        }
    }
    return h;
}

namespace {

bool AllBlank(const uint8_t* p, size_t n) {
    return std::all_of(p, p + n, [](uint8_t c) { return c == ' '; });
}

// Takes blanks, a sign, digits with at most one point, an exponent, and blanks again. An all-blank
// field is valid; "-12.5" passes, "1 2" fails on the 2 after the blank, and "." fails for want of
// a digit.
bool ValidNumber(const uint8_t* p, size_t n) {
    size_t i = 0;
    while (i < n && p[i] == ' ') ++i;
    if (i == n) return true;
    if (p[i] == '-' || p[i] == '+') ++i;
    bool digits = false, point = false, exponent = false;
    for (; i < n && p[i] != ' '; ++i) {
        uint8_t c = p[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point && !exponent) {
            point = true;
        } else if ((c == 'e' || c == 'E') && digits && !exponent && i + 1 < n) {
            // The condition has made sure that byte i + 1 is inside the field, so a sign there can
            // be stepped over: 1.5E-3 passes.
            exponent = true;
            if (p[i + 1] == '-' || p[i + 1] == '+') ++i;
        } else {
            return false;
        }
    }
    return digits && AllBlank(p + i, n - i);
}

}  // namespace

// Tells a record from leftover bytes by its contents. rec must hold recordLength bytes; character
// fields are tested for nothing but zero bytes.
bool PlausibleRecord(const DbfHeader& h, const uint8_t* rec) {
    if (rec[0] != kRecordLive && rec[0] != kRecordDeleted) return false;
    // Refuses a record whose tail is still zeros. It must come before the 'L' case, where strchr
    // would match a zero byte.
    if (std::memchr(rec, 0, h.recordLength) != nullptr) return false;
    for (const DbfField& f : h.fields) {
        const uint8_t* p = rec + f.offset;
        switch (f.type) {
            case 'N':
            case 'F':
                if (!ValidNumber(p, f.length) && !std::all_of(p, p + f.length, [](uint8_t c) {
                        return c == '*';  // a number too wide for its field
                    })) {
                    return false;
                }
                break;
            case 'D':
                if (!AllBlank(p, 8) &&
                    !std::all_of(p, p + 8, [](uint8_t c) { return c >= '0' && c <= '9'; })) {
                    return false;
                }
                break;
            case 'L':
                if (std::strchr("TtFfYyNn? ", p[0]) == nullptr) return false;
                break;
            case 'M':
                try {
                    // The path and record number serve only the message, which is dropped here.
                    ParseMemoPointer(p, "", 0);
                } catch (const FormatError&) {
                    return false;
                }
                break;
            default:
                break;
        }
    }
    return true;
}

// Counts the unbroken run of plausible records after the counted ones and stops at the first that
// is not. With a header of 97 bytes, 10 records of 50 and a file of 748 bytes it starts at 597 and
// finds at most 3; the last byte is no whole record.
uint32_t RecordsPastCount(File& file, const DbfHeader& h) {
    uint64_t size = file.Size();
    uint64_t at = h.headerLength + static_cast<uint64_t>(h.recordCount) * h.recordLength;
    uint32_t found = 0;
    std::vector<uint8_t> chunk;
    // Whole records in a read of about 64 KB, so none is split between two chunks: 1310 for
    // records of 50 bytes.
    const uint64_t perChunk = std::max<uint64_t>(1, (64 * 1024) / h.recordLength);
    while (at + h.recordLength <= size && h.recordCount + found < 0xFFFFFFFFu) {
        uint64_t whole = std::min<uint64_t>(perChunk, (size - at) / h.recordLength);
        chunk.resize(static_cast<size_t>(whole * h.recordLength));
        size_t got = file.ReadAt(at, chunk.data(), chunk.size());
        for (size_t off = 0; off + h.recordLength <= got; off += h.recordLength) {
            if (!PlausibleRecord(h, chunk.data() + off)) return found;
            ++found;
        }
        // A short read ends the count, but the whole records it did bring have been judged.
        if (got < chunk.size()) break;
        at += got;
    }
    return found;
}

void Today(uint8_t out[3]) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm_year counts from 1900 and tm_mon from 0, so March 2024 is stored as 124 and 3.
    out[0] = static_cast<uint8_t>(local.tm_year);
    out[1] = static_cast<uint8_t>(local.tm_mon + 1);
    out[2] = static_cast<uint8_t>(local.tm_mday);
}

// Changes h as well: its lengths, field offsets and date are set to what is written. Three fields
// give a header of 32 + 96 + 1 = 129 bytes. Both lengths are stored in 16 bits, so the caller must
// keep to at most 2046 fields and a record of at most 65535 bytes.
std::vector<uint8_t> BuildDbfHeader(DbfHeader& h) {
    h.headerLength = static_cast<uint16_t>(32 + 32 * h.fields.size() + 1);
    uint32_t offset = 1;
    for (DbfField& f : h.fields) {
        f.offset = offset;
        offset += f.length;
    }
    h.recordLength = static_cast<uint16_t>(offset);
    // Starts as zeros, so the bytes not set below and the rest of each name are zero.
    std::vector<uint8_t> b(h.headerLength, 0);
    uint8_t date[3];
    Today(date);
    h.year = date[0];
    h.month = date[1];
    h.day = date[2];
    b[0] = h.version;
    b[1] = h.year;
    b[2] = h.month;
    b[3] = h.day;
    PutU32(&b[4], h.recordCount);
    PutU16(&b[8], h.headerLength);
    PutU16(&b[10], h.recordLength);
    b[kOffsetIncomplete] = h.incomplete;
    b[kOffsetMdxFlag] = h.hasMdx ? 1 : 0;
    b[29] = h.languageDriver;
    size_t pos = 32;
    for (const DbfField& f : h.fields) {
        // At most 10 of the 11 name bytes are filled, which leaves a zero to end the name.
        std::memcpy(&b[pos], f.name.data(), std::min<size_t>(f.name.size(), 10));
        b[pos + 11] = static_cast<uint8_t>(f.type);
        b[pos + 16] = f.length;
        b[pos + 17] = f.decimals;
        b[pos + 31] = f.hasTag ? 1 : 0;
        pos += 32;
    }
    b[pos] = kHeaderEnd;
    return b;
}

// Accepts digits aligned to either side, padded with blanks or zero bytes: "  12" and "12  " both
// give 12, and a blank pointer gives 0. A digit after the padding that follows the number, as in
// "1 2", throws.
uint32_t ParseMemoPointer(const uint8_t* p, const std::string& path, uint32_t recno) {
    uint64_t value = 0;
    bool digits = false;
    bool ended = false;  // blanks after the digits (a left-aligned pointer)
    for (size_t i = 0; i < kMemoPointerWidth; ++i) {
        uint8_t c = p[i];
        if (c == ' ' || c == 0) {
            // Padding before the first digit leaves this false; only padding after one closes the
            // number.
            ended = digits;
            continue;
        }
        if (c < '0' || c > '9' || ended) {
            throw FormatError(path + ": record " + std::to_string(recno) +
                              " has a memo pointer that is not a block number");
        }
        digits = true;
        value = value * 10 + (c - '0');
    }
    // The sum is kept in 64 bits so that 4294967296 is refused here instead of wrapping to block
    // 0.
    if (value > 0xFFFFFFFFu) {
        throw FormatError(path + ": record " + std::to_string(recno) +
                          " has a memo pointer past the end of the memo file");
    }
    return static_cast<uint32_t>(value);
}

// Writes the number right-aligned with no ending zero, and leaves the field blank for block 0.
void FormatMemoPointer(uint8_t* p, uint32_t block) {
    std::memset(p, ' ', kMemoPointerWidth);
    if (block == 0) return;
    std::string digits = std::to_string(block);
    std::memcpy(p + kMemoPointerWidth - digits.size(), digits.data(), digits.size());
}

}  // namespace zk::dbase
