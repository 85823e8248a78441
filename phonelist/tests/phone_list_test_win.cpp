// The phone list window in the program's own process under Wine, on an in-memory phonebook:
// opening, the search box and the list kept in step with the record shown, the keys, the
// shift rule, closing and freeing, the flag the bar reads, a phonebook that cannot be opened and
// the edit posted at program end.
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "dbase/check.h"
#include "dbforms/data_controls_win.h"
#include "dbforms/data_grid_win.h"
#include "forms/shutdown_win.h"
#include "forms/tests/fake_ui_win.h"
#include "phonelist/address_table.h"
#include "phonelist/phone_list_win.h"
#include "settings/global_settings.h"

namespace zk {
namespace {

// Drives a real phone list window over an in-memory phonebook and checks the controls, the message
// boxes and the table afterwards. SetUp makes a phonebook of six records for each test, Open shows
// the window on it, and Key and Type stand in for the user. The settings, the system UI, PhoneList
// and PhoneListOpen are process-wide, so SetUp and TearDown set them afresh around each test. What
// a test wants from a dialog has to be queued in `ui` before the action that raises it.
class PhoneListTest : public ::testing::Test {
  protected:
    // As in the program, the phone list is not the main form (the bar is).
    static void SetUpTestSuite() { mainForm = new StandInMainForm; }
    static inline StandInMainForm* mainForm = nullptr;
    // The names go in out of order, so index order shows: TAYLOR is first in the file but ADAMS
    // first by LNAME. SMALL and SMITH share "SM", so a search for it has to choose the earlier
    // one. First names are "F" plus the last name, as in "FADAMS".
    void SetUp() override {
        SetSystemUi(&ui);
        Globals().PhoneDir = "C:\\phones";
        Globals().DefaultPhone = "PHONE.DBF";
        CreateBlankPhonebook("C:\\phones\\PHONE.DBF", &env);
        dbase::Table t(&env);
        t.Open("", "C:\\phones\\PHONE.DBF");
        for (const char* name : {"TAYLOR", "SMITH", "ADAMS", "ZED", "SMALL", "BAKER"}) {
            t.Append();
            t.FieldByName("LNAME").SetAsString(name);
            t.FieldByName("FNAME").SetAsString(std::string("F") + name);
            t.Post();
        }
    }
    // Runs before the members are destroyed, so a window that a test left open is deleted while
    // the `ui` and `env` it works on still exist. The flag is cleared by hand so that a test
    // ending early does not pass it on to the next.
    void TearDown() override {
        if (PhoneList) {
            delete PhoneList;
        }
        PhoneListOpen = false;
        SetSystemUi(nullptr);
    }
    TPhoneList& Open() {
        PhoneList = new TPhoneList(&env);
        PhoneList->Show();
        App().ProcessMessages();
        return *PhoneList;
    }
    std::string Text(const char* control) { return PhoneList->FindControl(control).Text(); }
    // A key pressed on the focused control, through the message loop (key preview).
    void Key(WORD vk) {
        HWND focus = GetFocus();
        PostMessageA(focus ? focus : PhoneList->Handle(), WM_KEYDOWN, vk, 1);
        App().ProcessMessages();
    }
    // Puts the caret at the end first, so the text is appended: "X" typed into "FADAMS" gives
    // "FADAMSX". The characters are sent straight to the control, not through the message loop,
    // and the focus stays there, so the edit is still pending on return.
    void Type(const char* control, const std::string& text) {
        Control& c = PhoneList->FindControl(control);
        c.SetFocus();
        const int end = GetWindowTextLengthA(c.Handle());
        c.Send(EM_SETSEL, static_cast<WPARAM>(end), end);
        // The cast keeps a character above 127 from being sign-extended into a huge WPARAM.
        for (char ch : text) c.Send(WM_CHAR, static_cast<unsigned char>(ch), 1);
    }
    std::string GridCurrent() {
        auto& g = PhoneList->FindControlAs<DataGrid>("DBGrid1");
        const int r = g.Rows().CurrentRow();
        return r < 0 ? "<none>" : g.Rows().Texts()[r];
    }
    // Reads through a table object of its own, so it sees what has reached the file, not what the
    // window still holds. The order comes from the index.
    std::vector<std::string> LastNames() {
        dbase::Table t(&env);
        t.Open("", "C:\\phones\\PHONE.DBF", kPhoneIndex);
        std::vector<std::string> v;
        for (t.First(); !t.Eof(); t.Next()) v.push_back(t.FieldByName("LNAME").AsString());
        return v;
    }
    FakeUi ui;
    MemEnv env;
};

// One window goes through all the steps, and each case starts from the record, focus and search
// text the one before it left. Cases can't be reordered or removed on their own.
TEST_F(PhoneListTest, SearchListKeysAndCloseWorkTogether) {
    TPhoneList& w = Open();
    EXPECT_TRUE(PhoneListOpen);
    EXPECT_EQ(w.Caption(), "Phonebook: PHONE");
    EXPECT_TRUE(w.Visible());
    RECT client = w.ClientRect();
    EXPECT_EQ(client.right, 487);
    EXPECT_EQ(client.bottom, 314);
    EXPECT_EQ(PhoneList->FindControlAs<DataEdit>("EditLNAME").TextLimit(), 25);
    EXPECT_EQ(PhoneList->FindControlAs<DataEdit>("EditSTATE").TextLimit(), 2);
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string lname, grid, search;
    } cases[] = {
        {"opened on the first record in LNAME order", [] {}, "ADAMS", "ADAMS", ""},
        {"typing sm searches in upper case and keeps the text", [&] { Type("LookFor", "sm"); },
         "SMALL", "SMALL", "SM"},
        {"PgDn moves on, the list follows, the box is emptied", [&] { Key(VK_NEXT); }, "SMITH",
         "SMITH", ""},
        {"PgUp", [&] { Key(VK_PRIOR); }, "SMALL", "SMALL", ""},
        {"a click in the list moves the record and empties the box",
         [&] {
             // The box is empty here, so "B" finds BAKER. The click lands 2 pixels inside the row
             // below it.
             Type("LookFor", "B");
             auto& g = PhoneList->FindControlAs<DataGrid>("DBGrid1");
             const int row = g.Rows().CurrentRow() + 1;  // the name after BAKER: SMALL
             SendMessageA(g.Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                          MAKELPARAM(30, row * g.RowHeight() + 2));
             SendMessageA(g.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(30, row * g.RowHeight() + 2));
         },
         "SMALL", "SMALL", ""},
        {"Ctrl+PgDn is not the window's",
         [&] {
             PhoneList->FindControl("LookFor").SetFocus();  // not the list, which pages itself
             BYTE keys[256];
             GetKeyboardState(keys);
             // A posted key message does not change the key state, so Ctrl is set in the thread's
             // keyboard table; the high bit means down. It is cleared after the key, or the later
             // F8 and F3 would count as Ctrl combinations too.
             keys[VK_CONTROL] = 0x80;
             SetKeyboardState(keys);
             Key(VK_NEXT);
             keys[VK_CONTROL] = 0;
             SetKeyboardState(keys);
         },
         "SMALL", "SMALL", ""},
        {"F8 answered No deletes nothing",
         [&] {
             // Queued before the key, because the question is asked and answered inside Key.
             ui.boxAnswers.push_back(IDNO);
             Key(VK_F8);
         },
         "SMALL", "SMALL", ""},
        {"F8 answered Yes deletes",
         [&] {
             // With SMALL gone, the next name in order, SMITH, becomes current.
             ui.boxAnswers.push_back(IDYES);
             Key(VK_F8);
         },
         "SMITH", "SMITH", ""},
        {"F3 adds a blank record first in order; the list stays", [&] { Key(VK_F3); }, "", "SMITH",
         ""},
        {"typing a last name and leaving the field puts it in order",
         [&] {
             Type("EditFNAME", "joe");
             Type("EditLNAME", "miller");
             PhoneList->FindControl("EditADDR").SetFocus();
         },
         "MILLER", "MILLER", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(Text("EditLNAME"), c.lname);
        EXPECT_EQ(GridCurrent(), c.grid);
        EXPECT_EQ(Text("LookFor"), c.search);
        // Checked after every step, so a synchronisation left unfinished is reported at the step
        // that caused it.
        EXPECT_EQ(PhoneSyncState, psIdle);
    }
    // One question for each F8, and no error box from any other step.
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, "Delete Record?");
    // The low four bits of the type hold the button set; icon and default button lie above them
    // and are masked out.
    EXPECT_EQ(ui.boxes[0].type & 0xF, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(GetFocus(), PhoneList->FindControl("EditADDR").Handle());
    Key(VK_PRIOR);  // MILLER -> BAKER
    EXPECT_EQ(Text("EditLNAME"), "BAKER");
    Key(VK_NEXT);
    EXPECT_EQ(Text("EditFNAME"), "JOE");
    // Typed right before Esc: in the table afterwards, and the window is freed.
    Type("EditCITY", "Oslo");
    Key(VK_ESCAPE);
    App().ProcessMessages();  // the window is freed by a message of its own
    EXPECT_EQ(PhoneList, nullptr);
    EXPECT_FALSE(PhoneListOpen);
    // Six names again: SMALL was deleted and MILLER added.
    EXPECT_EQ(LastNames(),
              (std::vector<std::string>{"ADAMS", "BAKER", "MILLER", "SMITH", "TAYLOR", "ZED"}));
    dbase::Table t(&env);
    t.Open("", "C:\\phones\\PHONE.DBF", kPhoneIndex);
    ASSERT_TRUE(t.FindKey("MILLER"));
    EXPECT_EQ(t.FieldByName("CITY").AsString(), "Oslo");
    t.Close();
    EXPECT_TRUE(dbase::CheckTable("C:\\phones\\PHONE.DBF", &env).ok());
}

TEST_F(PhoneListTest, APickedPhonebookSetsTheFlagAndACancelClosesTheWindow) {
    Globals().DefaultPhone = "MISSING.DBF";
    CreateBlankPhonebook("C:\\other\\CLIENTS.DBF", &env);
    // Only one answer is queued. The second Open below finds none left, which acts as the cancel.
    ui.fileAnswers.push_back("C:\\other\\CLIENTS.DBF");
    TPhoneList& w = Open();
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].title, "Open Phone List");
    EXPECT_EQ(ui.fileDialogs[0].filter, "Phone List(*.dbf)|*.dbf");
    EXPECT_EQ(ui.fileDialogs[0].initialDir, "C:\\phones");
    EXPECT_EQ(ui.fileDialogStartNames[0], "MISSING.DBF");
    EXPECT_TRUE(PhoneListOpen);  // so the bar's next command shows this window
    EXPECT_EQ(w.Caption(), "Phonebook: CLIENTS");
    // Delete on the empty phonebook: confirmed, then refused with the engine's message.
    w.FindControl("LookFor").SetFocus();
    ui.boxAnswers.push_back(IDYES);
    Key(VK_F8);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, "Delete Record?");
    EXPECT_NE(ui.boxes[1].text.find("no current record"), std::string::npos) << ui.boxes[1].text;
    // Emptied so that the last check covers the cancelled opening alone.
    ui.boxes.clear();
    w.Close();
    App().ProcessMessages();
    App().ProcessMessages();
    EXPECT_EQ(PhoneList, nullptr);
    EXPECT_FALSE(PhoneListOpen);
    // Cancelled: the window closes itself when shown; nothing is reported.
    Open();
    App().ProcessMessages();
    App().ProcessMessages();
    EXPECT_EQ(PhoneList, nullptr);
    EXPECT_FALSE(PhoneListOpen);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PhoneListTest, APhonebookThatIsNoTableIsReportedAndTheWindowStaysUsable) {
    const std::vector<uint8_t> junk(100, 'x');
    env.Open("C:\\phones\\JUNK.DBF", OpenMode::kCreate)->WriteAt(0, junk.data(), junk.size());
    TPhoneList& w = Open();
    Type("EditFNAME", "X");  // pending: posted when Open replaces the table
    ui.fileAnswers.push_back("C:\\phones\\JUNK.DBF");
    SendMessageA(w.FindControl("OpenPhoneBtn").Handle(), BM_CLICK, 0, 0);
    App().ProcessMessages();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find("JUNK"), std::string::npos) << ui.boxes[0].text;
    EXPECT_EQ(PhoneList, &w);
    EXPECT_EQ(w.Caption(), "Phone List");
    EXPECT_EQ(Text("EditLNAME"), "");
    // A refused file must be left as it was: same bytes, and no index file made beside it.
    EXPECT_EQ(*env.Contents("C:\\phones\\JUNK.DBF"), junk);
    EXPECT_FALSE(env.FileExists("C:\\phones\\JUNK.MDX"));
    // Keys are refused by the engine while no phonebook is open, in the error box.
    Key(VK_NEXT);
    Key(VK_F3);
    // One box for the junk file and one for each of the two keys.
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_NE(ui.boxes[1].text.find("not open"), std::string::npos) << ui.boxes[1].text;
    EXPECT_EQ(PhoneList, &w);
    // Another phonebook can be chosen.
    ui.fileAnswers.push_back("C:\\phones\\PHONE.DBF");
    SendMessageA(w.FindControl("OpenPhoneBtn").Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(w.Caption(), "Phonebook: PHONE");
    // The "X" typed before the failed opening comes back from the file, so the edit was posted
    // before the table was let go.
    EXPECT_EQ(Text("EditFNAME"), "FADAMSX");
}

