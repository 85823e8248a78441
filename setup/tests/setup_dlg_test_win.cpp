// The setup dialog in-process under Wine, with a stand-in bar (SetupBar) and the fake SystemUi:
// its pages and controls, FormShow's order and click handlers, the clock and stay-on-top
// choices, the button lists' drops (by their handlers for every case, and by a real mouse drag),
// the items' drawing, browsing, Save (the file, and a bad time that stops it), the blank tables
// and the buttons that only answer with a message.
#include <windows.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/profile_memory.h"
#include "calendar/calendar_table.h"
#include "dbase/check.h"
#include "dbase/table.h"
#include "forms/cursor_win.h"
#include "forms/drag_list_win.h"
#include "forms/form_win.h"
#include "forms/mask_edit_win.h"
#include "forms/notebook_win.h"
#include "forms/tab_set_win.h"
#include "forms/tests/fake_ui_win.h"
#include "forms/tests/real_input_win.h"
#include "phonelist/address_table.h"
#include "settings/profile_win.h"
#include "settings/settings.h"
#include "setup/setup_dlg_win.h"

namespace zk {
namespace {

using testing::MouseButtonInput;
using testing::MouseTo;
using testing::Pump;

// The colour each tool's stand-in glyph is filled with (its bottom-left pixel is magenta, the
// transparent colour).
constexpr COLORREF kGlyphColours[] = {RGB(255, 0, 0),   RGB(0, 128, 0),   RGB(0, 0, 255),
                                      RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 0)};

// A bar as the setup dialog sees it: six tool buttons, and the glyph buttons with plain
// coloured pictures; it records what the dialog asks of it.
class StandInBar : public Form, public SetupBar {
  public:
    // Makes all twelve buttons in one Create call and only then the pictures, because SetGlyph
    // needs a button that FindControlAs can already find by name.
    StandInBar() {
        // Tool i sits at i * 24 but is 25 wide, so neighbours overlap by one pixel column: tool 2
        // starts at 48 and tool 1 ends at 24 + 25 = 49. The number in the name is the index that
        // ToolButton and GlyphButton take.
        std::vector<ControlDef> c;
        for (int i = 0; i < 6; ++i)
            c.push_back({.kind = Make<SpeedButton>(),
                         .name = "Tool" + std::to_string(i),
                         .x = i * 24,
                         .w = 25,
                         .h = 25});
        // The glyph buttons are hidden and all lie at the default position; they serve only as
        // carriers of a picture for the dialog's lists.
        for (int i = 0; i < 6; ++i)
            c.push_back({.kind = Make<SpeedButton>(),
                         .name = "Glyph" + std::to_string(i),
                         .w = 25,
                         .h = 25,
                         .hidden = true});
        Create(
            {.className = "TStandInBar", .caption = "Zelkit", .x = 10, .y = 10, .w = 200, .h = 60},
            c);
        // The bitmaps are made compatible with the screen DC, not with `mem`: a fresh memory DC
        // holds a monochrome bitmap, and one made to match it would lose the colours the pixel
        // checks compare.
        HDC screen = GetDC(nullptr);
        for (int i = 0; i < 6; ++i) {
            HDC mem = CreateCompatibleDC(screen);
            glyphs[i] = CreateCompatibleBitmap(screen, 16, 16);
            // The DC's first bitmap is kept and put back after drawing, because a bitmap can be
            // selected into only one DC at a time and should be free before its handle goes to the
            // button.
            HGDIOBJ old = SelectObject(mem, glyphs[i]);
            FillBox(mem, 0, 0, 16, 16, kGlyphColours[i]);
            // Row 15 is the last of the 16 rows, so (0, 15) is the bottom-left pixel.
            SetPixel(mem, 0, 15, RGB(255, 0, 255));
            SelectObject(mem, old);
            DeleteDC(mem);
            FindControlAs<SpeedButton>("Glyph" + std::to_string(i)).SetGlyph(glyphs[i]);
        }
        ReleaseDC(nullptr, screen);
    }
    ~StandInBar() override {
        for (HBITMAP g : glyphs) DeleteObject(g);
    }
    // Keeps a list of the calls instead of the last state, so a test can tell "not called" from
    // "called with the same value" by comparing the size before and after a step.
    void ApplyStayOnTop(bool on) override { stayOnTop.push_back(on); }
    // With false, RefreshGlobalSetup does not skip the bar's width, so each run of it should leave
    // an entry in `widths`.
    bool InFirstPaint() const override { return false; }
    void SetBarWidth(int width) override { widths.push_back(width); }
    // `tool` counts from 0 in tool-code order (CALCU 0, CALEN 1, PHONE 2, NOTES 3, RESOU 4, SETUP
    // 5), whatever slot the button currently stands in.
    Control& ToolButton(std::size_t tool) override {
        return FindControl("Tool" + std::to_string(tool));
    }
    SpeedButton& GlyphButton(std::size_t tool) override {
        return FindControlAs<SpeedButton>("Glyph" + std::to_string(tool));
    }
    void RunCaptionClock() override { ++clockRuns; }

