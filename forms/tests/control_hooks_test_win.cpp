// Control kinds of their own under Wine: a control class takes messages and notifications
// through its hooks, containers pass their children's notifications on, hints are tooltips,
// and the hourglass is restored whichever way the work ends.
#include <windows.h>
#include <gtest/gtest.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <stdexcept>

#include "forms/control_win.h"
#include "forms/cursor_win.h"
#include "forms/form_win.h"
#include "forms/tests/fake_ui_win.h"

namespace zk {
namespace {

// Builds small forms from ControlDef lists, drives them with sent or posted window messages, and
// checks the recorded events, the control texts and the window state afterwards. The test controls
// override OnMessage and OnNotify: returning true ends the handling with `result`, while false
// passes the message on to the default or to the table's handler. The fixture puts a FakeUi in
// place of the system's message boxes, so an exception leaving a hook or handler shows up in
// ui.boxes and nothing blocks. SendMessageA has its effect by the time it returns; keys posted
// with PostMessageA need App().ProcessMessages() before anything can be checked.
class HookForm : public Form {
  public:
    // The definition gives no name, yet the key test below expects the form to report itself as
    // "HookForm", which is the class name without its leading T.
    explicit HookForm(std::vector<ControlDef> controls) {
        Create({.className = "THookForm", .caption = "Hooks", .x = 30, .y = 30, .w = 320, .h = 240},
               controls);
    }
};

// Takes 'x' typed into it (the edit never sees it), counts its own clicks through OnNotify and
// records that Created ran once its window existed.
class XTakingEdit : public Edit {
  public:
    using Edit::Edit;
    // Hook calls in order, each entry ending in ';', so that one comparison checks both what ran
    // and its sequence.
    std::string log;

  protected:
    // Returning true keeps the character from the edit's own window procedure, so the text does
    // not change and no EN_CHANGE follows. The match is on the character code, so a capital 'X'
    // would pass through.
    bool OnMessage(UINT msg, WPARAM wp, LPARAM, LRESULT& result) override {
        if (msg == WM_CHAR && wp == 'x') {
            log += "x;";
            result = 0;
            return true;
        }
        return false;
    }
    // An edit reports EN_CHANGE to its parent window, as a WM_COMMAND with the code in the high
    // word of `wp`; the layer hands it back to the control here. Because this returns true, the
    // onChange of the control's own table entry stays silent.
    bool OnNotify(UINT msg, WPARAM wp, LPARAM, LRESULT& result) override {
        if (msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE) {
            log += "change;";
            result = 0;
            return true;  // the table's onChange does not run
        }
        return false;
    }
    // C++ reaches this override, and `log` exists, only after the base constructor is done, so the
    // "created;" the test expects shows that the hook is not called from Control's constructor.
    void Created() override { log += Handle() && IsWindow(Handle()) ? "created;" : "no window;"; }
};

// A control drawn by itself, in a window class of the layer: its hook sees the window's
// creation messages too.
class SelfDrawn : public Control {
  public:
    // These calls prepare a window that does not exist yet: the class must be registered before a
    // window of it can be made, and the tab-stop style is part of what the window is created with.
    SelfDrawn(Form& owner, const ControlDef& def) : Control(owner, def) {
        RegisterControlClass("ZkTestSelfDrawn");
        UseWindowClass("ZkTestSelfDrawn");
        AddStyle(WS_TABSTOP);
    }
    bool sawCreate = false;
    int paints = 0;

  protected:
    // WM_CREATE is noted but not taken, so its normal handling goes on. WM_PAINT is taken: the
    // default runs once from here, and true keeps it from running a second time.
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_CREATE) sawCreate = true;
        if (msg == WM_PAINT) {
            ++paints;
            // An area left invalid would make Windows produce WM_PAINT again and again, and a loop
            // that pumps until the queue is empty would not come to an end.
            result = DefaultMessage(msg, wp, lp);  // DefWindowProc validates the area
            return true;
        }
        return false;
    }
};

