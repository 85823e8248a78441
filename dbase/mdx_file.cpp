/*
 * Turns the tags of a table into an index file and back, and finds entries in them. Writing builds
 * the whole file image in memory, each tag as a tree of blocks with record numbers and keys in the
 * leaves. Reading goes one of two ways after the same header checks: ReadMdx walks each tree and
 * loads its entries into an ordered set, while OpenMdxPaged leaves the nodes on disk for MdxPages
 * to fetch and cache as they are needed. Seek, SeekEnd and SeekKey then place a TagPos and Step
 * moves it, over the set or over the pages. Bad headers and nodes found while loading raise
 * FormatError; a bad block met later by a paged search raises StaleIndex.
 */
#include "dbase/mdx_file.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_set>

#include "base/bytes.h"
#include "dbase/error.h"

namespace zk::dbase {
namespace {

// Page numbers in the file count units of 512 bytes, whatever the block size, so a byte offset is
// page * kPage.
constexpr uint32_t kPage = 512;
constexpr uint32_t kBlockPages = 2;
// The block size that WriteMdx uses. The readers take theirs from the file header instead, so they
// must not assume 1024.
constexpr uint32_t kBlock = kPage * kBlockPages;
constexpr uint32_t kTagTable = 544;
constexpr uint32_t kTagEntry = 32;
// A node starts with its key count (u32) and its items begin at byte 8. Each item is a u32
// followed by the key: a record number in a leaf, a child page in an interior node.
constexpr uint32_t kNodeHead = 8;
// Bounds every descent, so that a damaged file whose nodes point back at each other ends in an
// error and not in an endless walk.
constexpr int kMaxDepth = 32;

// The engine's note in the unused bytes after the file header's fields: tag names were lost.
constexpr uint32_t kNamesLostAt = 48;
// Stored and compared with its closing NUL, unlike kCountNote, which is stored without it so that
// the count follows at byte 96 + 10 = 106.
constexpr char kNamesLostNote[] = "ZK TAG NAMES LOST";
// The engine's note of the record count of the table the index was written for, in step.
constexpr uint32_t kCountNoteAt = 96;
constexpr char kCountNote[] = "ZK RECORDS";  // then the count (u32)

// The u32 plus the key, rounded up to a multiple of 4: a key of 5 bytes gives (5 + 4 + 3) & ~3 =
// 12, a key of 10 gives 16. ReadTagHeads refuses a tag whose stored item length differs from this.
uint32_t ItemLength(uint32_t keyLength) { return (keyLength + 4 + 3) & ~3u; }

// ---- writing ----

struct Level {
    // The block already written, and the greatest key beneath it. The key is a view into the tag's
    // entries, which must stay unchanged until WriteNodes returns.
    uint32_t page;
    std::string_view highKey;
};

// The file image under construction. Blocks are only added at the end, so a page number stays good
// for the whole run, but a pointer from NewBlock or At is good only until the next NewBlock.
class PageWriter {
  public:
    // The header pages are set aside as zeros first, because their contents (roots, page totals)
    // are known only after the nodes are written.
    explicit PageWriter(uint32_t firstPage) : bytes_(static_cast<size_t>(firstPage) * kPage) {}
    // Returns the page number of a new zeroed block and a pointer to it.
    uint8_t* NewBlock(uint32_t* page) {
        *page = static_cast<uint32_t>(bytes_.size() / kPage);
        // May move the whole buffer. The zeros matter too: the u32 after a leaf's last item must
        // be 0, as that is how readers tell a leaf from an interior node.
        bytes_.resize(bytes_.size() + kBlock, 0);
        return bytes_.data() + static_cast<size_t>(*page) * kPage;
    }
    uint8_t* At(uint32_t page) { return bytes_.data() + static_cast<size_t>(page) * kPage; }
    uint32_t Pages() const { return static_cast<uint32_t>(bytes_.size() / kPage); }
    std::vector<uint8_t>& bytes() { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

// Splits count items into the fewest groups of at most cap, as even as possible.
std::vector<size_t> Groups(size_t count, size_t cap) {
    // At least one group, even for no items, so an empty tag still gets one empty leaf as its
    // root. For 7 items and a cap of 3, n = 3 and the sizes are 3, 2, 2.
    size_t n = std::max<size_t>(1, (count + cap - 1) / cap);
    std::vector<size_t> sizes(n, count / n);
    for (size_t i = 0; i < count % n; ++i) ++sizes[i];
    return sizes;
}

// Writes the nodes of tag; returns the root page.
uint32_t WriteNodes(PageWriter& out, const TagIndex& tag) {
    uint32_t itemLen = ItemLength(tag.keyLength);
    // The 12 bytes are the node head (8) and the u32 after the last item (4). With items of 12
    // bytes this gives 1012 / 12 = 84 keys.
    uint32_t maxKeys = (kBlock - 12) / itemLen;
    std::vector<Level> level;
    auto it = tag.entries.begin();
    for (size_t size : Groups(tag.entries.size(), maxKeys)) {
        uint32_t page;
        uint8_t* node = out.NewBlock(&page);
        PutU32(node, static_cast<uint32_t>(size));
        std::string_view high;
        for (size_t i = 0; i < size; ++i, ++it) {
            uint8_t* item = node + kNodeHead + i * itemLen;
            PutU32(item, it->recno);
            // Copies keyLength bytes whatever the key's own length, so each key in entries must be
            // at least that long, padded by whoever inserted it.
            std::memcpy(item + 4, it->key.data(), tag.keyLength);
            high = it->key;
        }
        // Entries come in ascending order, so the last key copied is the highest of the leaf. For
        // an empty tag it is an empty view, which is not copied anywhere since the loop below does
        // not run.
        level.push_back({page, high});
    }
    // Interior nodes keep one key fewer than a leaf may, so that the pointer to the rightmost
    // child always fits after the items.
    while (level.size() > 1) {
        std::vector<Level> up;
        size_t pos = 0;
        for (size_t size : Groups(level.size(), maxKeys)) {
            uint32_t page;
            uint8_t* node = out.NewBlock(&page);
            // A group of size children stores size - 1 keys. The rightmost child has a pointer but
            // no key, which makes the u32 after the items non-zero and so marks the node as
            // interior.
            PutU32(node, static_cast<uint32_t>(size - 1));
            for (size_t i = 0; i + 1 < size; ++i) {
                uint8_t* item = node + kNodeHead + i * itemLen;
                PutU32(item, level[pos + i].page);
                std::memcpy(item + 4, level[pos + i].highKey.data(), tag.keyLength);
            }
            PutU32(node + kNodeHead + (size - 1) * itemLen, level[pos + size - 1].page);
            // The highest key of the rightmost child is not in this node, but the level above
            // needs it as this node's own highest key.
            up.push_back({page, level[pos + size - 1].highKey});
            pos += size;
        }
        level = std::move(up);
    }
    return level[0].page;
}

}  // namespace

// Writes tags as the complete contents of file. Node blocks come first, then the header and the
// tag table that point to them, all in memory; the file is touched only at the end. Tags keep
// their order in the vector, and the first one becomes the root of the name tree.
void WriteMdx(File& file, const std::string& baseName, const std::vector<TagIndex>& tags,
              bool namesLost, std::optional<uint32_t> recordCount) {
    // At least 4 pages, more when the tag table needs them, rounded up to whole blocks: 47 tags
    // end at 544 + 1504 = 2048 bytes and fit 4 pages, 48 tags end at 2080 and take 6.
    uint32_t headerBytes = std::max<uint32_t>(4 * kPage, kTagTable + kTagEntry * tags.size());
    uint32_t headerPages = (headerBytes + kBlock - 1) / kBlock * kBlockPages;
    PageWriter out(headerPages);
    uint8_t date[3];
    Today(date);
    std::vector<uint32_t> headerPage(tags.size());
    for (size_t t = 0; t < tags.size(); ++t) {
        const TagIndex& tag = tags[t];
        uint8_t* head = out.NewBlock(&headerPage[t]);
        uint32_t itemLen = ItemLength(tag.keyLength);
        uint32_t firstNode = out.Pages();
        uint32_t root = WriteNodes(out, tag);
        // WriteNodes has added blocks and may have moved the buffer, so the pointer from NewBlock
        // is fetched anew.
        head = out.At(headerPage[t]);
        PutU32(head, root);
        // The number of pages the tag's nodes take, its own header block not counted.
        PutU32(head + 4, out.Pages() - firstNode);
        head[8] = 0x10;
        head[9] = 'C';
        PutU16(head + 12, tag.keyLength);
        // The same limit WriteNodes packed by. Readers refuse a node that claims more keys than
        // this.
        PutU16(head + 14, static_cast<uint16_t>((kBlock - 12) / itemLen));
        PutU16(head + 18, static_cast<uint16_t>(itemLen));
        head[23] = 0;
        std::memcpy(head + 24, tag.field.data(), std::min<size_t>(tag.field.size(), 200));
    }
    uint8_t* h = out.At(0);
    h[0] = 2;
    std::memcpy(h + 1, date, 3);
    std::memcpy(h + 4, baseName.data(), std::min<size_t>(baseName.size(), 16));
    PutU16(h + 20, kBlockPages);
    PutU16(h + 22, kBlock);
    h[24] = 1;
    h[25] = 48;
    h[26] = kTagEntry;
    PutU16(h + 28, static_cast<uint16_t>(tags.size()));
    PutU32(h + 32, out.Pages());
    PutU32(h + 36, out.Pages());
    PutU32(h + 40, 0);
    std::memcpy(h + 44, date, 3);
    h[529] = 0x01;
    // Both notes lie in bytes left zero otherwise, and MdxNamesLost and MdxRecordCount look for
    // them at the same offsets. Without recordCount no note is written, and MdxRecordCount then
    // returns nothing.
    if (namesLost) std::memcpy(h + kNamesLostAt, kNamesLostNote, sizeof kNamesLostNote);
    if (recordCount) {
        std::memcpy(h + kCountNoteAt, kCountNote, sizeof kCountNote - 1);
        PutU32(h + kCountNoteAt + sizeof kCountNote - 1, *recordCount);
    }
    // The tag table is a binary tree by name, rooted at the first tag, as tags are added.
    for (size_t t = 0; t < tags.size(); ++t) {
        uint8_t* e = h + kTagTable + kTagEntry * t;
        PutU32(e, headerPage[t]);
        // At most 10 bytes, while the readers look at 11, so the name is followed by a zero that
        // ends it.
        std::memcpy(e + 4, tags[t].name.data(), std::min<size_t>(tags[t].name.size(), 10));
        e[15] = 0x10;
        e[19] = 0x02;
        e[20] = 'C';
        if (t == 0) continue;
        size_t at = 0;
        for (;;) {
            uint8_t* node = h + kTagTable + kTagEntry * at;
            // Byte 16 links to the names below this one and byte 17 to the rest. Links are entry
            // numbers counted from 1, with 0 for none: for tags B, A, C the entry of B gets 2 in
            // byte 16 and 3 in byte 17.
            int side = tags[t].name < tags[at].name ? 16 : 17;
            if (node[side] == 0) {
                node[side] = static_cast<uint8_t>(t + 1);
                // The link back to the parent entry, also counted from 1.
                e[18] = static_cast<uint8_t>(at + 1);
                break;
            }
            at = node[side] - 1;
        }
    }
    file.WriteAt(0, out.bytes().data(), out.bytes().size());
    // The file may have been longer before. Without the cut, old blocks would stay behind the new
    // image and count towards its size.
    file.Truncate(out.bytes().size());
}

// ---- tags ----

TagIndex::Entries::iterator TagIndex::Insert(IndexEntry e) {
    // An entry already present is left as it is and its iterator returned.
    auto it = entries.insert(std::move(e)).first;
    if (firsts_) {
        auto [f, added] = firsts_->try_emplace(std::string_view(it->key), it);
        // The new entry takes over as first only when it sorts before the current one: if key K
        // starts at record 5, adding record 3 moves the start to 3, while adding record 8 changes
        // nothing.
        if (!added && IndexEntryLess()(*it, *f->second)) {
            // Keyed by the new first entry's bytes: the old one may be erased later.
            firsts_->erase(f);
            firsts_->emplace(std::string_view(it->key), it);
        }
    }
    return it;
}

// Removes e if present. firsts_ holds views into the keys of entries, so its item has to go before
// the entry that owns the bytes.
void TagIndex::Erase(const IndexEntry& e) {
    auto it = entries.find(e);
    if (it == entries.end()) return;
    if (firsts_) {
        auto f = firsts_->find(std::string_view(it->key));
        if (f != firsts_->end() && f->second == it) {
            firsts_->erase(f);
            auto next = std::next(it);
            // Entries with equal keys are neighbours, so the next one, if it has the same key, is
            // the new first.
            if (next != entries.end() && next->key == it->key) {
                firsts_->emplace(std::string_view(next->key), next);
            }
        }
    }
    entries.erase(it);
}

TagIndex::Entries::const_iterator TagIndex::FindFirst(std::string_view key) {
    // The map from key to first entry is built at the first lookup, and from then on Insert and
    // Erase keep it in step. A change made to entries directly after that would leave it wrong.
    if (!firsts_) {
        firsts_ = std::make_unique<Firsts>();
        firsts_->reserve(entries.size() / 2 + 16);
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            // The walk is in ascending order and try_emplace keeps what is there, so the lowest
            // record number of each key wins.
            firsts_->try_emplace(std::string_view(it->key), it);
        }
    }
    auto f = firsts_->find(key);
    return f == firsts_->end() ? entries.end() : f->second;
}

// ---- reading ----

namespace {

// The checked numbers of the file header that later steps rely on; size is the file size in bytes
// when the header was read.
struct FileHeader {
    uint32_t blockSize;
    uint32_t tagCount;
    uint64_t size;
};

// Checks the file header and leaves the header bytes together with the whole tag table in head. On
// return head is long enough for tagCount entries, so callers index it without further checks.
FileHeader ReadFileHeader(File& file, std::vector<uint8_t>& head) {
    auto fail = [&](const std::string& what) {
        return FormatError(file.Path() + ": not a valid index file: " + what);
    };
    FileHeader fh;
    fh.size = file.Size();
    head.assign(kTagTable, 0);
    if (fh.size < kTagTable || file.ReadAt(0, head.data(), kTagTable) != kTagTable) {
        throw fail("the file is too short (" + std::to_string(fh.size) + " bytes)");
    }
    if (head[0] != 2) throw fail("unknown version " + std::to_string(head[0]));
    uint32_t pagesPerBlock = GetU16(&head[20]);
    fh.blockSize = GetU16(&head[22]);
    // Both fields state the same size, 2 pages per block going with 1024 bytes. The test for zero
    // keeps out a block size of 0, which would otherwise match.
    if (pagesPerBlock == 0 || fh.blockSize != pagesPerBlock * kPage) {
        throw fail("block size " + std::to_string(fh.blockSize) + " does not match " +
                   std::to_string(pagesPerBlock) + " pages per block");
    }
    fh.tagCount = GetU16(&head[28]);
    if (fh.tagCount > 48) throw fail(std::to_string(fh.tagCount) + " tags in use");
    uint32_t tableEnd = kTagTable + kTagEntry * fh.tagCount;
    if (tableEnd > fh.size) throw fail("the tag table runs past the end of the file");
    // The first read stopped where the tag table begins. Only now is its length known, so the
    // bytes are read again with the table included.
    head.resize(tableEnd);
    if (file.ReadAt(0, head.data(), tableEnd) != tableEnd) throw fail("cannot read the tag table");
    return fh;
}

// Takes the text up to the first NUL or max bytes, then drops trailing blanks; the field need not
// hold a NUL.
std::string TrimmedName(const uint8_t* p, size_t max) {
    size_t n = 0;
    while (n < max && p[n] != 0) ++n;
    while (n > 0 && p[n - 1] == ' ') --n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Loads one tag's tree into tag.entries and checks it on the way. Use one reader per tag, as
// visited_ and the order check belong to a single tree.
class TagReader {
  public:
    TagReader(File& file, const FileHeader& fh, const DbfHeader& dbf, TagIndex& tag,
              uint32_t firstPage, uint32_t itemLen, uint32_t maxKeys)
        : file_(file),
          fh_(fh),
          dbf_(dbf),
          tag_(tag),
          firstPage_(firstPage),
          itemLen_(itemLen),
          maxKeys_(maxKeys) {}

    // Visits the subtree at page from left to right, so leaves come in ascending order. bound is
    // the highest key the parent allows here, or null along the right edge of the tree, where no
    // key is given.
    void Walk(uint32_t page, int depth, const std::string* bound) {
        if (depth > kMaxDepth) Fail(page, "the tree is deeper than " + std::to_string(kMaxDepth));
        if (page < firstPage_ || static_cast<uint64_t>(page) * kPage + fh_.blockSize > fh_.size) {
            Fail(page, "the node lies outside the file");
        }
        // Catches loops and also two parents sharing a child, which the depth limit alone would
        // not notice.
        if (!visited_.insert(page).second) Fail(page, "the node is reached twice");
        std::vector<uint8_t> node(fh_.blockSize);
        if (file_.ReadAt(static_cast<uint64_t>(page) * kPage, node.data(), node.size()) !=
            node.size()) {
            Fail(page, "the node cannot be read");
        }
        uint32_t count = GetU32(node.data());
        // Must come before the next read: with count up to maxKeys_, the u32 after the items lies
        // inside the block, as ReadTagHeads has checked.
        if (count > maxKeys_) Fail(page, "key count " + std::to_string(count) + " is too large");
        uint32_t right = GetU32(&node[kNodeHead + count * itemLen_]);
        if (right == 0) {
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t* item = &node[kNodeHead + i * itemLen_];
                uint32_t recno = GetU32(item);
                if (recno == 0 || recno > dbf_.recordCount) {
                    Fail(page, "record number " + std::to_string(recno) +
                                   " is beyond the record count " +
                                   std::to_string(dbf_.recordCount));
                }
                IndexEntry e{std::string(reinterpret_cast<const char*>(item + 4), tag_.keyLength),
                             recno};
                // Compares with the last entry loaded, even from an earlier leaf, so the order is
                // checked across the whole tag and an entry given twice fails as well.
                if (!tag_.entries.empty() && !IndexEntryLess()(*tag_.entries.rbegin(), e)) {
                    Fail(page, "keys are out of order");
                }
                // The order is proven above, so the hint at the end makes each insert constant in
                // time.
                tag_.entries.insert(tag_.entries.end(), std::move(e));
            }
            CheckBound(page, bound);
            return;
        }
        for (uint32_t i = 0; i <= count; ++i) {
            const uint8_t* item = &node[kNodeHead + i * itemLen_];
            uint32_t child = GetU32(item);
            if (i < count) {
                std::string high(reinterpret_cast<const char*>(item + 4), tag_.keyLength);
                Walk(child, depth + 1, &high);
            } else {
                // The rightmost child has no key in this node and so inherits the limit this node
                // was given.
                Walk(child, depth + 1, bound);
            }
        }
    }

  private:
    void CheckBound(uint32_t page, const std::string* bound) {
        // Only the last entry loaded needs a look, since all others sort before it.
        if (bound && !tag_.entries.empty() && tag_.entries.rbegin()->key > *bound) {
            Fail(page, "a key is above the highest key its parent node gives");
        }
    }
    [[noreturn]] void Fail(uint32_t page, const std::string& what) {
        throw FormatError(file_.Path() + ": tag " + tag_.name + ": broken node at page " +
                          std::to_string(page) + ": " + what);
    }

    File& file_;
    const FileHeader& fh_;
    const DbfHeader& dbf_;
    TagIndex& tag_;
    uint32_t firstPage_;
    uint32_t itemLen_;
    uint32_t maxKeys_;
    std::unordered_set<uint32_t> visited_;
};

}  // namespace

// Gives names even for tags that ReadMdx would refuse: a tag header outside the file leaves the
// expression empty, and only a bad file header throws.
std::vector<MdxTagName> ReadMdxTagNames(File& file) {
    std::vector<uint8_t> head;
    FileHeader fh = ReadFileHeader(file, head);
    std::vector<MdxTagName> names;
    for (uint32_t t = 0; t < fh.tagCount; ++t) {
        const uint8_t* e = &head[kTagTable + kTagEntry * t];
        MdxTagName n;
        n.name = TrimmedName(e + 4, 11);
        uint8_t th[kPage] = {};
        uint64_t at = static_cast<uint64_t>(GetU32(e)) * kPage;
        if (at >= kTagTable && at + kPage <= fh.size && file.ReadAt(at, th, kPage) == kPage) {
            n.expression = TrimmedName(th + 24, kPage - 24);
        }
        names.push_back(n);
    }
    return names;
}

// Returns the count noted by WriteMdx, or nothing when the file is too short or carries no note.
std::optional<uint32_t> MdxRecordCount(File& file) {
    uint8_t note[sizeof kCountNote - 1 + 4];
    if (file.ReadAt(kCountNoteAt, note, sizeof note) != sizeof note ||
        std::memcmp(note, kCountNote, sizeof kCountNote - 1) != 0) {
        return std::nullopt;
    }
    return GetU32(note + sizeof kCountNote - 1);
}

bool MdxNamesLost(File& file) {
    char note[sizeof kNamesLostNote] = {};
    return file.ReadAt(kNamesLostAt, note, sizeof note) == sizeof note &&
           std::memcmp(note, kNamesLostNote, sizeof note) == 0;
}

namespace {

// An index file read whole into memory: its nodes are then read without a system call each.
class WholeFile : public File {
  public:
    WholeFile(const std::string& path, std::vector<uint8_t> bytes)
        : File(path), bytes_(std::move(bytes)) {}
    size_t ReadAt(uint64_t offset, void* buf, size_t n) override {
        if (offset >= bytes_.size()) return 0;
        size_t count = static_cast<size_t>(std::min<uint64_t>(n, bytes_.size() - offset));
        // count is cut to the bytes left, so a read across the end comes back short and the
        // callers' length checks report it.
        std::memcpy(buf, bytes_.data() + offset, count);
        return count;
    }
    void WriteAt(uint64_t, const void*, size_t) override { ReadOnly(); }
    uint64_t Size() override { return bytes_.size(); }
    void Truncate(uint64_t) override { ReadOnly(); }
    void Sync() override {}
    bool TryLock() override { return true; }