    HBITMAP glyphs[6] = {};
    std::vector<bool> stayOnTop;
    std::vector<int> widths;
    int clockRuns = 0;
};

// The process id keeps parallel test runs apart and the counter keeps the tests of one run apart:
// the second call in process 1234 makes "zksetup1234_2". The result ends in a backslash, so
// callers append a file name directly.
std::string MakeTempDir() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static int n = 0;
    std::string dir = std::string(base) + "zksetup" + std::to_string(GetCurrentProcessId()) + "_" +
                      std::to_string(++n) + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

// Reads in binary mode so that the CR LF pairs stay as they are on disk. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// True for a directory as well as for a file, since only the failure value of the attribute query
// is tested.
bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Each test gets a new dialog, bar, directory and fake user interface, while Globals(), SetupDlg
// and the connected bar are process-wide and so have to be set up and undone by hand. The dialog
// is made but not shown, which lets a test change Globals() before Show fills the controls from
// it.
class SetupDlgTest : public ::testing::Test {
  protected:
    // The fake user interface goes in first, so that no real message box or file dialog can block
    // a test. Bar and tables are connected before the dialog exists, because its handlers reach
    // both through the class's static functions.
    void SetUp() override {
        SetSystemUi(&ui);
        App().SetManualTimers(true);
        dir = MakeTempDir();
        // Clears what the previous test left in the global record; the next line then fills in the
        // defaults with `dir` as the program directory, which is where Save is later expected to
        // write ZELKIT.INI.
        Globals() = GlobalSettings{};
        ReadDefaultOptions(MemoryProfile(), dir, Globals());  // no file: the defaults
        bar = std::make_unique<StandInBar>();
        TSetupDlg::ConnectBar(bar.get());
        TSetupDlg::ConnectTables(
            {.createBlankCalendar = [](const std::string& p) { CreateBlankCalendar(p); },
             .createBlankPhonebook = [](const std::string& p) { CreateBlankPhonebook(p); }});
        // Stored in the global pointer and not in a fixture member, because the static
        // RefreshGlobalSetup takes over the edits and the button list only when the setup dialog
        // exists.
        SetupDlg = new TSetupDlg;
    }
    // Goes backwards through SetUp: the dialog is deleted while the bar is still connected and
    // alive, then the bar is disconnected, and only then destroyed. Destroying the bar earlier
    // would leave the dialog's code with a dangling pointer.
    void TearDown() override {
        delete SetupDlg;
        SetupDlg = nullptr;
        TSetupDlg::ConnectBar(nullptr);
        TSetupDlg::ConnectTables({});
        bar.reset();
        // RemoveDirectoryA takes only an empty directory, so the files go first. The search also
        // returns "." and "..", on which DeleteFileA just fails; its result is ignored.
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do DeleteFileA((dir + fd.cFileName).c_str());
            while (FindNextFileA(h, &fd));
            // The search handle is closed before the directory is removed, since an open one keeps
            // the directory in use.
            FindClose(h);
        }
        RemoveDirectoryA(dir.c_str());
        App().SetManualTimers(false);
        SetSystemUi(nullptr);
    }

