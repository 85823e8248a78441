#include "dbforms/data_grid_win.h"

#include <algorithm>

namespace zk {

DataGrid::DataGrid(Form& owner, const ControlDef& def, DataSource& source, DataGridOptions options)
    : CustomControl(owner, def), options_(std::move(options)) {
    background_ = CreateSolidBrush(options_.background);
    rows_ = std::make_unique<GridRows>(
        source, options_.field,
        [this] {
            if (!Handle()) return;
            InvalidateRect(Handle(), nullptr, FALSE);
            // The window's text is the current row's, for screen readers and other programs.
            const int row = rows_->CurrentRow();
            const std::string text = row >= 0 ? rows_->Texts()[row] : std::string();
            if (text != shownText_) {
                shownText_ = text;
                SetWindowTextA(Handle(), text.c_str());
            }
        },
        options_.env);
}

DataGrid::~DataGrid() {
    // Goes first because the callback uses shownText_, which is declared after rows_ and so would
    // be destroyed before it.
    rows_.reset();
    DeleteObject(background_);
}

ControlFactory DataGrid::Bind(DataSource& source, DataGridOptions options) {
    DataSource* src = &source;
    // The factory keeps only a pointer to the source, so the source must outlive the factory and
    // the grids it makes. The options are copied for each grid, which lets one factory make
    // several.
    return [src, options = std::move(options)](Form& owner,
                                               const ControlDef& def) -> std::unique_ptr<Control> {
        return std::make_unique<DataGrid>(owner, def, *src, options);
    };
}

void DataGrid::Created() { Layout(); }

void DataGrid::Layout() {
    HDC dc = GetDC(Handle());
    HGDIOBJ old = Font() ? SelectObject(dc, Font()) : nullptr;
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    rowHeight_ = tm.tmHeight + 3;
    RECT r;
    GetClientRect(Handle(), &r);
    // Only whole rows count: the current row, which the grid scrolls into view, is then always
    // seen whole (a strip below the last whole row stays empty).
    rows_->SetRowCount(std::max(1, static_cast<int>(r.bottom / rowHeight_)));
}

// CustomControl paints into a memory bitmap first: the grid repaints on every move of its
// cursor.
void DataGrid::Paint(HDC dc, const RECT& client) {
    FillRect(dc, &client, background_);
    SetBkMode(dc, TRANSPARENT);
    HBRUSH line = GetSysColorBrush(COLOR_BTNSHADOW);
    const bool focused = Focused();
    const auto& texts = rows_->Texts();
    const int current = rows_->CurrentRow();
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        const int top = i * rowHeight_;
        RECT cell = {kIndicatorWidth, top, client.right, top + rowHeight_ - 1};
        const bool selected = i == current && focused;
        if (selected) FillRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text = {cell.left + 2, cell.top + 1, cell.right - 1, cell.bottom};
        DrawTextA(dc, texts[i].c_str(), static_cast<int>(texts[i].size()), &text,
                  DT_SINGLELINE | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
        RECT rowLine = {0, top + rowHeight_ - 1, client.right, top + rowHeight_};
        FillRect(dc, &rowLine, line);
        if (i == current) {
            // The row indicator: a small black triangle pointing at the row.
            const int cy = top + (rowHeight_ - 1) / 2;
            POINT tri[3] = {{3, cy - 4}, {3, cy + 4}, {7, cy}};
            ScopedBrush b(dc, RGB(0, 0, 0));
            ScopedPen p(dc, RGB(0, 0, 0));
            Polygon(dc, tri, 3);
        }
    }
    RECT colLine = {kIndicatorWidth - 1, 0, kIndicatorWidth, client.bottom};
    FillRect(dc, &colLine, line);
    if (focused && current >= 0) {
        RECT f = {kIndicatorWidth, current * rowHeight_, client.right,
                  current * rowHeight_ + rowHeight_ - 1};
        DrawFocusRect(dc, &f);
    }
}

bool DataGrid::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
        case WM_SETFONT: {
            const bool taken = CustomControl::OnMessage(msg, wp, lp, result);
            if (Handle()) Layout();
            return taken;
        }
        case WM_GETDLGCODE:
            // The arrow keys, but not the characters: a letter typed in the grid stays a
            // mnemonic of the form's labels.
            result = DLGC_WANTARROWS;
            return true;
        default:
            return CustomControl::OnMessage(msg, wp, lp, result);
    }
}

void DataGrid::MouseDown(MouseButton button, UINT, int, int y) {
    if (button == MouseButton::Left && y >= 0) rows_->SelectRow(y / rowHeight_);
}

void DataGrid::KeyDown(WORD& key, UINT shift) {
    const bool ctrl = (shift & MK_CONTROL) != 0;
    const int page = std::max(1, rows_->RowCount() - 1);
    switch (key) {
        case VK_UP:
            rows_->MoveBy(-1);
            break;
        case VK_DOWN:
            rows_->MoveBy(1);
            break;
        case VK_PRIOR:
            rows_->MoveBy(-page);
            break;
        case VK_NEXT:
            rows_->MoveBy(page);
            break;
        case VK_HOME:
            if (ctrl) rows_->MoveFirst();
            break;
        case VK_END:
            if (ctrl) rows_->MoveLast();
            break;
        default:
            break;
    }
}

}  // namespace zk
