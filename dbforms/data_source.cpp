/*
 * Passes one table's events on to the linked controls and carries a control's typed text back into
 * the record buffer. Events enter at OnTableEvent and reach the links before the source's own
 * handlers. Typed text goes from UserChanged through BeginChange to the field, and writing_ keeps
 * the typing link from showing its own change again. Links and source hold plain pointers to each
 * other, so whichever dies first clears the other's.
 */
#include "dbforms/data_source.h"

#include <algorithm>

namespace zk {

DataSource::DataSource(dbase::Table* table, bool autoEdit) : autoEdit_(autoEdit) {
    SetTable(table);
}

DataLink::~DataLink() { Unlink(); }

// RemoveLink sets linked_ to null, so a second call does nothing. That lets a derived destructor
// call it before the base destructor does.
void DataLink::Unlink() {
    if (linked_) linked_->RemoveLink(this);
}

DataSource::~DataSource() {
    if (table_) table_->Unsubscribe(subscription_);
    // Clears the pointers directly, because RemoveLink would erase from the vector this loop
    // walks.
    for (DataLink* l : links_) l->linked_ = nullptr;
}

void DataSource::SetTable(dbase::Table* table) {
    // The subscription number belongs to the old table, so it is given back before table_ is
    // overwritten.
    if (table_) table_->Unsubscribe(subscription_);
    table_ = table;
    subscription_ = 0;
    if (table_)
        subscription_ = table_->Subscribe([this](const dbase::TableEvent& e) { OnTableEvent(e); });
    ForEachLink([](DataLink& l) { l.ActiveChanged(); });
    ForEachLink([](DataLink& l) { l.RecordChanged(nullptr); });
}

dbase::TableState DataSource::State() const {
    return table_ ? table_->State() : dbase::TableState::kInactive;
}

bool DataSource::BeginChange() {
    if (!Active()) return false;
    if (table_->State() == dbase::TableState::kBrowse && autoEdit_) table_->Edit();
    // Read again because Edit may just have changed the state.
    const dbase::TableState s = table_->State();
    return s == dbase::TableState::kEdit || s == dbase::TableState::kInsert;
}

void DataSource::PostPending() {
    if (!Active()) return;
    const dbase::TableState s = table_->State();
    if (s != dbase::TableState::kEdit && s != dbase::TableState::kInsert) return;
    if (table_->Modified())
        table_->Post();
    else
        table_->Cancel();
}

void DataSource::AddLink(DataLink* link) {
    // Adding a link twice leaves one entry, so it is told once per event.
    if (link->linked_ == this) return;
    if (link->linked_) link->linked_->RemoveLink(link);
    links_.push_back(link);
    link->linked_ = this;
}

void DataSource::RemoveLink(DataLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
    if (link->linked_ == this) link->linked_ = nullptr;
}

// Links may be added or removed by what a link or a handler does: each is called only while it
// is still linked.
template <class F>
void DataSource::ForEachLink(F f) {
    const std::vector<DataLink*> copy = links_;
    for (DataLink* l : copy) {
        // Searching the live list compares addresses without touching the link, which may already
        // be destroyed. A link added during the pass is not in the copy and waits for the next
        // event.
        if (std::find(links_.begin(), links_.end(), l) != links_.end()) f(*l);
    }
}

void DataSource::OnTableEvent(const dbase::TableEvent& e) {
    using Kind = dbase::TableEvent::Kind;
    switch (e.kind) {
        case Kind::kDataChanged:
        case Kind::kFieldChanged:
            ForEachLink([&](DataLink& l) { l.RecordChanged(e.field); });
            if (onDataChange) onDataChange(*this, e.field);
            break;
        case Kind::kStateChanged:
            ForEachLink([](DataLink& l) { l.StateChanged(); });
            if (onStateChange) onStateChange(*this);
            break;
        case Kind::kActiveChanged:
            ForEachLink([](DataLink& l) { l.ActiveChanged(); });
            if (onStateChange) onStateChange(*this);
            break;
        case Kind::kExternalChange:
            ForEachLink([](DataLink& l) { l.ExternalChange(); });
            break;
    }
}

// -------------------------------------------------------------------------------------------

FieldLink::FieldLink(DataSource& source, std::string fieldName,
                     std::function<void(const std::string&)> show)
    : fieldName_(std::move(fieldName)), show_(std::move(show)) {
    source.AddLink(this);
}

// Unties here, while show_ and fieldName_ still exist; the base destructor runs after they are
// gone.
FieldLink::~FieldLink() { Unlink(); }

dbase::Field* FieldLink::Field() const {
    DataSource* s = LinkedSource();
    return s && s->Active() ? s->Table()->FindField(fieldName_) : nullptr;
}

std::string FieldLink::FieldText() const {
    const dbase::Field* f = Field();
    return f ? f->AsString() : std::string();
}

int FieldLink::MaxLength() const {
    const dbase::Field* f = Field();
    return f && f->Type() == dbase::FieldType::kCharacter ? f->Size() : 0;
}

bool FieldLink::UserChanged(const std::string& text) {
    dbase::Field* f = Field();
    if (!f) return false;
    // Set before BeginChange so that events raised by Edit are covered as well as those of
    // SetAsString. Each way out, exceptions included, must clear it, or the control would stop
    // following the record.
    writing_ = true;
    try {
        if (!LinkedSource()->BeginChange()) {
            writing_ = false;
            return false;
        }
        f->SetAsString(text);
    } catch (...) {
        writing_ = false;
        throw;
    }
    writing_ = false;
    return true;
}

void FieldLink::Reload() {
    if (show_) show_(FieldText());
}

void FieldLink::RecordChanged(const dbase::Field* field) {
    // While this link writes, the control already shows the text; an echo would move its caret.
    if (writing_) return;
    if (field && field != Field()) return;
    Reload();
}

}  // namespace zk
