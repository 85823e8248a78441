// dBase tables (DBF with DBT memo file and MDX production index) for the calendar and the
// phone list: creating a table, and Table, a cursor over one table with a current record, the
// browse/edit/insert states and change notifications for data-aware controls.
//
// Several Table objects of one process may be open on the same table at once: they share one
// open table, so each sees the others' posted records at once. Another process that opens a
// table in use gets an InUseError. Every Post writes the record to the files before it returns:
// it survives a kill of the process (a killed process loses at most the record being posted),
// not a power loss; Flush and the last Close flush the files to the disk. The index is read
// page by page as finds and moves reach its pages while the table is only read, kept in memory
// from the first change, and written back (whole, then renamed over the old one) when the last
// cursor closes or on Flush; it is rebuilt from the records, keeping its tag names, when it is
// found broken or out of step. An open that fails writes nothing; read-only files are never
// written (the table opens for reading only).
//
// Errors are thrown as the classes of dbase/error.h, with messages naming the file and the
// fault. Tables are used from one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/env.h"
#include "dbase/error.h"

namespace zk::dbase {

enum class FieldType : char {
    kCharacter = 'C',
    kNumeric = 'N',
    kFloat = 'F',
    kDate = 'D',
    kLogical = 'L',
    kMemo = 'M',
};

// A field to create: character fields need a width of 1..254; numeric and float a width of
// 1..20 and decimals; date, logical and memo take their fixed widths (the given width is
// ignored). Names are 1..10 letters, digits or '_', starting with a letter; stored upper case.
struct FieldDef {
    std::string name;
    FieldType type = FieldType::kCharacter;
    int width = 0;
    int decimals = 0;
};

// An index tag to create: a name (as a field name) on one character field. Tags are not
// unique: records with equal keys are all kept, in record order. The primary option is
// accepted as the calendar and the phone book give it; in a production index every tag is
// alike, so it changes nothing in the files.
struct IndexDef {
    std::string name;
    std::string field;
    bool primary = false;
};

class SharedTable;
struct IndexEntry;
struct IndexHint;
struct TagPos;
struct DbfField;
class Table;

// Creates the table at path (a DBF; the name is used as given, with any extension), with its
// memo file when a field is a memo and its production index when indexes are given; an
// existing table of that name is replaced together with its memo and index files (found
// whatever the letter case of their names). The new files are written under temporary names
// and moved into place, the DBF last: a stop at any moment leaves the old table, no table, or
// the new one. New tables with memo fields are dBase IV (version 0x8B, dBase IV memo file with
// 512-byte blocks).
// Throws UsageError for bad definitions, InUseError when the table is open (in this process
// or another), IoError when a file cannot be written.
void CreateTable(const std::string& path, const std::vector<FieldDef>& fields,
                 const std::vector<IndexDef>& indexes, Env* env = Env::Default());

enum class TableState { kInactive, kBrowse, kEdit, kInsert };

// One field of a Table's current record, obtained from the Table. The reference stays usable as
// long as the Table object lives: it names the field at its position in the table open at the
// time, and its methods throw UsageError while the table is closed. Look fields up again by name
// after opening another table.
class Field {
  public:
    const std::string& Name() const;
    FieldType Type() const;
    // Returns the width in the record (10 for memo fields).
    int Size() const;
    int Index() const { return index_; }

    // Returns the value as text: character fields without their trailing blanks, numeric
    // fields without their leading blanks, memo fields their whole text (bytes as stored).
    // Returns "" when there is no current record. Throws FormatError for a broken memo.
    std::string AsString() const;
    // Hands the value, as AsString returns it, to piece in one or more pieces in order: a memo
    // is read and handed on 64 KiB at a time, so that no copy of its whole text is held.
    // Throws as AsString (possibly after some pieces).
    void ReadPieces(const std::function<void(std::string_view piece)>& piece) const;
    // Sets the value. Character text longer than the width is cut; memo text may have any
    // length. Throws UsageError unless the table is in edit or insert state, and for numeric
    // text that does not fit the width.
    void SetAsString(std::string_view text);
    // Sets a blank value (empty memo). Throws as SetAsString.
    void Clear();
    // Returns whether the value is blank (an empty memo).
    bool IsNull() const;