class ControlHooksTest : public ::testing::Test {
  protected:
    // SetSystemUi stores just the pointer and `ui` belongs to the fixture, so TearDown has to take
    // it back before the fixture is destroyed. Googletest makes a new fixture for each test, so
    // `boxes` starts without entries from another one.
    void SetUp() override { SetSystemUi(&ui); }
    void TearDown() override { SetSystemUi(nullptr); }
    FakeUi ui;
};

TEST_F(ControlHooksTest, AControlClassTakesItsMessagesAndNotificationsAndIsFoundTyped) {
    std::vector<std::string> changes;
    HookForm f({{.kind = Make<XTakingEdit>(),
                 .name = "Ed",
                 .x = 5,
                 .y = 5,
                 .w = 100,
                 .h = 22,
                 .handlers = {.onChange = [&](Component&) { changes.push_back("table"); }}},
                {.kind = Make<Edit>(), .name = "Plain", .x = 5, .y = 40, .w = 100, .h = 22},
                {.kind = Make<SelfDrawn>(), .name = "Drawn", .x = 5, .y = 70, .w = 50, .h = 20}});
    auto& ed = f.FindControlAs<XTakingEdit>("Ed");
    EXPECT_EQ(ed.log, "created;");
    SendMessageA(ed.Handle(), WM_CHAR, 'a', 0);
    SendMessageA(ed.Handle(), WM_CHAR, 'x', 0);
    SendMessageA(ed.Handle(), WM_CHAR, 'b', 0);
    EXPECT_EQ(ed.Text(), "ab");  // the 'x' was taken
    // 'a' changes the text and logs "change;", 'x' logs "x;" with no change after it, and 'b' logs
    // the second "change;".
    EXPECT_EQ(ed.log, "created;change;x;change;");
    EXPECT_TRUE(changes.empty());  // OnNotify took the EN_CHANGEs

    auto& drawn = f.FindControlAs<SelfDrawn>("Drawn");
    char cls[64] = {};
    GetClassNameA(drawn.Handle(), cls, sizeof cls);
    EXPECT_STREQ(cls, "ZkTestSelfDrawn");
    // WM_CREATE is sent while the window is still being made, so the hook must already be
    // connected at that moment; connecting it after creation would miss the message.
    EXPECT_TRUE(drawn.sawCreate);
    EXPECT_NE(GetWindowLongA(drawn.Handle(), GWL_STYLE) & WS_TABSTOP, 0);
    f.Show();
    // UpdateWindow sends WM_PAINT directly, but only to a window with an invalid area, hence the
    // Show before it. Showing may already have painted, so the check asks for at least one paint
    // rather than exactly one.
    UpdateWindow(drawn.Handle());
    EXPECT_GE(drawn.paints, 1);
    // A layer class, not a subclassed one: the control is not taken for a form.
    EXPECT_EQ(Form::FromHandle(drawn.Handle()), nullptr);
    EXPECT_EQ(Form::FromHandle(f.Handle()), &f);

    // A control of the wrong class and a missing name fail differently. Since std::out_of_range
    // derives from std::logic_error, code that must tell them apart has to catch out_of_range
    // first.
    EXPECT_THROW(f.FindControlAs<XTakingEdit>("Plain"), std::logic_error);
    EXPECT_THROW(f.FindControlAs<XTakingEdit>("Missing"), std::out_of_range);
}

