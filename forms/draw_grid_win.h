// DrawGrid: a grid of cells drawn by its owner class, on CustomControl. It keeps the cell
// geometry (a number of columns and rows of equal default width and height, the first rows
// fixed as headers, grid lines between cells), the current cell, and paints each cell's default
// background (header rows in the button face colour, the current cell in the highlight colours,
// the others in the window colour) before it calls DrawCell. The mouse and the arrow keys make
// another cell current when SelectCell allows it, then Click runs.
#pragma once

#include <windows.h>

#include "forms/custom_control_win.h"

namespace zk {

// State flags of a cell passed to DrawCell.
enum GridDrawState : UINT {
    kGridSelected = 1,  // the current cell
    kGridFocused = 2,   // the current cell while the grid has the keyboard focus
    kGridFixed = 4,     // a header cell
};

class DrawGrid : public CustomControl {
  public:
    DrawGrid(Form& owner, const ControlDef& def, int cols, int rows, int fixedRows = 1);

    int ColCount() const { return cols_; }
    int RowCount() const { return rows_; }
    int FixedRows() const { return fixedRows_; }
    int DefaultColWidth() const { return colWidth_; }
    int DefaultRowHeight() const { return rowHeight_; }
    void SetDefaultColWidth(int w);
    void SetDefaultRowHeight(int h);
    int GridLineWidth() const { return lineWidth_; }
    void SetGridLineWidth(int w);

    int Col() const { return col_; }
    int Row() const { return row_; }
    // Makes (col, row) the current cell without asking SelectCell and repaints.
    void FocusCell(int col, int row);
    // Returns the rectangle of cell (col, row) in client coordinates.
    RECT CellRect(int col, int row) const;
    // Returns the cell under client point (x, y); false when there is none.
    bool MouseToCell(int x, int y, int& col, int& row) const;

  protected:
    // Draws cell (col, row) in `rect` over its default background, with the control's font
    // selected (text colour black, background colour that of the cell).
    virtual void DrawCell(HDC dc, int col, int row, const RECT& rect, UINT state) = 0;
    // Returns whether (col, row) may become current; the default: any cell below the headers.
    virtual bool SelectCell(int col, int row);
    // The user made a cell current (a click, or an arrow key the grid handled); fires the
    // table's onClick.
    virtual void Click();

    void Paint(HDC dc, const RECT& client) override;
    void KeyDown(WORD& key, UINT shift) override;
    void MouseDown(MouseButton button, UINT shift, int x, int y) override;
    void MouseUp(MouseButton button, UINT shift, int x, int y) override;

  private:
    // Moves the current cell by (dc, dr), skipping cells SelectCell refuses; true when it moved.
    bool MoveBy(int dc, int dr);

    int cols_, rows_, fixedRows_;
    int colWidth_ = 24, rowHeight_ = 18, lineWidth_ = 1;
    int col_ = 0, row_ = 1;
    bool pressed_ = false;
};

}  // namespace zk
