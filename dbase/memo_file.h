// The DBT memo file: dBase IV memos (length-prefixed, any block size) and dBase III memos
// (512-byte blocks, text ended by 0x1A). New memos are always written at the end: a memo that
// is being written is never reachable until the record that points at it is written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/env.h"

namespace zk::dbase {

class MemoFile {
  public:
    // Takes the open file and reads its header. Throws FormatError for a header that does not
    // fit the file (block size, next free block).
    MemoFile(std::unique_ptr<File> file, bool dbase4);

    // Writes an empty memo file for the table whose DBF base name is baseName at path (cut to
    // nothing first when it exists) and flushes it to disk.
    static void Create(Env& env, const std::string& path, const std::string& baseName, bool dbase4,
                       uint16_t blockSize = 512);

    // Returns the text of the memo at block (>= 1). Throws FormatError naming the file, the
    // block and the fault (pointer past the end, no memo header, length past the end, no end
    // marker); IoError when reading fails.
    std::string Read(uint32_t block);

    // Writes text as a new memo after the last one and then advances the next-free pointer;
    // returns its first block. Throws UsageError for text a dBase III memo cannot hold,
    // IoError when writing fails.
    uint32_t Write(const std::string& text);

    uint32_t BlockSize() const { return blockSize_; }
    uint32_t NextFree() const { return nextFree_; }
    bool DBase4() const { return dbase4_; }
    File& file() { return *file_; }
    // Returns the number of blocks the memo at block occupies (reads it). Throws as Read.
    uint32_t BlocksOf(uint32_t block);

  private:
    [[noreturn]] void Fail(uint32_t block, const std::string& what) const;

    std::unique_ptr<File> file_;
    bool dbase4_;
    uint32_t blockSize_ = 512;
    uint32_t nextFree_ = 1;
};

}  // namespace zk::dbase
