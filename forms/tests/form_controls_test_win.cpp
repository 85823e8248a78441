// The control kinds of their own under Wine: the masked edit with typed keys, pastes and focus,
// the tab set switching a notebook's pages by a real click, and list boxes dragged with real
// mouse input (SendInput): a drag starts only past the threshold, the drop names its source and
// point, Escape cancels, and a plain click stays a click.
#include <windows.h>
#include <gtest/gtest.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/drag_list_win.h"
#include "forms/form_win.h"
#include "forms/mask_edit_win.h"
#include "forms/notebook_win.h"
#include "forms/tab_set_win.h"
#include "forms/tests/fake_ui_win.h"
#include "forms/tests/real_input_win.h"

namespace zk {
namespace {

using testing::MouseButtonInput;
using testing::MouseTo;
using testing::Pump;

class ControlsForm : public Form {
  public:
    explicit ControlsForm(std::vector<ControlDef> controls) {
        // Staying on top matters for the mouse tests: a window covering the form would receive the
        // press instead.
        Create({.className = "TControlsForm",
                .caption = "Controls",
                .style = WS_POPUP | WS_CAPTION | WS_SYSMENU,
                .exStyle = WS_EX_CONTROLPARENT,
                .x = 40,
                .y = 40,
                .w = 420,
                .h = 300,
                .stayOnTop = true},
               controls);
    }
};

// Runs the message loop until the condition holds or the time is up. The condition is tested
// before the clock, so even a wait of 0 ms checks it once.
bool PumpUntil(const std::function<bool()>& cond, DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    while (!cond()) {
        // The signed difference survives the wrap of the tick count: with an end of 0x10 and a
        // current tick of 0xFFFFFFF0 it gives 32 ms left, where a plain comparison would see the
        // end as long past.
        if (static_cast<LONG>(end - GetTickCount()) <= 0) return false;
        App().ProcessMessages();
        Sleep(5);
    }
    return true;
}

// Turns a point in a window's client area into the screen coordinates that WindowFromPoint and
// MouseTo work in. The result holds only as long as the window stays where it is.
POINT OnScreen(HWND hwnd, int x, int y) {
    POINT p = {x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

class FormControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetSystemUi(&ui);
        // Created after the fake UI is installed and before any form of the test, so that it
        // becomes the main form.
        main = std::make_unique<StandInMainForm>();
    }
    void TearDown() override {
        // The form goes while the fake UI is still installed, so anything it asks of the UI while
        // closing is still answered by the fake.
        main.reset();
        SetSystemUi(nullptr);
    }
    FakeUi ui;
    std::unique_ptr<StandInMainForm> main;
};

// --- masked edit --------------------------------------------------------------------------

void Type(HWND edit, const std::string& keys) {
    // Delete produces no character message, so \x7f stands for it here and goes out as a key
    // press; Backspace does arrive as a character and needs no special case.
    for (char k : keys) {
        if (k == '\x7f')
            SendMessageA(edit, WM_KEYDOWN, VK_DELETE, 0);
        else
            SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(k), 0);
    }
}

TEST_F(FormControlsTest, AMaskEditTakesTheTimeMasksKeysAndShowsBlanksOnlyWhileFocused) {
    std::vector<std::string> changes;
    // The second edit is there only to take the focus away from the masked one at the end.
    ControlsForm f({{.kind = MaskEdit::Factory("!90:00>LL;1;_", CharCase::Lower),
                     .name = "MaskEdit1",
                     .x = 10,
                     .y = 10,
                     .w = 80,
                     .h = 22,
                     .handlers = {.onChange = [&](Component&) { changes.push_back("change"); }}},
                    {.kind = Make<Edit>(), .name = "Other", .x = 10, .y = 40, .w = 80, .h = 22}});
    f.Show();
    auto& edit = f.FindControlAs<MaskEdit>("MaskEdit1");
    HWND h = edit.Handle();
    // The mask has seven positions: two hour digits, the colon, two minute digits and two letters.
    EXPECT_EQ(SendMessageA(h, EM_GETLIMITTEXT, 0, 0), 7);
    char cls[32] = {};
    GetClassNameA(h, cls, sizeof cls);
    EXPECT_STRCASEEQ(cls, "EDIT");
    // No select-all when the dialog navigation enters it.
    EXPECT_EQ(SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL, 0);

    edit.SetValue("12:00am");
    EXPECT_EQ(edit.Text(), "12:00am");
    edit.SetFocus();
    EXPECT_EQ(edit.Text(), "12:00am");
    // Starting at 99 shows that the zeros read below were really written by EM_GETSEL.
    DWORD s = 99, e = 99;
    SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(e, 0u);

    // Keys overwrite the 12:00am already there. In the third case 1, 1 and 5 fill both hour digits
    // and the tens of the minutes; the caret then waits at the last minute digit, which refuses z,
    // z, a and m alike, so the "am" shown is the old one. In the last case the second Delete finds
    // the first position already empty.
    struct {
        const char* keys;  // typed from the start of the text; \b Backspace, \x7f Delete
        const char* shown;
        const char* value;
    } cases[] = {
        {"0730PM", "07:30pm", "07:30pm"},
        {"7:05pm", "_7:05pm", " 7:05pm"},
        {"x1a15zzam", "11:50am", "11:50am"},  // refused keys change nothing (over 12:00am)
        {"0730pm\b\b", "07:30__", "07:30  "},
        {"\x7f\x7f", "_2:00am", " 2:00am"},  // Delete keeps the caret where it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        edit.SetValue("12:00am");
        SendMessageA(h, EM_SETSEL, 0, 0);
        // Cleared after SetValue, so that only the typing can account for a logged change.
        changes.clear();
        Type(h, c.keys);
        EXPECT_EQ(edit.Text(), c.shown);
        EXPECT_EQ(edit.Value(), c.value);
        EXPECT_FALSE(changes.empty());  // the table's onChange still runs
    }
    EXPECT_FALSE(ui.beeps.empty());  // refused keys beep

    // Pasting goes through the mask too.
    edit.SetValue("");
    SendMessageA(h, EM_SETSEL, 0, 0);
    ASSERT_TRUE(OpenClipboard(h));
    // Emptying makes this window the clipboard's owner, which it must be before data is set.
    // Whatever the user had copied is lost.
    EmptyClipboard();
    const char pasted[] = "9:45PM";
    // The clipboard wants movable memory, and sizeof counts the terminating zero that CF_TEXT
    // needs. Once SetClipboardData succeeds the system owns the block, so it is not freed here.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, sizeof pasted);
    memcpy(GlobalLock(mem), pasted, sizeof pasted);
    GlobalUnlock(mem);
    SetClipboardData(CF_TEXT, mem);
    // Closed before the paste, because the edit has to open the clipboard itself.
    CloseClipboard();
    SendMessageA(h, WM_PASTE, 0, 0);
    EXPECT_EQ(edit.Text(), "_9:45pm");

    // Without the focus the blanks show as blanks.
    f.FindControl("Other").SetFocus();
    EXPECT_EQ(edit.Text(), " 9:45pm");
    EXPECT_EQ(edit.Value(), " 9:45pm");
    // The colon moves the 1 to the second hour digit and the 5 becomes the tens of the minutes;
    // the four empty positions show as spaces.
    edit.SetText("1:5");  // taken as typed
    EXPECT_EQ(edit.Text(), " 1:5   ");
}

// --- tab set and notebook --------------------------------------------------------------------

TEST_F(FormControlsTest, ARealClickOnATabShowsItsNotebookPageAndItsControls) {
    int clicks = 0;
    // Declared ahead of the handler, which captures it by reference and uses it only when a click
    // comes, by which time the form exists.
    std::unique_ptr<ControlsForm> f;
    auto tabClick = [&](Component&) {
        ++clicks;
        // This handler is the link between the two controls: the index of the chosen tab becomes
        // the page index, so tabs and pages must stand in the same order.
        f->FindControlAs<Notebook>("Notebook1")
            .SetPageIndex(f->FindControlAs<TabSet>("TabSet1").TabIndex());
    };
    // The panels become the notebook's pages in table order, PageA as 0 and PageB as 1. The tab
    // set's caption is split at the bar into its tabs.
    f = std::make_unique<ControlsForm>(std::vector<ControlDef>{
        {.kind = Make<Notebook>(), .name = "Notebook1", .w = 400, .h = 230},
        {.kind = Make<Panel>(), .name = "PageA", .w = 400, .h = 230, .parent = "Notebook1"},
        {.kind = Make<Panel>(),
         .name = "PageB",
         .w = 400,
         .h = 230,
         .hidden = true,
         .parent = "Notebook1"},
        {.kind = Make<Button>(),
         .name = "OnA",
         .caption = "A",
         .x = 10,
         .y = 10,
         .w = 60,
         .h = 24,
         .parent = "PageA"},
        {.kind = Make<Button>(),
         .name = "OnB",
         .caption = "B",
         .x = 10,
         .y = 10,
         .w = 60,
         .h = 24,
         .parent = "PageB"},
        {.kind = Make<TabSet>(),
         .name = "TabSet1",
         .caption = "First|Second",
         .x = 0,
         .y = 232,
         .w = 300,
         .h = 24,
         .handlers = {.onClick = tabClick}},
    });
    auto& tabs = f->FindControlAs<TabSet>("TabSet1");
    auto& book = f->FindControlAs<Notebook>("Notebook1");
    EXPECT_EQ(tabs.Tabs(), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(tabs.TabIndex(), 0);
    EXPECT_NE(GetWindowLongA(tabs.Handle(), GWL_STYLE) & TCS_BOTTOM, 0);
    ASSERT_EQ(book.Pages().size(), 2u);
    // The pages take the tabs' texts as names, which is what lets SetActivePage find "First"
    // further down.
    book.SetPageNames(tabs.Tabs());
    EXPECT_EQ(book.PageNames(), tabs.Tabs());
    book.SetPageIndex(0);
    f->Show();
    BringWindowToTop(f->Handle());
    Pump(100);
    EXPECT_TRUE(f->FindControl("OnA").Visible());
    EXPECT_FALSE(f->FindControl("OnB").Visible());

    RECT item;
    // The rectangle comes back in the tab control's client coordinates, hence the conversion of
    // its centre to a screen point.
    ASSERT_TRUE(SendMessageA(tabs.Handle(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item)));
    const POINT at =
        OnScreen(tabs.Handle(), (item.left + item.right) / 2, (item.top + item.bottom) / 2);
    // Showing and raising a window takes effect with some delay; pressing earlier could hit
    // another window.
    ASSERT_TRUE(PumpUntil([&] { return WindowFromPoint(at) == tabs.Handle(); }, 2000));
    MouseTo(at);
    MouseButtonInput(MOUSEEVENTF_LEFTDOWN);
    MouseButtonInput(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return clicks == 1; }, 2000));
    EXPECT_EQ(tabs.TabIndex(), 1);
    EXPECT_EQ(book.PageIndex(), 1);
    EXPECT_FALSE(f->FindControl("OnA").Visible());
    EXPECT_TRUE(f->FindControl("OnB").Visible());

