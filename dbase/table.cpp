/*
 * Creates table files and moves cursors over the records of an open table, in record order or in
 * the order of one tag. Cursors on the same table share one SharedTable, which reads and writes
 * the records, while a Table keeps its own place, its chosen tag and a private copy of the record
 * being edited. An edit goes from Edit or Append through the field setters into that copy and
 * reaches the files in Post; Cancel drops it. Moves, finds, a change of tag and Close settle a
 * pending edit first. Listeners may close the table while they are called, so shared_ is checked
 * again where it is needed after a notification.
 */
#include "dbase/table.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <set>

#include "dbase/dbf_format.h"
#include "dbase/mdx_file.h"
#include "dbase/memo_file.h"
#include "dbase/shared_table.h"

namespace zk::dbase {
namespace {

// Accepts 1 to 10 characters: a letter, then letters, digits or underscores. The casts matter
// because the <cctype> functions are undefined for negative char values.
bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 10) return false;
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// Strips blanks only, not tabs or other white space. With front false leading blanks stay, since
// they are part of a character value; a text of blanks alone gives an empty string either way.
std::string Trim(std::string_view s, bool front) {
    size_t b = 0, e = s.size();
    if (front) {
        while (b < e && s[b] == ' ') ++b;
    }
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

}  // namespace

// ---- creating ----

void CreateTable(const std::string& path, const std::vector<FieldDef>& fields,
                 const std::vector<IndexDef>& indexes, Env* env) {
    auto bad = [&](const std::string& what) { return UsageError(path + ": " + what); };
    // The definitions are checked in full, and the header built in memory, before a file is
    // touched, so a bad definition leaves an existing table as it was.
    if (fields.empty()) throw bad("a table needs at least one field");
    if (fields.size() > 255) throw bad("a table can have at most 255 fields");
    DbfHeader h;
    bool memo = false;
    for (const FieldDef& def : fields) {
        DbfField f;
        f.name = ToUpperAscii(def.name);
        if (!ValidName(f.name)) throw bad("invalid field name \"" + def.name + "\"");
        // h holds just the fields accepted so far, so a hit means that an earlier definition has
        // the same name once in upper case.
        if (h.FindField(f.name) >= 0) throw bad("field " + f.name + " is defined twice");
        f.type = static_cast<char>(def.type);
        switch (def.type) {
            case FieldType::kCharacter:
                if (def.width < 1 || def.width > 254) {
                    throw bad("character field " + f.name + " needs a width of 1 to 254");
                }
                f.length = static_cast<uint8_t>(def.width);
                break;
            case FieldType::kNumeric:
            case FieldType::kFloat:
                // Decimals need room for the point and one digit before it: width 10 allows up to
                // 8 decimals, width 3 allows 1, and widths 1 and 2 allow none.
                if (def.width < 1 || def.width > 20 || def.decimals < 0 ||
                    (def.decimals > 0 && def.decimals > def.width - 2)) {
                    throw bad("numeric field " + f.name + " has an invalid width or decimals");
                }
                f.length = static_cast<uint8_t>(def.width);
                f.decimals = static_cast<uint8_t>(def.decimals);
                break;
            case FieldType::kDate:
                f.length = 8;
                break;
            case FieldType::kLogical:
                f.length = 1;
                break;
            case FieldType::kMemo:
                f.length = kMemoPointerWidth;
                memo = true;
                break;
            default:
                throw bad("field " + f.name + " has an unknown type");
        }
        h.fields.push_back(f);
    }
    std::vector<TagIndex> tags;
    for (const IndexDef& def : indexes) {
        TagIndex t;
        t.name = ToUpperAscii(def.name);
        if (!ValidName(t.name)) throw bad("invalid index name \"" + def.name + "\"");
        for (const TagIndex& other : tags) {
            if (other.name == t.name) throw bad("index " + t.name + " is defined twice");
        }
        int f = h.FindField(def.field);
        if (f < 0) throw bad("index " + t.name + " names the unknown field \"" + def.field + "\"");
        if (h.fields[f].type != 'C') {
            throw bad("index " + t.name + " must be on a character field");
        }
        // Marked on the field here because BuildDbfHeader below takes the fields as they then
        // stand.
        h.fields[f].hasTag = true;
        t.field = h.fields[f].name;
        t.fieldIndex = f;
        t.keyLength = h.fields[f].length;
        tags.push_back(std::move(t));
    }
    if (tags.size() > kMaxTags) throw bad("too many indexes");
    h.version = memo ? kVersionMemo4 : kVersionPlain;
    h.hasMdx = !tags.empty();
    std::vector<uint8_t> header = BuildDbfHeader(h);
    // The new table has no records, so the end marker follows the header directly.
    header.push_back(kFileEnd);

    // An existing file keeps the spelling it has on disk; only a new one takes the spelling of
    // path.
    std::string dbfPath = FindNoCase(*env, path).value_or(path);
    if (SharedTable::IsOpen(env, dbfPath)) throw InUseError(dbfPath + ": the table is open");
    bool replacing = env->FileExists(dbfPath);
    bool memoExists = false;
    bool mdxExists = false;
    std::string memoPath = CompanionPath(*env, dbfPath, ".DBT", &memoExists);
    std::string mdxPath = CompanionPath(*env, dbfPath, ".MDX", &mdxExists);
    std::string base = BaseNameOf(dbfPath);
    // A file the user marked read-only is not replaced (Wine's MoveFileEx would move a new one
    // over it).
    for (const auto& [file, exists] : {std::pair<const std::string&, bool>{dbfPath, replacing},
                                       {memoPath, memoExists},
                                       {mdxPath, mdxExists}}) {
        if (exists && env->IsReadOnly(file)) {
            throw IoError(file + ": the table cannot be replaced: the file is read-only");
        }
    }
    std::unique_ptr<File> old;
    if (replacing) {
        // Held while the new files are written: another program cannot open the old table
        // meanwhile (it is let go before the old table goes).
        old = env->Open(dbfPath, OpenMode::kReadWrite);
        if (!old->TryLock()) throw InUseError(dbfPath + ": the table is in use by another program");
    }
    // What an earlier create or index write stopped by a kill left under temporary names.
    for (const std::string& file : {dbfPath, memoPath, mdxPath}) {
        // The leftover is looked up without regard to case, since it may be spelled differently
        // from the name built here.
        if (auto leftover = FindNoCase(*env, TempPathOf(file))) env->Remove(*leftover);
    }
    // The new files are written whole under temporary names and then moved into place, the
    // DBF last of all: a stop at any moment leaves the old table, no table (the old DBF gone,
    // the new one not yet in place) or the complete new one. The old DBF goes before the new
    // companions replace the old ones, which it may need.
    std::string dbfTemp = TempPathOf(dbfPath);
    {
        // The inner block closes the file before it is renamed, and Sync comes first so that the
        // final name is not given to contents still waiting to be written.
        auto dbf = env->Open(dbfTemp, OpenMode::kCreate);
        dbf->WriteAt(0, header.data(), header.size());
        dbf->Sync();
    }
    if (memo) MemoFile::Create(*env, TempPathOf(memoPath), base, true);
    if (!tags.empty()) {
        auto mdx = env->Open(TempPathOf(mdxPath), OpenMode::kCreate);
        WriteMdx(*mdx, base, tags, false, 0);
        mdx->Sync();
    }
    // The lock and the open handle go together here; an open file could keep the Remove below from
    // working.
    old.reset();
    if (replacing) env->Remove(dbfPath);
    if (memo) env->Rename(TempPathOf(memoPath), memoPath);
    if (!tags.empty()) env->Rename(TempPathOf(mdxPath), mdxPath);
    env->Rename(dbfTemp, dbfPath);
    // Companions the new table has no use for; they are unreferenced once the DBF is in place.
    if (!memo && memoExists) env->Remove(memoPath);
    if (tags.empty() && mdxExists) env->Remove(mdxPath);
}

// ---- fields ----

const DbfField& Field::Def() const {
    // The index is checked as well because a Field can outlive a Close, and its table may since
    // have been opened on a file with fewer fields.
    if (!table_->Active() || index_ >= table_->FieldCount()) {
        throw UsageError("cannot use a field: its table is not open");
    }
    return table_->shared_->Header().fields[index_];
}

const std::string& Field::Name() const { return Def().name; }

FieldType Field::Type() const { return static_cast<FieldType>(Def().type); }

int Field::Size() const { return Def().length; }

// Reads the edit buffer while editing and the stored record otherwise, through RecordBytes.
// Character, date and logical values lose trailing blanks only; numbers lose the blanks on both
// sides.
std::string Field::AsString() const {
    const DbfField& f = Def();
    // The buffer still holds the old block pointer until Post writes the memo, so newly set text
    // has to come from memoEdits_.
    if (f.type == 'M' && table_->state_ != TableState::kBrowse && table_->memoEdits_[index_]) {
        return *table_->memoEdits_[index_];
    }
    const uint8_t* rec = table_->RecordBytes();
    if (rec == nullptr) return "";
    std::string_view raw(reinterpret_cast<const char*>(rec + f.offset), f.length);
    switch (f.type) {
        case 'M': {
            uint32_t block = ParseMemoPointer(rec + f.offset, table_->FileName(), table_->recno_);
            // Block 0 stands for no text, so the memo file is not asked.
            if (block == 0) return "";
            return table_->shared_->Memo()->Read(block, table_->recno_);
        }
        case 'N':
        case 'F':
            return Trim(raw, true);
        default:
            return Trim(raw, false);
    }
}

// Hands over a stored memo piece by piece instead of building one string of it. Other fields, and
// a memo set in the current edit, come as a single piece that may be empty; a stored memo with
// block 0, or no current record, gives no call at all.
void Field::ReadPieces(const std::function<void(std::string_view piece)>& piece) const {
    const DbfField& f = Def();
    bool edited = table_->state_ != TableState::kBrowse && table_->memoEdits_[index_];
    if (f.type != 'M' || edited) {
        piece(AsString());
        return;
    }
    const uint8_t* rec = table_->RecordBytes();
    if (rec == nullptr) return;
    uint32_t block = ParseMemoPointer(rec + f.offset, table_->FileName(), table_->recno_);
    if (block != 0) table_->shared_->Memo()->ReadPieces(block, piece, table_->recno_);
}

// Changes only the edit buffer, or memoEdits_ for a memo; nothing reaches the files before Post.
void Field::SetAsString(std::string_view text) {
    Table& t = *table_;
    const DbfField& f = Def();
    if (t.state_ != TableState::kEdit && t.state_ != TableState::kInsert) {
        throw UsageError(t.FileName() + ": field " + f.name +
                         " cannot be set: the table is not in edit or insert state");
    }
    uint8_t* dst = t.buffer_.data() + f.offset;
    switch (f.type) {
        case 'M':
            t.memoEdits_[index_] = std::string(text);
            break;
        case 'N':
        case 'F': {
            std::string v = Trim(text, true);
            // Checked before the buffer is touched, so a value that is too long leaves the old one
            // in place. Numbers are refused rather than cut, as losing digits would change the
            // value.
            if (v.size() > f.length) {
                throw UsageError(t.FileName() + ": the value \"" + v + "\" does not fit field " +
                                 f.name + " of width " + std::to_string(f.length));
            }
            std::memset(dst, ' ', f.length);
            // Numbers are right-aligned: 42 in a field of width 5 is copied to dst + 3, after
            // three blanks.
            std::memcpy(dst + f.length - v.size(), v.data(), v.size());
            break;
        }
        default: {
            // Text longer than the field is cut without an error, and shorter text is padded with
            // blanks on the right. Date and logical fields come this way too.
            size_t n = std::min<size_t>(text.size(), f.length);
            std::memset(dst, ' ', f.length);
            std::memcpy(dst, text.data(), n);
            break;
        }
    }
    // Without this flag Settle would take the edit as untouched and drop it on the next move.
    t.modified_ = true;
    t.Notify(TableEvent::Kind::kFieldChanged, this);
}

// Leaves blanks in the field, or for a memo an empty text, which Post turns into block 0.
void Field::Clear() { SetAsString(""); }

// A field counts as null when its trimmed value is empty, so a character field of blanks is null.
// For a stored memo this reads the whole text.
bool Field::IsNull() const { return AsString().empty(); }

// ---- table ----

struct IndexHint {
    // pos can be used again only while table, tag and epoch are still those it was taken with;
    // otherwise a step has to search the tag anew.
    const SharedTable* table = nullptr;
    int tag = -1;
    uint64_t epoch = 0;
    bool valid = false;
    // The cursor's position in its tag; also the one a find or a move works with (it is the
    // hint again once Set).
    TagPos pos;

