// The read-only data grid: one column (a field) of a DataSource's cursor, one row per record
// in the cursor's order, with a row indicator at the current record and lines between the
// rows and the columns, no title row. Only the rows that fit are read (GridRows). A click on a
// row and the cursor keys (Up, Down, PgUp, PgDn, Ctrl+Home, Ctrl+End) move the cursor. The
// window's text is the current row's text.
//
//     {.kind = zk::DataGrid::Bind(DataSource2, {.field = "LNAME"}), .name = "DBGrid1",
//      .x = 365, .y = 5, .w = 120, .h = 57, .font = {"MS Sans Serif", 8}},
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "dbforms/grid_rows.h"
#include "forms/custom_control_win.h"
#include "forms/form_win.h"

namespace zk {

struct DataGridOptions {
    std::string field;                         // the one column shown
    COLORREF background = RGB(192, 192, 192);  // silver
    Env* env = Env::Default();                 // the env the source's tables are opened with
};

class DataGrid : public CustomControl {
  public:
    DataGrid(Form& owner, const ControlDef& def, DataSource& source, DataGridOptions options);
    ~DataGrid() override;

    static ControlFactory Bind(DataSource& source, DataGridOptions options);

    GridRows& Rows() { return *rows_; }
    // The height of one row in pixels, its line included.
    int RowHeight() const { return rowHeight_; }
    // The width of the row indicator column, its line included.
    static constexpr int kIndicatorWidth = 12;

  protected:
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    void Created() override;
    void Paint(HDC dc, const RECT& client) override;
    void KeyDown(WORD& key, UINT shift) override;
    void MouseDown(MouseButton button, UINT shift, int x, int y) override;
    void Resized(int, int) override { Layout(); }

  private:
    void Layout();

    std::unique_ptr<GridRows> rows_;
    DataGridOptions options_;
    HBRUSH background_ = nullptr;
    int rowHeight_ = 16;
    std::string shownText_;  // the window text: the current row's text
};

}  // namespace zk
