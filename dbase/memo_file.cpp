/*
 * Reads, measures and appends memos in a file of fixed-size blocks, where a memo is known by the
 * number of its first block. In dBase IV form a memo starts with a signature and its length; in
 * dBase III form it runs up to an end marker. Reads check the block number against the file's size
 * and hand the text on in pieces. Write appends at end_, through mapped views of a file grown
 * ahead when it can, and otherwise with plain writes. Trim must follow such growth to cut the
 * spare bytes off.
 */
#include "dbase/memo_file.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "dbase/error.h"

namespace zk::dbase {

static constexpr uint8_t kMemo4Signature[4] = {0xFF, 0xFF, 0x08, 0x00};
static constexpr uint32_t kMemo4HeaderSize = 8;

// Only the first 4 bytes are required. end_ becomes the size rounded up to whole blocks, at least
// one: 1300 bytes in blocks of 512 give 1536.
MemoFile::MemoFile(std::unique_ptr<File> file, bool dbase4)
    : file_(std::move(file)), dbase4_(dbase4) {
    uint8_t head[24] = {};
    uint64_t size = file_->Size();
    size_t got = file_->ReadAt(0, head, sizeof head);
    if (got < 4) {
        throw FormatError(file_->Path() + ": not a valid memo file: it is too short (" +
                          std::to_string(size) + " bytes)");
    }
    nextFree_ = GetU32(head);
    if (dbase4_) {
        // A header too short to hold the block size, or one that gives 0, means 512.
        uint16_t bs = got >= 22 ? GetU16(head + 20) : 0;
        blockSize_ = bs == 0 ? 512 : bs;
        if (blockSize_ < 32) {
            throw FormatError(file_->Path() + ": not a valid memo file: block size " +
                              std::to_string(blockSize_) + " is too small");
        }
    }
    if (nextFree_ == 0) {
        throw FormatError(file_->Path() + ": not a valid memo file: next free block is 0");
    }
    // Blocks beyond the file are no fault (the file may end within the last memo's block);
    // only memo pointers into them are.
    end_ = std::max<uint64_t>(1, (size + blockSize_ - 1) / blockSize_) * blockSize_;
}

void MemoFile::Create(Env& env, const std::string& path, const std::string& baseName, bool dbase4,
                      uint16_t blockSize) {
    if (!dbase4) blockSize = 512;
    std::vector<uint8_t> head(blockSize, 0);
    // Block 0 is this header, so the first memo goes to block 1, and 0 can never be a valid memo
    // pointer.
    PutU32(head.data(), 1);
    if (dbase4) {
        std::memcpy(&head[8], baseName.data(), std::min<size_t>(baseName.size(), 8));
        PutU16(&head[20], blockSize);
    }
    auto file = env.Open(path, OpenMode::kCreate);
    file->WriteAt(0, head.data(), head.size());
    file->Sync();
}

// A recno of 0 means the record is not known, and the message then leaves it out.
void MemoFile::Fail(uint32_t block, uint32_t recno, const std::string& what) const {
    throw FormatError(file_->Path() + ": memo at block " + std::to_string(block) +
                      (recno != 0 ? " (record " + std::to_string(recno) + ")" : "") + ": " + what);
}

namespace {
constexpr size_t kPiece = 64 * 1024;
}

// Checks the memo's header and returns the length of its text alone: a stored length of 28 gives
// 20.
uint32_t MemoFile::Memo4Length(uint32_t block, uint32_t recno, uint64_t size) {
    uint64_t start = static_cast<uint64_t>(block) * blockSize_;
    uint8_t head[kMemo4HeaderSize];
    if (start + kMemo4HeaderSize > size ||
        file_->ReadAt(start, head, kMemo4HeaderSize) != kMemo4HeaderSize) {
        Fail(block, recno, "the memo header runs past the end of the file");
    }
    if (std::memcmp(head, kMemo4Signature, 4) != 0) Fail(block, recno, "no dBase IV memo header");
    uint32_t length = GetU32(head + 4);
    // The stored length counts the 8 header bytes, so a smaller one would wrap around in the
    // subtraction below.
    if (length < kMemo4HeaderSize) Fail(block, recno, "memo length " + std::to_string(length));
    if (start + length > size) {
        Fail(block, recno,
             "memo length " + std::to_string(length) + " runs past the end of the file");
    }
    if (length - kMemo4HeaderSize > kMaxMemoBytes) {
        Fail(block, recno,
             "memo length " + std::to_string(length) + " is above the limit of " +
                 std::to_string(kMaxMemoBytes >> 20) + " MiB");
    }
    return length - kMemo4HeaderSize;
}

// With a null piece it only measures. A memo of 70000 bytes comes as pieces of 65536 and 4464.
// Pieces may already have been handed over when a later read fails.
uint64_t MemoFile::ScanMemo3(uint32_t block, uint32_t recno,
                             const std::function<void(std::string_view)>* piece) {
    std::vector<char> chunk(kPiece);
    uint64_t at = static_cast<uint64_t>(block) * blockSize_;
    uint64_t length = 0;
    for (;;) {
        size_t got = file_->ReadAt(at, chunk.data(), chunk.size());
        if (got == 0) Fail(block, recno, "the memo has no end marker before the end of the file");
        size_t end = static_cast<size_t>(std::find(chunk.begin(), chunk.begin() + got, '\x1A') -
                                         chunk.begin());
        // Tested before the piece is handed over, so a caller gets no more than kMaxMemoBytes in
        // total.
        if (length + end > kMaxMemoBytes) {
            Fail(block, recno,
                 "the memo has no end marker within the limit of " +
                     std::to_string(kMaxMemoBytes >> 20) + " MiB");
        }
        if (piece != nullptr && end > 0) (*piece)(std::string_view(chunk.data(), end));
        length += end;
        // Without a marker, find stops at got and the scan goes on with the next chunk.
        if (end < got) return length;
        at += got;
    }
}

void MemoFile::ReadPieces(uint32_t block, const std::function<void(std::string_view)>& piece,
                          uint32_t recno) {
    uint64_t size = file_->Size();
    uint64_t start = static_cast<uint64_t>(block) * blockSize_;
    if (block == 0 || start >= size) {
        Fail(block, recno, "the memo pointer is past the end of the file");
    }
    if (!dbase4_) {
        ScanMemo3(block, recno, &piece);
        return;
    }
    uint32_t length = Memo4Length(block, recno, size);
    // An empty memo gives an empty chunk, but then the loop does not run and piece is not called.
    std::vector<char> chunk(std::min<size_t>(length, kPiece));
    uint64_t at = start + kMemo4HeaderSize;
    for (uint32_t left = length; left > 0;) {
        size_t n = std::min<size_t>(left, chunk.size());
        if (file_->ReadAt(at, chunk.data(), n) != n)
            Fail(block, recno, "the memo could not be read");
        // The view is good only during the call, as the next round overwrites chunk.
        piece(std::string_view(chunk.data(), n));
        at += n;
        left -= static_cast<uint32_t>(n);
    }
}

std::string MemoFile::Read(uint32_t block, uint32_t recno) {
    std::string text;
    ReadPieces(
        block, [&](std::string_view p) { text.append(p); }, recno);
    return text;
}

uint32_t MemoFile::BlocksOf(uint32_t block, uint32_t recno) {
    uint64_t size = file_->Size();
    uint64_t start = static_cast<uint64_t>(block) * blockSize_;
    if (block == 0 || start >= size) {
        Fail(block, recno, "the memo pointer is past the end of the file");
    }
    // Counts the header of 8 or the two end markers that Write adds: 511 characters in dBase III
    // form take 513 bytes, so two blocks of 512.
    uint64_t bytes = dbase4_ ? uint64_t{Memo4Length(block, recno, size)} + kMemo4HeaderSize
                             : ScanMemo3(block, recno, nullptr) + 2;
    return static_cast<uint32_t>((bytes + blockSize_ - 1) / blockSize_);
}

// Enlarges the file past end and maps it from the offset from onward. For an end of 1536 the step
// is 65536 and the size rounds up to 131072. On false the file has still grown, and Write falls
// back to plain writes.
bool MemoFile::GrowTail(uint64_t from, uint64_t end) {
    // Steps of a quarter of the file, 64 KiB to 16 MiB: a stop leaves at most that much of
    // zeros after the last memo, which later memos then follow.
    uint64_t step = std::clamp<uint64_t>(end / 4, 64 * 1024, 16 * 1024 * 1024);
    uint64_t size = (end + step + 0xFFFF) & ~uint64_t{0xFFFF};
    // No view of the file while its size changes (Windows refuses to resize a mapped file).
    tail_.reset();
    head_.reset();
    // Set before the resize, so Trim still cuts the file back if a later step here throws.
    grown_ = true;
    file_->Truncate(size);
    head_ = file_->Map(0, 4);
    if (head_) tail_ = file_->Map(from, static_cast<size_t>(size - from));
    return tail_ != nullptr;
}

void MemoFile::Trim() {
    if (!grown_) return;
    // The text is flushed before the next-free pointer, the same order in which Write stores them.
    if (tail_) tail_->Flush();
    if (head_) head_->Flush();
    tail_.reset();
    head_.reset();
    // If this throws, grown_ stays set and a later Trim tries again.
    file_->Truncate(end_);
    grown_ = false;
    viewsTried_ = false;
}

uint32_t MemoFile::Write(const std::string& text) {
    std::vector<uint8_t> data;
    if (dbase4_) {
        if (text.size() > kMaxMemoBytes) {
            throw UsageError(file_->Path() + ": memo text too long (" +
                             std::to_string(text.size()) + " bytes; at most " +
                             std::to_string(kMaxMemoBytes >> 20) + " MiB)");
        }
        data.resize(kMemo4HeaderSize + text.size());
        std::memcpy(data.data(), kMemo4Signature, 4);
        PutU32(&data[4], static_cast<uint32_t>(text.size() + kMemo4HeaderSize));
        std::memcpy(data.data() + kMemo4HeaderSize, text.data(), text.size());
    } else {
        if (text.size() > kMaxMemoBytes) {
            throw UsageError(file_->Path() + ": memo text too long (" +
                             std::to_string(text.size()) + " bytes; at most " +
                             std::to_string(kMaxMemoBytes >> 20) + " MiB)");
        }
        // ScanMemo3 would take the character for the end marker and cut the text short.
        if (text.find('\x1A') != std::string::npos) {
            throw UsageError(file_->Path() + ": a dBase III memo cannot hold the character 0x1A");
        }
        data.assign(text.begin(), text.end());
        data.push_back(0x1A);
        data.push_back(0x1A);
    }
    uint64_t blocks = (data.size() + blockSize_ - 1) / blockSize_;
    // Zero padding to whole blocks makes the next memo start on a block boundary.
    data.resize(static_cast<size_t>(blocks * blockSize_), 0);
    // Always after the last block of the file: a next-free pointer left behind by a stop, or
    // broken, can then never make a new memo overwrite an old one or land far beyond the end.
    uint64_t end = end_ / blockSize_;
    if (end + blocks > 0xFFFFFFFFull) throw UsageError(file_->Path() + ": memo file full");
    // With end_ at 1536 and two blocks of 512 to write, block is 3, after is 2560 and the next
    // free block is 5.
    uint32_t block = static_cast<uint32_t>(end);
    uint64_t at = static_cast<uint64_t>(block) * blockSize_;
    uint64_t after = at + data.size();
    uint8_t next[4];
    PutU32(next, static_cast<uint32_t>(block + blocks));
    if (!viewsTried_) {
        // Mapping is tried once until Trim resets the flag, so a file that cannot be mapped does
        // not cost an attempt per memo.
        viewsTried_ = true;
        head_ = file_->Map(0, 4);
        if (head_) GrowTail(at, after);
    }
    bool viaView =
        head_ && tail_ && (after <= tail_->offset() + tail_->size() || GrowTail(at, after));
    // The text first, then the pointer that makes its blocks used: a stop in between leaves
    // blocks that no record points at.
    if (viaView) {
        std::memcpy(tail_->data() + (at - tail_->offset()), data.data(), data.size());
        // Keeps the compiler from moving the pointer's store ahead of the text's.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        std::memcpy(head_->data(), next, 4);
    } else {
        file_->WriteAt(at, data.data(), data.size());
        if (uint8_t* head = file_->MapHead(4)) {
            std::memcpy(head, next, 4);  // as WriteAt, without a system call
        } else {
            file_->WriteAt(0, next, 4);
        }
    }
    // Moved on only after the writes succeed, so after a throw the next memo reuses the same
    // blocks.
    end_ = after;
    nextFree_ = static_cast<uint32_t>(block + blocks);
    return block;
}

}  // namespace zk::dbase