    // Call it only once pos rests on the entry of the record being returned. Code that moves pos
    // clears valid first, so a walk that ends early or throws leaves no false hint.
    void Set(const SharedTable* t, int tagIndex) {
        table = t;
        tag = tagIndex;
        epoch = t->IndexEpoch();
        valid = true;
    }
    // Returns whether pos is the entry of record recno in tag tagIndex of table t.
    bool At(const SharedTable* t, int tagIndex, uint32_t recno) const {
        return valid && table == t && tag == tagIndex && epoch == t->IndexEpoch() &&
               pos.Recno() == recno;
    }
};

// The space reserved for 255 fields keeps the elements from moving while ResetFields refills the
// vector, so a Field address handed out stays the same across a reopen.
Table::Table(Env* env) : env_(env), hint_(std::make_unique<IndexHint>()) { fields_.reserve(255); }

Table::~Table() {
    listeners_.clear();  // the objects they call may be gone already
    try {
        Close();
    } catch (const Error&) {
        // Close reports its errors to callers that call it; a destructor cannot.
    }
}

void Table::RequireActive(const char* what) const {
    if (state_ == TableState::kInactive) {
        throw UsageError(std::string("cannot ") + what + ": the table is not open");
    }
}

const std::string& Table::FileName() const {
    static const std::string none;
    return shared_ ? shared_->Path() : none;
}

// Tries the name as given first and adds .DBF only when nothing was found and the file name has no
// dot. The members are set only after the table and the index name are known to be good, so a
// failed open leaves the cursor inactive.
void Table::Open(const std::string& dir, const std::string& name, const std::string& indexName) {
    if (Active()) throw UsageError(FileName() + ": the table is already open");
    std::string full = HasDirectory(name) || dir.empty() ? name : JoinPath(dir, name);
    std::optional<std::string> found = FindNoCase(*env_, full);
    if (!found && FileNameOf(full).find('.') == std::string::npos) {
        found = FindNoCase(*env_, full + ".DBF");
    }
    if (!found) throw IoError(full + ": the table does not exist");
    std::shared_ptr<SharedTable> shared = SharedTable::Acquire(env_, *found);
    // The local pointer is itself counted, so 1 means that this cursor is alone.
    bool first = shared.use_count() == 1;  // no other cursor has the table open
    int tag = -1;
    if (!indexName.empty()) {
        for (size_t i = 0; i < shared->Tags().size(); ++i) {
            if (EqualsNoCase(shared->Tags()[i].name, indexName)) tag = static_cast<int>(i);
        }
        if (tag < 0) {
            // A failed open leaves the files as they were (an index rebuilt in memory is
            // not written).
            if (first) shared->Abandon();
            throw UsageError(*found + ": the table has no index named \"" + indexName + "\"");
        }
    }
    if (first) shared->Opened();
    shared_ = std::move(shared);
    *hint_ = IndexHint{};
    shared_->AddCursor(this);
    tag_ = tag;
    ResetFields();
    state_ = TableState::kBrowse;
    modified_ = false;
    // FirstLive works through shared_, tag_ and the hint, so those are set before it. The cursor
    // then stands on the first record with bof_ true; eof_ is true as well only when there is no
    // live record.
    recno_ = FirstLive(false);
    bof_ = true;
    eof_ = recno_ == 0;
    Notify(TableEvent::Kind::kActiveChanged);
    Notify(TableEvent::Kind::kDataChanged);
}

void Table::ResetFields() {
    fields_.clear();
    const DbfHeader& h = shared_->Header();
    for (size_t i = 0; i < h.fields.size(); ++i)
        fields_.push_back(Field(this, static_cast<int>(i)));
    memoEdits_.assign(h.fields.size(), std::nullopt);
}

// Closes even when posting the pending edit or flushing fails. The first error text is kept and
// thrown at the end as an IoError, by which time the cursor is inactive and its listeners have
// been told.
void Table::Close() {
    if (!Active()) return;
    std::string error;
    try {
        Settle();
    } catch (const Error& e) {
        error = e.what();
    }
    state_ = TableState::kInactive;
    buffer_.clear();
    std::shared_ptr<SharedTable> shared = std::move(shared_);
    shared->RemoveCursor(this);
    recno_ = 0;
    bof_ = eof_ = true;
    tag_ = -1;
    // shared_ was moved into the local pointer, so a count of 1 means no other cursor remains; the
    // last one out writes the index and flushes.
    if (shared.use_count() == 1) {
        try {
            shared->Flush();
        } catch (const Error& e) {
            if (error.empty()) error = e.what();
        }
    }
    shared.reset();
    *hint_ = IndexHint{};  // the table it points into may be gone, and another made there
    Notify(TableEvent::Kind::kActiveChanged);
    if (!error.empty()) throw IoError(error);
}

void Table::CreateTable(const std::string& dir, const std::string& name,
                        const std::vector<FieldDef>& fields, const std::vector<IndexDef>& indexes) {
    if (Active()) throw UsageError(FileName() + ": cannot create the table while it is open");
    std::string full = HasDirectory(name) || dir.empty() ? name : JoinPath(dir, name);
    // The qualified name is needed: inside the class plain CreateTable finds this member and not
    // the free function.
    zk::dbase::CreateTable(full, fields, indexes, env_);
}

std::vector<std::string> Table::IndexNames() const {
    std::vector<std::string> names;
    if (shared_) {
        for (const TagIndex& t : shared_->Tags()) names.push_back(t.name);
    }
    return names;
}

std::string Table::IndexName() const {
    return tag_ >= 0 ? shared_->Tags()[tag_].name : std::string();
}

std::string Table::IndexField() const {
    return tag_ >= 0 ? shared_->Tags()[tag_].field : std::string();
}

// An empty name goes back to record order. The name is looked up before Settle, so an unknown one
// leaves both the pending edit and the current order alone. The current record stays; the hint
// belongs to the old tag and no longer matches, so the next step searches for the record in the
// new one.
void Table::SetIndex(const std::string& indexName) {
    RequireActive("change the index");
    int tag = -1;
    if (!indexName.empty()) {
        for (size_t i = 0; i < shared_->Tags().size(); ++i) {
            if (EqualsNoCase(shared_->Tags()[i].name, indexName)) tag = static_cast<int>(i);
        }
        if (tag < 0) {
            throw UsageError(FileName() + ": the table has no index named \"" + indexName + "\"");
        }
    }
    Settle();
    tag_ = tag;
    Notify(TableEvent::Kind::kDataChanged);
}

Field& Table::FieldByIndex(int index) {
    RequireActive("get a field");
    if (index < 0 || index >= FieldCount()) {
        throw UsageError(FileName() + ": no field number " + std::to_string(index));
    }
    return fields_[index];
}

Field* Table::FindField(std::string_view name) {
    if (!Active()) return nullptr;
    int i = shared_->Header().FindField(std::string(name));
    return i < 0 ? nullptr : &fields_[i];
}

Field& Table::FieldByName(std::string_view name) {
    RequireActive("get a field");
    Field* f = FindField(name);
    if (f == nullptr) {
        throw UsageError(FileName() + ": the table has no field named \"" + std::string(name) +
                         "\"");
    }
    return *f;
}

// While editing this is the cursor's own buffer, so readers see values not yet posted. Otherwise
// it points into the shared table's memory and must be used before the next call on that object.
// Null means there is no current record.
const uint8_t* Table::RecordBytes() const {
    if (state_ == TableState::kEdit || state_ == TableState::kInsert) return buffer_.data();
    if (recno_ == 0 || !shared_) return nullptr;
    return shared_->Record(recno_);
}

// The first byte of a record is its deletion mark. recno must be from 1 to Count().
bool Table::IsLive(uint32_t recno) const { return shared_->Record(recno)[0] != kRecordDeleted; }

// Compares the entry's key with the record itself before trusting it, and so finds a tag that is
// out of step during the walk. An entry may belong to a deleted record, so walks have to skip
// those for which this is false.
bool Table::IsLiveEntry(const TagPos& e) const {
    const TagIndex& t = shared_->Tags()[tag_];
    const uint8_t* rec = shared_->Record(e.Recno());
    if (std::memcmp(rec + shared_->Header().fields[t.fieldIndex].offset, e.Key().data(),
                    t.keyLength) != 0) {
        // The index was changed behind the engine's back (another program wrote the table
        // without it): WithIndex rebuilds it.
        throw StaleIndex{};
    }
    return rec[0] != kRecordDeleted;
}

// Runs f and, when it meets a stale index, rebuilds the tags and runs it once more; a second
// StaleIndex goes to the caller. As f may run twice, it must fetch its tag and seek again inside
// itself and keep nothing from the first run. In record order there is no index to go stale, so f
// runs just once.
template <class F>
auto Table::WithIndex(F f) const -> decltype(f()) {
    if (tag_ < 0) return f();
    try {
        return f();
    } catch (const StaleIndex&) {
        shared_->RebuildTags();
        return f();
    }
}

// Takes the key from the stored record, not from an edit buffer, because the tag holds the stored
// key.
std::string Table::KeyOf(uint32_t recno) const {
    const TagIndex& t = shared_->Tags()[tag_];
    return SharedTable::KeyOf(t, shared_->Header().fields[t.fieldIndex], shared_->Record(recno));
}

// Returns the first live record in the current order, or the last with fromEnd, and 0 when there
// is none.
uint32_t Table::FirstLive(bool fromEnd) const {
    uint32_t count = shared_->Count();
    if (tag_ < 0) {
        for (uint32_t i = 0; i < count; ++i) {
            // With 3 records this visits 1, 2, 3, or 3, 2, 1 from the end.
            uint32_t r = fromEnd ? count - i : i + 1;
            if (IsLive(r)) return r;
        }
        return 0;
    }
    return WithIndex([&]() -> uint32_t {
        TagIndex& tag = shared_->Tags()[tag_];
        TagPos& pos = hint_->pos;
        hint_->valid = false;
        for (bool on = tag.SeekEnd(pos, fromEnd); on; on = tag.Step(pos, !fromEnd)) {
            if (IsLiveEntry(pos)) {
                hint_->Set(shared_.get(), tag_);
                return pos.Recno();
            }
        }
        return 0;
    });
}

// Returns the live record after or before from, or 0 at the end. from may itself be deleted:
// Delete and OnExternalChange step away from such a record. It must not be 0, as from - 1 would
// wrap round in the backward loop.
uint32_t Table::Step(uint32_t from, bool forward) const {
    if (tag_ < 0) {
        uint32_t count = shared_->Count();
        if (forward) {
            for (uint32_t r = from + 1; r <= count; ++r) {
                if (IsLive(r)) return r;
            }
        } else {
            for (uint32_t r = from - 1; r >= 1; --r) {
                if (IsLive(r)) return r;
            }
        }
        return 0;
    }
    return WithIndex([&]() -> uint32_t {
        TagIndex& tag = shared_->Tags()[tag_];
        TagPos& pos = hint_->pos;
        // Asked before valid is cleared, since At is false for an invalid hint.
        bool atFrom = hint_->At(shared_.get(), tag_, from);
        hint_->valid = false;
        bool on = true;  // pos is on an entry not yet looked at
        if (atFrom) {
            on = tag.Step(pos, forward);
        } else {
            // The hint does not stand on from, as after GoTo or a change of tag, so its entry is
            // searched by key and then record number.
            std::string key = KeyOf(from);
            bool found = tag.Seek(pos, IndexProbe{key, from});
            if (found && pos.Recno() == from && pos.Key() == key) {
                on = tag.Step(pos, forward);
            } else if (forward) {
                // Without an entry of its own for from, the seek stops at the next one in order.
                // Say the tag holds A of record 1 and C of record 3, and from is record 2 with key
                // B: the seek lands on C. Forward that is already the answer, and stepping would
                // skip it; backward one step leads to A.
                on = found;
            } else {
                on = tag.Step(pos, false);
            }
        }
        for (; on; on = tag.Step(pos, forward)) {
            if (IsLiveEntry(pos)) {
                hint_->Set(shared_.get(), tag_);
                return pos.Recno();
            }
        }
        return 0;
    });
}

// Record 0 means no live record and sets both flags. Any other record clears both, so First and
// Last set their own flag after this call.
void Table::MoveTo(uint32_t recno) {
    recno_ = recno;
    bof_ = eof_ = recno == 0;
}

// Posts an edit that changed a field and drops one that did not, so an Append left untouched adds
// no blank record. When Post throws, the calling move does not take place and the edit stays open.
void Table::Settle() {
    if (state_ == TableState::kEdit || state_ == TableState::kInsert) {
        if (modified_) {
            Post();
        } else {
            Cancel();
        }
    }
}

void Table::First() {
    RequireActive("move");
    Settle();
    MoveTo(FirstLive(false));
    bof_ = true;
    Notify(TableEvent::Kind::kDataChanged);
}

void Table::Last() {
    RequireActive("move");
    Settle();
    MoveTo(FirstLive(true));
    eof_ = true;
    Notify(TableEvent::Kind::kDataChanged);
}

// At the end the cursor stays on the last record with eof_ set, and no data change is reported.
// Without a current record it starts at the first live one, which another cursor may have added
// since.
void Table::Next() {
    RequireActive("move");
    Settle();
    uint32_t r = recno_ == 0 ? FirstLive(false) : Step(recno_, true);
    if (r == 0) {
        eof_ = true;
        return;
    }
    MoveTo(r);
    Notify(TableEvent::Kind::kDataChanged);
}

void Table::Prior() {
    RequireActive("move");
    Settle();
    uint32_t r = recno_ == 0 ? FirstLive(true) : Step(recno_, false);
    if (r == 0) {
        bof_ = true;
        return;
    }
    MoveTo(r);
    Notify(TableEvent::Kind::kDataChanged);
}

// In tag order this moves the hint to the first live entry, so the next step from another record
// has to search again.
bool Table::IsEmpty() const { return !Active() || FirstLive(false) == 0; }

uint32_t Table::RecordCount() {
    RequireActive("count the records");
    return shared_->LiveCount();
}

// Returns false for a number out of range or a deleted record and keeps the place, though a
// pending edit has been settled by then. Count is read after Settle, which may have appended a
// record.
bool Table::GoTo(uint32_t recno) {
    RequireActive("move");
    Settle();
    if (recno == 0 || recno > shared_->Count() || !IsLive(recno)) return false;
    MoveTo(recno);
    Notify(TableEvent::Kind::kDataChanged);
    return true;
}

// Finds a whole key, not a prefix; when it returns false the cursor keeps its place.
bool Table::FindKey(std::string_view key) {
    RequireActive("find a key");
    if (tag_ < 0) throw UsageError(FileName() + ": cannot find a key: no index is open");
    Settle();
    uint32_t r = WithIndex([&]() -> uint32_t {
        TagIndex& tag = shared_->Tags()[tag_];
        std::string& padded = probe_;
        // The key is cut or padded to the tag's length, as stored keys have full width: with
        // length 5, AB is searched as AB and three blanks, and ABCDEFG as ABCDE.
        padded.assign(key.substr(0, tag.keyLength));
        padded.resize(tag.keyLength, ' ');
        TagPos& pos = hint_->pos;
        hint_->valid = false;
        // Several records can share a key, so the walk goes on past deleted ones until the key
        // changes.
        for (bool on = tag.SeekKey(pos, padded); on && pos.Key() == padded;
             on = tag.Step(pos, true)) {
            if (IsLiveEntry(pos)) {
                hint_->Set(shared_.get(), tag_);
                return pos.Recno();
            }
        }
        return 0;
    });
    if (r == 0) return false;
    MoveTo(r);
    Notify(TableEvent::Kind::kDataChanged);
    return true;
}

// Goes to the first live record whose key is at or after text, or to the last live one when there
// is none. Unlike FindKey it ends on a record whenever a live one exists.
void Table::FindNearest(std::string_view text) {
    RequireActive("find a key");
    if (tag_ < 0) throw UsageError(FileName() + ": cannot find a key: no index is open");
    Settle();
    uint32_t r = WithIndex([&]() -> uint32_t {
        TagIndex& tag = shared_->Tags()[tag_];
        std::string_view probe = text.substr(0, tag.keyLength);
        TagPos& pos = hint_->pos;
        hint_->valid = false;
        // Record numbers start at 1, so 0 places the probe ahead of every entry with an equal key.
        for (bool on = tag.Seek(pos, IndexProbe{probe, 0}); on; on = tag.Step(pos, true)) {
            if (IsLiveEntry(pos)) {
                hint_->Set(shared_.get(), tag_);
                return pos.Recno();
            }
        }
        return 0;
    });
    if (r == 0) r = FirstLive(true);
    MoveTo(r);
    Notify(TableEvent::Kind::kDataChanged);
}

// Does nothing during an edit, and without a current record begins an insert instead.
void Table::Edit() {
    RequireActive("edit");
    if (state_ == TableState::kEdit || state_ == TableState::kInsert) return;
    if (recno_ == 0) {
        Append();
        return;
    }
    shared_->CheckWritable();
    if (!IsLive(recno_)) throw UsageError(FileName() + ": the current record was deleted");
    const uint8_t* rec = shared_->Record(recno_);
    // Copied because the pointer from Record holds only until the next call on the shared table,
    // and because other cursors must not see the edit before Post.
    buffer_.assign(rec, rec + shared_->Header().recordLength);
    memoEdits_.assign(fields_.size(), std::nullopt);
    state_ = TableState::kEdit;
    modified_ = false;
    Notify(TableEvent::Kind::kStateChanged);
}

// Starts a blank record in the buffer alone; it gets its number, and a place in the file, only in
// Post. Until then recno_ still names the record left behind.
void Table::Append() {
    RequireActive("append");
    Settle();
    shared_->CheckWritable();
    // Taken after Settle, which may itself have moved the cursor to a newly posted record; Cancel
    // returns to this one.
    savedRecno_ = recno_;
    buffer_.assign(shared_->Header().recordLength, ' ');
    buffer_[0] = kRecordLive;
    ClearMemoEdits();
    state_ = TableState::kInsert;
    modified_ = false;
    Notify(TableEvent::Kind::kStateChanged);
    Notify(TableEvent::Kind::kDataChanged);
}

// New records go at the end of the file, so there is no separate way to insert at the current
// place.
void Table::Insert() { Append(); }

void Table::ClearMemoEdits() {
    for (auto& edit : memoEdits_) edit.reset();
}

void Table::Post() {
    RequireActive("post");
    if (state_ != TableState::kEdit && state_ != TableState::kInsert) return;
    SharedTable& sh = *shared_;
    sh.CheckWritable();
    const DbfHeader& h = sh.Header();
    // Memo pointers go straight into the buffer: should a write fail, the edit stays, and a
    // second Post writes the memo again.
    std::vector<uint8_t>& rec = buffer_;
    // Checked before anything is written. A cursor that is editing is not moved when another
    // deletes its record, so this is where it finds out.
    if (state_ == TableState::kEdit && !IsLive(recno_)) {
        throw UsageError(FileName() + ": record " + std::to_string(recno_) +
                         " was deleted through another cursor; the edit cannot be posted");
    }
    // The index changes in memory from here: a paged one is read whole first.
    sh.LoadTags();
    sh.BeginChange();
    // Memo texts are written before the record, which needs their block numbers. Memos not set in
    // this edit keep the pointer already in the buffer.
    for (size_t i = 0; i < h.fields.size(); ++i) {
        if (h.fields[i].type != 'M' || !memoEdits_[i]) continue;
        const std::string& text = *memoEdits_[i];
        FormatMemoPointer(rec.data() + h.fields[i].offset,
                          text.empty() ? 0 : sh.Memo()->Write(text));
    }
    std::vector<TagIndex>& tags = sh.Tags();
    if (state_ == TableState::kInsert) {
        uint32_t r = sh.AppendRecord(rec);
        // A tag entry needs the record number, so entries are added only after the record is
        // appended.
        for (TagIndex& t : tags) {
            t.Insert(IndexEntry{SharedTable::KeyOf(t, h.fields[t.fieldIndex], rec.data()), r});
        }
        sh.AdjustLive(+1);
        recno_ = r;
    } else {
        // The old keys are taken before WriteRecord replaces the stored bytes; afterwards the
        // entries to erase could not be found.
        std::vector<std::string> oldKeys;
        const uint8_t* old = sh.Record(recno_);
        for (TagIndex& t : tags)
            oldKeys.push_back(SharedTable::KeyOf(t, h.fields[t.fieldIndex], old));
        sh.WriteRecord(recno_, rec);
        for (size_t i = 0; i < tags.size(); ++i) {
            TagIndex& t = tags[i];
            std::string key = SharedTable::KeyOf(t, h.fields[t.fieldIndex], rec.data());
            // An unchanged key keeps its entry, so other cursors' hints stay good. A changed one
            // is erased and added anew, since its place in the order depends on the key.
            if (key == oldKeys[i]) continue;
            t.Erase(IndexEntry{oldKeys[i], recno_});
            // Raises the epoch so that no cursor goes on from a position that the erased entry may
            // have left dangling.
            sh.EntriesErased();
            t.Insert(IndexEntry{std::move(key), recno_});
        }
    }
    if (!tags.empty()) sh.IndexChanged();
    // Reached only after the writes have succeeded; an error above leaves the state and the memo
    // texts for another Post.
    state_ = TableState::kBrowse;
    modified_ = false;
    ClearMemoEdits();
    bof_ = eof_ = false;
    // Kept aside because a listener may move the cursor before the other cursors are told.
    uint32_t posted = recno_;
    Notify(TableEvent::Kind::kStateChanged);
    Notify(TableEvent::Kind::kDataChanged);
    if (shared_) shared_->NotifyOthers(this, posted, false);
}

void Table::Cancel() {
    RequireActive("cancel");
    if (state_ != TableState::kEdit && state_ != TableState::kInsert) return;
    bool inserting = state_ == TableState::kInsert;
    state_ = TableState::kBrowse;
    modified_ = false;
    buffer_.clear();
    memoEdits_.assign(fields_.size(), std::nullopt);
    if (inserting) {
        uint32_t back = savedRecno_;
        // The record left by Append may have been deleted through another cursor in the meantime,
        // or there was none; the first live record then takes its place.
        if (back == 0 || back > shared_->Count() || !IsLive(back)) back = FirstLive(false);
        MoveTo(back);
    }
    Notify(TableEvent::Kind::kStateChanged);
    Notify(TableEvent::Kind::kDataChanged);
}

void Table::Delete() {
    RequireActive("delete");
    // The new record is not in the file yet, so deleting it means dropping the buffer.
    if (state_ == TableState::kInsert) {
        Cancel();
        return;
    }
    if (recno_ == 0 || !IsLive(recno_)) {
        throw UsageError(FileName() + ": cannot delete: there is no current record");
    }
    shared_->CheckWritable();
    bool wasEditing = state_ == TableState::kEdit;
    // Must come before MarkDeleted, the first change to the file here.
    shared_->BeginChange();
    shared_->MarkDeleted(recno_);
    shared_->AdjustLive(-1);
    // The pending edit is thrown away, not posted, because its record is gone.
    if (wasEditing) {
        state_ = TableState::kBrowse;
        modified_ = false;
        buffer_.clear();
        memoEdits_.assign(fields_.size(), std::nullopt);
    }
    uint32_t deleted = recno_;
    // Takes the following record, else the one before it. Deleting record 3 of 1 to 3 goes to 2;
    // deleting the last live one gives 0 and sets both flags.
    uint32_t r = Step(deleted, true);
    if (r == 0) r = Step(deleted, false);
    MoveTo(r);
    if (wasEditing) Notify(TableEvent::Kind::kStateChanged);
    Notify(TableEvent::Kind::kDataChanged);
    if (shared_) shared_->NotifyOthers(this, deleted, true);
}

// Writes what has been posted; a pending edit stays in the buffer and is not settled here.
void Table::Flush() {
    RequireActive("flush");
    shared_->Flush();
}

// Follows a change made through another cursor. Only a browsing cursor whose own record was
// deleted moves; one in an edit keeps its buffer, and its Post reports the deletion.
void Table::OnExternalChange(uint32_t recno, bool deleted) {
    Notify(TableEvent::Kind::kExternalChange);
    if (state_ != TableState::kBrowse || !deleted || recno != recno_ || !shared_) return;
    uint32_t r = Step(recno, true);
    if (r == 0) r = Step(recno, false);
    MoveTo(r);
    Notify(TableEvent::Kind::kDataChanged);
}

int Table::Subscribe(Listener listener) {
    int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

// An id that is not found is ignored.
void Table::Unsubscribe(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [id](const auto& l) { return l.first == id; }),
                     listeners_.end());
}

// Calls a copy of the list, so a listener may subscribe or unsubscribe during the call without
// upsetting the loop. One removed meanwhile is still called in this round, and one added waits for
// the next event.
void Table::Notify(TableEvent::Kind kind, const Field* field) {
    if (listeners_.empty()) return;
    std::vector<std::pair<int, Listener>> copy = listeners_;
    TableEvent event{kind, field};
    for (const auto& [id, listener] : copy) listener(event);
}

}  // namespace zk::dbase
