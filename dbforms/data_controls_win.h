// The data-aware edit and memo: a standard EDIT (single-line, or multi-line with a vertical
// scroll bar) that shows one field of a DataSource's current record and writes what the user
// types back into it. Typing puts the cursor into edit state (when the source edits
// automatically); setting the text from the record raises no change of the record. A
// character field limits the typing to its width.
//
//     DataSource DataSource1{&Table1};
//     ...
//     {.kind = zk::ControlKind::Edit, .name = "EditLNAME", .x = 164, .y = 46, .w = 197, .h = 22,
//      .handlers = {.onExit = Bind(&TPhoneList::EditLNAMEExit)},
//      .make = zk::DataEdit::Bind(DataSource1, "LNAME", {.upperCase = true})},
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
    bool upperCase = false;            // ES_UPPERCASE: typed letters become upper case
    std::optional<COLORREF> background = {};  // the face colour
    std::optional<COLORREF> textColor = {};   // with a background: the text colour
    std::string popupMenu = {};        // a PopupMenu of the form opened by a right click
    bool selectOnEntry = false;        // Tab into the control selects its whole text
};

// The data edit (ControlKind::Edit) and, with ControlKind::Memo in its ControlDef, the data
// memo: one class, as both are an EDIT bound to a field.
class DataEdit : public Control {
  public:
    DataEdit(Form& owner, const ControlDef& def, DataSource& source, std::string field,
             DataEditOptions options);
    ~DataEdit() override;

    // The factory for ControlDef::make.
    static ControlFactory Bind(DataSource& source, std::string field, DataEditOptions options = {});

    FieldLink& Link() { return *link_; }
    // The typing limit now in force (the field's width; 0 none).
    int TextLimit() const { return limit_; }
    void SetBackground(std::optional<COLORREF> color);

  protected:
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

// The data memo's name where a design wants it spelt out: the same class.
using DataMemo = DataEdit;

}  // namespace zk