    TSetupDlg& Dlg() { return *SetupDlg; }
    Control& C(const std::string& name) { return Dlg().FindControl(name); }
    ButtonControl& Btn(const std::string& name) { return Dlg().FindControlAs<ButtonControl>(name); }
    DragListBox& List(const char* name) { return Dlg().FindControlAs<DragListBox>(name); }
    // Goes through the button's window as a user's click does, so an exception thrown by the
    // handler is reported in ui.boxes. Calling a handler directly, as some tests do, would let the
    // exception out into the test instead.
    void Click(const std::string& name) { SendMessageA(C(name).Handle(), BM_CLICK, 0, 0); }
    // The centre of item `index` of `list` in its client coordinates.
    static POINT ItemCentre(DragListBox& list, int index) {
        // The rectangle comes from the list box itself and so follows its columns: with items 24
        // pixels wide, item 2 spans 48 to 72 and its centre is at x = 60.
        RECT r = {};
        SendMessageA(list.Handle(), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Shows page `index` as a click on its tab does.
    void ShowPage(int index) {
        // Setting the index and running the handler are two steps: the handler is called by hand
        // here, after the tab set already holds the new index.
        auto& tabs = Dlg().FindControlAs<TabSet>("TabSet1");
        tabs.SetTabIndex(index);
        Dlg().TabClick(tabs);
    }
    // Replaces the whole custom list by the given codes, in order, without touching
    // Globals().Buttons, so a test can make the list and the record differ.
    void SetCustom(std::initializer_list<const char*> codes) {
        DragListBox& custom = List("CustomMenu");
        custom.ClearItems();
        for (const char* c : codes) custom.AddItem(c);
    }

    // Records the message boxes and file dialogs the dialog asks for. A file dialog takes its
    // answer from ui.fileAnswers; when none is queued it counts as cancelled.
    FakeUi ui;
    std::string dir;
    std::unique_ptr<StandInBar> bar;
};

// The deferred checks have to come first, because the queries after them may make the window.
TEST_F(SetupDlgTest, ThePagesHoldTheirControlsAndTheTabSetSwitchesThem) {
    EXPECT_TRUE(Dlg().Deferred());
    EXPECT_TRUE(Dlg().CustomMenuCodes().empty());
    EXPECT_TRUE(Dlg().Deferred());  // reading what RefreshGlobalSetup takes does not make it
    EXPECT_EQ(Dlg().Caption(), "Zelkit Setup");
    RECT client = Dlg().ClientRect();
    EXPECT_EQ(client.right, 426);
    EXPECT_EQ(client.bottom, 281);
    auto& tabs = Dlg().FindControlAs<TabSet>("TabSet1");
    auto& book = Dlg().FindControlAs<Notebook>("Notebook1");
    const std::vector<std::string> names = {"General Options", "Import/Export", "Alarms"};
    EXPECT_EQ(tabs.Tabs(), names);
    EXPECT_EQ(book.PageNames(), names);

    struct {
        const char* control;
        int page;
        const char* caption;
    } cases[] = {
        {"RadioButton1", 0, "No Clock"},
        {"RadioButton4", 0, "Time and Date"},
        {"StayTopChk", 0, "Stay On Top"},
        {"SaveBnt", 0, "&Save"},
        {"AvailButtons", 0, ""},
        {"DfltPhoneBtn", 0, ""},
        {"Imp5Phone", 1, "Zelkit 5.0 Phonebook"},
        {"Imp5Cal", 1, "Zelkit 5.0 Calendar"},
        {"ExportPhone", 1, "Phonebook as ASCII"},
        {"NewPhone", 1, "New Phonebook"},
        {"NewCal", 1, "New Calendar"},
        {"GroupBox3", 2, "Alarm #3"},
        {"MaskEdit2", 2, "12:00am"},
        {"RadioButton10", 2, "Run"},
        {"BitBtn1", 2, "&Save"},
    };
    // The controls can report themselves visible only inside a shown window, so this comes before
    // the loop over the pages.
    Dlg().Show();
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        tabs.SetTabIndex(page);
        Dlg().TabClick(tabs);
        EXPECT_EQ(book.PageIndex(), page);
        EXPECT_TRUE(C("CloseBtn").Visible());  // outside the notebook
        for (const auto& c : cases) {
            // All fifteen controls are checked on each of the three pages, so a control must show
            // on its own page and also be gone on the two others. The parent check does not depend
            // on the page in front: it ties each control to the window of its notebook page.
            SCOPED_TRACE(c.control);
            EXPECT_EQ(C(c.control).Visible(), c.page == page);
            EXPECT_EQ(GetParent(C(c.control).Handle()), book.Pages()[c.page]->Handle());
            EXPECT_EQ(C(c.control).Text(), c.caption);
        }
    }
    EXPECT_EQ(C("AvailButtons").Hint(), "Drag buttons to \"Custom Menu\"");
    EXPECT_EQ(C("CustomMenu").Hint(),
              "Drag to reorder, or drag to \"Available Buttons\" to remove");
    RECT list = C("AvailButtons").Bounds();
    EXPECT_EQ(list.right - list.left, 217);
    // The close button hides the dialog, which applies the settings to the bar.
    Click("CloseBtn");
    EXPECT_FALSE(Dlg().Visible());
    EXPECT_FALSE(bar->stayOnTop.empty());
}

// Covers what Show takes from the record, and which of the values set there also run a handler.
// The record has to be filled before Show, since later changes to it do not reach the controls.
TEST_F(SetupDlgTest, ShowFillsTheControlsAndRunsTheClickHandlersOfChangedStates) {
    GlobalSettings& g = Globals();
    g.StayOnTop = true;
    g.CaptionClock = 2;
    // Mixes usable and unusable slots. The expected list is SETUP, PHONE, CALCU: the empty slot,
    // the lower-case "calcu" and the unknown "XXXXX" add nothing, and CALCU stands after PHONE,
    // where its upper-case slot is.
    g.Buttons = {"SETUP", "", "calcu", "PHONE", "XXXXX", "CALCU"};
    g.DefaultPhone = "C:\\DATA\\CLIENTS.DBF";
    // Times are fractions of a day: 19.5 / 24 is 19 and a half hours, shown as "07:30pm" in the
    // second alarm's edit. The message contains "|" to show that this character comes through
    // unchanged.
    g.Alarms[1] = {false, 19.5 / 24, false, 5, "Tea|time", "C:\\BIN\\TEA.EXE"};
    Dlg().Show();
    EXPECT_TRUE(Btn("StayTopChk").Checked());
    EXPECT_TRUE(Btn("RadioButton3").Checked());
    EXPECT_FALSE(Btn("RadioButton4").Checked());
    EXPECT_EQ(bar->clockRuns, 1);  // the radio button's state changed: its handler ran
    EXPECT_EQ(C("DefaultPhone").Text(), "C:\\DATA\\CLIENTS.DBF");
    EXPECT_EQ(C("DefaultCalendar").Text(), "CALENDAR.DBF");
    EXPECT_EQ(List("AvailButtons").Items(),
              (std::vector<std::string>{"CALCU", "CALEN", "PHONE", "NOTES", "RESOU", "SETUP"}));
    EXPECT_EQ(List("CustomMenu").Items(), (std::vector<std::string>{"SETUP", "PHONE", "CALCU"}));
    // The number stored with an item counts from 1, while ToolButton counts from 0: SETUP is index
    // 5 there and 6 here.
    EXPECT_EQ(List("CustomMenu").Object(0), 6);  // stands for the sixth bar button
    EXPECT_TRUE(Btn("CheckBox1").Checked());
    EXPECT_FALSE(Btn("CheckBox2").Checked());
    EXPECT_EQ(C("MaskEdit2").Text(), "07:30pm");
    EXPECT_TRUE(Btn("RadioButton8").Checked());  // Action 5 runs the program
    EXPECT_FALSE(Btn("RadioButton7").Checked());
    // Alarm 1 was left at its defaults, so its message radio button stays chosen while alarm 2 has
    // switched to running a program.
    EXPECT_TRUE(Btn("RadioButton5").Checked());
    EXPECT_EQ(C("Edit3").Text(), "Tea|time");
    EXPECT_EQ(C("Edit4").Text(), "C:\\BIN\\TEA.EXE");
    EXPECT_EQ(C("Edit1").Text(), "Alarm #1");

    // A second show with the same states runs no handler; an unknown clock mode changes none.
    Dlg().Hide();
    // Changed while the dialog is hidden, so the next Show meets a mode that none of the four
    // radio buttons stands for. RadioButton3 stays checked from the first Show, and the 7 stays in
    // the record until the user clicks a button.
    g.CaptionClock = 7;
    Dlg().Show();
    EXPECT_EQ(bar->clockRuns, 1);
    EXPECT_TRUE(Btn("RadioButton3").Checked());
    EXPECT_EQ(g.CaptionClock, 7);

    // The immediate choices: a clock button at once, and the bar's clock with it; stay-on-top
    // into the record, onto the bar only when the dialog is hidden.
    Click("RadioButton2");
    // The mode is one less than the number in the button's name: RadioButton2 gives 1, as mode 2
    // checked RadioButton3 above.
    EXPECT_EQ(g.CaptionClock, 1);
    EXPECT_EQ(bar->clockRuns, 2);
    EXPECT_FALSE(Btn("RadioButton3").Checked());
    // The Hide above has already added an entry, so the test compares with the count at this point
    // instead of expecting a fixed number.
    const std::size_t applied = bar->stayOnTop.size();
    Click("StayTopChk");
    EXPECT_FALSE(g.StayOnTop);
    EXPECT_EQ(bar->stayOnTop.size(), applied);
    Dlg().Hide();
    // An ASSERT, because back() on the next line is valid only when the entry is there.
    ASSERT_EQ(bar->stayOnTop.size(), applied + 1);
    EXPECT_FALSE(bar->stayOnTop.back());
}

// Calls the drag handlers directly, which gives each case an exact starting list and drop point
// without real mouse input.
TEST_F(SetupDlgTest, DropsOnTheListsInsertMoveAppendAndRemoveWithoutDoubling) {
    Dlg().Show();
    DragListBox& avail = List("AvailButtons");
    DragListBox& custom = List("CustomMenu");
    // Six items of 24 pixels end at x = 144, and the lists are about 217 wide, so x = 200 lies
    // right of the items even in the full list.
    const POINT empty = {200, 20};  // beside all items of either list
    struct {
        const char* name;
        std::vector<const char*> before;
        bool fromAvail;
        int dragged;  // index in the source list
        int onto;     // index in the target list, -1: its empty space
        bool ontoAvail;
        std::vector<std::string> after;
    } cases[] = {
        {"new code before the item dropped on",
         {"CALEN", "PHONE", "NOTES", "SETUP"},
         true,
         0,
         1,
         false,
         {"CALEN", "CALCU", "PHONE", "NOTES", "SETUP"}},
        {"a code already there moves instead",
         {"CALCU", "PHONE", "NOTES", "SETUP"},
         true,
         0,
         1,
         false,
         {"PHONE", "CALCU", "NOTES", "SETUP"}},
        {"appended below all items", {"CALEN"}, true, 3, -1, false, {"CALEN", "NOTES"}},
        {"moved to the right goes behind the target",
         {"CALCU", "CALEN", "PHONE", "NOTES"},
         false,
         0,
         2,
         false,
         {"CALEN", "PHONE", "CALCU", "NOTES"}},
        {"moved to the left goes before it",
         {"CALCU", "CALEN", "PHONE", "NOTES"},
         false,
         3,
         1,
         false,
         {"CALCU", "NOTES", "CALEN", "PHONE"}},
        {"moved to empty space goes to the end",
         {"CALCU", "CALEN", "PHONE"},
         false,
         0,
         -1,
         false,
         {"CALEN", "PHONE", "CALCU"}},
        {"dropped on itself stays", {"CALCU", "CALEN"}, false, 1, 1, false, {"CALCU", "CALEN"}},
        {"dropped on Available Buttons is removed",
         {"CALCU", "CALEN", "PHONE"},
         false,
         1,
         -1,
         true,
         {"CALCU", "PHONE"}},
        {"removed also when dropped on an item there",
         {"CALCU", "CALEN"},
         false,
         0,
         2,
         true,
         {"CALEN"}},
        {"Available onto Available changes nothing", {"CALCU"}, true, 2, 4, true, {"CALCU"}},
    };
    // The custom list is rebuilt for each case. The available list is never refilled, so a case
    // that changed it would show in the item count at the end of the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        custom.ClearItems();
        for (const char* code : c.before) custom.AddItem(code);
        DragListBox& source = c.fromAvail ? avail : custom;
        DragListBox& target = c.ontoAvail ? avail : custom;
        // The handlers receive the source list but no item index, so its selected item is what
        // tells them which code is being dragged.
        source.SetItemIndex(c.dragged);
        // Worked out only after the custom list has been filled, because the item rectangle is
        // asked of the list as it stands now.
        const POINT at = c.onto < 0 ? empty : ItemCentre(target, c.onto);
        // Starts as the opposite of the expected answer, so a handler that leaves `accept` alone
        // fails the check. The last check of this test starts from true for the same reason.
        bool accept = false;
        Dlg().AvailButtonsDragOver(target, source, at.x, at.y, accept);
        EXPECT_TRUE(accept);
        if (c.ontoAvail)
            Dlg().AvailButtonsDragDrop(target, source, at.x, at.y);
        else
            Dlg().CustomMenuDragDrop(target, source, at.x, at.y);
        // A code dropped on an item of the custom list ends at that item's old index, from either
        // side: in {CALCU, CALEN, PHONE, NOTES}, index 0 dropped on 2 ends at 2, behind PHONE, and
        // index 3 dropped on 1 ends at 1, before CALEN. A drop on empty space puts it last.
        EXPECT_EQ(custom.Items(), c.after);
        // The available buttons are a fixed supply of six: dragging one out copies its code, and
        // dropping a custom button there only removes it from the custom list.
        EXPECT_EQ(avail.ItemCount(), 6);
    }
    // Only list boxes are taken.
    bool accept = true;
    Dlg().AvailButtonsDragOver(custom, C("StayTopChk"), 1, 1, accept);
    EXPECT_FALSE(accept);
}