TEST_F(ControlHooksTest, AMessageHookThatThrowsGoesToTheErrorBoxAndTheControlLivesOn) {
    class Thrower : public Edit {
      public:
        using Edit::Edit;

      protected:
        bool OnMessage(UINT msg, WPARAM wp, LPARAM, LRESULT&) override {
            // The exception must not travel through the system's window procedure call. It is
            // caught on the way and its text goes to ShowMessageBox; the '!' does not reach the
            // edit either, which is why the text ends up as "k" alone.
            if (msg == WM_CHAR && wp == '!') throw std::runtime_error("no bangs");
            return false;
        }
    };
    HookForm f({{.kind = Make<Thrower>(), .name = "Ed", .w = 80, .h = 20}});
    Control& ed = f.FindControl("Ed");
    SendMessageA(ed.Handle(), WM_CHAR, '!', 0);
    SendMessageA(ed.Handle(), WM_CHAR, 'k', 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "no bangs");
    EXPECT_EQ(ed.Text(), "k");
}

TEST_F(ControlHooksTest, APanelsChildrenLieInItAndTheirNotificationsReachTheirHandlers) {
    std::vector<std::string> events;
    class ClickCounter : public Button {
      public:
        using Button::Button;
        int clicks = 0;

      protected:
        // Counting and then returning false is the counterpart of XTakingEdit: the hook observes
        // the click and the table's onClick still runs, so one click gives both clicks == 1 and a
        // "click:Inside" event.
        bool OnNotify(UINT msg, WPARAM wp, LPARAM, LRESULT&) override {
            if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) ++clicks;
            return false;  // the table's handler runs as well
        }
    };
    HookForm f(
        {{.kind = Make<Panel>(),
          .name = "Panel1",
          .caption = "",
          .x = 10,
          .y = 20,
          .w = 200,
          .h = 100,
          .bevel = Bevel::Lowered},
         {.kind = Make<ClickCounter>(),
          .name = "Inside",
          .caption = "&Go",
          .x = 7,
          .y = 9,
          .w = 60,
          .h = 24,
          .handlers = {.onClick = [&](Component& s) { events.push_back("click:" + s.Name()); }},
          .parent = "Panel1"},
         {.kind = Make<Edit>(),
          .name = "InsideEdit",
          .x = 7,
          .y = 40,
          .w = 80,
          .h = 22,
          .handlers = {.onChange = [&](Component& s) { events.push_back("change:" + s.Name()); }},
          .parent = "Panel1"}});
    Control& panel = f.FindControl("Panel1");
    auto& inside = f.FindControlAs<ClickCounter>("Inside");
    EXPECT_EQ(GetParent(inside.Handle()), panel.Handle());
    // Bounds are relative to the parent window: the button stays at (7, 9) as written in its
    // definition, although the panel itself lies at (10, 20) in the form.
    RECT r = inside.Bounds();
    EXPECT_EQ(r.left, 7);
    EXPECT_EQ(r.top, 9);
    // The button sends BN_CLICKED to its parent, which is the panel and not the form. Without the
    // panel passing it on, neither the hook nor the handler would hear of it. The same holds for
    // EN_CHANGE, which SetText raises here just as typing would.
    SendMessageA(inside.Handle(), BM_CLICK, 0, 0);
    f.FindControl("InsideEdit").SetText("z");
    EXPECT_EQ(events, (std::vector<std::string>{"click:Inside", "change:InsideEdit"}));
    EXPECT_EQ(inside.clicks, 1);
    // Alt and a letter find a button inside a panel as well.
    events.clear();
    f.Show();
    // The letter is matched without regard to case: 'g' finds the caption "&Go".
    EXPECT_TRUE(f.PressMnemonic('g'));
    EXPECT_EQ(events, (std::vector<std::string>{"click:Inside"}));
    // Hidden with its container.
    panel.Hide();
    // Visible() takes the parents into account: the button was not hidden itself, and it is
    // visible again as soon as the panel is, with no Show of its own.
    EXPECT_FALSE(inside.Visible());
    panel.Show();
    EXPECT_TRUE(inside.Visible());
}

