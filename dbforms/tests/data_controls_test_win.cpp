// The data edit and data memo under Wine, on in-memory and on-disk phone books: what each event
// leaves in the controls and the cursor, the typing limit, upper case, no echo, the pending
// change posted before a move; the edit context menu and the status panel.
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "base/tests/temp_dir.h"
#include "dbase/check.h"
#include "dbforms/data_controls_win.h"
#include "forms/edit_menu_win.h"
#include "forms/form_win.h"
#include "forms/status_panel_win.h"
#include "forms/tests/fake_ui_win.h"
#include "phonelist/address_table.h"

namespace zk {
namespace {

using dbase::Table;
using dbase::TableState;

class EditForm : public Form {
  public:
    EditForm(DataSource& src, std::vector<ControlDef> extra = {}) {
        // clang-format off
        std::vector<ControlDef> c = {
            {.kind = DataEdit::Bind(src, "LNAME", {.upperCase = true}), .name = "EditLNAME",
             .x = 5, .y = 5, .w = 200, .h = 22,
             .handlers = {.onChange = [this](Component&) { ++changes; }}},
            {.kind = DataEdit::Bind(src, "FNAME", {.background = RGB(255, 255, 0)}),
             .name = "EditFNAME", .x = 5, .y = 30, .w = 200, .h = 22},
            {.kind = DataMemo::Bind(src, "NOTES", {.popupMenu = "EditMenu"}), .name = "MemoNOTES",
             .x = 5, .y = 55, .w = 200, .h = 80},
        };
        // clang-format on
        c.insert(c.end(), extra.begin(), extra.end());
        const PopupMenuDef menus[] = {
            {"EditMenu", EditMenuItems([this] { return FindControl("MemoNOTES").Handle(); })}};
        Create(
            {.className = "TDataEditForm", .caption = "Data", .x = 40, .y = 40, .w = 400, .h = 300},
            c, {}, menus);
    }
    DataEdit& Ed(const char* name) { return FindControlAs<DataEdit>(name); }
    int changes = 0;
};

// Types text at the end of the control's text, as a user who clicked behind it.
void Type(Control& c, const std::string& text) {
    // An empty selection at the text's length puts the caret at the end. The characters are then
    // sent one by one, and each is fully handled before the next, so each accepted one raises its
    // own field event. The cast keeps characters above 127 from becoming huge values in WPARAM.
    const int end = GetWindowTextLengthA(c.Handle());
    c.Send(EM_SETSEL, static_cast<WPARAM>(end), end);
    for (char ch : text) SendMessageA(c.Handle(), WM_CHAR, static_cast<unsigned char>(ch), 0);
}

struct Place {
    const char* name;
    bool onDisk;
};

class DataControlsTest : public ::testing::TestWithParam<Place> {
  protected:
    void SetUp() override {
        SetSystemUi(&ui);
        if (GetParam().onDisk) {
            dir_.emplace("zkdbedit");
            env_ = Env::Default();
            path_ = dir_->Path("PHONE.DBF");
        } else {
            env_ = &mem_;
            path_ = "db\\PHONE.DBF";
        }
        CreateBlankPhonebook(path_, env_);
        Table t(env_);
        t.Open("", path_, kPhoneIndex);
        for (auto [last, first] : std::vector<std::pair<const char*, const char*>>{
                 {"BAKER", "ANN"}, {"ADAMS", "BOB"}, {"CLARK", "CY"}}) {
            t.Append();
            t.FieldByName("LNAME").SetAsString(last);
            t.FieldByName("FNAME").SetAsString(first);
            t.FieldByName("NOTES").SetAsString(std::string("note of ") + last);
            t.Post();
        }
    }
    void TearDown() override { SetSystemUi(nullptr); }
    std::vector<std::string> Rows() {
        Table t(env_);
        t.Open("", path_, kPhoneIndex);
        std::vector<std::string> v;
        for (t.First(); !t.Eof(); t.Next())
            v.push_back(t.FieldByName("LNAME").AsString() + "/" +
                        t.FieldByName("FNAME").AsString() + "/" +
                        t.FieldByName("NOTES").AsString());
        return v;
    }
    FakeUi ui;
    MemEnv mem_;
    Env* env_ = nullptr;
    std::optional<TempDir> dir_;  // a table on disk only
    std::string path_;
};

TEST_P(DataControlsTest, EachEventGivesTheControlTextsAndCursorState) {
    Table table(env_);
    DataSource src(&table);
    EditForm f(src);
    std::vector<std::string> events;
    bool inMove = false;
    src.onDataChange = [&](DataSource&, const dbase::Field* field) {
        std::string e = field ? "field " + field->Name()
                              : "move " + f.Ed("EditLNAME").Text() + "/" +
                                    table.FieldByName("LNAME").AsString();
        events.push_back(inMove ? "*" + e : e);
    };
    auto move = [&](const std::function<void()>& m) {
        inMove = true;
        m();
        inMove = false;
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string lname, fname, notes;
        TableState state;
        std::vector<std::string> events;
    } cases[] = {
        {"closed: empty", [] {}, "", "", "", TableState::kInactive, {}},
        {"opened on the first record",
         [&] { table.Open("", path_, kPhoneIndex); },
         "ADAMS",
         "BOB",
         "note of ADAMS",
         TableState::kBrowse,
         {"move ADAMS/ADAMS"}},
        {"typing edits the record, upper case, and writes the buffer",
         [&] { Type(f.Ed("EditLNAME"), "s"); },
         "ADAMSS",
         "BOB",
         "note of ADAMS",
         TableState::kEdit,
         {"field LNAME"}},
        {"typing stops at the field width", [&] { Type(f.Ed("EditFNAME"), "ABCDEFGHIJKLMNOPQRS"); },
         "ADAMSS", "BOBABCDEFGHIJKL", "note of ADAMS", TableState::kEdit,
         std::vector<std::string>(12, "field FNAME")},
        {"a move posts first and the controls follow inside it",
         [&] { move([&] { table.Next(); }); },
         "BAKER",
         "ANN",
         "note of BAKER",
         TableState::kBrowse,
         {"*move ADAMSS/ADAMSS", "*move BAKER/BAKER"}},
        {"the memo takes lines",
         [&] { Type(f.Ed("MemoNOTES"), "\r+"); },
         "BAKER",
         "ANN",
         "note of BAKER\r\n+",
         TableState::kEdit,
         {"field NOTES", "field NOTES"}},
        {"cancel shows the record as stored",
         [&] { table.Cancel(); },
         "BAKER",
         "ANN",
         "note of BAKER",
         TableState::kBrowse,
         {"move BAKER/BAKER"}},
        {"a value set by code shows at once",
         [&] {
             table.Edit();
             table.FieldByName("FNAME").SetAsString("ANNA");
         },
         "BAKER",
         "ANNA",
         "note of BAKER",
         TableState::kEdit,
         {"field FNAME"}},
        {"a find posts and shows the nearest",
         [&] { move([&] { table.FindNearest("C"); }); },
         "CLARK",
         "CY",
         "note of CLARK",
         TableState::kBrowse,
         {"*move BAKER/BAKER", "*move CLARK/CLARK"}},
        {"closing posts what was typed and empties the controls",
         [&] {
             Type(f.Ed("EditFNAME"), "Z");
             table.Close();
         },
         "",
         "",
         "",
         TableState::kInactive,
         {"field FNAME", "move CLARK/CLARK"}},
        {"typing with no table open is taken back",
         [&] { Type(f.Ed("EditFNAME"), "Q"); },
         "",
         "",
         "",
         TableState::kInactive,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        c.act();
        EXPECT_EQ(f.Ed("EditLNAME").Text(), c.lname);
        EXPECT_EQ(f.Ed("EditFNAME").Text(), c.fname);
        EXPECT_EQ(f.Ed("MemoNOTES").Text(), c.notes);
        EXPECT_EQ(src.State(), c.state);
        EXPECT_EQ(events, c.events);
    }
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"ADAMSS/BOBABCDEFGHIJKL/note of ADAMS",
                                        "BAKER/ANNA/note of BAKER", "CLARK/CYZ/note of CLARK"}));
    EXPECT_TRUE(dbase::CheckTable(path_, env_).ok());
}

