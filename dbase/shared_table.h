// The state of one open table shared by all its cursors in the process: the files, the header,
// the tags in memory, a cache of record blocks, and the write protocol that keeps the files
// sound when the process stops at any moment.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/env.h"
#include "dbase/dbf_format.h"
#include "dbase/mdx_file.h"
#include "dbase/memo_file.h"

namespace zk::dbase {

class Table;

// Returns the path of the file beside dbfPath with its base name and extension ext (".DBT",
// ".MDX"): the existing one whatever its letter case (exists true), else the name spelled in
// the letter case of the DBF's extension.
std::string CompanionPath(Env& env, const std::string& dbfPath, const std::string& ext,
                          bool* exists);
// Returns the file name of path without its extension, upper case.
std::string BaseNameOf(const std::string& path);

class SharedTable {
  public:
    // Returns the open table at dbfPath (as found on disk) for env, opening it when no cursor
    // of this process has it open. Throws as Table::Open.
    static std::shared_ptr<SharedTable> Acquire(Env* env, const std::string& dbfPath);
    // Returns whether a cursor of this process has the table at dbfPath open through env.
    static bool IsOpen(Env* env, const std::string& dbfPath);
    // Sets the most bytes of records a table opened from now on keeps in memory (96 MiB;
    // tests make it small).
    static void SetRecordCacheLimit(size_t bytes);
    // Sets the most bytes of index blocks a table opened from now on keeps in memory while its
    // index is read on demand (64 MiB; tests make it small).
    static void SetIndexCacheLimit(size_t bytes);
    ~SharedTable();

    const std::string& Path() const { return path_; }
    const DbfHeader& Header() const { return header_; }
    MemoFile* Memo() { return memo_.get(); }
    std::vector<TagIndex>& Tags() { return tags_; }
    uint32_t Count() const { return header_.recordCount; }

    // Returns the bytes of record recno (1..Count()); valid until the next call of a method of
    // this object (an append may move them). Throws IoError.
    const uint8_t* Record(uint32_t recno);
    // Returns the key of record bytes rec for tag.
    static std::string KeyOf(const TagIndex& tag, const DbfField& field, const uint8_t* rec);

    // Throws UsageError when the table was opened read only, saying why.
    void CheckWritable() const;
    bool ReadOnly() const { return readOnly_; }
    // Makes the destruction of a table whose open failed after its files were read write
    // nothing (an index rebuilt in memory included).
    void Abandon();
    // Called when the first cursor's open succeeded: counts on disk the records found past a
    // stale count and removes what a stopped create or index write left under temporary names
    // (a table open for reading only stays as it is).
    void Opened();
    // Marks the files as being changed before the first change of a session: today's date in
    // the header and, when the table has an index, the incomplete-transaction flag, so that an
    // index left out of step by a stop is rebuilt on the next open.
    void BeginChange();
    // Writes rec as a new record after the last one, then the new record count; returns its
    // number.
    uint32_t AppendRecord(const std::vector<uint8_t>& rec);
    void WriteRecord(uint32_t recno, const std::vector<uint8_t>& rec);
    void MarkDeleted(uint32_t recno);
    void IndexChanged() { indexDirty_ = true; }
    // Counts the changes that may leave an iterator into a tag dangling (an entry erased, the
    // tags rebuilt); cursors keep their place in a tag while it stays the same.
    uint64_t IndexEpoch() const { return indexEpoch_; }
    void EntriesErased() { ++indexEpoch_; }
    // Rebuilds every tag from the records (an index found out of step) and writes the index.
    void RebuildTags();
    // Reads a paged index whole into memory, before its first change (rebuilding it when it is
    // found broken or out of step). Positions in the pages end (IndexEpoch changes).
    void LoadTags();

    // Returns the number of records not deleted (counted on first use).
    uint32_t LiveCount();
    void AdjustLive(int delta) {
        if (liveCount_ >= 0) liveCount_ += delta;
    }

    // Writes the index when it changed, flushes the files and clears the incomplete flag.
    void Flush();

    void AddCursor(Table* t) { cursors_.push_back(t); }
    void RemoveCursor(Table* t);
    // Tells every cursor but origin that record recno was posted or deleted.
    void NotifyOthers(Table* origin, uint32_t recno, bool deleted);

  private:
    SharedTable(Env* env, std::string key, std::string path);
    void OpenFiles();
    void LoadOrRebuildIndex();
    void RebuildIndex(std::vector<TagIndex> tags, bool write);
    void RemoveLeftovers();
    void CacheStore(uint32_t recno, const uint8_t* rec);
    uint64_t RecordOffset(uint32_t recno) const {
        return header_.headerLength + static_cast<uint64_t>(recno - 1) * header_.recordLength;
    }

    Env* env_;
    std::string key_;
    std::string path_;
    std::string mdxPath_;
    std::unique_ptr<File> dbf_;
    std::unique_ptr<MemoFile> memo_;
    DbfHeader header_;
    std::vector<TagIndex> tags_;
    bool readOnly_ = false;
    std::string readOnlyWhy_;  // why it is open for reading only
    bool countStale_ = false;  // records past the count on disk were taken back
    bool opened_ = false;      // the files were read; only then does Flush write
    bool changing_ = false;    // BeginChange done this session
    bool flagOnDisk_ = false;  // incomplete-transaction flag set in the file
    bool indexDirty_ = false;
    bool namesLost_ = false;  // some tags are named after their fields, their names lost
    uint64_t indexEpoch_ = 0;
    int64_t liveCount_ = -1;
    // The record cache: pages of blockRecords_ records, the least recently used one evicted
    // when the cache is full, in a list from lruFirst_ (most recent) to lruLast_.
    static constexpr uint32_t kNoPage = 0xFFFFFFFFu;
    struct CachePage {
        std::vector<uint8_t> bytes;  // empty: not read
        uint32_t prev = kNoPage;
        uint32_t next = kNoPage;
    };
    void LoadPages(uint32_t page);
    void DropPage(uint32_t page);
    void Unlink(uint32_t page);
    void LinkFirst(uint32_t page);
    uint32_t blockRecords_ = 1;     // records per cache page
    std::vector<CachePage> cache_;  // by page
    size_t cacheBytes_ = 0;
    size_t cacheLimit_ = 0;
    uint32_t lruFirst_ = kNoPage;
    uint32_t lruLast_ = kNoPage;
    uint32_t lastPage_ = kNoPage;  // the page of the last record asked for
    uint32_t lastMiss_ = kNoPage;  // the last page read
    std::vector<uint8_t> readBuffer_;
    std::vector<Table*> cursors_;
    std::vector<uint8_t> scratch_;
    uint8_t* countView_ = nullptr;  // the header in place, where the file offers it
    // The DBF in memory, where the file offers views: records are read from it and appended
    // through it, the file grown ahead in steps (cut back to its records on Flush).
    std::unique_ptr<FileView> view_;
    bool grown_ = false;  // the file may run on past its records' end marker
    void MapRecords(uint64_t size);
    // Grows the file to hold at least end bytes and maps it anew; false when it offers no view.
    bool GrowView(uint64_t end);
};

}  // namespace zk::dbase