// Real mouse input onto the dialog's lists, and the bar taking the new buttons when it is hidden.

POINT ScreenPoint(HWND hwnd, POINT p) {
    ClientToScreen(hwnd, &p);
    return p;
}

// Moves the pointer in several steps, as a hand does. The first, 8 right and 3 down, starts the
// drag while the pointer is still over the grabbed item: from the centre at 12 it reaches 20 of 24
// pixels. The stop 4 pixels above the goal gives the target list a move before the final one, and
// the release happens exactly at `toPt`.
void Drag(HWND from, POINT fromPt, HWND to, POINT toPt) {
    MouseTo(ScreenPoint(from, fromPt));
    MouseButtonInput(MOUSEEVENTF_LEFTDOWN);
    MouseTo(ScreenPoint(from, {fromPt.x + 8, fromPt.y + 3}));
    const POINT target = ScreenPoint(to, toPt);
    MouseTo({target.x, target.y - 4});
    MouseTo(target);
    MouseButtonInput(MOUSEEVENTF_LEFTUP);
}

// Runs the whole way from mouse input through the list box's drag events to the bar's layout, each
// drag working on the list the one before it left.
TEST_F(SetupDlgTest, RealDragsReorderAndRemoveCustomButtonsAndTheHiddenDialogLaysOutTheBar) {
    Globals().Buttons = {"CALCU", "CALEN", "PHONE", "SETUP"};
    Globals().ButtonCount = 4;
    Dlg().Show();
    // Real mouse input goes to whichever window lies under the pointer, so the dialog is put above
    // all others, and the messages are pumped to let it appear and paint.
    BringWindowToTop(Dlg().Handle());
    SetWindowPos(Dlg().Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump(100);
    DragListBox& avail = List("AvailButtons");
    DragListBox& custom = List("CustomMenu");
    // Stops the test before any button is pressed if another window covers the list, since the
    // drags would then act on that window.
    ASSERT_EQ(WindowFromPoint(ScreenPoint(custom.Handle(), ItemCentre(custom, 0))),
              custom.Handle());
    // NOTES from the available buttons onto the second custom item.
    Drag(avail.Handle(), ItemCentre(avail, 3), custom.Handle(), ItemCentre(custom, 1));
    EXPECT_EQ(custom.Items(),
              (std::vector<std::string>{"CALCU", "NOTES", "CALEN", "PHONE", "SETUP"}));
    // The first custom item behind the third.
    Drag(custom.Handle(), ItemCentre(custom, 0), custom.Handle(), ItemCentre(custom, 2));
    // Index 0 was dropped on index 2: CALCU leaves {CALCU, NOTES, CALEN, PHONE, SETUP} and ends at
    // index 2, behind CALEN.
    EXPECT_EQ(custom.Items(),
              (std::vector<std::string>{"NOTES", "CALEN", "CALCU", "PHONE", "SETUP"}));
    // PHONE off the custom list onto the available buttons' empty space.
    Drag(custom.Handle(), ItemCentre(custom, 3), avail.Handle(), {200, 12});
    EXPECT_EQ(custom.Items(), (std::vector<std::string>{"NOTES", "CALEN", "CALCU", "SETUP"}));
    EXPECT_EQ(avail.ItemCount(), 6);

    // Each item is drawn as a raised button with its bar button's glyph at (left + 3, top + 4),
    // 24 pixels apart.
    UpdateWindow(custom.Handle());
    // Reads the pixels from the screen, which is why the list was repainted just before and why
    // the dialog must still be uncovered.
    HDC dc = GetDC(custom.Handle());
    const int notes = 3, calcu = 0;  // places in the tool-code order, as kGlyphColours
    // Adding 8 to the glyph's corner gives the middle of the 16 x 16 picture, away from its
    // transparent corner pixel: (11, 12) for the first item and (59, 12) for the third.
    EXPECT_EQ(GetPixel(dc, 0 * 24 + 3 + 8, 4 + 8), kGlyphColours[notes]);
    EXPECT_EQ(GetPixel(dc, 2 * 24 + 3 + 8, 4 + 8), kGlyphColours[calcu]);
    EXPECT_EQ(GetPixel(dc, 1 * 24 + 23, 5), RGB(0, 0, 0));        // the black right edge
    EXPECT_EQ(GetPixel(dc, 1 * 24 + 0, 5), RGB(255, 255, 255));   // the white left edge
    EXPECT_EQ(GetPixel(dc, 1 * 24 + 5, 24), RGB(128, 128, 128));  // the grey bottom edge
    ReleaseDC(custom.Handle(), dc);

    // Hiding is the step that moves the new order into the record and lays out the bar; until here
    // the drags changed only the list.
    Dlg().Hide();
    EXPECT_EQ(Globals().ButtonCount, 4);
    EXPECT_EQ(Globals().Buttons[0], "NOTES");
    ASSERT_FALSE(bar->widths.empty());
    // Four buttons at 24 pixels each.
    EXPECT_EQ(bar->widths.back(), 96);
    // A button's place is (slot - 1) * 24: NOTES in slot 1 gives 0, CALCU in slot 3 gives 48.
    // PHONE has no slot and keeps the parking place, where a 25 wide button ends at -26 + 25 = -1,
    // wholly outside the bar.
    EXPECT_EQ(bar->ToolButton(3).Left(), 0);    // NOTES
    EXPECT_EQ(bar->ToolButton(0).Left(), 48);   // CALCU
    EXPECT_EQ(bar->ToolButton(2).Left(), -26);  // PHONE parked
}

// Changes at least one control of every kind that Save reads, then checks both the record and the
// file written from it.
TEST_F(SetupDlgTest, SaveCopiesTheControlsAndWritesTheFileWithTheCustomList) {
    Globals().Buttons = {"CALCU", "CALEN", "PHONE", "SETUP"};
    Dlg().Show();
    C("DefaultCalendar").SetText("C:\\NOTES\\WORK.DBF");
    // Save takes an empty edit as it is, whereas RefreshGlobalSetup takes over only the non-empty
    // ones; this is the case where the two differ.
    C("DefaultPhone").SetText("");
    SetCustom({"SETUP", "NOTES"});
    ShowPage(2);
    Click("CheckBox3");  // alarm 3 off
    // Typed without the leading zero; after being parsed and formatted again it has to read
    // "07:05pm".
    Dlg().FindControlAs<MaskEdit>("MaskEdit1").SetValue("7:05pm");
    Click("RadioButton6");  // alarm 1 runs
    C("Edit2").SetText("C:\\BIN\\X.EXE");
    C("Edit5").SetText("Go home");
    C("Edit3").SetText(std::string(300, 'm'));  // the record keeps 255 characters
    Click("BitBtn1");
    // The text of the first box is read only when the check fails, and then there is a box to
    // read.
    ASSERT_TRUE(ui.boxes.empty()) << ui.boxes[0].text;

    GlobalSettings expected = Globals();
    EXPECT_EQ(expected.DefaultCalendar, "C:\\NOTES\\WORK.DBF");
    EXPECT_EQ(expected.DefaultPhone, "");  // an empty edit too
    EXPECT_FALSE(expected.Alarms[2].Enabled);
    EXPECT_EQ(FormatTime(expected.Alarms[0].Time), "07:05pm");
    EXPECT_EQ(expected.Alarms[0].Action, 1);
    EXPECT_EQ(expected.Alarms[2].Message, "Go home");
    EXPECT_EQ(expected.Alarms[1].Message, std::string(255, 'm'));
    EXPECT_EQ(expected.Buttons[0], "CALCU");  // the record's buttons follow only at hide
    MemoryProfile file;
    // Builds the expected file in memory from the saved record and the custom list. The list is
    // passed separately because the record still holds the old buttons. No ZELKIT.INI existed
    // before Save, so the two texts can be compared byte for byte.
    WriteSettings(file, expected, std::vector<std::string>{"SETUP", "NOTES"});
    EXPECT_EQ(ReadBytes(dir + "ZELKIT.INI"), file.Text());
    EXPECT_FALSE(HourglassShown());
    EXPECT_TRUE(Dlg().Visible());  // Save does not close the dialog
}

// Shows how far Save gets when a time is bad: part of the record has changed by then, but the file
// on disk is untouched.
TEST_F(SetupDlgTest, ATimeThatDoesNotParseStopsSaveBeforeAnythingIsWritten) {
    const std::string ini = dir + "ZELKIT.INI";
    // The unnamed stream is destroyed, and so closed, at the end of this statement, which puts the
    // text on disk before the dialog is used.
    std::ofstream(ini, std::ios::binary) << "[MainMenu]\r\nCaption=3\r\n";
    Dlg().Show();
    C("DefaultPhone").SetText("C:\\NEW.DBF");
    ShowPage(2);
    Click("CheckBox1");
    // An hour of 13 does not go with "pm". It is put into alarm 2, so that alarm 1 has a good time
    // and shows what was already copied when the error came.
    Dlg().FindControlAs<MaskEdit>("MaskEdit2").SetValue("13:00pm");
    C("Edit1").SetText("changed");
    Click("BitBtn1");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "'13:00pm' is not a valid time");
    EXPECT_EQ(ReadBytes(ini), "[MainMenu]\r\nCaption=3\r\n");
    // The temporary file's name is derived from the path of the settings file; a leftover here
    // would mean that writing had begun.
    EXPECT_FALSE(Exists(SettingsTempPath(ini)));
    // Copied before the times: the default files and the enabled flags; not after them.
    EXPECT_EQ(Globals().DefaultPhone, "C:\\NEW.DBF");
    EXPECT_FALSE(Globals().Alarms[0].Enabled);
    // Alarm 1's own time is valid, yet its new message "changed" has not arrived: the messages are
    // copied only after the time of alarm 2 has been read.
    EXPECT_EQ(Globals().Alarms[0].Message, "Alarm #1");
    EXPECT_FALSE(HourglassShown());
}