TEST_P(DataControlsTest, LimitsFollowTheFieldsAndTheRecordRaisesNoEcho) {
    Table table(env_);
    DataSource src(&table);
    EditForm f(src);
    table.Open("", path_, kPhoneIndex);
    // The limits are the widths of the character fields. NOTES is not a character field, so
    // MaxLength gives 0 for it, meaning no limit.
    EXPECT_EQ(f.Ed("EditLNAME").TextLimit(), 25);
    EXPECT_EQ(f.Ed("EditFNAME").TextLimit(), 15);
    EXPECT_EQ(f.Ed("MemoNOTES").TextLimit(), 0);
    EXPECT_EQ(f.Ed("EditLNAME").Send(EM_GETLIMITTEXT), 25);
    // Moving shows other texts without touching the record (the table's onChange still runs).
    const int before = f.changes;
    table.Last();
    table.First();
    EXPECT_EQ(src.State(), TableState::kBrowse);
    EXPECT_FALSE(table.Modified());
    // Last changes the shown name from ADAMS to CLARK and First changes it back, one change event
    // each.
    EXPECT_EQ(f.changes, before + 2);
    EXPECT_NE(GetWindowLongA(f.Ed("EditLNAME").Handle(), GWL_STYLE) & ES_UPPERCASE, 0);
    EXPECT_EQ(GetWindowLongA(f.Ed("EditFNAME").Handle(), GWL_STYLE) & ES_UPPERCASE, 0);
    // Entering with Tab does not select the text.
    EXPECT_EQ(f.Ed("EditFNAME").Send(WM_GETDLGCODE) & DLGC_HASSETSEL, 0);
}

