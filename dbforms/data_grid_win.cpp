/*
 * Shows one field of a data source as a column of rows, one per record, and lets mouse and
 * keyboard move the source's cursor. GridRows holds the texts and the current row; the control
 * tells it how many rows fit, passes clicks and keys on to it, and paints what it holds. Input
 * does not paint directly: GridRows calls back, the callback invalidates the window, and WM_PAINT
 * draws the new state. Layout must run whenever the font or the size changes, since painting and
 * hit testing share the row height it computes.
 */
#include "dbforms/data_grid_win.h"

#include <algorithm>

namespace zk {

namespace {
constexpr const char* kGridClass = "ZkDataGrid";
}

DataGrid::DataGrid(Form& owner, const ControlDef& def, DataSource& source, DataGridOptions options)
    : Control(owner, def), options_(std::move(options)) {
    RegisterControlClass(kGridClass, CS_DBLCLKS, nullptr, LoadCursorA(nullptr, IDC_ARROW));
    UseWindowClass(kGridClass);
    AddStyle(WS_TABSTOP, WS_EX_CLIENTEDGE);
    background_ = CreateSolidBrush(options_.background);
    // The handle test comes first because rows_ is still null while GridRows is being constructed,
    // and there is no window to update yet.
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
    // A fresh DC holds the system font, so the control's own font is selected before measuring.
    HGDIOBJ old = font_ ? SelectObject(dc, font_) : nullptr;
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    // The three extra pixels include the line at the row's bottom and one pixel above the text. A
    // font 13 high gives rows of 16, and a client height of 57 then holds 57 / 16 = 3 rows.
    rowHeight_ = tm.tmHeight + 3;
    RECT r;
    GetClientRect(Handle(), &r);
    // Only whole rows count: the current row, which the grid scrolls into view, is then always
    // seen whole (a strip below the last whole row stays empty).
    rows_->SetRowCount(std::max(1, static_cast<int>(r.bottom / rowHeight_)));
}

void DataGrid::Paint(HDC dc) {
    RECT client;
    GetClientRect(Handle(), &client);
    // Painted into a memory bitmap first: the grid repaints on every move of its cursor.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1),
                                         std::max<LONG>(client.bottom, 1));
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    FillRect(mem, &client, background_);
    HGDIOBJ oldFont = font_ ? SelectObject(mem, font_) : nullptr;
    SetBkMode(mem, TRANSPARENT);
    HBRUSH line = GetSysColorBrush(COLOR_BTNSHADOW);
    const bool focused = GetFocus() == Handle();
    const auto& texts = rows_->Texts();
    const int current = rows_->CurrentRow();
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        const int top = i * rowHeight_;
        RECT cell = {kIndicatorWidth, top, client.right, top + rowHeight_ - 1};
        // Without the focus the current row is marked by the indicator alone.
        const bool selected = i == current && focused;
        if (selected) FillRect(mem, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(mem, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text = {cell.left + 2, cell.top + 1, cell.right - 1, cell.bottom};
        DrawTextA(mem, texts[i].c_str(), static_cast<int>(texts[i].size()), &text,
                  DT_SINGLELINE | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
        RECT rowLine = {0, top + rowHeight_ - 1, client.right, top + rowHeight_};
        FillRect(mem, &rowLine, line);
        if (i == current) {
            // The row indicator: a small black triangle pointing at the row.
            const int cy = top + (rowHeight_ - 1) / 2;
            // With rows of 16, row 1 has top 16 and cy 23, so the triangle spans y 19 to 27 and
            // stays left of the column line at x 11.
            POINT tri[3] = {{3, cy - 4}, {3, cy + 4}, {7, cy}};
            ScopedBrush b(mem, RGB(0, 0, 0));
            ScopedPen p(mem, RGB(0, 0, 0));
            Polygon(mem, tri, 3);
        }
    }
    RECT colLine = {kIndicatorWidth - 1, 0, kIndicatorWidth, client.bottom};
    FillRect(mem, &colLine, line);
    if (focused && current >= 0) {
        RECT f = {kIndicatorWidth, current * rowHeight_, client.right,
                  current * rowHeight_ + rowHeight_ - 1};
        DrawFocusRect(mem, &f);
    }
    if (oldFont) SelectObject(mem, oldFont);
    BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes back
    // first.
    SelectObject(mem, oldBmp);
    DeleteObject(bmp);
    DeleteDC(mem);
}

bool DataGrid::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
        case WM_SETFONT:
            font_ = reinterpret_cast<HFONT>(wp);
            if (Handle()) Layout();
            result = 0;
            return true;
        case WM_GETFONT:
            result = reinterpret_cast<LRESULT>(font_);
            return true;
        case WM_SIZE:
            Layout();
            return false;
        case WM_ERASEBKGND:
            // Paint covers the whole client area, so erasing first would only cause flicker.
            result = 1;
            return true;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(Handle(), &ps);
            Paint(dc);
            EndPaint(Handle(), &ps);
            result = 0;
            return true;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(Handle(), nullptr, FALSE);
            return false;
        case WM_GETDLGCODE:
            // Without this a dialog's keyboard handling would take the arrow keys to move the
            // focus between controls.
            result = DLGC_WANTARROWS;
            return true;
        case WM_LBUTTONDOWN: {
            if (GetFocus() != Handle()) ::SetFocus(Handle());
            // The cast keeps the sign of the coordinate. A negative y must be rejected before the
            // division, which rounds towards zero: -5 / 16 would select row 0.
            const int y = static_cast<short>(HIWORD(lp));
            if (y >= 0) rows_->SelectRow(y / rowHeight_);
            return false;  // the table's onMouseDown as for any control
        }
        case WM_KEYDOWN: {
            const bool ctrl = GetKeyState(VK_CONTROL) < 0;
            // A page is one row less than fits, so 3 rows move by 2; the minimum of 1 keeps the
            // page keys working when a single row fits.
            const int page = std::max(1, rows_->RowCount() - 1);
            switch (wp) {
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
            return false;
        }
        default:
            return false;
    }
}

}  // namespace zk
