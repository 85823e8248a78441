#include "dbforms/grid_rows.h"

#include <algorithm>
#include <cstdlib>

namespace zk {

GridRows::GridRows(DataSource& source, std::string fieldName, std::function<void()> changed,
                   Env* env)
    : fieldName_(std::move(fieldName)), changed_(std::move(changed)), env_(env), cursor_(env) {
    source.AddLink(this);
    Refresh();
}

GridRows::~GridRows() { Unlink(); }

dbase::Table* GridRows::SourceTable() const {
    DataSource* s = LinkedSource();
    return s && s->Active() ? s->Table() : nullptr;
}

void GridRows::SetRowCount(int rows) {
    // Fill adds a row before it compares the count for equality, so a count of 0 would never match
    // and it would read to the end of the table.
    rowCount_ = std::max(rows, 1);
    Refresh();
}

void GridRows::SyncCursor() {
    dbase::Table* t = SourceTable();
    if (cursor_.Active() &&
        (!t || cursor_.FileName() != t->FileName() || cursor_.IndexName() != t->IndexName())) {
        cursor_.Close();
    }
    if (t && !cursor_.Active()) cursor_.Open("", t->FileName(), t->IndexName());
}

void GridRows::Fill() {
    recnos_.clear();
    texts_.clear();
    // A top_ of 0 means no window has been placed yet. The lists then stay empty, and Refresh
    // places the window as for a jump.
    if (top_ == 0 || !cursor_.GoTo(top_)) return;
    dbase::Field* f = cursor_.FindField(fieldName_);
    for (;;) {
        recnos_.push_back(cursor_.RecNo());
        texts_.push_back(f ? f->AsString() : std::string());
        if (static_cast<int>(recnos_.size()) == rowCount_) break;
        cursor_.Next();
        if (cursor_.Eof()) break;
    }
}

void GridRows::Refresh() {
    SyncCursor();
    current_ = -1;
    dbase::Table* t = SourceTable();
    const uint32_t cur = t ? t->RecNo() : 0;
    if (!cursor_.Active() || cur == 0) {
        top_ = 0;
        recnos_.clear();
        texts_.clear();
        if (changed_) changed_();
        return;
    }
    Fill();
    auto shown = std::find(recnos_.begin(), recnos_.end(), cur);
    if (shown == recnos_.end()) {
        bool placed = false;
        // One step past either end scrolls by one row, as the cursor keys do.
        if (!recnos_.empty() && cursor_.GoTo(recnos_.back())) {
            cursor_.Next();
            // With rows 11, 12, 13 shown in a grid of three and 14 now current, top_ becomes 12
            // and the refill gives 12, 13, 14. A grid of one row has no second entry, so the new
            // record itself becomes the top.
            if (!cursor_.Eof() && cursor_.RecNo() == cur &&
                static_cast<int>(recnos_.size()) == rowCount_) {
                top_ = rowCount_ > 1 ? recnos_[1] : cur;
                placed = true;
            }
        }
        if (!placed && !recnos_.empty() && cursor_.GoTo(recnos_.front())) {
            cursor_.Prior();
            if (!cursor_.Bof() && cursor_.RecNo() == cur) {
                top_ = cur;
                placed = true;
            }
        }
        // A jump shows the record in the middle.
        if (!placed && cursor_.GoTo(cur)) {
            // Five rows step back (5 - 1) / 2 = 2 records, putting the current one in the third
            // row; four rows step back one.
            for (int i = 0; i < (rowCount_ - 1) / 2; ++i) {
                cursor_.Prior();
                if (cursor_.Bof()) break;
            }
            top_ = cursor_.RecNo();
        }
        Fill();
        // At the end of the order the rows above fill the grid.
        if (!recnos_.empty() && static_cast<int>(recnos_.size()) < rowCount_ &&
            cursor_.GoTo(recnos_.front())) {
            dbase::Field* f = cursor_.FindField(fieldName_);
            // For five rows and the last of 20 consecutive records, the jump starts at 18 and Fill
            // finds 18, 19, 20; this loop then puts 17 and 16 in front.
            while (static_cast<int>(recnos_.size()) < rowCount_) {
                cursor_.Prior();
                if (cursor_.Bof()) break;
                recnos_.insert(recnos_.begin(), cursor_.RecNo());
                texts_.insert(texts_.begin(), f ? f->AsString() : std::string());
            }
            top_ = recnos_.front();
        }
        shown = std::find(recnos_.begin(), recnos_.end(), cur);
    }
    if (shown != recnos_.end()) {
        current_ = static_cast<int>(shown - recnos_.begin());
        // The current row shows the source's record as it is, also while it is being edited.
        if (dbase::Field* f = t->FindField(fieldName_)) texts_[current_] = f->AsString();
    }
    if (changed_) changed_();
}

void GridRows::RecordChanged(const dbase::Field* field) {
    dbase::Table* t = SourceTable();
    // A null field means the whole record changed. If the table lacks this column, the lookup
    // gives null and changes of single fields are ignored.
    if (field && field != (t ? t->FindField(fieldName_) : nullptr)) return;
    Refresh();
}

void GridRows::ActiveChanged() { Refresh(); }

void GridRows::SelectRow(int row) {
    // Leaving out the current row keeps a click on it from reaching the table, where a move would
    // post a pending edit.
    if (row < 0 || row >= static_cast<int>(recnos_.size()) || row == current_) return;
    if (dbase::Table* t = SourceTable()) t->GoTo(recnos_[row]);
}

void GridRows::MoveBy(int delta) {
    dbase::Table* t = SourceTable();
    if (!t || delta == 0) return;
    const uint32_t cur = t->RecNo();
    // The steps are taken on the private cursor, starting from the source's record, so the source
    // raises no event for the records in between.
    if (cur == 0 || !cursor_.Active() || !cursor_.GoTo(cur)) return;
    for (int i = 0; i < std::abs(delta); ++i) {
        if (delta > 0)
            cursor_.Next();
        else
            cursor_.Prior();
        if (cursor_.Eof() || cursor_.Bof()) break;
    }
    // One move of the source: its handlers see one data change, however far it goes.
    if (cursor_.RecNo() != cur) t->GoTo(cursor_.RecNo());
}

void GridRows::MoveFirst() {
    if (dbase::Table* t = SourceTable(); t && !t->IsEmpty()) t->First();
}

void GridRows::MoveLast() {
    if (dbase::Table* t = SourceTable(); t && !t->IsEmpty()) t->Last();
}

}  // namespace zk