// A form and a control take their keys through one translation: the same messages reach the
// table's handlers, with the same shift state, and a handler changes or swallows a key alike.
TEST_F(ControlHooksTest, AFormAndAControlTranslateKeysForTheirHandlersAlike) {
    struct Key {
        std::string who;
        WORD key;
        UINT shift;
    };
    std::vector<Key> keys;
    std::string typed;
    auto onKeyDown = [&](Component& s, WORD& key, UINT shift) {
        keys.push_back({s.Name(), key, shift});
        if (key == VK_F8) key = 0;  // swallowed
    };
    // The key is recorded before it is altered, so `typed` shows what arrived while the edit's
    // text shows what the handler left.
    auto onKeyPress = [&](Component& s, char& key) {
        typed += s.Name() + ":" + key + ";";
        if (key == 'x') key = 0;    // swallowed
        if (key == 'a') key = 'b';  // changed
    };
    HookForm f({{.kind = Make<Edit>(),
                 .name = "Ed",
                 .x = 5,
                 .y = 5,
                 .w = 100,
                 .h = 22,
                 .handlers = {.onKeyPress = onKeyPress, .onKeyDown = onKeyDown}}});
    f.Handlers().onKeyDown = onKeyDown;
    f.Handlers().onKeyPress = onKeyPress;
    Control& ed = f.FindControl("Ed");
    // Bit 29 of a key message's lParam is the context code, set while Alt is down; with a repeat
    // count of 1 the value is 0x20000001. The Alt state has to come from this bit, since no key is
    // really pressed during the test.
    constexpr LPARAM kAltDown = 1 | (LPARAM{1} << 29);
    const struct {
        UINT msg;
        WORD vk;
        LPARAM lp;
        UINT shift;
    } cases[] = {
        {WM_KEYDOWN, VK_F3, 1, 0},
        {WM_SYSKEYDOWN, VK_F3, kAltDown, kShiftAlt},  // Alt+F3: the context bit says Alt
        {WM_SYSKEYDOWN, VK_F10, 1, 0},                // F10 comes as a system key
    };
    for (HWND target : {ed.Handle(), f.Handle()}) {
        const std::string who = target == f.Handle() ? "HookForm" : "Ed";
        SCOPED_TRACE(who);
        keys.clear();
        for (const auto& c : cases) SendMessageA(target, c.msg, c.vk, c.lp);
        // This has to stop the test on a mismatch, because the loop below uses the index of `keys`
        // for `cases` too. Three entries also mean that a key sent to the edit is not reported a
        // second time by the form, which has the same handler.
        ASSERT_EQ(keys.size(), std::size(cases));
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i].who, who);
            EXPECT_EQ(keys[i].key, cases[i].vk);
            EXPECT_EQ(keys[i].shift & (kShiftAlt | MK_SHIFT | MK_CONTROL), cases[i].shift);
        }
    }
    // The edit gets what its handler leaves: 'x' swallowed, 'a' typed as 'b'.
    typed.clear();
    for (char c : {'x', 'a', 'c'}) SendMessageA(ed.Handle(), WM_CHAR, static_cast<WPARAM>(c), 1);
    EXPECT_EQ(typed, "Ed:x;Ed:a;Ed:c;");
    EXPECT_EQ(ed.Text(), "bc");
}

TEST_F(ControlHooksTest, AControlNamingAContainerThatIsNotBeforeItIsRefused) {
    // A child window needs its parent's handle when it is created, and controls are created in
    // list order. "Later" is in the list, but after the button that names it, so the constructor
    // throws.
    EXPECT_THROW(HookForm({{.kind = Make<Button>(), .name = "B", .parent = "Later"},
                           {.kind = Make<Panel>(), .name = "Later"}}),
                 std::logic_error);
}