  private:
    friend class Table;
    Field(Table* table, int index) : table_(table), index_(index) {}
    // Returns the field's descriptor. Throws UsageError while the table is closed.
    const DbfField& Def() const;
    Table* table_;
    int index_;
};

struct TableEvent {
    enum class Kind {
        kDataChanged,     // the current record moved or was reloaded (field is null)
        kFieldChanged,    // field's value was set in the edit buffer
        kStateChanged,    // State() changed
        kActiveChanged,   // the table was opened or closed
        kExternalChange,  // another cursor on the table posted or deleted a record
    };
    Kind kind;
    const Field* field = nullptr;
};

class Table {
  public:
    // The table reads and writes through env, which must outlive it.
    explicit Table(Env* env = Env::Default());
    // Closes the table without notifying listeners; errors while closing are dropped (call
    // Close to see them).
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Opens the table name in directory dir (a name with a directory part is used as it
    // stands; a name that is not found is tried with ".DBF" added; letter case is ignored
    // when no file has the exact name), ordered by the index tag indexName (any letter case;
    // empty: record order). Positions on the first record. Throws UsageError when the table
    // is already open or the tag does not exist, FormatError for broken files (a broken or
    // out-of-step index is rebuilt instead), InUseError when another process uses the table,
    // IoError.
    void Open(const std::string& dir, const std::string& name, const std::string& indexName = "");
    // Closes the table; a pending modified record is posted first (an unmodified one dropped),
    // so that nothing typed is lost. When this is the table's last cursor, the index is written
    // and the files flushed. Throws IoError when posting or writing fails; the table is closed
    // all the same.
    void Close();
    bool Active() const { return state_ != TableState::kInactive; }

    // Creates the table name in dir as CreateTable does; the table must not be open here.
    void CreateTable(const std::string& dir, const std::string& name,
                     const std::vector<FieldDef>& fields, const std::vector<IndexDef>& indexes);

    // Returns the path of the open DBF file.
    const std::string& FileName() const;
    // Returns the tag names of the production index, upper case, and the open one ("" none).
    std::vector<std::string> IndexNames() const;
    std::string IndexName() const;
    // Returns the name of the field the open tag indexes ("" in record order).
    std::string IndexField() const;
    // Changes the order to tag indexName ("" record order), keeping the current record.
    // Posts a pending edit first. Throws UsageError for an unknown tag.
    void SetIndex(const std::string& indexName);

    int FieldCount() const { return Active() ? static_cast<int>(fields_.size()) : 0; }
    Field& FieldByIndex(int index);
    // Returns the field named name (any letter case). Throws UsageError when there is none.
    Field& FieldByName(std::string_view name);
    // Returns the field named name, or null.
    Field* FindField(std::string_view name);

    // Edit state for the current record (with no record: as Append).
    void Edit();
    // Insert state with a blank record; posting writes it at the end of the file. Insert and
    // Append differ only in name: a new record takes its key's place in index order.
    void Append();
    void Insert();
    // Writes the edited or new record (memo text first, then the record, then the record count)
    // and returns to browse state. Does nothing in browse state. Throws IoError when writing
    // fails, UsageError when the edited record was deleted through another cursor; the table
    // then stays in its state with the edit kept.
    void Post();
    // Drops the edit or the new record and returns to browse state.
    void Cancel();
    // Marks the current record deleted (it stays in the file and is never shown again) and
    // moves to the next record, else the prior. A new record being inserted is cancelled.
    // Throws UsageError when there is no current record.
    void Delete();

    // The moves. Each first posts a pending modified record, else cancels it. First and Last
    // set Bof and Eof; Next at the last record sets Eof, Prior at the first sets Bof, leaving
    // the current record as it is.
    void First();
    void Last();
    void Next();
    void Prior();
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    // Returns whether the table shows no record.
    bool IsEmpty() const;

    // Returns the number of records shown (deleted ones not counted).
    uint32_t RecordCount();
    // Returns the physical number of the current record (1-based), 0 when there is none.
    uint32_t RecNo() const { return recno_; }
    // Moves to record recno (1-based) if it exists and is not deleted; returns whether it did.
    bool GoTo(uint32_t recno);

    // Moves to the first record (in index order) whose key equals key (cut or blank-padded to
    // the key length); returns false, not moving, when none does. Throws UsageError when no
    // index is open.
    bool FindKey(std::string_view key);
    // Moves to the first record whose key is greater than or equal to text, else to the last
    // record. Throws UsageError when no index is open.
    void FindNearest(std::string_view text);

    TableState State() const { return state_; }
    // Returns whether a field was set since Edit, Append or Insert.
    bool Modified() const { return modified_; }

    // Writes the index and flushes every file of the table to disk: what was posted before it
    // then also survives a power loss. Throws IoError.
    void Flush();

    // Calls listener after every change of this cursor (see TableEvent). A listener may call
    // any method of the table, also moves. Returns an id for Unsubscribe.
    using Listener = std::function<void(const TableEvent&)>;
    int Subscribe(Listener listener);
    void Unsubscribe(int id);

  private:
    friend class Field;
    friend class SharedTable;

    void RequireActive(const char* what) const;
    void Settle();  // posts a modified edit, else cancels it
    void Notify(TableEvent::Kind kind, const Field* field = nullptr);
    void OnExternalChange(uint32_t recno, bool deleted);
    // Record access: the edit buffer in edit and insert state, else the shared table's record.
    const uint8_t* RecordBytes() const;
    bool IsLive(uint32_t recno) const;
    // Returns whether the entry's record is not deleted; throws StaleIndex (internal) when the
    // record's key differs from the entry's.
    bool IsLiveEntry(const TagPos& e) const;
    // Runs f; when it finds the index out of step with the records, rebuilds it and runs f again.
    template <class F>
    auto WithIndex(F f) const -> decltype(f());
    std::string KeyOf(uint32_t recno) const;
    uint32_t FirstLive(bool fromEnd) const;
    uint32_t Step(uint32_t from, bool forward) const;  // 0 at the end
    void MoveTo(uint32_t recno);
    void ResetFields();
    void ClearMemoEdits();

    Env* env_;
    std::shared_ptr<SharedTable> shared_;
    int tag_ = -1;
    TableState state_ = TableState::kInactive;
    uint32_t recno_ = 0;
    uint32_t savedRecno_ = 0;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    std::vector<uint8_t> buffer_;
    std::string probe_;  // FindKey's padded key, kept to spare an allocation per find
    std::vector<std::optional<std::string>> memoEdits_;
    std::vector<Field> fields_;  // capacity for the most fields a table has: never moves
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
    // The entry of the current record in the open tag, while it is known: a move steps from
    // it instead of looking the key up again.
    std::unique_ptr<IndexHint> hint_;
};

}  // namespace zk::dbase
