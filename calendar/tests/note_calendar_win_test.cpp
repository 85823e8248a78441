// TNoteCalendar as a control of a form under Wine: it fills its area with 7 x 7 cells, reads
// back what it shows, paints today on aqua, notes in fuchsia and neighbour-month days in
// silver, follows keys and clicks, and reports date changes through the table's onChange.
#include "calendar/note_calendar_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/tests/grid_cells.h"
#include "forms/clock.h"
#include "forms/tests/fake_ui_win.h"

namespace zk {
namespace {

void Pump() { App().ProcessMessages(); }

class CalendarForm : public Form {
  public:
    explicit CalendarForm(int fontHeight = 13) {
        ControlDef grid{.kind = Make<TNoteCalendar>(),
                        .name = "Calendar1",
                        .x = 8,
                        .y = 8,
                        .w = 281,
                        .h = 185,
                        .handlers = {.onChange = [this](Component&) { ++changes; }},
                        .font = {.face = "MS Sans Serif", .height = fontHeight, .weight = FW_BOLD}};
        Create({.className = "TCalTestForm",
                .caption = "Grid",
                .style = WS_POPUP | WS_CAPTION,
                .x = 50,
                .y = 50,
                .w = 310,
                .h = 240},
               std::vector<ControlDef>{grid});
    }
    TNoteCalendar& Grid() { return FindControlAs<TNoteCalendar>("Calendar1"); }
    int changes = 0;
};

// The cells of the read-back, [row][col].
std::vector<std::vector<std::string>> Cells(HWND grid) {
    const int n = GetWindowTextLengthA(grid);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    GetWindowTextA(grid, text.data(), n + 1);
    text.resize(static_cast<size_t>(n));
    return GridCells(text);
}

class NoteCalendarWinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetSystemUi(&ui);
        SetClock(&clock);
        form = std::make_unique<CalendarForm>();
        form->Show();
        Pump();
    }
    void TearDown() override {
        form.reset();
        SetClock(nullptr);
        SetSystemUi(nullptr);
    }
    void Key(UINT vk) { SendMessageA(form->Grid().Handle(), WM_KEYDOWN, vk, 0); }
    void ClickCell(int col, int row) {
        const RECT r = form->Grid().CellRect(col, row);
        const LPARAM at = MAKELPARAM(r.left + 4, r.top + 4);
        SendMessageA(form->Grid().Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(form->Grid().Handle(), WM_LBUTTONUP, 0, at);
    }
    // Returns whether some pixel of the grid's cell (col, row) on the screen has colour c.
    bool CellHasColour(int col, int row, COLORREF c) {
        HWND h = form->Grid().Handle();
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const RECT r = form->Grid().CellRect(col, row);
        HDC dc = GetDC(h);
        bool found = false;
        for (int y = r.top; y < r.bottom && !found; ++y)
            for (int x = r.left; x < r.right && !found; ++x) found = GetPixel(dc, x, y) == c;
        ReleaseDC(h, dc);
        return found;
    }

    FakeUi ui;
    FixedClock clock{{1995, 3, 7, 19, 5, 0, 0}};
    std::unique_ptr<CalendarForm> form;
};

TEST_F(NoteCalendarWinTest, StartsOnTodayWithTheWeekdaysAboveAndTheCellsFillingTheControl) {
    TNoteCalendar& g = form->Grid();
    EXPECT_EQ(g.SelectedDate(), (CalendarDate{1995, 3, 7}));
    RECT client;
    GetClientRect(g.Handle(), &client);
    EXPECT_EQ(g.DefaultColWidth(), (client.right - 6) / 7);
    EXPECT_EQ(g.DefaultRowHeight(), (client.bottom - 6) / 7);
    auto cells = Cells(g.Handle());
    ASSERT_EQ(cells.size(), 7u);
    EXPECT_EQ(cells[0],
              (std::vector<std::string>{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    EXPECT_EQ(cells[1][0], "~26");  // 1 March 1995 is a Wednesday
    EXPECT_EQ(cells[1][3], "1");
    EXPECT_EQ(cells[2][2], "*>7");
    EXPECT_EQ(cells[6][6], "~8");
    // a size change refits the cells
    g.SetBounds(8, 8, 358, 220);
    GetClientRect(g.Handle(), &client);
    EXPECT_EQ(g.DefaultColWidth(), (client.right - 6) / 7);
    EXPECT_EQ(g.DefaultRowHeight(), (client.bottom - 6) / 7);
}

TEST_F(NoteCalendarWinTest, KeysMoveTheDateAndEveryMoveIsReported) {
    Key(VK_RIGHT);
    EXPECT_EQ(form->Grid().SelectedDate(), (CalendarDate{1995, 3, 8}));
    EXPECT_EQ(form->changes, 2);
    Key(VK_NEXT);
    EXPECT_EQ(form->Grid().SelectedDate(), (CalendarDate{1995, 4, 8}));
    Key(VK_END);
    EXPECT_EQ(form->Grid().SelectedDate(), (CalendarDate{1995, 4, 8}));
    clock.Set({1996, 2, 29, 8, 0, 0, 0});
    Key(VK_HOME);
    EXPECT_EQ(form->Grid().SelectedDate(), (CalendarDate{1996, 2, 29}));
    auto cells = Cells(form->Grid().Handle());
    EXPECT_EQ(cells[5][4], "*>29");
}

TEST_F(NoteCalendarWinTest, ClickingAGreyedDaySelectsItInItsMonthTheHeaderNever) {
    ClickCell(1, 6);  // 3 April
    EXPECT_EQ(form->Grid().SelectedDate(), (CalendarDate{1995, 4, 3}));
    EXPECT_GE(form->changes, 1);
    ClickCell(2, 0);
    EXPECT_EQ(form->Grid().SelectedDate(), (CalendarDate{1995, 4, 3}));
    EXPECT_GE(form->Grid().Row(), 1);
    form->Grid().SetReadOnly(true);
    ClickCell(3, 3);
    EXPECT_EQ(form->Grid().SelectedDate(), (CalendarDate{1995, 4, 3}));
}

TEST_F(NoteCalendarWinTest, PaintsTodayAquaNotesFuchsiaAndNeighbourMonthsSilver) {
    TNoteCalendar& g = form->Grid();
    g.SetDayNote(5, 0, "Dent");
    g.SetDayNote(27, -1, "Feb");
    g.Relayout();
    SetFocus(g.Handle());
    Key(VK_RIGHT);  // select the 8th, so that today's cell (the 7th) is not the current one
    EXPECT_TRUE(CellHasColour(2, 2, TNoteCalendar::kTodayColor));
    EXPECT_FALSE(CellHasColour(3, 2, TNoteCalendar::kTodayColor));
    EXPECT_TRUE(CellHasColour(0, 2, TNoteCalendar::kNoteColor));    // 5 March
    EXPECT_FALSE(CellHasColour(1, 2, TNoteCalendar::kNoteColor));   // 6 March, no note
    EXPECT_TRUE(CellHasColour(1, 1, TNoteCalendar::kGreyedColor));  // 27 February and its note
    EXPECT_FALSE(CellHasColour(1, 1, TNoteCalendar::kNoteColor));
    auto cells = Cells(g.Handle());
    EXPECT_EQ(cells[2][0], "5:Dent");
    EXPECT_EQ(cells[1][1], "~27:Feb");
    // today's month in another year is not marked
    g.SetSelectedDate({1996, 3, 7});
    EXPECT_FALSE(CellHasColour(4, 2, TNoteCalendar::kTodayColor));
}

TEST_F(NoteCalendarWinTest, EveryDayNumberStaysWholeUnderANoteAndTheNoteShows) {
    // The design's font, and one so tall that a note in it would not fit below the number.
    for (int fontHeight : {13, 18}) {
        SCOPED_TRACE(fontHeight);
        form = std::make_unique<CalendarForm>(fontHeight);
        form->Show();
        Pump();
        TNoteCalendar& g = form->Grid();
        HWND h = g.Handle();
        // The pixels of every week-row cell as the screen shows them.
        auto cellPixels = [&] {
            RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            std::vector<std::vector<COLORREF>> cells;
            HDC dc = GetDC(h);
            for (int row = 1; row < 7; ++row)
                for (int col = 0; col < 7; ++col) {
                    const RECT r = g.CellRect(col, row);
                    std::vector<COLORREF> px;
                    for (int y = r.top; y < r.bottom; ++y)
                        for (int x = r.left; x < r.right; ++x) px.push_back(GetPixel(dc, x, y));
                    cells.push_back(std::move(px));
                }
            ReleaseDC(h, dc);
            return cells;
        };
        const auto plain = cellPixels();
        // Four-letter notes (the field's width) of wide letters on every day shown.
        for (int which = -1; which <= 1; ++which)
            for (int day = 1; day <= 31; ++day) g.SetDayNote(day, which, day % 2 ? "Dent" : "WMWM");
        g.Relayout();
        const auto noted = cellPixels();
        ASSERT_EQ(plain.size(), noted.size());
        const auto cells = Cells(h);
        for (size_t i = 0; i < plain.size(); ++i) {
            const std::string& label = cells[1 + i / 7][i % 7];
            SCOPED_TRACE(label);
            const RECT r = g.CellRect(static_cast<int>(i % 7), static_cast<int>(1 + i / 7));
            const size_t w = static_cast<size_t>(r.right - r.left);
            // Every pixel of the number (what differs from the cell's own background, read at its
            // bottom-right corner where nothing is drawn without a note) is as it was.
            const COLORREF background = plain[i][plain[i].size() - 2 * w - 2];
            int ink = 0, covered = 0;
            for (size_t p = 0; p < plain[i].size(); ++p) {
                if (plain[i][p] == background) continue;
                ++ink;
                if (noted[i][p] != plain[i][p]) ++covered;
            }
            EXPECT_GT(ink, 10);
            EXPECT_EQ(covered, 0) << "of " << ink << " pixels of the number";
            // The note is drawn too, below the number.
            int noteInk = 0;
            for (size_t p = 0; p < noted[i].size(); ++p)
                if (noted[i][p] != plain[i][p]) ++noteInk;
            EXPECT_GT(noteInk, 20);
        }
    }
}

TEST_F(NoteCalendarWinTest, TheCurrentCellHasADashedOutlineWhileTheGridHasTheFocus) {
    TNoteCalendar& g = form->Grid();
    HWND h = g.Handle();
    // Black pixels on the top edge of the current cell (the 7th, on the highlight colour).
    auto outlinePixels = [&] {
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const RECT r = g.CellRect(g.Col(), g.Row());
        HDC dc = GetDC(h);
        int black = 0, other = 0;
        for (int x = r.left; x < r.right; ++x)
            (GetPixel(dc, x, r.top) == RGB(0, 0, 0) ? black : other)++;
        ReleaseDC(h, dc);
        return std::pair{black, other};
    };
    SetFocus(h);
    auto [black, other] = outlinePixels();
    EXPECT_GT(black, 3);
    EXPECT_GT(other, 3);  // dashed, not solid
    SetFocus(form->Handle());
    EXPECT_EQ(outlinePixels().first, 0);
}

}  // namespace
}  // namespace zk
