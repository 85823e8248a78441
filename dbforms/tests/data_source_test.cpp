// The data-aware core over a phone book: what a bound control shows and what the cursor does
// for each event, the data-change event raised inside moves, pending changes posted before a
// move, and the grid's rows on a second cursor. Runs on an in-memory and an on-disk table.
#include "dbforms/data_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "base/tests/temp_dir.h"
#include "dbase/check.h"
#include "dbforms/grid_rows.h"
#include "phonelist/address_table.h"

namespace zk {
namespace {

using dbase::Table;
using dbase::TableState;

// Where the tables live: in memory, or in a fresh directory on disk.
struct Place {
    // The name becomes the suffix of the generated test name, so it must be unique and hold only
    // letters, digits or underscores.
    const char* name;
    bool onDisk;
};

class DataSourceTest : public ::testing::TestWithParam<Place> {
  protected:
    void SetUp() override {
        if (GetParam().onDisk) {
            dir_.emplace("zkdbforms");
            env_ = Env::Default();
            path_ = dir_->Path("PHONE.DBF");
        } else {
            env_ = &mem_;
            path_ = "db/PHONE.DBF";
        }
        CreateBlankPhonebook(path_, env_);
        Table t(env_);
        t.Open("", path_, kPhoneIndex);
        for (auto [last, first] :
             std::vector<std::pair<const char*, const char*>>{{"BAKER", "ANN"},
                                                              {"ADAMS", "BOB"},
                                                              {"CLARK", "CY"},
                                                              {"DAVIS", "DI"},
                                                              {"EVANS", "ED"},
                                                              {"FOX", "FAY"}}) {
            t.Append();
            t.FieldByName("LNAME").SetAsString(last);
            t.FieldByName("FNAME").SetAsString(first);
            t.Post();
        }
    }
    std::vector<std::string> Column(const char* field) {
        Table t(env_);
        t.Open("", path_, kPhoneIndex);
        std::vector<std::string> v;
        for (t.First(); !t.Eof(); t.Next()) v.push_back(t.FieldByName(field).AsString());
        return v;
    }