  private:
    [[noreturn]] void ReadOnly() { throw IoError(Path() + ": the file is open for reading only"); }
    std::vector<uint8_t> bytes_;
};

std::vector<TagIndex> ReadMdxFrom(File& file, const DbfHeader& dbf);

}  // namespace

std::vector<TagIndex> ReadMdx(File& file, const DbfHeader& dbf) {
    uint64_t size = file.Size();
    // Above 256 MiB the file is not copied into memory, and each node is read from it as the walk
    // gets there.
    if (size > (256u << 20)) return ReadMdxFrom(file, dbf);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // Shrinks to what was really read, so that a short read looks like a shorter file and fails
    // the range checks instead of passing zeros off as contents.
    bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
    WholeFile whole(file.Path(), std::move(bytes));
    return ReadMdxFrom(whole, dbf);
}

namespace {

// Reads the tag headers of the tag table head (file header fh), checked against the table.
std::vector<TagIndex> ReadTagHeads(File& file, const FileHeader& fh,
                                   const std::vector<uint8_t>& head, const DbfHeader& dbf,
                                   uint32_t firstPage) {
    std::vector<TagIndex> tags;
    for (uint32_t t = 0; t < fh.tagCount; ++t) {
        const uint8_t* e = &head[kTagTable + kTagEntry * t];
        TagIndex tag;
        // Upper case before the comparison below, so names that differ only in letter case count
        // as the same tag.
        tag.name = ToUpperAscii(TrimmedName(e + 4, 11));
        auto fail = [&](const std::string& what) {
            return FormatError(file.Path() + ": tag " + tag.name + ": " + what);
        };
        if (tag.name.empty()) throw fail("the tag has no name");
        for (const TagIndex& other : tags) {
            if (other.name == tag.name) throw fail("the tag is defined twice");
        }
        uint32_t headerPage = GetU32(e);
        uint64_t at = static_cast<uint64_t>(headerPage) * kPage;
        uint8_t th[kPage];
        if (headerPage < firstPage || at + kPage > fh.size || file.ReadAt(at, th, kPage) != kPage) {
            throw fail("the tag header lies outside the file");
        }
        if (th[9] != 'C' || e[20] != 'C') throw fail("only character keys are supported");
        if (th[8] & 0x08) throw fail("descending tags are not supported");
        if ((th[8] & 0x40) || th[23] != 0) throw fail("unique tags are not supported");
        std::string expression = TrimmedName(th + 24, kPage - 24);
        // The whole expression has to be the name of one field: DAY is found, while a call such as
        // UPPER(DAY) matches no field and is refused.
        int field = dbf.FindField(expression);
        if (field < 0 || dbf.fields[field].type != 'C') {
            throw fail("the key expression \"" + expression +
                       "\" is not a character field of the table");
        }
        tag.field = dbf.fields[field].name;
        tag.fieldIndex = field;
        tag.keyLength = GetU16(th + 12);
        tag.maxKeys = GetU16(th + 14);
        tag.itemLength = GetU16(th + 18);
        tag.root = GetU32(th);
        // Kept with the tag because Node checks the record numbers of paged leaves against it.
        tag.recordCount = dbf.recordCount;
        if (tag.keyLength != dbf.fields[field].length) {
            throw fail("key length " + std::to_string(tag.keyLength) + " differs from field " +
                       tag.field + " (" + std::to_string(dbf.fields[field].length) + ")");
        }
        if (tag.itemLength != ItemLength(tag.keyLength)) {
            throw fail("item length " + std::to_string(tag.itemLength) +
                       " does not fit key length " + std::to_string(tag.keyLength));
        }
        // Guards every later access to a node: with items of 12 bytes and blocks of 1024, 84 keys
        // need 8 + 1008 + 4 = 1020 bytes and pass, 85 need 1032 and do not. The root page is not
        // checked here but when it is first read.
        if (tag.maxKeys == 0 || kNodeHead + tag.maxKeys * tag.itemLength + 4 > fh.blockSize) {
            throw fail("maximum key count " + std::to_string(tag.maxKeys) +
                       " does not fit a block");
        }
        tags.push_back(std::move(tag));
    }
    return tags;
}

uint32_t FirstNodePage(const FileHeader& fh) {
    // The first page wholly past the tag table, rounded up: two tags end at byte 608, which gives
    // page 2. A smaller page number would point into the header.
    return (kTagTable + kTagEntry * fh.tagCount + kPage - 1) / kPage;
}

std::vector<TagIndex> ReadMdxFrom(File& file, const DbfHeader& dbf) {
    std::vector<uint8_t> head;
    FileHeader fh = ReadFileHeader(file, head);
    uint32_t firstPage = FirstNodePage(fh);
    std::vector<TagIndex> tags = ReadTagHeads(file, fh, head, dbf, firstPage);
    for (TagIndex& tag : tags) {
        TagReader reader(file, fh, dbf, tag, firstPage, tag.itemLength, tag.maxKeys);
        reader.Walk(tag.root, 0, nullptr);
    }
    return tags;
}

}  // namespace

}  // namespace zk::dbase

namespace zk::dbase {

// Reads and checks only the headers; a node is checked when a search first reads it. The tags
// share one MdxPages, which owns the file and lives as long as the last tag that holds it.
std::vector<TagIndex> OpenMdxPaged(std::unique_ptr<File> file, const DbfHeader& dbf,
                                   size_t cacheBytes) {
    std::vector<uint8_t> head;
    FileHeader fh = ReadFileHeader(*file, head);
    uint32_t firstPage = FirstNodePage(fh);
    std::vector<TagIndex> tags = ReadTagHeads(*file, fh, head, dbf, firstPage);
    auto pages = std::make_shared<MdxPages>(std::move(file), fh.blockSize, firstPage, cacheBytes);
    for (TagIndex& tag : tags) tag.pages = pages;
    return tags;
}

// ---- pages ----

MdxPages::MdxPages(std::unique_ptr<File> file, uint32_t blockSize, uint32_t firstPage,
                   size_t limitBytes)
    : file_(std::move(file)),
      blockSize_(blockSize),
      firstPage_(firstPage),
      size_(file_->Size()),
      maxSlots_(std::max<size_t>(16, limitBytes / blockSize)),
      slotOf_(static_cast<size_t>(size_ / kPage), kNoSlot) {}

// Returns the block at page from the cache or from the file, and sets fresh when it was just read.
// The pointer holds until a later call reuses the slot, so callers copy out what they keep.
const uint8_t* MdxPages::Block(uint32_t page, bool* fresh) {
    uint64_t at = static_cast<uint64_t>(page) * kPage;
    // Also keeps the lookup in slotOf_ in range, since a block that fits the file starts at one of
    // the pages counted there.
    if (page < firstPage_ || at + blockSize_ > size_) throw StaleIndex{};
    uint32_t slot = slotOf_[page];
    if (slot != kNoSlot) {
        *fresh = false;
        slots_[slot].used = true;
        last_ = slot;
        uint8_t* bytes = Bytes(slot);
        // A search touches a few of the block's lines one after the other: asking for all of
        // them at once waits for memory once instead of a few times.
        for (uint32_t line = 0; line < blockSize_; line += 64) __builtin_prefetch(bytes + line);
        return bytes;
    }
    if (slots_.size() < maxSlots_) {
        slot = static_cast<uint32_t>(slots_.size());
        if (slot % kChunkBlocks == 0) {
            // Memory grows in chunks that stay where they are, so adding one leaves pointers to
            // earlier blocks valid.
            chunks_.push_back(std::make_unique<uint8_t[]>(kChunkBlocks * size_t{blockSize_}));
        }
        slots_.push_back({page, true, {}});
    } else {
        // The clock hand passes the blocks used since it last came by, and takes the first
        // that was not.
        while (slots_[hand_].used) {
            // Clearing the mark gives the block one more round. It also ends the loop: if all
            // blocks are marked, the hand comes back to the first with its mark gone.
            slots_[hand_].used = false;
            hand_ = (hand_ + 1) % slots_.size();
        }
        slot = static_cast<uint32_t>(hand_);
        hand_ = (hand_ + 1) % slots_.size();
        // The page that lived here must be forgotten, or a later request for it would get the new
        // block's bytes.
        slotOf_[slots_[slot].page] = kNoSlot;
        slots_[slot] = {page, true, {}};
    }
    uint8_t* bytes = Bytes(slot);
    size_t got = file_->ReadAt(at, bytes, blockSize_);
    bytesRead_ += got;
    if (got != blockSize_) {
        slots_[slot].used = false;
        slots_[slot].page = 0;  // never asked for again: page 0 is the file header
        throw StaleIndex{};
    }
    // Entered only after a full read, so a failed one leaves no page pointing at the slot.
    slotOf_[page] = slot;
    last_ = slot;
    *fresh = true;
    return bytes;
}

// ---- paged tags ----

namespace {

// The first 8 bytes of an item's key as KeyPrefix makes them of a key.
uint64_t ItemPrefix(const uint8_t* key, uint32_t keyLength) {
    if (keyLength >= 8) {
        uint64_t p = 0;
        // Puts the first byte highest, so comparing the two numbers gives the same order as
        // comparing the bytes.
        for (int i = 0; i < 8; ++i) p = (p << 8) | key[i];
        return p;
    }
    return KeyPrefix(std::string_view(reinterpret_cast<const char*>(key), keyLength));
}

// Compares an item's key (keyLength bytes) with probe's key as IndexEntryLess does: by their
// prefixes first, the bytes beyond only when those agree.
int CompareItemKey(const uint8_t* key, uint32_t keyLength, const IndexProbe& probe) {
    uint64_t p = ItemPrefix(key, keyLength);
    if (p != probe.prefix) return p < probe.prefix ? -1 : 1;
    return std::string_view(reinterpret_cast<const char*>(key), keyLength).compare(probe.key);
}

// Returns whether the item's entry (key of keyLength bytes, then record) is less than probe.
bool ItemLess(const uint8_t* item, uint32_t keyLength, const IndexProbe& probe) {
    int c = CompareItemKey(item + 4, keyLength, probe);
    // Equal keys are ordered by record number. A probe with record 0 therefore sorts before every
    // entry of its key, as records count from 1.
    return c < 0 || (c == 0 && GetU32(item) < probe.recno);
}

bool EntryLess(std::string_view aKey, uint32_t aRec, std::string_view bKey, uint32_t bRec) {
    int c = aKey.compare(bKey);
    return c < 0 || (c == 0 && aRec < bRec);
}

}  // namespace

// Fetches a node with its key count and kind, checking it when newly read. ShapeOfLast refers to
// the block of the latest Block call, so the two must stay together.
const uint8_t* TagIndex::Node(uint32_t page, uint32_t* count, bool* leaf) {
    bool fresh = false;
    const uint8_t* node = pages->Block(page, &fresh);
    MdxPages::Shape& shape = pages->ShapeOfLast();
    // A block whose check threw remains in the cache, no longer fresh but not marked as checked;
    // the second test makes the next visit check it again.
    if (fresh || !shape.checked) {
        uint32_t n = GetU32(node);
        if (n > maxKeys) throw StaleIndex{};
        shape.count = n;
        shape.leaf = GetU32(node + kNodeHead + n * itemLength) == 0;
        // A leaf is checked once, when read: record numbers within the table, keys ascending.
        for (uint32_t i = 0; shape.leaf && i < n; ++i) {
            const uint8_t* item = node + kNodeHead + i * itemLength;
            uint32_t recno = GetU32(item);
            if (recno == 0 || recno > recordCount) throw StaleIndex{};
            if (i > 0 &&
                !ItemLess(
                    item - itemLength, keyLength,
                    IndexProbe(std::string_view(reinterpret_cast<const char*>(item + 4), keyLength),
                               recno))) {
                throw StaleIndex{};
            }
        }
        shape.checked = true;
    }
    *count = shape.count;
    *leaf = shape.leaf;
    return node;
}

// Copies the item into pos, so the position outlives the block in the cache.
void TagIndex::Load(TagPos& pos, const uint8_t* node, uint32_t index) {
    const uint8_t* item = node + kNodeHead + index * itemLength;
    pos.recno = GetU32(item);
    pos.key.assign(reinterpret_cast<const char*>(item + 4), keyLength);
}

// Goes down from page to its first or last entry, adding each node to pos.path. Returns false on
// an empty leaf, which stays at the end of the path so that Step can go on from there.
bool TagIndex::Descend(TagPos& pos, uint32_t page, bool last) {
    for (;;) {
        if (pos.path.size() >= static_cast<size_t>(kMaxDepth)) throw StaleIndex{};
        uint32_t count = 0;
        bool leaf = false;
        const uint8_t* node = Node(page, &count, &leaf);
        if (leaf) {
            uint32_t i = last && count > 0 ? count - 1 : 0;
            pos.path.push_back({page, i});
            if (count == 0) return false;
            Load(pos, node, i);
            return true;
        }
        // Index count is the rightmost child, whose pointer follows the last item.
        uint32_t i = last ? count : 0;
        pos.path.push_back({page, i});
        page = GetU32(node + kNodeHead + i * itemLength);
    }
}

// Places pos on the first entry not less than probe and returns false if there is none. In a paged
// tag, path records the way down: the child taken in each interior node, then the item in the
// leaf.
bool TagIndex::Seek(TagPos& pos, const IndexProbe& probe) {
    pos.paged = Paged();
    pos.atEnd = false;
    pos.recno = 0;
    if (!Paged()) {
        pos.it = entries.lower_bound(probe);
        pos.atEnd = pos.it == entries.end();
        if (!pos.atEnd) pos.recno = pos.it->recno;
        return !pos.atEnd;
    }
    pos.path.clear();
    uint32_t page = root;
    for (;;) {
        if (pos.path.size() >= static_cast<size_t>(kMaxDepth)) throw StaleIndex{};
        uint32_t count = 0;
        bool leaf = false;
        const uint8_t* node = Node(page, &count, &leaf);
        uint32_t lo = 0, hi = count;
        if (leaf) {
            while (lo < hi) {
                uint32_t mid = (lo + hi) / 2;
                if (ItemLess(node + kNodeHead + mid * itemLength, keyLength, probe)) {
                    lo = mid + 1;
                } else {
                    hi = mid;
                }
            }
            if (lo < count) {
                pos.path.push_back({page, lo});
                Load(pos, node, lo);
            } else {
                // Every entry of this leaf is less: the answer is after it.
                pos.path.push_back({page, count > 0 ? count - 1 : 0});
                if (!Step(pos, true)) return false;
            }
            break;
        }
        // The first child whose highest key is not less than the probe's key.
        while (lo < hi) {
            uint32_t mid = (lo + hi) / 2;
            // Interior items hold a page where leaves hold a record, so only keys can be compared
            // here. With keys C and F, probes D and F both take child 1, and Z takes child 2, the
            // rightmost.
            if (CompareItemKey(node + kNodeHead + mid * itemLength + 4, keyLength, probe) < 0) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        pos.path.push_back({page, lo});
        page = GetU32(node + kNodeHead + lo * itemLength);
    }
    // Equal keys may run on into the next leaves, with lower record numbers than the probe's.
    while (EntryLess(pos.key, pos.recno, probe.key, probe.recno)) {
        if (!Step(pos, true)) return false;
    }
    return true;
}

// Places pos on the last or first entry; returns false when the tag is empty.
bool TagIndex::SeekEnd(TagPos& pos, bool last) {
    pos.paged = Paged();
    pos.atEnd = false;
    pos.recno = 0;
    if (!Paged()) {
        if (entries.empty()) {
            pos.it = entries.end();
            pos.atEnd = true;
            return false;
        }
        pos.it = last ? std::prev(entries.end()) : entries.begin();
        pos.recno = pos.it->recno;
        return true;
    }
    pos.path.clear();
    if (Descend(pos, root, last)) return true;
    // Moves inward, away from the end asked for, until a leaf with entries turns up.
    return Step(pos, !last);  // an empty leaf at that end
}

// Returns whether key exists, with pos on its entry of lowest record number. Go by the result and
// not by pos: after a miss in a paged tag, pos may stand on the next greater key.
bool TagIndex::SeekKey(TagPos& pos, std::string_view key) {
    if (!Paged()) {
        pos.paged = false;
        pos.atEnd = false;
        pos.it = FindFirst(key);
        pos.recno = pos.it == entries.end() ? 0 : pos.it->recno;
        return pos.recno != 0;
    }
    return Seek(pos, IndexProbe(key, 0)) && pos.Key() == key;
}

// Moves pos one entry on or back; returns false with recno 0 when there is none. After running off
// the end, a step back gives the last entry again.
bool TagIndex::Step(TagPos& pos, bool forward) {
    if (!pos.paged) {
        if (forward) {
            if (pos.atEnd || ++pos.it == entries.end()) {
                pos.it = entries.end();
                pos.atEnd = true;
                pos.recno = 0;
                return false;
            }
        } else {
            if (pos.it == entries.begin()) {
                pos.recno = 0;
                return false;
            }
            --pos.it;
            pos.atEnd = false;
        }
        pos.recno = pos.it->recno;
        return true;
    }
    if (pos.atEnd) {
        if (forward) return false;
        return SeekEnd(pos, true);
    }
    // The entry stepped from, to check that the walk goes on in order.
    bool from = pos.recno != 0;
    uint32_t fromRecno = pos.recno;
    // Keeps the key being left for the order check in arrived, as Load overwrites pos.key.
    pos.key.swap(pos.previous);
    auto arrived = [&](const uint8_t* node, uint32_t index) {
        Load(pos, node, index);
        if (from && (forward ? !EntryLess(pos.previous, fromRecno, pos.key, pos.recno)
                             : !EntryLess(pos.key, pos.recno, pos.previous, fromRecno))) {
            throw StaleIndex{};
        }
        return true;
    };
    // Climbs from the leaf until a node has a neighbour on the wanted side, then goes down to that
    // subtree's nearest entry. Nodes used up are taken off the path.
    while (!pos.path.empty()) {
        TagPos::Level& level = pos.path.back();
        uint32_t count = 0;
        bool leaf = false;
        const uint8_t* node = Node(level.page, &count, &leaf);
        if (leaf) {
            if (forward ? level.index + 1 < count : level.index > 0 && count > 0) {
                level.index += forward ? 1 : -1;
                return arrived(node, level.index);
            }
        } else if (forward ? level.index < count : level.index > 0) {
            level.index += forward ? 1 : -1;
            uint32_t child = GetU32(node + kNodeHead + level.index * itemLength);
            if (Descend(pos, child, !forward)) {
                const TagPos::Level& at = pos.path.back();
                bool fresh = false;
                // The leaf was read a moment ago by Descend, so this normally finds it in the
                // cache, already checked.
                return arrived(pages->Block(at.page, &fresh), at.index);
            }
            // Descend has added levels to the path, so the reference level may no longer be valid;
            // the next round takes the new last level.
            continue;  // an empty leaf: on from there
        }
        pos.path.pop_back();
    }
    pos.recno = 0;
    pos.atEnd = forward;
    return false;
}

}  // namespace zk::dbase