    // Choosing in code runs no handler; a page by name; a page it has not is refused.
    tabs.SetTabIndex(0);
    // As the handler did not run, the notebook still shows its second page until SetActivePage
    // changes it.
    EXPECT_EQ(clicks, 1);
    book.SetActivePage("First");
    EXPECT_TRUE(f->FindControl("OnA").Visible());
    // Two pages have the indices 0 and 1, so 2 is the first one out of range.
    EXPECT_THROW(book.SetPageIndex(2), std::out_of_range);
    EXPECT_THROW(book.SetActivePage("Third"), std::out_of_range);
}

// --- drag-and-drop list boxes -------------------------------------------------------------

// The drag events, and the clicks (selection changes) apart: the list box reports those at
// its own moment of the press.
struct DragLog {
    std::vector<std::string> events;
    int clicks = 0;
};

TEST_F(FormControlsTest, RealMouseDragsAnItemFromOneListOntoTheOtherAndCarriesSourceAndPoint) {
    DragLog log;
    // Passing false only arms the drag; it begins once the mouse has moved far enough. A press
    // below the items gives -1 from ItemAt and arms nothing.
    auto armOnPress = [](Component& s, MouseButton b, UINT, int x, int y) {
        auto& list = dynamic_cast<DragListBox&>(s);
        if (b == MouseButton::Left && list.ItemAt(x, y) >= 0) list.BeginDrag(false);
    };
    // An owner-drawn list box keeps its items' text only with LBS_HASSTRINGS; the drop handler
    // reads that text through Item.
    const DWORD style = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    auto draw = [](Control&, int, HDC dc, const RECT& r, UINT) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    };
    ControlsForm f({{.kind = Make<DragListBox>(),
                     .name = "Left",
                     .x = 10,
                     .y = 10,
                     .w = 150,
                     .h = 200,
                     .style = style,
                     .handlers = {.onClick = [&](Component&) { ++log.clicks; },
                                  .onMouseDown = armOnPress,
                                  .onDrawItem = draw},
                     .itemHeight = 26},
                    {.kind = Make<DragListBox>(),
                     .name = "Right",
                     .x = 200,
                     .y = 10,
                     .w = 150,
                     .h = 200,
                     .style = style,
                     .handlers = {.onMouseDown = armOnPress, .onDrawItem = draw},
                     .itemHeight = 26}});
    auto& left = f.FindControlAs<DragListBox>("Left");
    auto& right = f.FindControlAs<DragListBox>("Right");
    for (const char* t : {"one", "two", "three"}) left.AddObject(t, reinterpret_cast<LPARAM>(t));
    right.AddObject("four", 4);
    EXPECT_EQ(left.Object(1), reinterpret_cast<LPARAM>("two"));
    // Rows are 26 pixels high, so y = 31 falls in row 1 (26 to 51), while y = 83 lies past the
    // third row, which ends at 77.
    EXPECT_EQ(left.ItemAt(5, 26 + 5), 1);
    EXPECT_EQ(left.ItemAt(5, 3 * 26 + 5), -1);  // below the items
    for (DragListBox* l : {&left, &right}) {
        l->onDragOver = [&log](DragListBox& target, Control& source, int x, int y, bool& accept) {
            // Only the right list accepts, whichever list the drag came from.
            accept = target.Name() == "Right";
            const std::string ev = "over " + target.Name() + " from " + source.Name();
            // The number of moves reported during a drag varies, so repeats of the same event are
            // logged once and the coordinates are left out.
            if (log.events.empty() || log.events.back() != ev) log.events.push_back(ev);
            (void)x;
            (void)y;
        };
        l->onDragDrop = [&log](DragListBox& target, Control& source, int x, int y) {
            auto& from = dynamic_cast<DragListBox&>(source);
            // Reads the source's selected item at the moment of the drop, so the logged text is
            // right only if dragging leaves the selection alone.
            log.events.push_back("drop " + from.Item(from.ItemIndex()) + " from " + source.Name() +
                                 " on " + target.Name() + " at " + std::to_string(x) + "," +
                                 std::to_string(y));
        };
    }
    f.Show();
    BringWindowToTop(f.Handle());
    Pump(100);
    const POINT two = OnScreen(left.Handle(), 20, 26 + 10);
    const POINT onRight = OnScreen(right.Handle(), 30, 3 * 26 + 7);
    ASSERT_TRUE(PumpUntil([&] { return WindowFromPoint(two) == left.Handle(); }, 2000));

    // Pressed, moved by less than the threshold and released: a click, no drag.
    MouseTo(two);
    MouseButtonInput(MOUSEEVENTF_LEFTDOWN);
    MouseTo({two.x + 2, two.y + 1});
    EXPECT_FALSE(left.Dragging());
    MouseButtonInput(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(left.ItemIndex(), 1);
    EXPECT_EQ(log.clicks, 1);
    EXPECT_TRUE(log.events.empty());

    // Pressed on "two" and dragged over the other items of its list onto the right list.
    log.events.clear();
    // y = 10 lies in row 0. The selection moves there from "two", which is the second click
    // counted below, as the counter is not reset.
    MouseTo(OnScreen(left.Handle(), 20, 10));
    MouseButtonInput(MOUSEEVENTF_LEFTDOWN);  // "one" becomes the selected item
    MouseTo(OnScreen(left.Handle(), 20, 2 * 26 + 10));
    EXPECT_TRUE(left.Dragging());
    // Enters the right list short of the target point and then moves on to it, so the list is
    // dragged over before the release.
    MouseTo({onRight.x - 20, onRight.y});
    MouseTo(onRight);
    MouseButtonInput(MOUSEEVENTF_LEFTUP);
    EXPECT_FALSE(left.Dragging());
    EXPECT_EQ(left.ItemIndex(), 0);  // the drag did not move the selection
    EXPECT_EQ(log.clicks, 2);
    // The drop point is in the target's client coordinates: 3 * 26 + 7 = 85.
    EXPECT_EQ(log.events, (std::vector<std::string>{"over Left from Left", "over Right from Left",
                                                    "drop one from Left on Right at 30,85"}));

    // Dropped where the target refuses: nothing.
    log.events.clear();
    MouseTo(two);
    MouseButtonInput(MOUSEEVENTF_LEFTDOWN);
    // 36 pixels further down, enough to start a drag, but still over the left list, which does not
    // accept.
    MouseTo(OnScreen(left.Handle(), 20, 2 * 26 + 20));
    MouseButtonInput(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(log.events, (std::vector<std::string>{"over Left from Left"}));

    // Escape cancels a drag under way.
    log.events.clear();
    MouseTo(OnScreen(right.Handle(), 20, 10));
    MouseButtonInput(MOUSEEVENTF_LEFTDOWN);
    // The right list accepts drags from itself, so without the cancel the release below would log
    // a drop.
    MouseTo(onRight);
    EXPECT_TRUE(right.Dragging());
    SendMessageA(right.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(right.Dragging());
    MouseTo(OnScreen(right.Handle(), 20, 100));
    MouseButtonInput(MOUSEEVENTF_LEFTUP);
    // Searching backwards from position 0 tests only the start of the string. Events of the "over"
    // kind from before the cancel are allowed.
    for (const std::string& ev : log.events) EXPECT_EQ(ev.rfind("drop", 0), std::string::npos);
}

}  // namespace
}  // namespace zk
