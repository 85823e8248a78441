#include "dbase/shared_table.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "base/bytes.h"
#include "dbase/error.h"
#include "dbase/table.h"

namespace zk::dbase {
namespace {

constexpr size_t kCacheBlockBytes = 32 * 1024;
constexpr size_t kCacheLimitBytes = 96 * 1024 * 1024;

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

std::string TempPathOf(const std::string& path) {
    std::string name = FileNameOf(path);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size()) return path + "~";
    std::string temp = path;
    temp[path.size() - name.size() + dot + 1] = '~';
    return temp;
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
    try {
        dbf_ = env_->Open(path_, OpenMode::kReadWrite);
    } catch (const IoError&) {
        dbf_ = env_->Open(path_, OpenMode::kRead);
        readOnly_ = true;
    }
    if (!dbf_->TryLock()) {
        throw InUseError(path_ + ": the table is in use by another program");
    }
    header_ = ReadDbfHeader(*dbf_);
    if (!readOnly_) countView_ = dbf_->MapHead(32);
    blockRecords_ = std::max<uint32_t>(1, kCacheBlockBytes / header_.recordLength);
    flagOnDisk_ = header_.incomplete != 0;
    if (header_.HasMemoFields()) {
        bool exists = false;
        std::string memoPath = Companion(*env_, path_, ".DBT", &exists);
        if (!exists) throw FormatError(path_ + ": its memo file " + memoPath + " is missing");
        memo_ = std::make_unique<MemoFile>(
            env_->Open(memoPath, readOnly_ ? OpenMode::kRead : OpenMode::kReadWrite),
            header_.DBase4Memo());
    }
    LoadOrRebuildIndex();
    opened_ = true;
}

void SharedTable::LoadOrRebuildIndex() {
    if (!header_.hasMdx) return;
    bool exists = false;
    mdxPath_ = Companion(*env_, path_, ".MDX", &exists);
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
            try {
                std::vector<TagIndex> tags = ReadMdx(*file, header_);
                bool inStep = !tags.empty();
                for (const TagIndex& t : tags) inStep = inStep && t.entries.size() == Count();
                if (inStep) {
                    tags_ = std::move(tags);
                    namesLost_ = MdxNamesLost(*file);
                    return;
                }
            } catch (const Error&) {
            }
        }
        if (file) {
            try {
                names = ReadMdxTagNames(*file);
                namesLost_ = MdxNamesLost(*file);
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
    RebuildIndex(std::move(wanted));
}

void SharedTable::RebuildIndex(std::vector<TagIndex> tags) {
    for (uint32_t r = 1; r <= Count(); ++r) {
        const uint8_t* rec = Record(r);
        for (TagIndex& t : tags) {
            t.entries.insert(IndexEntry{KeyOf(t, header_.fields[t.fieldIndex], rec), r});
        }
    }
    tags_ = std::move(tags);
    if (readOnly_) return;
    indexDirty_ = true;
    Flush();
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
    RebuildIndex(std::move(tags));
}

std::string SharedTable::KeyOf(const TagIndex& tag, const DbfField& field, const uint8_t* rec) {
    return std::string(reinterpret_cast<const char*>(rec + field.offset), tag.keyLength);
}

const uint8_t* SharedTable::Record(uint32_t recno) {
    uint32_t block = (recno - 1) / blockRecords_;
    if (block >= cache_.size()) cache_.resize(block + 1);
    if (cache_[block].empty()) {
        if (cacheBytes_ > kCacheLimitBytes) {
            for (std::vector<uint8_t>& b : cache_) std::vector<uint8_t>().swap(b);
            cacheBytes_ = 0;
        }
        uint32_t first = block * blockRecords_ + 1;
        uint32_t last = std::min<uint32_t>(Count(), first + blockRecords_ - 1);
        std::vector<uint8_t> bytes(static_cast<size_t>(last - first + 1) * header_.recordLength);
        if (dbf_->ReadAt(RecordOffset(first), bytes.data(), bytes.size()) != bytes.size()) {
            throw IoError(path_ + ": the records could not be read");
        }
        cacheBytes_ += bytes.size();
        cache_[block] = std::move(bytes);
    }
    return cache_[block].data() +
           static_cast<size_t>((recno - 1) % blockRecords_) * header_.recordLength;
}

void SharedTable::CacheStore(uint32_t recno, const uint8_t* rec) {
    uint32_t block = (recno - 1) / blockRecords_;
    if (block >= cache_.size() || cache_[block].empty()) return;
    size_t at = static_cast<size_t>((recno - 1) % blockRecords_) * header_.recordLength;
    std::vector<uint8_t>& bytes = cache_[block];
    if (at + header_.recordLength <= bytes.size()) {
        std::memcpy(bytes.data() + at, rec, header_.recordLength);
    } else if (at == bytes.size()) {
        bytes.insert(bytes.end(), rec, rec + header_.recordLength);
        cacheBytes_ += header_.recordLength;
    } else {
        cacheBytes_ -= bytes.size();
        std::vector<uint8_t>().swap(bytes);
    }
}

void SharedTable::CheckWritable() const {
    if (readOnly_) throw UsageError(path_ + ": the table is open for reading only");
}

void SharedTable::BeginChange() {
    if (changing_) return;
    uint8_t date[3];
    Today(date);
    dbf_->WriteAt(kOffsetDate, date, 3);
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
    scratch_.assign(rec.begin(), rec.end());
    scratch_.push_back(kFileEnd);
    // The record first, then the count that makes it part of the table.
    dbf_->WriteAt(RecordOffset(recno), scratch_.data(), scratch_.size());
    uint8_t count[4];
    PutU32(count, recno);
    if (countView_ != nullptr) {
        // Lands in the same file cache as the record before it, without a system call.
        std::memcpy(countView_ + kOffsetRecordCount, count, 4);
    } else {
        dbf_->WriteAt(kOffsetRecordCount, count, 4);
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
        std::string temp = TempPathOf(mdxPath_);
        {
            auto file = env_->Open(temp, OpenMode::kCreate);
            WriteMdx(*file, BaseNameOf(path_), tags_, namesLost_);
            file->Sync();
        }
        env_->Rename(temp, mdxPath_);
        indexDirty_ = false;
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
