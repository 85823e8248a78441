// The self-drawn grid under Wine: its window class and 3-D border, cell geometry, the default
// backgrounds and state flags handed to DrawCell, the mouse and the arrow keys making another
// cell current only where SelectCell allows, and keys it leaves to the table's handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/draw_grid_win.h"
#include "forms/tests/fake_ui_win.h"

namespace zk {
namespace {

// Hosts a small grid in a real form and checks it through window messages and an off-screen paint.
// GridForm creates a RecordingGrid from a control table; the grid's overrides log the cells drawn
// and the clicks, while the form logs what reaches the table's handlers. The fixture shows the
// form and pumps pending messages before the test body runs. From there the tests use
// SendMessageA, which returns only once the grid has handled the message, so results can be read
// without pumping again.
void Pump() { App().ProcessMessages(); }

// A 4 x 3 grid with one header row that refuses column 3 and records its calls.
class RecordingGrid : public DrawGrid {
  public:
    RecordingGrid(Form& owner, const ControlDef& def) : DrawGrid(owner, def, 4, 3, 1) {
        // A column's pitch is its width plus a 1-pixel line, so columns start every 21 pixels and
        // rows every 16; the coordinates in the tests rest on these two values.
        SetDefaultColWidth(20);
        SetDefaultRowHeight(15);
    }
    struct Drawn {
        int col, row;
        UINT state;
        COLORREF back;
    };
    std::vector<Drawn> drawn;
    int clicks = 0;

    // Paints the whole grid into a bitmap and returns the colour at (x, y).
    COLORREF PaintAndRead(int x, int y) {
        // Drops cells logged by earlier paints, such as those of the shown window, so that the log
        // describes this one pass.
        drawn.clear();
        HDC screen = GetDC(nullptr);
        HDC mem = CreateCompatibleDC(screen);
        // Made to match the screen, not the memory DC: a new memory DC holds a monochrome bitmap,
        // and one matched to it would lose the colours read back below.
        HBITMAP bmp = CreateCompatibleBitmap(screen, 200, 100);
        HGDIOBJ old = SelectObject(mem, bmp);
        Paint(mem, RECT{0, 0, 200, 100});
        COLORREF c = GetPixel(mem, x, y);
        // The bitmap has to leave the DC before it is deleted.
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
        ReleaseDC(nullptr, screen);
        return c;
    }

  protected:
    // Paints nothing, so the pixel PaintAndRead returns is the background the grid laid down
    // itself; GetBkColor shows the colour it set in the DC beforehand.
    void DrawCell(HDC dc, int col, int row, const RECT&, UINT state) override {
        drawn.push_back({col, row, state, GetBkColor(dc)});
    }
    // Column 3 is refused first; for the others the inherited rule decides, which keeps the header
    // row out.
    bool SelectCell(int col, int row) override {
        return col != 3 && DrawGrid::SelectCell(col, row);
    }
    void Click() override {
        ++clicks;
        DrawGrid::Click();
    }
};

class GridForm : public Form {
  public:
    GridForm() {
        // clang-format off
        ControlDef grid{
            .kind = Make<RecordingGrid>(),
            .name = "Grid1",
            .x = 10,
            .y = 10,
            .w = 120,
            .h = 70,
            .handlers = {.onClick = [this](Component&) { ++onClicks; },
                         .onKeyDown = [this](Component&, WORD& key, UINT) { keys.push_back(key); }}};
        // clang-format on
        Create({.className = "TGridForm",
                .caption = "Grid",
                .style = WS_OVERLAPPEDWINDOW,
                .x = 40,
                .y = 40,
                .w = 300,
                .h = 200},
               std::vector<ControlDef>{grid});
    }
    RecordingGrid& Grid() { return FindControlAs<RecordingGrid>("Grid1"); }
    std::vector<WORD> keys;
    int onClicks = 0;
};

class DrawGridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetSystemUi(&ui);
        form.Show();
        Pump();
    }
    // Clears the global pointer while the fake still exists, since the fixture's members are
    // destroyed after this.
    void TearDown() override { SetSystemUi(nullptr); }
    FakeUi ui;
    GridForm form;
};

