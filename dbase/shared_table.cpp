#include "dbase/shared_table.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <optional>

#include "base/bytes.h"
#include "dbase/error.h"
#include "dbase/table.h"

namespace zk::dbase {
namespace {

// Records are cached in pages of about 4 KiB; a miss that follows the page before reads ahead
// up to 8 pages in one go (a scan in record order), else one page (index order).
constexpr size_t kCachePageBytes = 4 * 1024;
constexpr uint32_t kReadAheadPages = 8;
size_t cacheLimitBytes = 96 * 1024 * 1024;
// Index blocks read on demand are cached up to this many bytes, the least recently used block
// evicted.
size_t indexCacheLimitBytes = 64 * 1024 * 1024;

std::map<std::string, std::weak_ptr<SharedTable>>& Registry() {
    static std::map<std::string, std::weak_ptr<SharedTable>> registry;
    return registry;
}

std::string RegistryKey(Env* env, const std::string& path) {
    std::string p = path;
#ifdef _WIN32
    p = ToUpperAscii(p);
    std::replace(p.begin(), p.end(), '/', '\\');
#endif
    return std::to_string(reinterpret_cast<uintptr_t>(env)) + "|" + p;
}

// Returns the path of the file beside dbfPath with the same base name and extension ext
// (".DBT" or ".MDX"), as found whatever its letter case, else spelled in the case of the
// DBF's own extension.
std::string Companion(Env& env, const std::string& dbfPath, const std::string& ext, bool* exists) {
    std::string name = FileNameOf(dbfPath);
    size_t dot = name.rfind('.');
    std::string base = dbfPath.substr(
        0, DirectoryOf(dbfPath).size() + (dot == std::string::npos ? name.size() : dot));
    bool lower = dot != std::string::npos && dot + 1 < name.size() && name[dot + 1] >= 'a' &&
                 name[dot + 1] <= 'z';
    std::string wanted =
        base + (lower ? std::string(".") + char(ext[1] + 32) + char(ext[2] + 32) + char(ext[3] + 32)
                      : ext);
    if (auto found = FindNoCase(env, wanted)) {
        *exists = true;
        return *found;
    }
    *exists = false;
    return wanted;
}

}  // namespace

std::string CompanionPath(Env& env, const std::string& dbfPath, const std::string& ext,
                          bool* exists) {
    return Companion(env, dbfPath, ext, exists);
}

std::string BaseNameOf(const std::string& path) {
    std::string name = FileNameOf(path);
    size_t dot = name.rfind('.');
    return ToUpperAscii(dot == std::string::npos ? name : name.substr(0, dot));
}

SharedTable::SharedTable(Env* env, std::string key, std::string path)
    : env_(env), key_(std::move(key)), path_(std::move(path)) {}

SharedTable::~SharedTable() {
    try {
        // A table whose open failed is left exactly as it was found.
        if (opened_) Flush();
    } catch (const Error&) {
        // The incomplete flag stays set: the next open rebuilds the index.
    }
    Registry().erase(key_);
}

bool SharedTable::IsOpen(Env* env, const std::string& dbfPath) {
    auto it = Registry().find(RegistryKey(env, dbfPath));
    return it != Registry().end() && !it->second.expired();
}

std::shared_ptr<SharedTable> SharedTable::Acquire(Env* env, const std::string& dbfPath) {
    std::string key = RegistryKey(env, dbfPath);
    auto it = Registry().find(key);
    if (it != Registry().end()) {
        if (auto existing = it->second.lock()) return existing;
    }
    std::shared_ptr<SharedTable> table(new SharedTable(env, key, dbfPath));
    table->OpenFiles();
    Registry()[key] = table;
    return table;
}

void SharedTable::OpenFiles() {
    // A file the user marked read-only is never written nor replaced: the table is then open
    // for reading only, and a change says which file stands in its way.
    bool memoExists = false;
    std::string memoPath = Companion(*env_, path_, ".DBT", &memoExists);
    bool mdxExists = false;
    mdxPath_ = Companion(*env_, path_, ".MDX", &mdxExists);
    if (env_->IsReadOnly(path_)) readOnlyWhy_ = FileNameOf(path_) + " is read-only";
    if (readOnlyWhy_.empty()) {
        try {
            dbf_ = env_->Open(path_, OpenMode::kReadWrite);
        } catch (const IoError&) {
            readOnlyWhy_ = "it cannot be opened for writing";
        }
    }
    if (!dbf_) dbf_ = env_->Open(path_, OpenMode::kRead);
    readOnly_ = !readOnlyWhy_.empty();
    if (!dbf_->TryLock()) {
        throw InUseError(path_ + ": the table is in use by another program");
    }
    header_ = ReadDbfHeader(*dbf_);
    if (readOnlyWhy_.empty() && header_.HasMemoFields() && memoExists &&
        env_->IsReadOnly(memoPath)) {
        readOnlyWhy_ = FileNameOf(memoPath) + " is read-only";
    }
    if (readOnlyWhy_.empty() && header_.hasMdx && mdxExists && env_->IsReadOnly(mdxPath_)) {
        readOnlyWhy_ = FileNameOf(mdxPath_) + " is read-only";
    }
    readOnly_ = !readOnlyWhy_.empty();
    // Whole records after the count are a writer's that stopped before it counted them: they
    // are the table's, never to be overwritten by an append nor cut off. The count on disk is
    // mended with the first change.
    uint32_t past = RecordsPastCount(*dbf_, header_);
    header_.recordCount += past;
    countStale_ = past > 0;
    MapRecords(dbf_->Size());
    if (!readOnly_ && !view_) countView_ = dbf_->MapHead(32);
    blockRecords_ = std::max<uint32_t>(1, kCachePageBytes / header_.recordLength);
    cacheLimit_ = cacheLimitBytes;
    flagOnDisk_ = header_.incomplete != 0;
    if (header_.HasMemoFields()) {
        if (!memoExists) throw FormatError(path_ + ": its memo file " + memoPath + " is missing");
        memo_ = std::make_unique<MemoFile>(
            env_->Open(memoPath, readOnly_ ? OpenMode::kRead : OpenMode::kReadWrite),
            header_.DBase4Memo());
    }
    LoadOrRebuildIndex();
    opened_ = true;
}

void SharedTable::Abandon() {
    // Nothing of this open is written: the files stay exactly as they were found.
    opened_ = false;
}

void SharedTable::Opened() {
    if (readOnly_) return;
    if (countStale_) {
        // The records taken back are counted on disk too, before anything else is written.
        uint8_t count[4];
        PutU32(count, Count());
        dbf_->WriteAt(kOffsetRecordCount, count, 4);
        countStale_ = false;
    }
    try {
        RemoveLeftovers();
    } catch (const IoError&) {
        // Left for the next open; they are never read.
    }
}

void SharedTable::RemoveLeftovers() {
    // What a stop while a table was created or its index written left under temporary names,
    // found whatever their letter case in one listing of the folder.
    bool exists = false;
    std::string names[] = {
        TempPathOf(path_), TempPathOf(Companion(*env_, path_, ".DBT", &exists)),
        TempPathOf(mdxPath_.empty() ? Companion(*env_, path_, ".MDX", &exists) : mdxPath_)};
    std::string dir = DirectoryOf(path_);
    for (const std::string& entry : env_->ListDir(dir.empty() ? "." : dir)) {
        for (const std::string& name : names) {
            if (!EqualsNoCase(entry, FileNameOf(name))) continue;
            std::string found = dir.empty() ? entry : JoinPath(dir, entry);
            if (!env_->IsReadOnly(found)) env_->Remove(found);
        }
    }
}

void SharedTable::LoadOrRebuildIndex() {
    if (!header_.hasMdx) return;
    bool exists = env_->FileExists(mdxPath_);
    // The index file is always whole (it is replaced in one step), but its nodes may be out
    // of step or broken by another program: then its tag names and order are kept and the
    // keys rebuilt from the records.
    std::vector<MdxTagName> names;
    bool allNamed = false;  // every tag of the index file with its name and field
    if (exists) {
        std::unique_ptr<File> file;
        try {
            file = env_->Open(mdxPath_, OpenMode::kRead);
        } catch (const IoError&) {
        }
        if (file && header_.incomplete == 0) {
            // Written whole by the engine for as many records as the table has, and not
            // changed since (the flag is clear): its nodes are read when a find, a move or a
            // scan reaches them, each checked then.
            std::optional<uint32_t> noted = MdxRecordCount(*file);
            if (noted && *noted == Count()) {
                try {
                    std::vector<TagIndex> tags =
                        OpenMdxPaged(std::move(file), header_, indexCacheLimitBytes);
                    if (!tags.empty()) {
                        tags_ = std::move(tags);
                        return;
                    }
                } catch (const Error&) {
                }
                try {
                    file = env_->Open(mdxPath_, OpenMode::kRead);
                } catch (const IoError&) {
                }
            }
        }
        if (file && header_.incomplete == 0) {
            try {
                std::vector<TagIndex> tags = ReadMdx(*file, header_);
                bool inStep = !tags.empty();
                for (const TagIndex& t : tags) inStep = inStep && t.entries.size() == Count();
                if (inStep) {
                    // The note of lost names was told once (zdb check shows it until the
                    // index is next written); the index written from now on carries none.
                    tags_ = std::move(tags);
                    return;
                }
            } catch (const Error&) {
            }
        }
        if (file) {
            try {
                names = ReadMdxTagNames(*file);
                allNamed = !names.empty();
                for (const MdxTagName& n : names) allNamed = allNamed && !n.expression.empty();
            } catch (const Error&) {
                names.clear();
            }
        }
    }
    std::vector<TagIndex> wanted;
    auto add = [&](std::string name, int f) {
        for (const TagIndex& t : wanted) {
            if (t.name == name) return;
        }
        TagIndex t;
        t.name = std::move(name);
        t.field = header_.fields[f].name;
        t.fieldIndex = f;
        t.keyLength = header_.fields[f].length;
        wanted.push_back(std::move(t));
    };
    for (const MdxTagName& n : names) {
        // A tag whose key is no longer a character field of the table (its type changed, the
        // field gone) would be lost with its name by a rebuild: the table is damaged instead.
        if (!n.expression.empty() && !n.name.empty()) {
            int f = header_.FindField(n.expression);
            if (f < 0 || header_.fields[f].type != 'C') {
                throw FormatError(mdxPath_ + ": tag " + ToUpperAscii(n.name) +
                                  ": the key expression \"" + n.expression +
                                  "\" is not a character field of the table");
            }
        }
        // A tag whose header page is lost but that is named after a field marked as tagged
        // is taken to index that field.
        int f = header_.FindField(n.expression.empty() ? n.name : n.expression);
        if (n.expression.empty() && (f < 0 || !header_.fields[f].hasTag)) continue;
        if (n.name.empty() || f < 0 || header_.fields[f].type != 'C') continue;
        add(ToUpperAscii(n.name), f);
    }
    if (!allNamed) {
        // No index file, or one whose tag table cannot be read in full: the fields flagged as
        // tagged that no named tag covers get tags named after them, and the index says so.
        for (size_t f = 0; f < header_.fields.size(); ++f) {
            const DbfField& field = header_.fields[f];
            if (!field.hasTag || field.type != 'C') continue;
            bool covered = false;
            for (const TagIndex& t : wanted) covered = covered || t.fieldIndex == int(f);
            if (covered) continue;
            add(ToUpperAscii(field.name), static_cast<int>(f));
            namesLost_ = true;
        }
    }
    RebuildIndex(std::move(wanted), false);
}

void SharedTable::RebuildIndex(std::vector<TagIndex> tags, bool write) {
    for (uint32_t r = 1; r <= Count(); ++r) {
        const uint8_t* rec = Record(r);
        for (TagIndex& t : tags) {
            t.entries.insert(IndexEntry{KeyOf(t, header_.fields[t.fieldIndex], rec), r});
        }
    }
    tags_ = std::move(tags);
    ++indexEpoch_;
    if (readOnly_) return;
    // Written when the table is flushed or closed (at once when found out of step while in
    // use); an open that fails after the rebuild writes nothing.
    indexDirty_ = true;
    if (write) Flush();
}

void SharedTable::LoadTags() {
    if (tags_.empty() || !tags_[0].Paged()) return;
    std::vector<TagIndex> loaded;
    bool inStep = false;
    try {
        loaded = ReadMdx(tags_[0].pages->file(), header_);
        inStep = loaded.size() == tags_.size();
        for (size_t i = 0; inStep && i < loaded.size(); ++i) {
            inStep = loaded[i].name == tags_[i].name && loaded[i].entries.size() == Count();
        }
    } catch (const Error&) {
    }
    ++indexEpoch_;  // positions in the pages end here
    if (!inStep) {
        // The paged tags, and the index file they hold open, go before the rebuilt index is
        // renamed over it (Windows refuses to replace an open file).
        RebuildTags();
        return;
    }
    tags_ = std::move(loaded);
}

void SharedTable::RebuildTags() {
    std::vector<TagIndex> tags;
    for (const TagIndex& t : tags_) {
        TagIndex copy;
        copy.name = t.name;
        copy.field = t.field;
        copy.fieldIndex = t.fieldIndex;
        copy.keyLength = t.keyLength;
        tags.push_back(std::move(copy));
    }
    RebuildIndex(std::move(tags), true);
}

std::string SharedTable::KeyOf(const TagIndex& tag, const DbfField& field, const uint8_t* rec) {
    return std::string(reinterpret_cast<const char*>(rec + field.offset), tag.keyLength);
}

void SharedTable::SetRecordCacheLimit(size_t bytes) { cacheLimitBytes = bytes; }

void SharedTable::SetIndexCacheLimit(size_t bytes) { indexCacheLimitBytes = bytes; }

void SharedTable::Unlink(uint32_t page) {
    CachePage& p = cache_[page];
    (p.prev == kNoPage ? lruFirst_ : cache_[p.prev].next) = p.next;
    (p.next == kNoPage ? lruLast_ : cache_[p.next].prev) = p.prev;
    p.prev = p.next = kNoPage;
}

void SharedTable::LinkFirst(uint32_t page) {
    CachePage& p = cache_[page];
    p.prev = kNoPage;
    p.next = lruFirst_;
    (lruFirst_ == kNoPage ? lruLast_ : cache_[lruFirst_].prev) = page;
    lruFirst_ = page;
}

void SharedTable::DropPage(uint32_t page) {
    CachePage& p = cache_[page];
    if (p.bytes.empty()) return;
    Unlink(page);
    cacheBytes_ -= p.bytes.capacity();
    std::vector<uint8_t>().swap(p.bytes);
    if (lastPage_ == page) lastPage_ = kNoPage;
}

void SharedTable::LoadPages(uint32_t page) {
    uint32_t pages = static_cast<uint32_t>(cache_.size());
    uint32_t count = 1;
    if (page > 0 && page - 1 == lastMiss_) {
        while (count < kReadAheadPages && page + count < pages &&
               cache_[page + count].bytes.empty()) {
            ++count;
        }
    }
    lastMiss_ = page + count - 1;
    uint32_t first = page * blockRecords_ + 1;
    uint32_t last = std::min<uint32_t>(Count(), (page + count) * blockRecords_);
    readBuffer_.resize(static_cast<size_t>(last - first + 1) * header_.recordLength);
    if (dbf_->ReadAt(RecordOffset(first), readBuffer_.data(), readBuffer_.size()) !=
        readBuffer_.size()) {
        throw IoError(path_ + ": the records could not be read");
    }
    size_t pageBytes = static_cast<size_t>(blockRecords_) * header_.recordLength;
    // The page asked for last, so that making room for the others never evicts it.
    for (uint32_t i = count; i-- > 0;) {
        size_t from = i * pageBytes;
        size_t n = std::min(pageBytes, readBuffer_.size() - from);
        // The least recently used pages make room, their memory reused.
        std::vector<uint8_t> bytes;
        while (cacheBytes_ + pageBytes > cacheLimit_ && lruLast_ != kNoPage) {
            uint32_t victim = lruLast_;
            Unlink(victim);
            cacheBytes_ -= cache_[victim].bytes.capacity();
            bytes.swap(cache_[victim].bytes);
            std::vector<uint8_t>().swap(cache_[victim].bytes);
            if (lastPage_ == victim) lastPage_ = kNoPage;
        }
        bytes.reserve(pageBytes);
        bytes.assign(readBuffer_.begin() + from, readBuffer_.begin() + from + n);
        CachePage& p = cache_[page + i];
        p.bytes = std::move(bytes);
        cacheBytes_ += p.bytes.capacity();
        LinkFirst(page + i);
    }
}

void SharedTable::MapRecords(uint64_t size) {
    view_.reset();
    if (size >= header_.headerLength && size > 0) view_ = dbf_->Map(0, static_cast<size_t>(size));
}

bool SharedTable::GrowView(uint64_t end) {
    if (!view_) return false;
    // Steps of a quarter of the file, 64 KiB to 16 MiB: a stop leaves at most that much of
    // zeros after the end marker (the record count tells where the records end).
    uint64_t step = std::clamp<uint64_t>(end / 4, 64 * 1024, 16 * 1024 * 1024);
    uint64_t size = (end + step + 0xFFFF) & ~uint64_t{0xFFFF};
    view_.reset();
    grown_ = true;
    dbf_->Truncate(size);
    MapRecords(size);
    return view_ != nullptr;
}

const uint8_t* SharedTable::Record(uint32_t recno) {
    if (view_) return view_->data() + RecordOffset(recno);
    uint32_t page = (recno - 1) / blockRecords_;
    size_t at = static_cast<size_t>((recno - 1) % blockRecords_) * header_.recordLength;
    if (page == lastPage_) return cache_[page].bytes.data() + at;
    if (page >= cache_.size()) cache_.resize(page + 1);
    if (cache_[page].bytes.empty()) {
        LoadPages(page);
    } else if (lruFirst_ != page) {
        Unlink(page);
        LinkFirst(page);
    }
    lastPage_ = page;
    return cache_[page].bytes.data() + at;
}

void SharedTable::CacheStore(uint32_t recno, const uint8_t* rec) {
    uint32_t page = (recno - 1) / blockRecords_;
    if (page >= cache_.size() || cache_[page].bytes.empty()) return;
    size_t at = static_cast<size_t>((recno - 1) % blockRecords_) * header_.recordLength;
    std::vector<uint8_t>& bytes = cache_[page].bytes;
    if (at + header_.recordLength <= bytes.size()) {
        std::memcpy(bytes.data() + at, rec, header_.recordLength);
    } else if (at == bytes.size()) {
        size_t before = bytes.capacity();
        bytes.insert(bytes.end(), rec, rec + header_.recordLength);
        cacheBytes_ += bytes.capacity() - before;
    } else {
        DropPage(page);
    }
}

void SharedTable::CheckWritable() const {
    if (readOnly_) {
        throw UsageError(path_ + ": the table is open for reading only (" + readOnlyWhy_ + ")");
    }
}

void SharedTable::BeginChange() {
    if (changing_) return;
    uint8_t date[3];
    Today(date);
    dbf_->WriteAt(kOffsetDate, date, 3);
    if (countStale_) {
        uint8_t count[4];
        PutU32(count, Count());
        dbf_->WriteAt(kOffsetRecordCount, count, 4);
        countStale_ = false;
    }
    if (!tags_.empty() && !flagOnDisk_) {
        uint8_t flag = 1;
        dbf_->WriteAt(kOffsetIncomplete, &flag, 1);
        flagOnDisk_ = true;
    }
    changing_ = true;
}

uint32_t SharedTable::AppendRecord(const std::vector<uint8_t>& rec) {
    uint32_t recno = Count() + 1;
    if (recno == 0) throw UsageError(path_ + ": the table is full");
    uint64_t at = RecordOffset(recno);
    uint64_t end = at + rec.size() + 1;
    uint8_t count[4];
    PutU32(count, recno);
    // Bytes after the end marker belong to no record: a stop left them there, or they are room
    // grown ahead; either way Flush cuts them once this session has appended.
    if (view_ && view_->size() > end) grown_ = true;
    if (view_ && (end <= view_->size() || GrowView(end))) {
        // Through the view, in the same order, without a system call.
        uint8_t* bytes = view_->data();
        std::memcpy(bytes + at, rec.data(), rec.size());
        bytes[at + rec.size()] = kFileEnd;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        std::memcpy(bytes + kOffsetRecordCount, count, 4);
        header_.recordCount = recno;
        return recno;
    }
    scratch_.assign(rec.begin(), rec.end());
    scratch_.push_back(kFileEnd);
    // The record first, then the count that makes it part of the table.
    dbf_->WriteAt(at, scratch_.data(), scratch_.size());
    if (countView_ != nullptr) {
        // Lands in the same file cache as the record before it, without a system call.
        std::memcpy(countView_ + kOffsetRecordCount, count, 4);
    } else {
        try {
            dbf_->WriteAt(kOffsetRecordCount, count, 4);
        } catch (const IoError&) {
            // The post fails: its record must not be taken for one a stopped writer left past
            // the count (the next open would count it). Its first byte becomes the end marker
            // again; should that fail too, the record is whole and counted by the next open.
            try {
                dbf_->WriteAt(at, &kFileEnd, 1);
            } catch (const IoError&) {
            }
            throw;
        }
    }
    header_.recordCount = recno;
    CacheStore(recno, rec.data());
    return recno;
}

void SharedTable::WriteRecord(uint32_t recno, const std::vector<uint8_t>& rec) {
    dbf_->WriteAt(RecordOffset(recno), rec.data(), rec.size());
    CacheStore(recno, rec.data());
}

void SharedTable::MarkDeleted(uint32_t recno) {
    std::vector<uint8_t> rec(Record(recno), Record(recno) + header_.recordLength);
    rec[0] = kRecordDeleted;
    dbf_->WriteAt(RecordOffset(recno), rec.data(), 1);
    CacheStore(recno, rec.data());
}

uint32_t SharedTable::LiveCount() {
    if (liveCount_ < 0) {
        int64_t live = 0;
        for (uint32_t r = 1; r <= Count(); ++r) {
            if (Record(r)[0] != kRecordDeleted) ++live;
        }
        liveCount_ = live;
    }
    return static_cast<uint32_t>(liveCount_);
}

void SharedTable::Flush() {
    if (readOnly_ || !dbf_) return;
    if (indexDirty_) {
        if (!flagOnDisk_) {
            // A stop while the index is rewritten must lead to a rebuild, not to a short index.
            uint8_t flag = 1;
            dbf_->WriteAt(kOffsetIncomplete, &flag, 1);
            flagOnDisk_ = true;
        }
        // Written whole beside the old one and then put in its place: a stop at any moment
        // leaves the old index or the new one, never a short one.
        if (env_->IsReadOnly(mdxPath_)) {
            throw IoError(mdxPath_ + ": the index cannot be written: the file is read-only");
        }
        std::string temp = TempPathOf(mdxPath_);
        {
            auto file = env_->Open(temp, OpenMode::kCreate);
            WriteMdx(*file, BaseNameOf(path_), tags_, namesLost_, Count());
            file->Sync();
        }
        env_->Rename(temp, mdxPath_);
        indexDirty_ = false;
    }
    if (memo_) memo_->Trim();
    if (view_) view_->Flush();
    if (grown_) {
        // The room grown ahead goes: the file ends with the end marker after the last record.
        uint64_t end = RecordOffset(Count() + 1) + 1;
        view_.reset();
        dbf_->Truncate(end);
        grown_ = false;
        MapRecords(end);
    }
    if (memo_) memo_->file().Sync();
    dbf_->Sync();
    if (flagOnDisk_) {
        uint8_t flag = 0;
        dbf_->WriteAt(kOffsetIncomplete, &flag, 1);
        dbf_->Sync();
        flagOnDisk_ = false;
        header_.incomplete = 0;
    }
    changing_ = false;
}

void SharedTable::RemoveCursor(Table* t) {
    cursors_.erase(std::remove(cursors_.begin(), cursors_.end(), t), cursors_.end());
}

void SharedTable::NotifyOthers(Table* origin, uint32_t recno, bool deleted) {
    if (cursors_.size() < 2) return;
    std::vector<Table*> others = cursors_;
    for (Table* t : others) {
        if (t != origin && std::find(cursors_.begin(), cursors_.end(), t) != cursors_.end()) {
            t->OnExternalChange(recno, deleted);
        }
    }
}

}  // namespace zk::dbase
