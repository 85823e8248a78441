// The production index (MDX): its tags read page by page on demand from the B-tree of the file
// (through a cache of blocks with a bound, the least recently used evicted), or held in memory
// as ordered sets of (key, record) once the table changes, and written back as a complete file
// of B-tree pages.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/env.h"
#include "dbase/dbf_format.h"

namespace zk::dbase {

// The first 8 bytes of a key as a big-endian number (zeros after a shorter key): when two keys'
// prefixes differ they order the keys, without reaching the key's bytes elsewhere in memory.
inline uint64_t KeyPrefix(std::string_view key) {
    uint64_t p = 0;
    for (size_t i = 0; i < 8; ++i) {
        p = (p << 8) | (i < key.size() ? static_cast<uint8_t>(key[i]) : 0);
    }
    return p;
}

struct IndexEntry {
    IndexEntry(std::string k, uint32_t r) : prefix(KeyPrefix(k)), key(std::move(k)), recno(r) {}
    uint64_t prefix;
    std::string key;  // blank-padded to the tag's key length
    uint32_t recno;   // 1-based
};

// A key to look up; compared with an entry's key as plain bytes, then by record number.
struct IndexProbe {
    IndexProbe(std::string_view k, uint32_t r) : prefix(KeyPrefix(k)), key(k), recno(r) {}
    uint64_t prefix;
    std::string_view key;
    uint32_t recno;
};

struct IndexEntryLess {
    using is_transparent = void;
    template <class A, class B>
    static bool Less(const A& a, const B& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        int c = std::string_view(a.key).compare(std::string_view(b.key));
        return c < 0 || (c == 0 && a.recno < b.recno);
    }
    bool operator()(const IndexEntry& a, const IndexEntry& b) const { return Less(a, b); }
    bool operator()(const IndexEntry& a, const IndexProbe& b) const { return Less(a, b); }
    bool operator()(const IndexProbe& a, const IndexEntry& b) const { return Less(a, b); }
};

// Thrown when an index page read on demand is broken or disagrees with the table, and when an
// entry's key differs from its record's: the table then rebuilds its index from the records.
struct StaleIndex {};

// The blocks of an index file, read when first asked for and kept in a cache of at most
// limitBytes (at least 16 blocks). When it is full, a block not used since the clock hand last
// passed it makes room (the clock algorithm: least recently used, nearly, at the cost of a bit
// set per use).
class MdxPages {
  public:
    MdxPages(std::unique_ptr<File> file, uint32_t blockSize, uint32_t firstPage, size_t limitBytes);
    // Returns the block that starts at page (512-byte pages), valid until the next call; fresh
    // tells whether it was read now (to be checked). Throws StaleIndex when it lies outside the
    // file or cannot be read.
    const uint8_t* Block(uint32_t page, bool* fresh);
    // What a tag learnt of the block last returned when it checked it: its key count and
    // whether it is a leaf (kept beside the block, so that a search reads them without
    // reaching into the block's bytes).
    struct Shape {
        uint32_t count = 0;
        bool leaf = false;
        bool checked = false;  // count and leaf hold (a block found broken stays unchecked)
    };
    Shape& ShapeOfLast() { return slots_[last_].shape; }
    uint32_t BlockSize() const { return blockSize_; }
    // The bytes read from the file, and those the cache holds now.
    uint64_t BytesRead() const { return bytesRead_; }
    size_t CachedBytes() const { return slots_.size() * static_cast<size_t>(blockSize_); }
    File& file() { return *file_; }

  private:
    static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
    static constexpr size_t kChunkBlocks = 64;
    struct Slot {
        uint32_t page;
        bool used;  // since the hand last passed
        Shape shape;
    };
    uint8_t* Bytes(uint32_t slot) {
        return chunks_[slot / kChunkBlocks].get() + (slot % kChunkBlocks) * size_t{blockSize_};
    }
    std::unique_ptr<File> file_;
    uint32_t blockSize_;
    uint32_t firstPage_;
    uint64_t size_;
    size_t maxSlots_;
    uint64_t bytesRead_ = 0;
    std::vector<Slot> slots_;
    std::vector<std::unique_ptr<uint8_t[]>> chunks_;  // the slots' bytes, kChunkBlocks each
    std::vector<uint32_t> slotOf_;                    // by page: its slot, or kNoSlot
    size_t hand_ = 0;
    uint32_t last_ = 0;  // the slot last returned
};

struct TagIndex;

// A position in a tag: on an entry (Recno() > 0), past the last one (AtEnd()), or nowhere.
// Made and moved by the tag's Seek, SeekEnd, SeekKey and Step; it stays valid while the tag
// neither loses entries nor is loaded into memory (SharedTable::IndexEpoch tells).
struct TagPos {
    uint32_t Recno() const { return recno; }
    bool AtEnd() const { return atEnd; }
    // The entry's key, blank-padded to the key length.
    std::string_view Key() const {
        return paged ? std::string_view(key) : std::string_view(it->key);
    }

