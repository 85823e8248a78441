// The DBF table file: header, field descriptors and record layout, read strictly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/env.h"

namespace zk::dbase {

inline constexpr uint8_t kVersionPlain = 0x03;  // no memo file
inline constexpr uint8_t kVersionMemo3 = 0x83;  // dBase III memo file
inline constexpr uint8_t kVersionMemo4 = 0x8B;  // dBase IV memo file
inline constexpr uint8_t kRecordLive = 0x20;
inline constexpr uint8_t kRecordDeleted = 0x2A;
inline constexpr uint8_t kHeaderEnd = 0x0D;
inline constexpr uint8_t kFileEnd = 0x1A;
inline constexpr size_t kMemoPointerWidth = 10;
// Offsets in the 32-byte file header that the engine updates on its own.
inline constexpr size_t kOffsetDate = 1;
inline constexpr size_t kOffsetRecordCount = 4;
inline constexpr size_t kOffsetIncomplete = 14;
inline constexpr size_t kOffsetMdxFlag = 28;

struct DbfField {
    std::string name;  // upper case as stored
    char type = 'C';   // C N F D L M
    uint8_t length = 0;
    uint8_t decimals = 0;
    bool hasTag = false;  // byte 31: the field has a tag in the production index
    uint32_t offset = 0;  // within the record, after the deletion byte
};

struct DbfHeader {
    uint8_t version = kVersionPlain;
    uint8_t year = 0, month = 1, day = 1;  // year - 1900
    uint32_t recordCount = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    uint8_t incomplete = 0;
    bool hasMdx = false;
    uint8_t languageDriver = 0;
    std::vector<DbfField> fields;

    bool HasMemoFields() const;
    bool DBase4Memo() const { return version == kVersionMemo4; }
    // Returns the index of the field named name (any letter case), or -1.
    int FindField(const std::string& name) const;
};

// Reads and checks the header of the DBF open as file (path for messages). Throws FormatError
// for anything but a dBase III/IV table whose header, fields and record count fit the file.
DbfHeader ReadDbfHeader(File& file);

// Returns whether rec, recordLength bytes laid out as h says, could be a record a writer left
// whole: a valid deletion byte, no NUL byte anywhere (a record cut short by a stop, or room
// grown ahead, holds zeros), and each field valid for its type (numbers, dates, logicals and
// memo pointers as a dBase writer formats them, or blank).
bool PlausibleRecord(const DbfHeader& h, const uint8_t* rec);

// Returns how many whole records follow the header's record count in the DBF open as file: the
// records a writer wrote before it stopped short of updating the count, up to the first bytes
// that are no such record (the end marker, zeros, the end of the file). Throws IoError.
uint32_t RecordsPastCount(File& file, const DbfHeader& h);

// Returns the bytes of a new header for fields (offsets and record length are computed here);
// the date is today's.
std::vector<uint8_t> BuildDbfHeader(DbfHeader& header);

// Returns today's date as stored in the header and the index file: year - 1900, month, day.
void Today(uint8_t out[3]);

// Returns the memo block of a memo field's 10 bytes; 0 for none (blanks or zeros).
// Throws FormatError (naming path and record) when they are not a block number.
uint32_t ParseMemoPointer(const uint8_t* p, const std::string& path, uint32_t recno);
void FormatMemoPointer(uint8_t* p, uint32_t block);

}  // namespace zk::dbase
