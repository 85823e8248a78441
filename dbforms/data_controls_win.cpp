#include "dbforms/data_controls_win.h"

#include "forms/edit_menu_win.h"

namespace zk {

DataEdit::DataEdit(Form& owner, const ControlDef& def, DataSource& source, std::string field,
                   DataEditOptions options)
    : DataEdit(owner, def, source, std::move(field), std::move(options), Edit::kStyle) {}

DataEdit::DataEdit(Form& owner, const ControlDef& def, DataSource& source, std::string field,
                   DataEditOptions options, DWORD style)
    : Edit(owner, def, style), options_(std::move(options)) {
    if (options_.upperCase) AddStyle(ES_UPPERCASE);
    link_ = std::make_unique<FieldLink>(source, std::move(field),
                                        [this](const std::string& text) { ShowFieldText(text); });
}

DataEdit::~DataEdit() {
    link_.reset();
    if (brush_) DeleteObject(brush_);
}

ControlFactory DataEdit::Bind(DataSource& source, std::string field, DataEditOptions options) {
    DataSource* src = &source;
    return [src, field = std::move(field), options = std::move(options)](
               Form& owner, const ControlDef& def) -> std::unique_ptr<Control> {
        return std::make_unique<DataEdit>(owner, def, *src, field, options);
    };
}

ControlFactory DataMemo::Bind(DataSource& source, std::string field, DataEditOptions options) {
    DataSource* src = &source;
    return [src, field = std::move(field), options = std::move(options)](
               Form& owner, const ControlDef& def) -> std::unique_ptr<Control> {
        return std::make_unique<DataMemo>(owner, def, *src, field, options);
    };
}

void DataEdit::SetBackground(std::optional<COLORREF> color) {
    options_.background = color;
    if (brush_) DeleteObject(brush_);
    brush_ = color ? CreateSolidBrush(*color) : nullptr;
    if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

void DataEdit::Created() {
    // Narrow margins, as edits had them: a two-letter field of the design fits its two letters.
    Send(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(1, 1));
    SetBackground(options_.background);
    link_->Reload();
}

void DataEdit::ApplyLimit() {
    const int limit = link_->MaxLength();
    if (limit == limit_ || !Handle()) return;
    limit_ = limit;
    Send(EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

void DataEdit::ShowFieldText(const std::string& text) {
    if (!Handle()) return;
    ApplyLimit();
    // Memo text keeps its line ends as stored (CR LF); the control shows them as lines.
    if (Text() == text) return;  // the same text: the caret stays where it is
    loading_ = true;
    SetText(text);
    loading_ = false;
    Send(EM_SETMODIFY, FALSE, 0);
}

bool DataEdit::OnNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    (void)result;
    if (msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE && !loading_) {
        const std::string text = Text();
        // A key the limit refused still reports a change under some systems: nothing changed.
        if (text == link_->FieldText()) return false;
        bool taken = false;
        try {
            taken = link_->UserChanged(text);
        } catch (...) {
            link_->Reload();
            throw;
        }
        if (!taken) link_->Reload();
        return false;  // the table's onChange runs as well
    }
    if ((msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORSTATIC) && brush_) {
        HDC dc = reinterpret_cast<HDC>(wp);
        SetBkColor(dc, *options_.background);
        if (options_.textColor) SetTextColor(dc, *options_.textColor);
        result = reinterpret_cast<LRESULT>(brush_);
        (void)lp;
        return true;
    }
    return false;
}

bool DataEdit::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_GETDLGCODE && !options_.selectOnEntry) {
        result = ClassMessage(msg, wp, lp) & ~static_cast<LRESULT>(DLGC_HASSETSEL);
        return true;
    }
    if (msg == WM_CONTEXTMENU && !options_.popupMenu.empty()) {
        return PopupEditMenu(*this, Owner().FindMenu(options_.popupMenu), msg, lp);
    }
    return false;
}

}  // namespace zk
