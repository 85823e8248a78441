// The data-aware layer between a table cursor and the controls that show its current record
// (portable: the Win32 controls of data_controls_win.h are thin shells over these classes).
//
// A DataSource binds one dbase::Table and turns its notifications into one data-change event
// (onDataChange), raised synchronously inside every move of the cursor and every change of its
// data, after the linked controls have shown the new state. With auto-edit on, a control's
// change puts the cursor into edit state; the engine's moves post a pending change first (post
// when modified, else cancel). A FieldLink ties one control to one field: it hands the text
// to show to the control, and the text typed back to the record buffer at once, so that
// whatever posts the record (a move, a post, closing) writes what was typed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dbase/table.h"

namespace zk {

class DataSource;

// What a control (or any observer) linked to a DataSource is told. A link and its source may die
// in either order (a form's controls outlive the members of the form class): the one that dies
// first unties them.
class DataLink {
  public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;
    // The source this link is tied to, null when there is none (it was destroyed).
    DataSource* LinkedSource() const { return linked_; }
    // Unties the link from its source (derived classes call it first in their destructor).
    void Unlink();
    // The current record moved or was reloaded (field null), or the value of field was set.
    virtual void RecordChanged(const dbase::Field* field) = 0;
    // The cursor's state (browse, edit, insert) changed.
    virtual void StateChanged() {}
    // The table was opened or closed, or the source was given another table.
    virtual void ActiveChanged() {}
    // Another cursor on the same table posted or deleted a record: shown rows may be stale.
    virtual void ExternalChange() {}

  private:
    friend class DataSource;
    DataSource* linked_ = nullptr;
};

class DataSource {
  public:
    using DataChangeEvent = std::function<void(DataSource& sender, const dbase::Field* field)>;
    using NotifyEvent = std::function<void(DataSource& sender)>;

    // table may be null (no data); it must outlive the source or be replaced first. The links
    // still tied to the source when it dies are untied.
    explicit DataSource(dbase::Table* table = nullptr, bool autoEdit = true);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    // Binds another table (null: none); the links are told (ActiveChanged, RecordChanged).
    void SetTable(dbase::Table* table);
    dbase::Table* Table() const { return table_; }
    // Whether a table is bound and open.
    bool Active() const { return table_ && table_->Active(); }
    // The table's state; kInactive without an open table.
    dbase::TableState State() const;
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool on) { autoEdit_ = on; }

    // Makes the cursor ready for a change a control is about to make: in browse state with
    // auto-edit on, puts it into edit state. Returns whether it is in edit or insert state
    // (false: the change is refused). Throws what Table::Edit throws.
    bool BeginChange();
    // Writes a pending change of the current record: posts a modified one, cancels an
    // unmodified one. Does nothing in browse state or without an open table.
    void PostPending();

    // Raised inside every move and every data change of the table (field null for a move or a
    // reload, the field whose value was set otherwise), after the links were told.
    DataChangeEvent onDataChange;
    // Raised when the state changed, after the links were told.
    NotifyEvent onStateChange;

    // Links are not owned.
    void AddLink(DataLink* link);
    void RemoveLink(DataLink* link);

  private:
    void OnTableEvent(const dbase::TableEvent& e);
    template <class F>
    void ForEachLink(F f);

    dbase::Table* table_ = nullptr;
    int subscription_ = 0;
    bool autoEdit_ = true;
    std::vector<DataLink*> links_;
};

// One control's tie to one field of a DataSource's current record. The control calls
// UserChanged with its text on every change the user makes, and shows what `show` is given.
class FieldLink : public DataLink {
  public:
    // show receives the text to display whenever the record moves, is reloaded or the field
    // changes through anything but this link. fieldName is looked up in the open table (any
    // letter case); a missing field shows "" and refuses changes.
    FieldLink(DataSource& source, std::string fieldName,
              std::function<void(const std::string&)> show);
    ~FieldLink() override;
    FieldLink(const FieldLink&) = delete;
    FieldLink& operator=(const FieldLink&) = delete;

    // The source, null once it was destroyed.
    DataSource* Source() const { return LinkedSource(); }
    const std::string& FieldName() const { return fieldName_; }
    // The field in the open table, or null.
    dbase::Field* Field() const;
    // The field's value as text ("" without a field or record).
    std::string FieldText() const;
    // The most characters the field holds (its width for character fields), 0: no limit.
    int MaxLength() const;

    // The user changed the control's text to text: puts the cursor into edit state (auto-edit)
    // and writes text into the record buffer. Returns false when the change is refused (no
    // open table, no such field, auto-edit off in browse state); the control then shows the
    // field's text again. Throws what the table throws.
    bool UserChanged(const std::string& text);
    // Shows the field's present text through `show`.
    void Reload();

    void RecordChanged(const dbase::Field* field) override;
    void ActiveChanged() override { Reload(); }

  private:
    std::string fieldName_;
    std::function<void(const std::string&)> show_;
    bool writing_ = false;  // UserChanged is setting the field: its echo is not shown
};

}  // namespace zk
