// The data-aware edit and memo: a standard EDIT (single-line, or multi-line with a vertical
// scroll bar) that shows one field of a DataSource's current record and writes what the user
// types back into it. Typing puts the cursor into edit state (when the source edits
// automatically); setting the text from the record raises no change of the record. A
// character field limits the typing to its width.
//
//     DataSource DataSource1{&Table1};
//     ...
//     {.kind = zk::DataEdit::Bind(DataSource1, "LNAME", {.upperCase = true}),
//      .name = "EditLNAME", .x = 164, .y = 46, .w = 197, .h = 22,
//      .handlers = {.onExit = Bind(&TPhoneList::EditLNAMEExit)}},
//
// The table's onChange of the control still runs for every change of its text (also the ones
// the record makes); onEnter and onExit as for any edit.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "dbforms/data_source.h"
#include "forms/form_win.h"

namespace zk {

struct DataEditOptions {
    bool upperCase = false;                   // ES_UPPERCASE: typed letters become upper case
    std::optional<COLORREF> background = {};  // the face colour
    std::optional<COLORREF> textColor = {};   // with a background: the text colour
    std::string popupMenu = {};               // a PopupMenu of the form opened by a right click
    bool selectOnEntry = false;               // Tab into the control selects its whole text
};

// The data edit: an Edit bound to a field. DataMemo is the same on a memo's EDIT.
class DataEdit : public Edit {
  public:
    DataEdit(Form& owner, const ControlDef& def, DataSource& source, std::string field,
             DataEditOptions options);
    ~DataEdit() override;

    // The factory for ControlDef::kind.
    static ControlFactory Bind(DataSource& source, std::string field, DataEditOptions options = {});

    FieldLink& Link() { return *link_; }
    // The typing limit now in force (the field's width; 0 none).
    int TextLimit() const { return limit_; }
    void SetBackground(std::optional<COLORREF> color);

  protected:
    // A data edit on an EDIT of the style bits `style` (Memo::kStyle for the data memo).
    DataEdit(Form& owner, const ControlDef& def, DataSource& source, std::string field,
             DataEditOptions options, DWORD style);

    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool OnNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    void Created() override;

  private:
    // Shows text from the record (no change echo).
    void ShowFieldText(const std::string& text);
    void ApplyLimit();

    std::unique_ptr<FieldLink> link_;
    DataEditOptions options_;
    bool loading_ = false;
    int limit_ = -1;
    HBRUSH brush_ = nullptr;
};

// The data memo: a Memo bound to a field, otherwise a DataEdit.
class DataMemo : public DataEdit {
  public:
    DataMemo(Form& owner, const ControlDef& def, DataSource& source, std::string field,
             DataEditOptions options)
        : DataEdit(owner, def, source, std::move(field), std::move(options), Memo::kStyle) {}

    // The factory for ControlDef::kind.
    static ControlFactory Bind(DataSource& source, std::string field, DataEditOptions options = {});
};

}  // namespace zk