TEST_F(DrawGridTest, IsATabStopOfTheLayersClassWithASunkenEdge) {
    HWND h = form.Grid().Handle();
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    EXPECT_STREQ(cls, CustomControl::kWindowClass);
    EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_TABSTOP);
    EXPECT_TRUE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    // Without DLGC_WANTARROWS, dialog navigation would use the arrow keys to move the focus
    // between controls.
    EXPECT_EQ(SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

TEST_F(DrawGridTest, CellsLieInColumnsAndRowsWithGridLinesBetween) {
    RecordingGrid& g = form.Grid();
    const RECT r = g.CellRect(2, 1);
    // Column 2 starts at 2 * 21 = 42 and row 1 at 16; the far edges leave out the line: 42 + 20 =
    // 62 and 16 + 15 = 31.
    EXPECT_EQ(r.left, 42);
    EXPECT_EQ(r.top, 16);
    EXPECT_EQ(r.right, 62);
    EXPECT_EQ(r.bottom, 31);
    int c = -1, row = -1;
    ASSERT_TRUE(g.MouseToCell(45, 20, c, row));
    EXPECT_EQ(c, 2);
    EXPECT_EQ(row, 1);
    EXPECT_FALSE(g.MouseToCell(90, 5, c, row));  // beyond the fourth column
}

TEST_F(DrawGridTest, PaintsEveryCellOverItsDefaultBackgroundWithItsState) {
    RecordingGrid& g = form.Grid();
    SetFocus(g.Handle());
    g.FocusCell(1, 2);
    EXPECT_EQ(g.PaintAndRead(30, 40), GetSysColor(COLOR_HIGHLIGHT));  // inside cell (1, 2)
    ASSERT_EQ(g.drawn.size(), 12u);
    for (const auto& d : g.drawn) {
        SCOPED_TRACE(testing::Message() << d.col << "," << d.row);
        if (d.row == 0) {
            EXPECT_EQ(d.state, static_cast<UINT>(kGridFixed));
            EXPECT_EQ(d.back, GetSysColor(COLOR_BTNFACE));
        } else if (d.col == 1 && d.row == 2) {
            EXPECT_EQ(d.state, static_cast<UINT>(kGridSelected | kGridFocused));
        } else {
            EXPECT_EQ(d.state, 0u);
            EXPECT_EQ(d.back, GetSysColor(COLOR_WINDOW));
        }
    }
    EXPECT_EQ(g.PaintAndRead(5, 5), GetSysColor(COLOR_BTNFACE));
    // Losing the focus must drop kGridFocused but leave kGridSelected on the current cell.
    SetFocus(form.Handle());
    g.PaintAndRead(0, 0);
    for (const auto& d : g.drawn) {
        if (d.col == 1 && d.row == 2) {
            EXPECT_EQ(d.state, static_cast<UINT>(kGridSelected));
        }
    }
}

TEST_F(DrawGridTest, AClickMakesASelectableCellCurrentAndTakesTheFocus) {
    RecordingGrid& g = form.Grid();
    SetFocus(form.Handle());
    const RECT r = g.CellRect(2, 2);
    SendMessageA(g.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 3, r.top + 3));
    SendMessageA(g.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(r.left + 3, r.top + 3));
    EXPECT_EQ(GetFocus(), g.Handle());
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.clicks, 1);
    EXPECT_EQ(form.onClicks, 1);
    // the header and the refused column stay as they are; the click still comes
    for (const RECT& other : {g.CellRect(1, 0), g.CellRect(3, 1)}) {
        // SelectCell turns both cells down, one for its row and one for its column, yet Click runs
        // for each, taking the count from 1 to 3.
        SendMessageA(g.Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                     MAKELPARAM(other.left + 2, other.top + 2));
        SendMessageA(g.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(other.left + 2, other.top + 2));
        EXPECT_EQ(g.Col(), 2);
        EXPECT_EQ(g.Row(), 2);
    }
    EXPECT_EQ(g.clicks, 3);
}

TEST_F(DrawGridTest, ArrowKeysMoveWithinSelectableCellsOtherKeysGoToTheHandler) {
    RecordingGrid& g = form.Grid();
    g.FocusCell(0, 1);
    SendMessageA(g.Handle(), WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageA(g.Handle(), WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageA(g.Handle(), WM_KEYDOWN, VK_RIGHT, 0);  // column 3 refused: stays in 2
    EXPECT_EQ(g.Col(), 2);
    SendMessageA(g.Handle(), WM_KEYDOWN, VK_UP, 0);  // the header: stays
    EXPECT_EQ(g.Row(), 1);
    SendMessageA(g.Handle(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(g.Row(), 2);
    // Two steps right and one down; the refused presses and the FocusCell call add no click.
    EXPECT_EQ(g.clicks, 3);
    SendMessageA(g.Handle(), WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(form.keys.back(), 'A');
}

}  // namespace
}  // namespace zk