// A tool is identified by the pair of form handle and control handle, also for a control that sits
// in a panel. The buffer starts zeroed, so a tool the tooltip does not know yields an empty
// string.
std::string TooltipText(HWND tooltip, HWND form, HWND control) {
    char text[256] = {};
    TOOLINFOA ti = {};
    // This size leaves out the structure's last field, which older common controls libraries do
    // not know; they refuse a structure of the full size.
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    ti.hwnd = form;
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    ti.lpszText = text;
    SendMessageA(tooltip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
    return text;
}

TEST_F(ControlHooksTest, AHintIsTheTooltipTextOfItsControl) {
    HookForm f(
        {{.kind = Make<Button>(),
          .name = "WithHint",
          .caption = "OK",
          .w = 60,
          .h = 24,
          .hint = "Saves the record"},
         {.kind = Make<Button>(), .name = "NoHint", .caption = "No", .y = 30, .w = 60, .h = 24},
         {.kind = Make<Panel>(), .name = "P", .y = 60, .w = 100, .h = 40},
         {.kind = Make<SpeedButton>(),
          .name = "InPanel",
          .w = 20,
          .h = 20,
          .parent = "P",
          .hint = "Next record"}});
    HWND tip = f.Tooltip();
    ASSERT_NE(tip, nullptr);
    char cls[64] = {};
    GetClassNameA(tip, cls, sizeof cls);
    EXPECT_STRCASEEQ(cls, TOOLTIPS_CLASSA);
    HWND withHint = f.FindControl("WithHint").Handle();
    EXPECT_EQ(TooltipText(tip, f.Handle(), withHint), "Saves the record");
    EXPECT_EQ(TooltipText(tip, f.Handle(), f.FindControl("InPanel").Handle()), "Next record");
    // WithHint and InPanel are registered; NoHint and the panel are not. Below, changing a hint
    // keeps the count, a first hint for NoHint raises it to 3, and clearing WithHint removes its
    // tool and brings it back to 2.
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 2);

    f.FindControl("WithHint").SetHint("Posts the record");
    EXPECT_EQ(TooltipText(tip, f.Handle(), withHint), "Posts the record");
    f.FindControl("NoHint").SetHint("Now one");
    EXPECT_EQ(TooltipText(tip, f.Handle(), f.FindControl("NoHint").Handle()), "Now one");
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 3);
    f.FindControl("WithHint").SetHint("");
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    EXPECT_EQ(f.FindControl("WithHint").Hint(), "");
}

TEST_F(ControlHooksTest, AFormWithoutHintsHasNoTooltip) {
    HookForm f({{.kind = Make<Button>(), .name = "B", .w = 60, .h = 24}});
    // With no hint in the definitions there is no tooltip window, so whoever uses Tooltip() has to
    // be ready for null.
    EXPECT_EQ(f.Tooltip(), nullptr);
}

