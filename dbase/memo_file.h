// The DBT memo file: dBase IV memos (length-prefixed, any block size) and dBase III memos
// (512-byte blocks, text ended by 0x1A). New memos are always written at the end: a memo that
// is being written is never reachable until the record that points at it is written.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/env.h"

namespace zk::dbase {

// The longest memo text read or written: a longer length in a file is reported as a fault
// rather than followed.
inline constexpr uint32_t kMaxMemoBytes = 64u << 20;

class MemoFile {
  public:
    // Takes the open file and reads its header. Throws FormatError for a header that does not
    // fit the file (block size, next free block).
    MemoFile(std::unique_ptr<File> file, bool dbase4);

    // Writes an empty memo file for the table whose DBF base name is baseName at path (cut to
    // nothing first when it exists) and flushes it to disk.
    static void Create(Env& env, const std::string& path, const std::string& baseName, bool dbase4,
                       uint16_t blockSize = 512);

    // Returns the text of the memo at block (>= 1) of record recno (0: not named). Throws
    // FormatError naming the file, the block, the record and the fault (pointer past the end,
    // no memo header, length past the end or above kMaxMemoBytes, no end marker); IoError when
    // reading fails. Memory follows the bytes read, never a length the file claims.
    std::string Read(uint32_t block, uint32_t recno = 0);
    // Hands the text of the memo at block to piece in pieces of at most 64 KiB, in order, as
    // they are read; throws as Read (possibly after some pieces).
    void ReadPieces(uint32_t block, const std::function<void(std::string_view)>& piece,
                    uint32_t recno = 0);

    // Writes text as a new memo after the last one and then advances the next-free pointer;
    // returns its first block. Throws UsageError for text a dBase III memo cannot hold or
    // longer than kMaxMemoBytes, IoError when writing fails.
    uint32_t Write(const std::string& text);

    // Cuts the room grown ahead for new memos off the end of the file (call before flushing).
    // Throws IoError.
    void Trim();

    uint32_t BlockSize() const { return blockSize_; }
    uint32_t NextFree() const { return nextFree_; }
    bool DBase4() const { return dbase4_; }
    File& file() { return *file_; }
    // Returns the number of blocks the memo at block occupies, from its header (dBase IV) or
    // by finding its end marker (dBase III), holding none of its text. Throws as Read.
    uint32_t BlocksOf(uint32_t block, uint32_t recno = 0);

  private:
    // Returns the length of the dBase IV memo text at block, checked against the file.
    uint32_t Memo4Length(uint32_t block, uint32_t recno, uint64_t size);
    // Reads the dBase III memo at block piece by piece up to its end marker; returns its length.
    uint64_t ScanMemo3(uint32_t block, uint32_t recno,
                       const std::function<void(std::string_view)>* piece);
    [[noreturn]] void Fail(uint32_t block, uint32_t recno, const std::string& what) const;

    // Grows the file ahead and maps [from, the new end); false when the file offers no views.
    bool GrowTail(uint64_t from, uint64_t end);

    std::unique_ptr<File> file_;
    bool dbase4_;
    uint32_t blockSize_ = 512;
    uint32_t nextFree_ = 1;
    uint64_t end_ = 0;  // where the next memo goes: after the last block of the file as opened
    // Where the file offers views, new memos and the next-free pointer are written through
    // them, the file grown ahead in steps.
    bool viewsTried_ = false;
    bool grown_ = false;
    std::unique_ptr<FileView> head_;
    std::unique_ptr<FileView> tail_;
};

}  // namespace zk::dbase
