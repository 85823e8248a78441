// The data grid and the navigator under Wine: the grid shows the visible rows of its cursor and
// moves it by click and keys; the navigator's buttons act on their cursor, are enabled when
// their action makes sense and carry their hints.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "dbase/check.h"
#include "dbforms/data_grid_win.h"
#include "dbforms/navigator_win.h"
#include "forms/form_win.h"
#include "forms/tests/fake_ui_win.h"
#include "phonelist/address_table.h"

namespace zk {
namespace {

using dbase::Table;
using dbase::TableState;

DataGridOptions GridOptions(MemEnv& env) {
    DataGridOptions o;
    o.field = "LNAME";
    o.env = &env;
    return o;
}

// The grid and the navigator get separate tables, opened by the tests on the same file, so each
// has its own cursor and a move of one can be checked not to move the other.
class GridForm : public Form {
  public:
    GridForm(MemEnv& env) : main(&env), list(&env) {
        // clang-format off
        std::vector<ControlDef> c = {
            // Four whole rows of the system font.
            {.kind = DataGrid::Bind(listSource, GridOptions(env)), .name = "DBGrid1", .x = 5,
             .y = 5, .w = 120, .h = 80},
            {.kind = Make<Panel>(), .name = "Panel1", .y = 100, .w = 300, .h = 22,
             .bevel = Bevel::Lowered},
        };
        // clang-format on
        auto nav = navigator.Controls("DBNavigator", 20, 2, 201, 18, "Panel1");
        c.insert(c.end(), nav.begin(), nav.end());
        Create({.className = "TGridForm", .caption = "Grid", .x = 40, .y = 40, .w = 320, .h = 200},
               c);
    }
    // Members are constructed in declaration order, before the constructor's body uses them: the
    // tables come first because the sources take their addresses, and the navigator comes last
    // because it takes mainSource.
    Table main, list;
    DataSource mainSource{&main};
    DataSource listSource{&list, false};
    DbNavigator navigator{mainSource};
    DataGrid& Grid() { return FindControlAs<DataGrid>("DBGrid1"); }
};

// Sent straight to the window procedure, both messages have been handled when this returns, so the
// caller can check the result without a message loop. The coordinates are client pixels of `w`.
void Click(HWND w, int x, int y) {
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

class GridNavigatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetSystemUi(&ui);
        CreateBlankPhonebook("db\\PHONE.DBF", &env);
        Table t(&env);
        t.Open("", "db\\PHONE.DBF", kPhoneIndex);
        // Appended out of alphabetical order, so the tests also prove that kPhoneIndex sorts them:
        // ADAMS, BAKER, CLARK, DAVIS, EVANS, FOX, GRANT, HILL.
        for (const char* name :
             {"FOX", "BAKER", "ADAMS", "EVANS", "CLARK", "DAVIS", "GRANT", "HILL"}) {
            t.Append();
            t.FieldByName("LNAME").SetAsString(name);
            t.Post();
        }
    }
    // The fake is a member of the fixture and dies with it, so the global pointer is cleared
    // first.
    void TearDown() override { SetSystemUi(nullptr); }
    FakeUi ui;
    MemEnv env;
};

TEST_F(GridNavigatorTest, GridShowsTheRowsThatFitAndMovesItsCursorByClickAndKeys) {
    GridForm f(env);
    DataGrid& grid = f.Grid();
    std::vector<std::string> listMoves;
    // A null field marks a change of the whole record, such as a cursor move; changes of a single
    // field are not recorded.
    f.listSource.onDataChange = [&](DataSource&, const dbase::Field* fld) {
        if (!fld) listMoves.push_back(f.list.FieldByName("LNAME").AsString());
    };
    f.main.Open("", "db\\PHONE.DBF", kPhoneIndex);
    f.list.Open("", "db\\PHONE.DBF", kPhoneIndex);
    listMoves.clear();
    const int rows = grid.Rows().RowCount();
    RECT client;
    GetClientRect(grid.Handle(), &client);
    // Integer division drops a partly visible row: a client height of 78 with rows of 16 gives 4.
    EXPECT_EQ(rows, client.bottom / grid.RowHeight());  // whole rows only
    // The first click needs a third row to land on.
    ASSERT_GE(rows, 3);
    // With eight records, fewer than eight rows make the grid scroll to reach HILL, which is then
    // expected on the bottom row.
    ASSERT_LT(rows, 8);
    // Row n covers y from n * h up to (n + 1) * h - 1, so with h = 16 the clicks at 2 * h + 2 = 34
    // and 2 * h + 1 = 33 both hit row 2, the third.
    const int h = grid.RowHeight();
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string current;
        // Counted from the top visible row, not from the first record. With four rows DAVIS, the
        // fourth name, sits on row 3 unscrolled; with three the grid scrolls and it sits on row 2,
        // hence min(3, rows - 1).
        int row;
        std::vector<std::string> moves;
    } cases[] = {
        {"opened on the first", [] {}, "ADAMS", 0, {}},
        {"a click on the third row",
         [&] { Click(grid.Handle(), 30, 2 * h + 2); },
         "CLARK",
         2,
         {"CLARK"}},
        {"a click on the current row does nothing",
         [&] { Click(grid.Handle(), 30, 2 * h + 1); },
         "CLARK",
         2,
         {}},
        // Past the bottom row the rows scroll by one.
        {"down arrow",
         [&] { SendMessageA(grid.Handle(), WM_KEYDOWN, VK_DOWN, 0); },
         "DAVIS",
         std::min(3, rows - 1),
         {"DAVIS"}},
        {"up arrow",
         [&] { SendMessageA(grid.Handle(), WM_KEYDOWN, VK_UP, 0); },
         "CLARK",
         std::min(3, rows - 1) - 1,
         {"CLARK"}},
        {"the other cursor moving does not move the grid's",
         [&] { f.main.Last(); },
         "CLARK",
         std::min(3, rows - 1) - 1,
         {}},
        {"a find on the grid's cursor",
         [&] { f.list.FindNearest("H"); },
         "HILL",
         rows - 1,
         {"HILL"}},
    };
    // The cases share one form and each starts where the one before left the cursor, so their
    // order matters.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each action, so that an empty `moves` proves the action sent no
        // notification at all.
        listMoves.clear();
        c.act();
        EXPECT_EQ(f.list.FieldByName("LNAME").AsString(), c.current);
        // Fatal, since the later cases count on this position.
        ASSERT_EQ(grid.Rows().CurrentRow(), c.row);
        EXPECT_EQ(grid.Rows().Texts().at(c.row), c.current);
        EXPECT_EQ(grid.Text(), c.current);
        EXPECT_EQ(listMoves, c.moves);
    }
    // With the cursor on the last record the grid is still full: scrolling to the end leaves no
    // blank rows.
    EXPECT_EQ(static_cast<int>(grid.Rows().Texts().size()), rows);
    f.Show();
    UpdateWindow(f.Handle());
    f.list.Close();
    EXPECT_TRUE(grid.Rows().Texts().empty());
}