TEST_F(ControlHooksTest, TheHourglassIsRestoredAlsoWhenTheHandlerEndsInAnException) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    HCURSOR during = nullptr;
    bool shownDuring = false;
    HookForm f({{.kind = Make<Button>(),
                 .name = "Slow",
                 .w = 60,
                 .h = 24,
                 .handlers = {.onClick = [&](Component&) {
                     ScopedHourglass hourglass;
                     during = GetCursor();
                     shownDuring = HourglassShown();
                     throw std::runtime_error("the work failed");
                 }}}});
    // A known cursor to start from, so that the check after the click can tell a restored cursor
    // from one left alone. The hourglass goes away during stack unwinding, before a catch block
    // can show the error box.
    SetCursor(arrow);
    SendMessageA(f.FindControl("Slow").Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(during, wait);
    EXPECT_TRUE(shownDuring);
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_FALSE(HourglassShown());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "the work failed");

    // Nested: each restores what it found.
    {
        // The outer one finds the arrow and the inner one finds the hourglass already set. Ending
        // the inner one therefore brings back the hourglass, and the arrow returns when the outer
        // one ends.
        ScopedHourglass outer;
        {
            ScopedHourglass inner;
            EXPECT_EQ(GetCursor(), wait);
        }
        EXPECT_EQ(GetCursor(), wait);
        EXPECT_TRUE(HourglassShown());
        // Over the layer's windows the hourglass stays while the mouse moves.
        SetCursor(arrow);
        // The message the system sends on a mouse move, with the hit-test code in the low word and
        // the mouse message in the high word. The arrow was set just before, so finding the
        // hourglass again shows that the form's answer put it back.
        SendMessageA(f.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(f.Handle()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), wait);
    }
    EXPECT_EQ(GetCursor(), arrow);
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// A dialog-like form: the message loop gives Tab and Enter their dialog meaning.
class DialogForm : public Form {
  public:
    explicit DialogForm(std::vector<ControlDef> controls) {
        Create({.className = "TDialogForm",
                .caption = "Dialog",
                .style = WS_POPUP | WS_CAPTION | WS_SYSMENU,
                .exStyle = WS_EX_CONTROLPARENT,
                .x = 40,
                .y = 40,
                .w = 300,
                .h = 200},
               controls);
    }
    // Enter with no focused push button presses OKBtn, as a dialog's default button.
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // The dialog manager asks this when Enter is pressed and the focus is not on a push
        // button. The identifier goes in the low word, and DC_HASDEFID in the high word marks it
        // as valid. A DialogForm thus needs a control named OKBtn.
        if (msg == DM_GETDEFID)
            return MAKELRESULT(GetDlgCtrlID(FindControl("OKBtn").Handle()), DC_HASDEFID);
        return Form::WndProc(msg, wp, lp);
    }
};

// Posted, not sent, because the dialog meaning of a key is applied by the message loop, which a
// sent message bypasses. The lParam holds the repeat count 1 and the scan code from bit 16: Enter,
// scan code 0x1C, gives 0x001C0001, and the key-up adds the two top bits for 0xC01C0001.
void PostKeyTo(HWND target, WORD vk) {
    const LPARAM data = 1 | (static_cast<LPARAM>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)) << 16);
    PostMessageA(target, WM_KEYDOWN, vk, data);
    PostMessageA(target, WM_KEYUP, vk, data | 0xC0000000);
}

TEST_F(ControlHooksTest, EnterPressesTheFocusedPictureButtonAndOtherwiseTheDefaultOne) {
    std::vector<std::string> clicks;
    // `what` is captured by value and points to a string literal, so it stays valid after this
    // lambda returns; `clicks` is captured by reference and has to outlive the form.
    auto click = [&](const char* what) {
        return ControlHandlers{.onClick = [&clicks, what](Component&) { clicks.push_back(what); },
                               .onDrawItem =
                                   [](Control& c, int, HDC dc, const RECT& r, UINT state) {
                                       PaintPictureButton(c.Handle(), dc, r, state, PaintOkGlyph);
                                   }};
    };
    DialogForm f({{.kind = Make<PictureButton>(),
                   .name = "OKBtn",
                   .caption = "OK",
                   .x = 10,
                   .y = 10,
                   .w = 80,
                   .h = 26,
                   .handlers = click("ok")},
                  {.kind = Make<PictureButton>(),
                   .name = "Refresh",
                   .caption = "Refresh",
                   .x = 100,
                   .y = 10,
                   .w = 80,
                   .h = 26,
                   .handlers = click("refresh")},
                  {.kind = Make<Edit>(), .name = "Ed", .x = 10, .y = 50, .w = 100, .h = 22}});
    f.Show();
    App().ProcessMessages();
    const struct {
        const char* focused;
        const char* pressed;
    } cases[] = {{"Refresh", "refresh"}, {"OKBtn", "ok"}, {"Ed", "ok"}};
    // A focused button is pressed itself, even when it is not the default: Enter on Refresh gives
    // "refresh". The edit is no button, so Enter there goes to the DM_GETDEFID answer and gives
    // "ok".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focused);
        clicks.clear();
        HWND target = f.FindControl(c.focused).Handle();
        SetFocus(target);
        PostKeyTo(target, VK_RETURN);
        App().ProcessMessages();
        EXPECT_EQ(clicks, std::vector<std::string>{c.pressed});
    }
    // Tab and Shift+Tab through the buttons (the dialog manager restyles each as the default
    // button and back): they stay owner-drawn, so their pictures stay.
    SetFocus(f.FindControl("Ed").Handle());
    for (UINT vk : {VK_TAB, VK_TAB, VK_TAB}) {
        // The focus is read anew for each key, because the Tab before has moved it to another
        // control.
        PostKeyTo(GetFocus(), vk);
        App().ProcessMessages();
    }
    // The button type is a value in the low style bits and not a set of flags, so writing the
    // default push button type there would replace BS_OWNERDRAW, and onDrawItem would no longer be
    // called.
    for (const char* name : {"OKBtn", "Refresh"})
        EXPECT_EQ(GetWindowLongA(f.FindControl(name).Handle(), GWL_STYLE) & BS_TYPEMASK,
                  BS_OWNERDRAW)
            << name;
}