TEST_F(SetupDlgTest, BrowsingFillsTheEditsAndQuotesAProgramPathWithBlanks) {
    Dlg().Show();
    ShowPage(2);
    struct {
        const char* button;
        std::string answer;
        const char* edit;
        const char* runRadio;
        const char* messageRadio;
        std::string shown;
    } cases[] = {
        {"Browse1", "C:\\Program Files\\Clock\\ring.exe", "Edit2", "RadioButton6", "RadioButton5",
         "\"C:\\Program Files\\Clock\\ring.exe\""},
        {"Browse3", "C:\\BIN\\RING.BAT", "Edit6", "RadioButton10", "RadioButton9",
         "C:\\BIN\\RING.BAT"},
    };
    // One handler serves the browse buttons and finds the alarm's edit and radio buttons from the
    // sender, so the cases pass different buttons to the same method.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ui.fileAnswers.push_back(c.answer);
        Dlg().Browse1Click(C(c.button));
        // The first path contains a blank and comes back in quotation marks; the second has none
        // and stays bare.
        EXPECT_EQ(C(c.edit).Text(), c.shown);
        EXPECT_TRUE(Btn(c.runRadio).Checked());
        EXPECT_FALSE(Btn(c.messageRadio).Checked());
        const FileDialogDef& d = ui.fileDialogs.back();
        EXPECT_EQ(d.title, "Browse Alarm Run");
        EXPECT_EQ(d.defaultExt, "exe");
        EXPECT_EQ(d.filter, "Executable (exe,com,bat)|*.exe;*.com;*.bat|All Files (*.*)|*.*");
        EXPECT_FALSE(d.save);
    }
    // Cancelled: nothing changes.
    Dlg().Browse1Click(C("Browse2"));
    EXPECT_EQ(C("Edit4").Text(), "");
    EXPECT_TRUE(Btn("RadioButton7").Checked());

    // The default files.
    C("DefaultCalendar").SetText(std::string(90, 'C'));
    ui.fileAnswers.push_back("D:\\CAL\\HOME.DBF");
    Dlg().DfltCalBtnClick(C("DfltCalBtn"));
    EXPECT_EQ(C("DefaultCalendar").Text(), "D:\\CAL\\HOME.DBF");
    // The dialog opens with the edit's text as its file name, cut to 79 characters: of the 90
    // typed, 79 remain.
    EXPECT_EQ(ui.fileDialogStartNames.back(), std::string(79, 'C'));
    // A copy and not a reference, because `d` is assigned again for the second dialog; through a
    // reference that would overwrite the recorded entry.
    FileDialogDef d = ui.fileDialogs.back();
    EXPECT_EQ(d.title, "Browse Default Calendar");
    EXPECT_EQ(d.filter, "Calendar (*.dbf)|*.dbf|All Files (*.*)|*.*");
    EXPECT_EQ(d.initialDir, Globals().CalendarDir);
    EXPECT_EQ(d.defaultExt, "DBF");
    EXPECT_NE(d.options & OFN_FILEMUSTEXIST, 0u);
    Dlg().DfltCalBtnClick(C("DfltPhoneBtn"));  // cancelled
    EXPECT_EQ(C("DefaultPhone").Text(), "PHONE.DBF");
    d = ui.fileDialogs.back();
    EXPECT_EQ(d.title, "Browse Default Phonebook");
    EXPECT_EQ(d.filter, "Phonebook (*.dbf)|*.dbf|All Files (*.*)|*.*");
    EXPECT_EQ(d.initialDir, Globals().PhoneDir);
    // The edit already shows the chosen file, while the record keeps the old name.
    EXPECT_EQ(Globals().DefaultCalendar, "CALENDAR.DBF");  // only Save or hiding takes them
}