    // The fixture outlives the test body, so cursors declared in a body are destroyed before the
    // environment and directory they use. env_ owns nothing; it points at mem_ or at the default
    // environment.
    MemEnv mem_;
    Env* env_ = nullptr;
    std::optional<TempDir> dir_;  // a table on disk only
    std::string path_;
};

// Two bound "controls" (their shown text), the events seen, and whether a call was running.
struct Bench {
    explicit Bench(Env* env) : table(env) {}
    Table table;
    DataSource source{&table};
    std::string lname, fname;
    int lnameShows = 0;
    FieldLink lnameLink{source, "LNAME", [this](const std::string& s) {
                            lname = s;
                            ++lnameShows;
                        }};
    int fnameShows = 0;
    FieldLink fnameLink{source, "FNAME", [this](const std::string& s) {
                            fname = s;
                            ++fnameShows;
                        }};
    std::vector<std::string> events;  // "move:NAME" or "field:NAME", "inside" marked with '*'
    bool inCall = false;
    void Watch() {
        source.onDataChange = [this](DataSource& s, const dbase::Field* f) {
            std::string e =
                f ? "field:" + f->Name() : "move:" + s.Table()->FieldByName("LNAME").AsString();
            events.push_back(inCall ? "*" + e : e);
        };
    }
    void Call(const std::function<void()>& f) {
        inCall = true;
        f();
        inCall = false;
    }
};

TEST_P(DataSourceTest, EachEventGivesTheControlTextAndCursorState) {
    Bench b(env_);
    b.Watch();
    b.table.Open("", path_, kPhoneIndex);
    struct Case {
        const char* what;
        std::function<void(Bench&)> act;
        std::string lname, fname;
        TableState state;
        std::vector<std::string> events;
    } cases[] = {
        {"opened on the first record in LNAME order",
         [](Bench&) {},
         "ADAMS",
         "BOB",
         TableState::kBrowse,
         {}},
        {"next raises the change inside the move",
         [](Bench& b) { b.Call([&] { b.table.Next(); }); },
         "BAKER",
         "ANN",
         TableState::kBrowse,
         {"*move:BAKER"}},
        {"typing puts the cursor into edit state without an echo",
         [](Bench& b) {
             const int shows = b.fnameShows;
             b.fname = "ANNE";  // what the control shows once the user typed
             EXPECT_TRUE(b.fnameLink.UserChanged("ANNE"));
             EXPECT_EQ(b.fnameShows, shows);
         },
         "BAKER",
         "ANNE",
         TableState::kEdit,
         {"field:FNAME"}},
        {"the typed text is in the record buffer",
         [](Bench& b) { EXPECT_EQ(b.table.FieldByName("FNAME").AsString(), "ANNE"); },
         "BAKER",
         "ANNE",
         TableState::kEdit,
         {}},
        {"a move posts the pending change first",
         [](Bench& b) { b.Call([&] { b.table.Next(); }); },
         "CLARK",
         "CY",
         TableState::kBrowse,
         {"*move:BAKER", "*move:CLARK"}},
        {"prior shows the posted text",
         [](Bench& b) { b.table.Prior(); },
         "BAKER",
         "ANNE",
         TableState::kBrowse,
         {"move:BAKER"}},
        {"an unmodified edit is cancelled by a move",
         [](Bench& b) {
             b.table.Edit();
             b.table.Next();
         },
         "CLARK",
         "CY",
         TableState::kBrowse,
         {"move:BAKER", "move:CLARK"}},
        {"cancel drops what was typed and shows the record again",
         [](Bench& b) {
             b.lname = "CLARKSON";
             b.lnameLink.UserChanged("CLARKSON");
             b.table.Cancel();
         },
         "CLARK",
         "CY",
         TableState::kBrowse,
         {"field:LNAME", "move:CLARK"}},
        {"a value set by code shows in its control only",
         [](Bench& b) {
             b.table.Edit();
             b.table.FieldByName("FNAME").SetAsString("CYRUS");
         },
         "CLARK",
         "CYRUS",
         TableState::kEdit,
         {"field:FNAME"}},
        {"a find posts and lands on the nearest key",
         [](Bench& b) { b.Call([&] { b.table.FindNearest("E"); }); },
         "EVANS",
         "ED",
         TableState::kBrowse,
         {"*move:CLARK", "*move:EVANS"}},
        {"a changed last name posted takes its place in order",
         [](Bench& b) {
             b.lname = "AARON";
             b.lnameLink.UserChanged("AARON");
             b.table.Post();
             b.table.Prior();
         },
         "AARON",
         "ED",
         TableState::kBrowse,
         {"field:LNAME", "move:AARON"}},
        {"closing empties the controls",
         [](Bench& b) { b.table.Close(); },
         "",
         "",
         TableState::kInactive,
         {}},
        {"typing without an open table is refused",
         [](Bench& b) { EXPECT_FALSE(b.lnameLink.UserChanged("X")); },
         "",
         "",
         TableState::kInactive,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.events.clear();
        c.act(b);
        EXPECT_EQ(b.lname, c.lname);
        EXPECT_EQ(b.fname, c.fname);
        EXPECT_EQ(b.source.State(), c.state);
        EXPECT_EQ(b.events, c.events);
    }
    EXPECT_EQ(Column("LNAME"),
              (std::vector<std::string>{"AARON", "ADAMS", "BAKER", "CLARK", "DAVIS", "FOX"}));
    EXPECT_EQ(Column("FNAME"),
              (std::vector<std::string>{"ED", "BOB", "ANNE", "CYRUS", "DI", "FAY"}));
    EXPECT_TRUE(dbase::CheckTable(path_, env_).ok());
}

TEST_P(DataSourceTest, WithoutAutoEditTypingIsRefusedAndTheFieldShownAgain) {
    Bench b(env_);
    b.source.SetAutoEdit(false);
    b.table.Open("", path_, kPhoneIndex);
    // Taken after the open. The count being exactly one higher at the end shows that the refusal
    // did not redraw the control and that Reload did.
    const int shows = b.lnameShows;
    EXPECT_FALSE(b.lnameLink.UserChanged("ZED"));
    EXPECT_EQ(b.source.State(), TableState::kBrowse);
    EXPECT_EQ(b.table.FieldByName("LNAME").AsString(), "ADAMS");
    // A refused control still shows what the user typed, so it has to ask for the field's text
    // again.
    b.lnameLink.Reload();
    EXPECT_EQ(b.lname, "ADAMS");
    EXPECT_EQ(b.lnameShows, shows + 1);
    // In edit state the source takes changes all the same.
    b.table.Edit();
    EXPECT_TRUE(b.lnameLink.UserChanged("ZED"));
}

TEST_P(DataSourceTest, ClosingTheTablePostsWhatWasTyped) {
    {
        Bench b(env_);
        b.table.Open("", path_, kPhoneIndex);
        // FOX is the last key and LNAME is not changed, so the typed FAYE must be at the back of
        // the column.
        b.table.Last();
        b.fnameLink.UserChanged("FAYE");
        b.table.Close();
    }
    EXPECT_EQ(Column("FNAME").back(), "FAYE");
}

TEST_P(DataSourceTest, AHandlerMayMoveAnotherCursorInsideTheEvent) {
    // The phone list's pattern: the main cursor's change moves the list cursor, whose change
    // is seen (synchronously) while the first move is still running.
    Bench main(env_), list(env_);
    // Both cursors are opened before the handlers are set, so the opening leaves nothing in the
    // order list.
    main.table.Open("", path_, kPhoneIndex);
    list.table.Open("", path_, kPhoneIndex);
    std::vector<std::string> order;
    main.source.onDataChange = [&](DataSource&, const dbase::Field* f) {
        // A change to one field does not move the list; it follows changes of record.
        if (f) return;
        // The links are updated before the handler runs, so main.lname is already DAVIS here. With
        // the old text the list would be sent to ADAMS.
        order.push_back("main " + main.lname);
        list.table.FindNearest(main.lname);
        order.push_back("main done");
    };
    list.source.onDataChange = [&](DataSource&, const dbase::Field*) {
        order.push_back("list " + list.lname);
    };
    // No key equals D, so the find lands on the next one, DAVIS. The list entry between the two
    // main entries proves the inner event was not put off until the outer move ended.
    main.table.FindNearest("D");
    EXPECT_EQ(order, (std::vector<std::string>{"main DAVIS", "list DAVIS", "main done"}));
    EXPECT_EQ(list.lname, "DAVIS");
}

TEST_P(DataSourceTest, GridShowsVisibleRowsOfTheSecondCursorAndMovesIt) {
    Table main(env_), list(env_);
    DataSource mainSource(&main);
    DataSource listSource(&list, false);
    int listMoves = 0;
    listSource.onDataChange = [&](DataSource&, const dbase::Field* f) {
        if (!f) ++listMoves;
    };
    int changes = 0;
    GridRows grid(
        listSource, "LNAME", [&] { ++changes; }, env_);
    grid.SetRowCount(3);
    EXPECT_TRUE(grid.Texts().empty());
    main.Open("", path_, kPhoneIndex);
    list.Open("", path_, kPhoneIndex);
    using Rows = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void()> act;
        Rows rows;
        int current;
        int moves;  // data changes the list cursor raised
    } cases[] = {
        {"opened: the first rows, the first current", [] {}, {"ADAMS", "BAKER", "CLARK"}, 0, 0},
        {"a jump centres the record",
         [&] { list.FindNearest("E"); },
         {"DAVIS", "EVANS", "FOX"},
         1,
         1},
        {"last: the rows end with the table",
         [&] { grid.MoveLast(); },
         {"DAVIS", "EVANS", "FOX"},
         2,
         1},
        {"arrow down at the end stays", [&] { grid.MoveBy(1); }, {"DAVIS", "EVANS", "FOX"}, 2, 0},
        {"a page up is one move; one above the top scrolls one row",
         [&] { grid.MoveBy(-3); },
         {"CLARK", "DAVIS", "EVANS"},
         0,
         1},
        {"first: the rows begin with the table",
         [&] { grid.MoveFirst(); },
         {"ADAMS", "BAKER", "CLARK"},
         0,
         1},
        {"arrow down within the rows", [&] { grid.MoveBy(1); }, {"ADAMS", "BAKER", "CLARK"}, 1, 1},
        {"a click on the last row", [&] { grid.SelectRow(2); }, {"ADAMS", "BAKER", "CLARK"}, 2, 1},
        {"a click on the current row does nothing",
         [&] { grid.SelectRow(2); },
         {"ADAMS", "BAKER", "CLARK"},
         2,
         0},
        {"a click below the rows does nothing",
         [&] { grid.SelectRow(3); },
         {"ADAMS", "BAKER", "CLARK"},
         2,
         0},
        {"arrow down past the bottom scrolls one row",
         [&] { grid.MoveBy(1); },
         {"BAKER", "CLARK", "DAVIS"},
         2,
         1},
        {"a record posted through the other cursor shows at once",
         [&] {
             main.Append();
             main.FieldByName("LNAME").SetAsString("BYRD");
             main.Post();
         },
         {"BYRD", "CLARK", "DAVIS"},
         2,
         0},
        {"the other cursor's deletion of the current record moves to the next",
         [&] {
             main.FindKey("DAVIS");
             main.Delete();
         },
         {"BYRD", "CLARK", "EVANS"},
         2,
         1},
        {"closed: no rows", [&] { list.Close(); }, {}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        listMoves = 0;
        c.act();
        EXPECT_EQ(grid.Texts(), c.rows);
        EXPECT_EQ(grid.CurrentRow(), c.current);
        EXPECT_EQ(listMoves, c.moves);
    }
    EXPECT_GT(changes, 0);
    main.Close();
    EXPECT_TRUE(dbase::CheckTable(path_, env_).ok());
}

INSTANTIATE_TEST_SUITE_P(Places, DataSourceTest,
                         ::testing::Values(Place{"Memory", false}, Place{"Disk", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zk

namespace zk {
namespace {

TEST(DataLinkLifetime, ASourceAndItsLinksMayDieInEitherOrder) {
    MemEnv env;
    CreateBlankPhonebook("PHONE.DBF", &env);
    dbase::Table t(&env);
    t.Open("", "PHONE.DBF", kPhoneIndex);
    int shows = 0;
    // Held by pointer so that it can be destroyed while the table and the surviving link live on.
    auto source = std::make_unique<DataSource>(&t);
    FieldLink survivor(*source, "LNAME", [&](const std::string&) { ++shows; });
    {
        // Its callback fails the test on any call, so attaching a link to an open table must not
        // show anything either.
        FieldLink gone(*source, "FNAME", [&](const std::string&) { ADD_FAILURE() << "gone"; });
    }
    t.Append();  // the link destroyed first is not called
    EXPECT_GT(shows, 0);
    // The source has to detach its links and itself from the table, since both outlive it.
    source.reset();
    EXPECT_EQ(survivor.Source(), nullptr);
    EXPECT_FALSE(survivor.UserChanged("X"));
    const int before = shows;
    // The table is still inserting from the Append above, so Cancel has a change to report and
    // would reach a source that was still attached.
    t.Cancel();  // the table's events reach nothing any more
    EXPECT_EQ(shows, before);
}

}  // namespace
}  // namespace zk