// Presses a non-tab-stop button by its letter: the handler may run a modal form, which gives the
// activation back to the form at its end.
TEST_F(ControlHooksTest, AButtonOutOfTheTabOrderPressedByItsLetterLeavesTheFocusWhereItWas) {
    class Modal : public Form {
      public:
        Modal() {
            Create({.className = "TModalForm",
                    .caption = "Modal",
                    .style = WS_POPUP | WS_CAPTION,
                    .x = 80,
                    .y = 80,
                    .w = 120,
                    .h = 80},
                   {});
        }
    };
    // The timer callback below must be a plain function pointer, so its lambda cannot capture
    // anything; a static local is reachable without a capture.
    static Modal* modal = nullptr;
    static std::string focusedInside;
    std::vector<std::string> clicks;
    const bool runModal[] = {false, true};
    for (bool withModal : runModal) {
        SCOPED_TRACE(withModal ? "a modal form in between" : "nothing in between");
        Modal m;
        modal = &m;
        DialogForm f({{.kind = Make<Edit>(), .name = "Ed", .x = 10, .y = 10, .w = 100, .h = 22},
                      {.kind = Make<Button>(),
                       .name = "OKBtn",
                       .caption = "OK",
                       .x = 10,
                       .y = 50,
                       .w = 60,
                       .h = 24},
                      {.kind = Make<Button>(),
                       .name = "Tips",
                       .caption = "&Tips",
                       .x = 100,
                       .y = 50,
                       .w = 60,
                       .h = 24,
                       .handlers = {.onClick = [&clicks, withModal](Component&) {
                           clicks.push_back("tips");
                           if (!withModal) return;
                           // The timer must be set before ShowModal, which does not return until
                           // the modal result is set; the modal form's own message loop then
                           // delivers it. With no window given, the system picks the timer's
                           // identifier and passes it to the callback, which stops the timer
                           // first, as it would otherwise fire again every 50 ms.
                           SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
                               KillTimer(nullptr, id);
                               modal->SetModalResult(IDOK);
                           });
                           modal->ShowModal();
                       }}}});
        RemoveTabStop(f.FindControl("Tips"));
        f.Show();
        App().ProcessMessages();
        HWND edit = f.FindControl("Ed").Handle();
        SetFocus(edit);
        clicks.clear();
        EXPECT_TRUE(f.PressMnemonic('t'));
        App().ProcessMessages();
        EXPECT_EQ(clicks, std::vector<std::string>{"tips"});
        // Both rounds must end with the focus in the edit: pressing Tips by its letter does not
        // move it there, and when the modal form closes and the activation returns, the form gives
        // the focus back to the edit.
        EXPECT_EQ(GetFocus(), edit);
        // A button in the tab order keeps the focus as a dialog gives it.
        modal = nullptr;
    }
}

}  // namespace
}  // namespace zk