// Tab goes from field to field as in a dialog, and leaves the search box for the next control.
TEST_F(PhoneListTest, TabMovesFromFieldToField) {
    TPhoneList& w = Open();
    const char* order[] = {"EditFNAME", "EditLNAME", "EditCOMPANY", "EditADDR", "EditADDR2"};
    w.FindControl(order[0]).SetFocus();
    for (std::size_t i = 1; i < std::size(order); ++i) {
        Key(VK_TAB);
        EXPECT_EQ(GetFocus(), w.FindControl(order[i]).Handle()) << "after " << order[i - 1];
    }
    w.FindControl("LookFor").SetFocus();
    Key(VK_TAB);
    // Checks only that the focus leaves the box, not where it goes.
    EXPECT_NE(GetFocus(), w.FindControl("LookFor").Handle());
}

TEST_F(PhoneListTest, TheLabelsAcceleratorsFocusTheirFields) {
    TPhoneList& w = Open();
    const std::pair<char, const char*> cases[] = {
        {'n', "EditFNAME"},   {'c', "EditCOMPANY"}, {'a', "EditADDR"},   {'i', "EditCITY"},
        {'t', "EditCONTACT"}, {'w', "EditP_WORK"},  {'h', "EditP_HOME"}, {'e', "EditP_TECH"},
        {'f', "EditP_FAX"},   {'m', "EditP_MODEM"}, {'s', "MemoNOTES"},  {'r', "LookFor"}};
    for (const auto& [letter, control] : cases) {
        SCOPED_TRACE(control);
        EXPECT_TRUE(w.PressMnemonic(letter));
        EXPECT_EQ(GetFocus(), w.FindControl(control).Handle());
        const DWORD style = GetWindowLongA(w.FindControl(control).Handle(), GWL_STYLE);
        // Of the fields listed here, only these two turn typing into capitals.
        EXPECT_EQ((style & ES_UPPERCASE) != 0,
                  std::string(control) == "EditFNAME" || std::string(control) == "LookFor");
    }
    // The labels are right-aligned against their fields.
    EXPECT_NE(GetWindowLongA(w.FindControl("Label1").Handle(), GWL_STYLE) & SS_RIGHT, 0);
    EXPECT_EQ(w.FindControl("Label1").Bounds().right, w.FindControl("EditFNAME").Bounds().left - 2);
}

TEST_F(PhoneListTest, TheProgramsEndPostsTheEditAndPShowsTheOpenWindow) {
    TPhoneList& w = Open();
    ShowPhoneList();  // PhoneListOpen: the same window, shown
    EXPECT_EQ(PhoneList, &w);
    Type("EditP_WORK", "555");
    // The window stays open and the focus stays in the field, so only the handlers can have posted
    // the edit.
    RunShutdownHandlers();
    dbase::Table t(&env);
    t.Open("", "C:\\phones\\PHONE.DBF", kPhoneIndex);
    // No search is needed: the table opens on the first record in index order, ADAMS, which is the
    // one the window was showing.
    EXPECT_EQ(t.FieldByName("P_WORK").AsString(), "555");
    t.Close();
    EXPECT_TRUE(dbase::CheckTable("C:\\phones\\PHONE.DBF", &env).ok());
}

}  // namespace
}  // namespace zk