// In browse state without auto-edit, BeginChange refuses and the control goes back to BOB. Once
// the code has called Edit itself, the same key is accepted and BOB becomes BOBX.
TEST_P(DataControlsTest, WithoutAutoEditTypingIsTakenBack) {
    Table table(env_);
    DataSource src(&table, false);
    EditForm f(src);
    table.Open("", path_, kPhoneIndex);
    Type(f.Ed("EditFNAME"), "X");
    EXPECT_EQ(f.Ed("EditFNAME").Text(), "BOB");
    EXPECT_EQ(src.State(), TableState::kBrowse);
    table.Edit();
    Type(f.Ed("EditFNAME"), "X");
    EXPECT_EQ(table.FieldByName("FNAME").AsString(), "BOBX");
}

TEST_P(DataControlsTest, ContextMenuCutsCopiesPastesAndDeletesThroughTheEdit) {
    Table table(env_);
    DataSource src(&table);
    EditForm f(src);
    table.Open("", path_, kPhoneIndex);
    DataEdit& memo = f.Ed("MemoNOTES");
    auto choose = [&](const char* caption) {
        ui.popupAnswers.push_back(caption);
        SendMessageA(memo.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(memo.Handle()),
                     MAKELPARAM(100, 120));
    };
    memo.Send(EM_SETSEL, 0, 5);  // "note "
    choose("Cu&t\tCtrl+X");
    ASSERT_EQ(ui.popups.size(), 1u);
    EXPECT_EQ(ui.popups[0].captions,
              (std::vector<std::string>{"Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V",
                                        "&Delete\tCtrl+Del"}));
    EXPECT_EQ(ui.popups[0].x, 100);
    EXPECT_EQ(memo.Text(), "of ADAMS");
    EXPECT_EQ(table.FieldByName("NOTES").AsString(), "of ADAMS");
    EXPECT_EQ(src.State(), TableState::kEdit);
    memo.Send(EM_SETSEL, 8, 8);
    choose("&Paste\tCtrl+V");
    EXPECT_EQ(memo.Text(), "of ADAMSnote ");
    memo.Send(EM_SETSEL, 0, 2);
    choose("&Copy\tCtrl+C");
    EXPECT_EQ(memo.Text(), "of ADAMSnote ");
    memo.Send(EM_SETSEL, 0, 3);
    choose("&Delete\tCtrl+Del");
    EXPECT_EQ(memo.Text(), "ADAMSnote ");
    memo.Send(EM_SETSEL, 0, 0);
    choose("&Paste\tCtrl+V");  // the clipboard holds the copy, not what Delete removed
    EXPECT_EQ(memo.Text(), "ofADAMSnote ");
    table.Next();
    table.First();
    EXPECT_EQ(memo.Text(), "ofADAMSnote ");
    // From the keyboard the menu opens at the control.
    choose("");
    RECT r;
    GetWindowRect(memo.Handle(), &r);
    SendMessageA(memo.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(memo.Handle()), -1);
    EXPECT_EQ(ui.popups.back().x, r.left + 4);
}

// Runs each test of the suite twice, with Memory or Disk at the end of its name.
INSTANTIATE_TEST_SUITE_P(Places, DataControlsTest,
                         ::testing::Values(Place{"Memory", false}, Place{"Disk", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StatusPanel, LabelsAndSeparatorsLieInThePanel) {
    Table table;
    DataSource src(&table);
    StatusPanelDef def;
    def.name = "Panel1";
    def.y = 250;
    def.w = 400;
    def.labels = {
        {"Label1", "Next: PgUp", 8}, {"Label2", "Prev: PgDn", 72}, {"Label3", "Add: F3", 140}};
    std::vector<ControlDef> panel = StatusPanelControls(def);
    ASSERT_EQ(panel.size(), 6u);
    EditForm f(src, panel);
    HWND p = f.FindControl("Panel1").Handle();
    for (const char* name : {"Label1", "Label2", "Label3", "Panel1Sep1", "Panel1Sep2"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetParent(f.FindControl(name).Handle()), p);
    }
    EXPECT_EQ(f.FindControl("Label2").Text(), "Prev: PgDn");
    RECT sep = f.FindControl("Panel1Sep2").Bounds();
    EXPECT_EQ(sep.left, 136);
    EXPECT_EQ(sep.right - sep.left, 2);
    RECT l1 = f.FindControl("Label1").Bounds();
    EXPECT_LT(l1.right, 68);  // sized up to the next separator
}

}  // namespace
}  // namespace zk