TEST_F(GridNavigatorTest, NavigatorButtonsActWhenTheirActionMakesSense) {
    GridForm f(env);
    auto button = [&](NavigateBtn b) { return f.navigator.Button(b); };
    // A sent message reaches a disabled window too, where the system would not deliver a real
    // click. The disabled case therefore checks that the button itself ignores the press.
    auto press = [&](NavigateBtn b) {
        RECT r;
        GetClientRect(button(b)->Handle(), &r);
        Click(button(b)->Handle(), r.right / 2, r.bottom / 2);
    };
    for (int i = 0; i < kNavigateBtnCount; ++i) {
        auto b = static_cast<NavigateBtn>(i);
        ASSERT_NE(button(b), nullptr);
        EXPECT_EQ(button(b)->Hint(), DbNavigator::Hint(b));
        EXPECT_FALSE(button(b)->Enabled());  // no table open
        EXPECT_EQ(GetParent(button(b)->Handle()), f.FindControl("DBNavigator").Handle());
    }
    // The loop compares two answers of the navigator's own code; this literal pins the wording of
    // one.
    EXPECT_EQ(button(NavigateBtn::Post)->Hint(), "Post edit");
    f.main.Open("", "db\\PHONE.DBF", kPhoneIndex);
    using B = NavigateBtn;
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string current;
        TableState state;
        // Listed in the order of the enum's values, because the loop below collects them that way
        // and the vectors are compared element by element. First and Prior are expected to stay
        // enabled after the post, the delete and the cancel, although the current record is then
        // the first in the index; only the move by First turns them off.
        std::vector<B> enabled;
    } cases[] = {
        {"opened on the first",
         [] {},
         "ADAMS",
         TableState::kBrowse,
         {B::Next, B::Last, B::Insert, B::Delete}},
        {"next",
         [&] { press(B::Next); },
         "BAKER",
         TableState::kBrowse,
         {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete}},
        {"last",
         [&] { press(B::Last); },
         "HILL",
         TableState::kBrowse,
         {B::First, B::Prior, B::Insert, B::Delete}},
        {"a disabled button does nothing",
         [&] { press(B::Next); },
         "HILL",
         TableState::kBrowse,
         {B::First, B::Prior, B::Insert, B::Delete}},
        {"an edit enables post and cancel",
         [&] {
             // The edit happens on HILL, the last record, so Next and Last stay disabled until the
             // post moves ABLE to the front of the index.
             f.main.Edit();
             f.main.FieldByName("LNAME").SetAsString("ABLE");
         },
         "ABLE",
         TableState::kEdit,
         {B::First, B::Prior, B::Insert, B::Delete, B::Post, B::Cancel}},
        {"post writes it in its place",
         [&] { press(B::Post); },
         "ABLE",
         TableState::kBrowse,
         {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete}},
        {"delete answered Cancel keeps the record",
         [&] {
             // Queued before the press, because the box is asked for and answered while the click
             // is being handled.
             ui.boxAnswers.push_back(IDCANCEL);
             press(B::Delete);
         },
         "ABLE",
         TableState::kBrowse,
         {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete}},
        {"delete answered OK removes it",
         [&] {
             // ABLE goes, and the cursor lands on the record after it, ADAMS.
             ui.boxAnswers.push_back(IDOK);
             press(B::Delete);
         },
         "ADAMS",
         TableState::kBrowse,
         {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete}},
        {"insert",
         [&] { press(B::Insert); },
         "",
         TableState::kInsert,
         {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Post, B::Cancel}},
        {"cancel drops the new record",
         [&] { press(B::Cancel); },
         "ADAMS",
         TableState::kBrowse,
         {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete}},
        {"first",
         [&] { press(B::First); },
         "ADAMS",
         TableState::kBrowse,
         {B::Next, B::Last, B::Insert, B::Delete}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(f.main.FieldByName("LNAME").AsString(), c.current);
        EXPECT_EQ(f.main.State(), c.state);
        std::vector<B> on;
        for (int i = 0; i < kNavigateBtnCount; ++i)
            if (button(static_cast<B>(i))->Enabled()) on.push_back(static_cast<B>(i));
        EXPECT_EQ(on, c.enabled);
    }
    // One box for each press of Delete and none from any other step; fatal, as the next line reads
    // the first.
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, "Delete record?");
    // Closed before the check, so that it examines the file as the edit, the delete and the
    // cancelled insert finally leave it.
    f.main.Close();
    EXPECT_TRUE(dbase::CheckTable("db\\PHONE.DBF", &env).ok());
}

}  // namespace
}  // namespace zk
