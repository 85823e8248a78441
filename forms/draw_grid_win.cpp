/*
 * Lays out equal cells on a pitch of cell size plus line width and keeps one current cell. Paint,
 * CellRect and MouseToCell all rely on that pitch, so they must change together. Arrow keys and
 * left presses ask SelectCell and move the current cell through FocusCell, which repaints; Click
 * follows at once for a key and at the button's release for the mouse.
 */
#include "forms/draw_grid_win.h"

namespace zk {

DrawGrid::DrawGrid(Form& owner, const ControlDef& def, int cols, int rows, int fixedRows)
    : CustomControl(owner, def), cols_(cols), rows_(rows), fixedRows_(fixedRows), row_(fixedRows) {}

void DrawGrid::SetDefaultColWidth(int w) {
    colWidth_ = w;
    Invalidate();
}

void DrawGrid::SetDefaultRowHeight(int h) {
    rowHeight_ = h;
    Invalidate();
}

void DrawGrid::SetGridLineWidth(int w) {
    lineWidth_ = w;
    Invalidate();
}

void DrawGrid::FocusCell(int col, int row) {
    if (col == col_ && row == row_) return;
    col_ = col;
    row_ = row;
    Invalidate();
}

// With the defaults 24, 18 and 1, cell (2, 3) starts at x = 2 * 25 = 50, y = 3 * 19 = 57 and ends
// at (74, 75), without its grid line.
RECT DrawGrid::CellRect(int col, int row) const {
    const int x = col * (colWidth_ + lineWidth_), y = row * (rowHeight_ + lineWidth_);
    return {x, y, x + colWidth_, y + rowHeight_};
}

bool DrawGrid::MouseToCell(int x, int y, int& col, int& row) const {
    // Division truncates toward zero, so -5 / 25 would give column 0. A point on a grid line
    // counts to the cell before it: 24 / 25 is 0.
    if (x < 0 || y < 0) return false;
    col = x / (colWidth_ + lineWidth_);
    row = y / (rowHeight_ + lineWidth_);
    return col < cols_ && row < rows_;
}

bool DrawGrid::SelectCell(int, int row) { return row >= fixedRows_; }

void DrawGrid::Click() {
    if (Handlers().onClick) Handlers().onClick(*this);
}

void DrawGrid::Paint(HDC dc, const RECT& client) {
    // Grid lines and the area beyond the last cells.
    FillBox(dc, client.left, client.top, client.right, client.bottom, GetSysColor(COLOR_WINDOW));
    const COLORREF line = GetSysColor(COLOR_BTNFACE);
    for (int c = 1; c < cols_; ++c) {
        const int x = c * (colWidth_ + lineWidth_) - lineWidth_;
        FillBox(dc, x, 0, x + lineWidth_, rows_ * (rowHeight_ + lineWidth_), line);
    }
    for (int r = 1; r < rows_; ++r) {
        const int y = r * (rowHeight_ + lineWidth_) - lineWidth_;
        FillBox(dc, 0, y, cols_ * (colWidth_ + lineWidth_), y + lineWidth_, line);
    }
    const bool focused = Focused();
    SetBkMode(dc, OPAQUE);
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < cols_; ++c) {
            const RECT rect = CellRect(c, r);
            UINT state = 0;
            COLORREF back = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_WINDOWTEXT);
            // Tested first, so a current cell that FocusCell put in a header row still looks like
            // a header.
            if (r < fixedRows_) {
                state |= kGridFixed;
                back = GetSysColor(COLOR_BTNFACE);
                text = GetSysColor(COLOR_BTNTEXT);
            } else if (c == col_ && r == row_) {
                state |= kGridSelected | (focused ? static_cast<UINT>(kGridFocused) : 0u);
                back = GetSysColor(COLOR_HIGHLIGHT);
                text = GetSysColor(COLOR_HIGHLIGHTTEXT);
            }
            FillBox(dc, rect.left, rect.top, rect.right, rect.bottom, back);
            SetBkColor(dc, back);
            SetTextColor(dc, text);
            DrawCell(dc, c, r, rect, state);
        }
    }
}

bool DrawGrid::MoveBy(int dc, int dr) {
    // One of `dc` and `dr` must be nonzero, or a refused cell would be tried forever. From the
    // first row under the headers, a step up leaves the range at once and gives false.
    for (int c = col_ + dc, r = row_ + dr; c >= 0 && c < cols_ && r >= fixedRows_ && r < rows_;
         c += dc, r += dr) {
        if (SelectCell(c, r)) {
            FocusCell(c, r);
            return true;
        }
    }
    return false;
}

void DrawGrid::KeyDown(WORD& key, UINT) {
    bool moved = false;
    switch (key) {
        case VK_LEFT:
            moved = MoveBy(-1, 0);
            break;
        case VK_RIGHT:
            moved = MoveBy(1, 0);
            break;
        case VK_UP:
            moved = MoveBy(0, -1);
            break;
        case VK_DOWN:
            moved = MoveBy(0, 1);
            break;
        default:
            return;
    }
    // `key` stays set, so the arrows are not taken from the table's handler.
    if (moved) Click();
}

void DrawGrid::MouseDown(MouseButton button, UINT, int x, int y) {
    if (button != MouseButton::Left) return;
    pressed_ = true;
    int c, r;
    if (MouseToCell(x, y, c, r) && SelectCell(c, r)) FocusCell(c, r);
}

void DrawGrid::MouseUp(MouseButton button, UINT, int x, int y) {
    // pressed_ drops a release whose press began elsewhere. The release point decides whether
    // Click runs; it does not change the current cell.
    if (button != MouseButton::Left || !pressed_) return;
    pressed_ = false;
    int c, r;
    if (MouseToCell(x, y, c, r)) Click();
}

}  // namespace zk