    bool paged = false;
    bool atEnd = false;
    uint32_t recno = 0;
    std::set<IndexEntry, IndexEntryLess>::const_iterator it;  // in memory
    // Paged: the node and item of each level from the root down to the leaf, and the entry.
    struct Level {
        uint32_t page;
        uint32_t index;
    };
    std::vector<Level> path;
    std::string key;
    std::string previous;  // the key stepped from
};

// One tag: a name, the character field it indexes and its keys in order.
struct TagIndex {
    using Entries = std::set<IndexEntry, IndexEntryLess>;
    std::string name;   // upper case
    std::string field;  // upper case field name
    int fieldIndex = -1;
    uint16_t keyLength = 0;
    // Change the entries of a tag that has been searched with FindFirst through Insert and
    // Erase only, which keep its table of first entries in step. Empty while the tag is paged.
    Entries entries;
    // Paged: the nodes are read from the index file through pages; its root, its geometry and
    // the record count that bounds the record numbers of its leaves.
    std::shared_ptr<MdxPages> pages;
    uint32_t root = 0;
    uint32_t itemLength = 0;
    uint32_t maxKeys = 0;
    uint32_t recordCount = 0;
    bool Paged() const { return pages != nullptr; }

    // Moves pos to the first entry not less than probe; false when there is none (pos then
    // past the end). Throws StaleIndex for a broken page.
    bool Seek(TagPos& pos, const IndexProbe& probe);
    // Moves pos to the first entry (last: the last one); false when the tag is empty.
    bool SeekEnd(TagPos& pos, bool last);
    // Moves pos to the first entry whose key is key (padded to the key length); false when
    // there is none (pos then anywhere).
    bool SeekKey(TagPos& pos, std::string_view key);
    // Moves pos to the next (forward) or prior entry; false at either end. Stepping back from
    // past the end reaches the last entry.
    bool Step(TagPos& pos, bool forward);

    Entries::iterator Insert(IndexEntry e);
    void Erase(const IndexEntry& e);
    // Returns the first entry whose key is key (padded to the key length), else end(): a hash
    // lookup, from a table of each key's first entry made on the first call.
    Entries::const_iterator FindFirst(std::string_view key);

  private:
    const uint8_t* Node(uint32_t page, uint32_t* count, bool* leaf);
    void Load(TagPos& pos, const uint8_t* node, uint32_t index);
    bool Descend(TagPos& pos, uint32_t page, bool last);
    // The key (viewing the entry's own bytes) and its first entry.
    using Firsts = std::unordered_map<std::string_view, Entries::const_iterator>;
    std::unique_ptr<Firsts> firsts_;
};

// The tag names and key expressions of an index file, read without checking its nodes.
struct MdxTagName {
    std::string name;
    std::string expression;
};

// Reads every tag of the MDX open as file, checked strictly against the table described by
// dbf: version, block size, tag headers, key length and expression (one character field of
// the table), every node within the file and visited once, key counts, keys in ascending order,
// record numbers within the record count. Throws FormatError naming the file, the tag and the
// fault (for example a broken node).
std::vector<TagIndex> ReadMdx(File& file, const DbfHeader& dbf);

// Reads the file header, the tag table and the tag headers of the MDX, checked as ReadMdx
// checks them, and returns the tags paged: their nodes are read on demand from file, which
// they keep open, through a cache of cacheBytes. Throws FormatError as ReadMdx.
std::vector<TagIndex> OpenMdxPaged(std::unique_ptr<File> file, const DbfHeader& dbf,
                                   size_t cacheBytes);

// Returns the record count the engine noted in the MDX when it wrote it whole, if it did:
// the index was then in step with a table of that many records.
std::optional<uint32_t> MdxRecordCount(File& file);

// Returns the names and expressions of the tags of the MDX open as file, in the order of its
// tag table; a tag whose header page cannot be read comes with an empty expression. Throws
// FormatError when the file header or tag table is unreadable.
std::vector<MdxTagName> ReadMdxTagNames(File& file);

// Returns whether the index file open as file carries the engine's note that the names of some
// of its tags were lost when it was rebuilt (those tags are named after their fields). The note
// lies in an unused part of the file header; other programs do not read it. False for a file
// too short to hold it.
bool MdxNamesLost(File& file);

// Writes a complete index file holding tags (in memory) for the table with base name baseName
// (at most 16 bytes are kept), with the lost-names note when namesLost and the note of the
// table's record count when given (the index is in step with that many records), and cuts the
// file after its last page.
void WriteMdx(File& file, const std::string& baseName, const std::vector<TagIndex>& tags,
              bool namesLost = false, std::optional<uint32_t> recordCount = std::nullopt);

inline constexpr size_t kMaxTags = 47;

}  // namespace zk::dbase
