// The production index (MDX): its tags held in memory as ordered sets of (key, record) and
// written back as a complete file of B-tree pages.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dbase/dbf_format.h"
#include "base/env.h"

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

// One tag: a name, the character field it indexes and its keys in order.
struct TagIndex {
    using Entries = std::set<IndexEntry, IndexEntryLess>;
    std::string name;   // upper case
    std::string field;  // upper case field name
    int fieldIndex = -1;
    uint16_t keyLength = 0;
    // Change the entries of a tag that has been searched with FindFirst through Insert and
    // Erase only, which keep its table of first entries in step.
    Entries entries;

    Entries::iterator Insert(IndexEntry e);
    void Erase(const IndexEntry& e);
    // Returns the first entry whose key is key (padded to the key length), else end(): a hash
    // lookup, from a table of each key's first entry made on the first call.
    Entries::const_iterator FindFirst(std::string_view key);

  private:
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

// Returns the names and expressions of the tags of the MDX open as file, in the order of its
// tag table; a tag whose header page cannot be read comes with an empty expression. Throws
// FormatError when the file header or tag table is unreadable.
std::vector<MdxTagName> ReadMdxTagNames(File& file);

// Returns whether the index file open as file carries the engine's note that the names of some
// of its tags were lost when it was rebuilt (those tags are named after their fields). The note
// lies in an unused part of the file header; other programs do not read it. False for a file
// too short to hold it.
bool MdxNamesLost(File& file);

// Writes a complete index file holding tags for the table with base name baseName (at most
// 16 bytes are kept), with the lost-names note when namesLost, and cuts the file after its
// last page.
void WriteMdx(File& file, const std::string& baseName, const std::vector<TagIndex>& tags,
              bool namesLost = false);

inline constexpr size_t kMaxTags = 47;

}  // namespace zk::dbase