TEST_F(SetupDlgTest, NewCalendarAndNewPhonebookCreateEmptyTablesOrReportTheEnginesError) {
    Dlg().Show();
    ShowPage(1);
    struct {
        const char* button;
        const char* title;
        const char* filter;
        std::string initialDir;
        const char* file;
        std::vector<std::string> fields;
        const char* tag;
    } cases[] = {
        {"NewCal",
         "Save New Calendar To",
         "6.0 Calendar(*.dbf)|*.dbf",
         Globals().CalendarDir,
         "MYCAL.DBF",
         {"DAY", "SMALL_NOTE", "NOTES"},
         "DAY"},
        {"NewPhone",
         "Save New Phonebook To",
         "6.0 Phone (*.dbf)|*.dbf",
         Globals().PhoneDir,
         "MYPHONE.DBF",
         {"FNAME", "LNAME", "COMPANY", "ADDR1", "ADDR2", "CITY", "STATE", "ZIP", "CONTACT",
          "CATEGORY", "P_WORK", "P_HOME", "P_TECH", "P_FAX", "P_MODEM", "NOTES"},
         "LNAME"},
    };
    // Each button goes through three rounds: cancelled, a good path, and a path in a folder that
    // is missing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const std::string path = dir + c.file;
        // Cancelled: nothing made, no hourglass.
        Click(c.button);
        EXPECT_FALSE(Exists(path));
        // The reference is used only before the next click, which records a further file dialog.
        const FileDialogDef& d = ui.fileDialogs.back();
        EXPECT_EQ(d.title, c.title);
        EXPECT_EQ(d.filter, c.filter);
        EXPECT_EQ(d.initialDir, c.initialDir);
        EXPECT_EQ(d.defaultExt, "DBF");
        EXPECT_TRUE(d.save);
        EXPECT_NE(d.options & OFN_OVERWRITEPROMPT, 0u);
        EXPECT_EQ(ui.fileDialogStartNames.back(), "");

        ui.fileAnswers.push_back(path);
        Click(c.button);
        ASSERT_TRUE(ui.boxes.empty()) << ui.boxes[0].text;
        // Examines the finished files from outside the dialog: the table must be sound, hold no
        // records and have exactly one index tag.
        const dbase::CheckReport report = dbase::CheckTable(path);
        EXPECT_TRUE(report.ok());
        EXPECT_EQ(report.records, 0u);
        // An ASSERT, because the next line reads the first tag.
        ASSERT_EQ(report.tags.size(), 1u);
        EXPECT_EQ(report.tags[0].first, c.tag);
        dbase::Table t;
        t.Open(dir, c.file, c.tag);
        std::vector<std::string> fields;
        for (int i = 0; i < t.FieldCount(); ++i) fields.push_back(t.FieldByIndex(i).Name());
        // Compares the order of the fields as well as their names.
        EXPECT_EQ(fields, c.fields);
        t.Close();

        // A folder that does not exist: the engine's error in the error box, the hourglass
        // gone, the dialog still there.
        ui.fileAnswers.push_back(dir + "no such folder\\" + c.file);
        // Clicked through the window, so that the engine's exception ends in the error box and the
        // test can go on.
        Click(c.button);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_NE(ui.boxes[0].text.find("no such folder"), std::string::npos) << ui.boxes[0].text;
        EXPECT_FALSE(HourglassShown());
        EXPECT_TRUE(Dlg().Visible());
        // Emptied for the next button, whose good path expects no box at all.
        ui.boxes.clear();
    }
}

TEST_F(SetupDlgTest, PhonebookAsAsciiOnlyAnswersWithItsMessage) {
    Dlg().Show();
    ShowPage(1);
    ui.boxes.clear();
    Click("ExportPhone");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Sorry, not working yet.");
    EXPECT_EQ(ui.boxes[0].caption, "Information");
    // The message comes without the user being asked for a file first.
    EXPECT_TRUE(ui.fileDialogs.empty());
}

}  // namespace
}  // namespace zk
