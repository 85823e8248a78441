// The forms layer under Wine: windows made from tables, handler dispatch, the default error
// box, keys and key preview, timers, menus, file and message dialogs through the fake SystemUi,
// close actions and modal forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "forms/form_win.h"
#include "forms/tests/fake_ui_win.h"

namespace zk {
namespace {

// Messages sent to a window are handled at once; posted ones need a turn of the loop.
void Pump() { App().ProcessMessages(); }

// Each table has an empty default, so a test passes only what it needs. The window is created
// inside the constructor, so handlers that need the form must reach it through something assigned
// afterwards.
class TestForm : public Form {
  public:
    // Tests compare this log as a whole, so order, repeats and missing entries all count.
    std::vector<std::string> events;
    // Set by the destructor, so a test can tell that a form which frees itself is gone without
    // touching the dead object. The bool pointed to must outlive the form.
    bool* destroyedFlag = nullptr;

    explicit TestForm(std::vector<ControlDef> controls = {}, FormHandlers handlers = {},
                      bool keyPreview = false, std::vector<TimerDef> timers = {},
                      std::vector<PopupMenuDef> menus = {},
                      std::vector<FileDialogDef> dialogs = {}) {
        // No name is given here, only the class name; the lookup error checked below still calls
        // the form 'TestForm', without the leading T.
        FormDef def{.className = "TTestForm",
                    .caption = "Test",
                    .style = WS_OVERLAPPEDWINDOW,
                    .x = 20,
                    .y = 20,
                    .w = 320,
                    .h = 240,
                    .handlers = handlers};
        def.keyPreview = keyPreview;
        // Create takes the controls right after the definition, while this constructor puts
        // handlers and key preview between; keep the two orders apart when adding a table.
        Create(def, controls, timers, menus, dialogs);
    }
    ~TestForm() override {
        if (destroyedFlag) *destroyedFlag = true;
    }
    NotifyEvent Record(const std::string& what) {
        return [this, what](Component& s) { events.push_back(what + ":" + s.Name()); };
    }
};

class FormsTest : public ::testing::Test {
  protected:
    // The fake goes in before the test body makes a form, so that a dialog or error box raised by
    // a handler is recorded instead of waiting for a user.
    void SetUp() override {
        SetSystemUi(&ui);
        App().SetTitle("Zelkit");
        App().SetManualTimers(false);
    }
    // Forms local to the test body are already destroyed when this runs. App() is shared by the
    // tests, so the timer mode is put back, and the fake is detached before the fixture that holds
    // it goes away.
    void TearDown() override {
        App().SetManualTimers(false);
        SetSystemUi(nullptr);
    }
    FakeUi ui;
};

TEST_F(FormsTest, ControlTableCreatesEachKindWithItsClassNameCaptionAndBounds) {
    struct {
        ControlFactory kind;
        const char* className;
        LONG styleBits;
        bool list = false;  // its text is not its caption
    } cases[] = {
        {Make<Button>(), "Button", BS_PUSHBUTTON},
        {Make<CheckBox>(), "Button", BS_AUTOCHECKBOX},
        {Make<RadioButton>(), "Button", BS_AUTORADIOBUTTON},
        {Make<GroupBox>(), "Button", BS_GROUPBOX},
        {Make<Label>(), "Static", SS_LEFT},
        {Make<Edit>(), "Edit", ES_AUTOHSCROLL},
        {Make<Memo>(), "Edit", ES_MULTILINE},
        {Make<ListBox>(), "ListBox", LBS_NOTIFY, true},
        {Make<ComboBox>(), "ComboBox", CBS_DROPDOWN, true},
        {Make<SpeedButton>(), "ZkSpeedButton", 0},
        {Make<PictureButton>(), "Button", BS_OWNERDRAW},
        {Make<Panel>(), "ZkPanel", 0},
    };
    std::vector<ControlDef> defs;
    int i = 0;
    for (const auto& c : cases)
        defs.push_back({c.kind, "C" + std::to_string(i++), "Cap", 5, 6 + i, 70, 21});
    defs.push_back({.kind = Make<Control>(),
                    .name = "Custom1",
                    .caption = "Custom",
                    .x = 1,
                    .y = 2,
                    .w = 3,
                    .h = 4,
                    .className = "STATIC"});
    TestForm f(defs);
    i = 0;
    for (const auto& c : cases) {
        Control& ctl = f.FindControl("C" + std::to_string(i++));
        SCOPED_TRACE(ctl.Name());
        char cls[64] = {};
        GetClassNameA(ctl.Handle(), cls, sizeof cls);
        EXPECT_STRCASEEQ(cls, c.className);
        EXPECT_EQ(GetWindowLongA(ctl.Handle(), GWL_STYLE) & c.styleBits, c.styleBits);
        EXPECT_EQ(GetParent(ctl.Handle()), f.Handle());
        RECT r = ctl.Bounds();
        EXPECT_EQ(r.left, 5);
        EXPECT_EQ(r.top, 6 + i);
        EXPECT_EQ(r.right - r.left, 70);
        if (!c.list) {
            EXPECT_EQ(ctl.Text(), "Cap");
        }
        // The design name is readable from outside through the window's property.
        auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropA(ctl.Handle(), "ZkName")));
        char name[64] = {};
        GlobalGetAtomNameA(atom, name, sizeof name);
        EXPECT_EQ(ctl.Name(), name);
    }
    EXPECT_EQ(f.FindControl("Custom1").Text(), "Custom");
    EXPECT_EQ(f.TryFindControl("Nope"), nullptr);
    try {
        f.FindControl("Nope");
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("'Nope'"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("'TestForm'"), std::string::npos);
    }
    EXPECT_EQ(Form::FromHandle(f.Handle()), &f);
    EXPECT_EQ(Form::FromHandle(f.FindControl("C0").Handle()), nullptr);
}

TEST_F(FormsTest, NotificationsReachTheHandlersOfTheirControlKind) {
    TestForm* self = nullptr;
    auto rec = [&](const char* what) {
        return NotifyEvent([&, what](Component& s) {
            self->events.push_back(std::string(what) + ":" + s.Name());
        });
    };
    TestForm f({{.kind = Make<Button>(),
                 .name = "Btn",
                 .caption = "B",
                 .w = 50,
                 .h = 20,
                 .handlers = {.onClick = rec("click")}},
                {.kind = Make<CheckBox>(),
                 .name = "Chk",
                 .caption = "C",
                 .y = 30,
                 .w = 50,
                 .h = 20,
                 .handlers = {.onClick = rec("click")}},
                {.kind = Make<Edit>(),
                 .name = "Ed",
                 .y = 60,
                 .w = 80,
                 .h = 20,
                 .handlers = {.onChange = rec("change")}},
                {.kind = Make<ListBox>(),
                 .name = "Lb",
                 .y = 90,
                 .w = 80,
                 .h = 60,
                 .handlers = {.onClick = rec("click"), .onDblClick = rec("dbl")}}});
    self = &f;
    SendMessageA(f.FindControl("Btn").Handle(), BM_CLICK, 0, 0);
    SendMessageA(f.FindControl("Chk").Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(f.FindControlAs<CheckBox>("Chk").Checked());
    f.FindControl("Ed").SetText("abc");
    auto& lb = f.FindControlAs<ListBox>("Lb");
    lb.AddItem("one");
    lb.AddItem("two");
    lb.InsertItem(0, "zero");
    EXPECT_EQ(lb.Items(), (std::vector<std::string>{"zero", "one", "two"}));
    // A selection by the user notifies; one set by the program does not (as in Windows).
    SendMessageA(f.Handle(), WM_COMMAND, MAKEWPARAM(0, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(lb.Handle()));
    SendMessageA(f.Handle(), WM_COMMAND, MAKEWPARAM(0, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(lb.Handle()));
    lb.SetItemIndex(1);
    EXPECT_EQ(lb.ItemIndex(), 1);
    lb.DeleteItem(0);
    EXPECT_EQ(lb.Item(0), "one");
    EXPECT_THROW(lb.Item(7), std::out_of_range);
    EXPECT_EQ(f.events, (std::vector<std::string>{"click:Btn", "click:Chk", "change:Ed", "click:Lb",
                                                  "dbl:Lb"}));
}

TEST_F(FormsTest, AnExceptionEscapingAnyHandlerIsShownWithItsTextAndTheProgramGoesOn) {
    auto fail = [](Component&) { throw std::runtime_error("'x' is not a valid time"); };
    int paints = 0;
    FormHandlers h;
    h.onPaint = [&](Component&) {
        ++paints;
        throw std::runtime_error("paint failed");
    };
    h.onKeyPress = [](Component&, char&) { throw 42; };  // not even a std::exception
    TestForm f({{.kind = Make<Button>(),
                 .name = "FailBtn",
                 .caption = "Fail",
                 .x = 10,
                 .y = 40,
                 .w = 75,
                 .h = 25,
                 .handlers = {.onClick = fail}},
                {.kind = Make<SpeedButton>(),
                 .name = "SpeedBtn",
                 .x = 100,
                 .y = 10,
                 .w = 25,
                 .h = 25,
                 .handlers = {.onClick = fail}}},
               h, false, {{"Timer1", 1000, false, fail}});
    f.Show();
    UpdateWindow(f.Handle());
    SendMessageA(f.FindControl("FailBtn").Handle(), BM_CLICK, 0, 0);
    HWND speed = f.FindControl("SpeedBtn").Handle();
    SendMessageA(speed, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(speed, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    f.FindTimer("Timer1").Fire();
    PostMessageA(f.Handle(), WM_CHAR, 'a', 0);
    Pump();
    ASSERT_EQ(ui.boxes.size(), 5u);
    const char* texts[] = {"paint failed", "'x' is not a valid time", "'x' is not a valid time",
                           "'x' is not a valid time", "An unexpected error occurred."};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ui.boxes[i].text, texts[i]);
        EXPECT_EQ(ui.boxes[i].caption, "Zelkit");
        EXPECT_EQ(ui.boxes[i].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    }
    EXPECT_EQ(paints, 1);  // the failed paint still validated the window
    EXPECT_FALSE(f.FindControlAs<SpeedButton>("SpeedBtn").Pressed());
    EXPECT_TRUE(App().Guard([] {}));
    EXPECT_FALSE(App().Guard([] { throw std::logic_error("x"); }));
}

TEST_F(FormsTest, FormKeysCanBeSwallowedAndKeyPreviewSeesControlKeysFirst) {
    std::string typed, editTyped;
    FormHandlers h;
    h.onKeyPress = [&](Component&, char& k) {
        typed += k;
        if (k == 'q') k = 0;  // swallowed: the control never sees it
        if (k == 'u') k = 'U';
    };
    TestForm f({{.kind = Make<Edit>(),
                 .name = "Ed",
                 .w = 100,
                 .h = 20,
                 .handlers = {.onKeyPress = [&](Component&, char& k) { editTyped += k; }}}},
               h, /*keyPreview=*/true);
    f.Show();
    HWND ed = f.FindControl("Ed").Handle();
    for (char c : std::string("aqu")) PostMessageA(ed, WM_CHAR, static_cast<unsigned char>(c), 1);
    Pump();
    EXPECT_EQ(typed, "aqu");
    EXPECT_EQ(editTyped, "aU");
    EXPECT_EQ(f.FindControl("Ed").Text(), "aU");

    // Without key preview the form sees only its own keys.
    typed.clear();
    TestForm g({{.kind = Make<Edit>(), .name = "Ed", .w = 100, .h = 20}}, h, false);
    PostMessageA(g.FindControl("Ed").Handle(), WM_CHAR, 'z', 1);
    Pump();
    EXPECT_EQ(typed, "");
    SendMessageA(g.Handle(), WM_CHAR, 'y', 1);
    EXPECT_EQ(typed, "y");
}

TEST_F(FormsTest, TimersRunBySystemUnlessManualAndFireRunsThemOnDemand) {
    int ticks = 0;
    auto tick = [&](Component&) { ++ticks; };
    // A system timer exists only when the timer is enabled and timers are not manual, so one row
    // out of three expects TRUE.
    struct {
        bool manual;
        bool enabled;
        BOOL systemTimerExists;
    } cases[] = {{false, true, TRUE}, {false, false, FALSE}, {true, true, FALSE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manual);
        // Set before the form is made, since an enabled timer is started during creation.
        App().SetManualTimers(c.manual);
        TestForm f({}, {}, false, {{"T", 3000, c.enabled, tick}});
        Timer& t = f.FindTimer("T");
        // Manual mode leaves the timer's own enabled state alone; it only keeps the system from
        // running it.
        EXPECT_EQ(t.Enabled(), c.enabled);
        // KillTimer tells whether the system holds a timer of that id for the window.
        EXPECT_EQ(KillTimer(f.Handle(), t.Id()), c.systemTimerExists);
    }
    App().SetManualTimers(false);
    TestForm f({}, {}, false, {{"T", 10, false, tick}});
    Timer& t = f.FindTimer("T");
    // Fire works on a disabled timer too, and calls the handler directly without waiting for a
    // message.
    t.Fire();
    EXPECT_EQ(ticks, 1);
    SendMessageA(f.Handle(), WM_TIMER, t.Id(), 0);  // as the system delivers it
    EXPECT_EQ(ticks, 2);
    // Enabling after creation must start a system timer, which KillTimer then confirms. No
    // messages are pumped here, so the 10 ms interval cannot change ticks.
    t.SetEnabled(true);
    EXPECT_TRUE(KillTimer(f.Handle(), t.Id()));
    EXPECT_THROW(f.FindTimer("Other"), std::out_of_range);
}

TEST_F(FormsTest, PopupMenuRunsTheChosenItemAndKeepsCheckMarks) {
    std::vector<std::string> chosen;
    auto rec = [&](Component& s) { chosen.push_back(s.Name()); };
    // A menu item is its name, caption, handler and optional check mark; a caption of "-" makes a
    // separator, which needs no handler.
    TestForm f({}, {}, false, {},
               {{"Menu", {{"Open1", "&Open", rec}, {"N1", "-"}, {"Top1", "&Top", rec, true}}}});
    PopupMenu& m = f.FindMenu("Menu");
    // Each Popup call takes the next answer, matched by caption including the ampersand. The first
    // call therefore runs Top1's handler.
    ui.popupAnswers = {"&Top", ""};
    m.Popup(100, 120);
    m.Popup(1, 2);  // closed without a choice
    EXPECT_EQ(chosen, std::vector<std::string>{"Top1"});
    ASSERT_EQ(ui.popups.size(), 2u);
    EXPECT_EQ(ui.popups[0].x, 100);
    EXPECT_EQ(ui.popups[0].y, 120);
    EXPECT_EQ(ui.popups[0].owner, f.Handle());
    EXPECT_EQ(ui.popups[0].captions, (std::vector<std::string>{"&Open", "", "&Top"}));
    // Choosing Top1 ran its handler but did not toggle the mark; only SetChecked changes it.
    EXPECT_TRUE(m.Item("Top1").Checked());
    m.SetChecked("Top1", false);
    EXPECT_FALSE(m.Item("Top1").Checked());
    // Looks at the real menu as well, since the mark shown to the user lives there and must follow
    // the object's own state.
    EXPECT_EQ(GetMenuState(m.Handle(), m.Item("Top1").Id(), MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_THROW(m.Item("Nope"), std::out_of_range);
    // A command arriving as WM_COMMAND (a menu bar, an accelerator) reaches the item too.
    SendMessageA(f.Handle(), WM_COMMAND, m.Item("Open1").Id(), 0);
    EXPECT_EQ(chosen.back(), "Open1");
}

TEST_F(FormsTest, FileDialogAndMessageDialogsGoThroughTheInjectedUi) {
    TestForm f({}, {}, false, {}, {},
               {{"OpenDialog1", "Pick", "txt", "Text|*.txt", "C:\\", OFN_FILEMUSTEXIST}});
    FileDialog& d = f.FindDialog("OpenDialog1");
    // One answer for each Execute, in order: the first picks a file, the second cancels.
    ui.fileAnswers = {"C:\\a.txt", ""};
    EXPECT_TRUE(d.Execute());
    EXPECT_EQ(d.fileName, "C:\\a.txt");
    EXPECT_FALSE(d.Execute());
    // Cancelling clears fileName, so a caller that needs the earlier choice must save it before
    // calling Execute.
    EXPECT_EQ(d.fileName, "");
    // Both fake records are indexed below, so the test stops here if a dialog is missing.
    ASSERT_EQ(ui.fileDialogs.size(), 2u);
    EXPECT_EQ(ui.fileDialogs[0].title, "Pick");
    EXPECT_EQ(ui.fileDialogStartNames[1], "C:\\a.txt");  // the dialog starts from the last name

    struct {
        MsgDlgType type;
        const char* caption;
        UINT icon;
    } cases[] = {{MsgDlgType::Warning, "Warning", MB_ICONWARNING},
                 {MsgDlgType::Error, "Error", MB_ICONERROR},
                 {MsgDlgType::Information, "Information", MB_ICONINFORMATION},
                 {MsgDlgType::Confirmation, "Confirm", MB_ICONQUESTION}};
    ui.boxes.clear();
    ui.boxAnswers = {IDNO};
    // The buttons asked for reach the box, and the box's answer comes back unchanged as the
    // result.
    EXPECT_EQ(MessageDlg("Delete Record?", MsgDlgType::Confirmation, MB_YESNO), IDNO);
    ui.boxes.clear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // Without a buttons argument the box has a single OK button, which is why the expected
        // type is the icon combined with MB_OK.
        MessageDlg("text", c.type);
        EXPECT_EQ(ui.boxes.back().caption, c.caption);
        EXPECT_EQ(ui.boxes.back().type, c.icon | MB_OK);
    }
}

// What the system's file dialog is given to start in: only an existing folder.
TEST_F(FormsTest, IsExistingFolderTellsFoldersFromDevicesFilesAndMissingPaths) {
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
    const std::string folder = temp;  // ends in a backslash
    const std::string file = folder + "zk_not_a_folder_" + std::to_string(GetCurrentProcessId());
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    struct {
        std::string initialDir;
        bool passed;
    } cases[] = {
        {folder, true},
        {folder.substr(0, folder.size() - 1), true},  // without the final backslash
        {"C:\\", true},
        {"CON", false},
        {"COM1", false},
        {"AUX", false},
        {"NUL", false},
        {"CON\\", false},
        {folder + "CON", false},
        {folder + "no such folder\\", false},
        {file, false},  // a file is not a folder
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initialDir);
        EXPECT_EQ(IsExistingFolder(c.initialDir), c.passed);
    }
    DeleteFileA(file.c_str());
}

TEST_F(FormsTest, CloseHidesASecondaryFormFreesOnRequestAndEndsTheLoopForTheMainForm) {
    TestForm main;  // the first form of this test program may not be the main one: make it so
    App().SetMainForm(&main);

    TestForm second;
    second.Show();
    second.Close();
    EXPECT_FALSE(second.Visible());
    // Closing a secondary form hides it by default; the window stays and can be shown again.
    EXPECT_NE(second.Handle(), nullptr);

    bool destroyed = false;
    // Allocated with new because CloseAction::Free makes the form delete itself; the test must not
    // delete it or use the pointer after Pump.
    auto* freed =
        new TestForm({}, {.onClose = [](Component&, CloseAction& a) { a = CloseAction::Free; }});
    freed->destroyedFlag = &destroyed;
    freed->Show();
    freed->Close();
    EXPECT_FALSE(destroyed);  // freed from the loop, after the handler has returned
    Pump();
    EXPECT_TRUE(destroyed);

    bool kept = false;
    // CloseAction::None refuses the close. The handler has run, which kept proves, yet the form
    // stays visible.
    TestForm stays({}, {.onClose = [&](Component&, CloseAction& a) {
                       kept = true;
                       a = CloseAction::None;
                   }});
    stays.Show();
    stays.Close();
    EXPECT_TRUE(kept);
    EXPECT_TRUE(stays.Visible());

    main.Show();
    main.Close();
    // Closing the main form destroys its window while the C++ object, a local here, lives on.
    EXPECT_EQ(main.Handle(), nullptr);
    MSG msg;
    bool quit = false;
    // Written out instead of calling Pump so that WM_QUIT itself can be seen. It is also taken off
    // the queue here; left behind, it would end the message loop of a later test.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            break;
        }
        DispatchMessageA(&msg);
    }
    EXPECT_TRUE(quit);
    // main is a local, so the application must let go of it before it is destroyed.
    App().SetMainForm(nullptr);
}

TEST_F(FormsTest, ShowModalDisablesTheOtherWindowsUntilAResultIsSet) {
    TestForm owner;
    owner.Show();
    TestForm* dlg = nullptr;
    TestForm d({{.kind = Make<Button>(),
                 .name = "OKBtn",
                 .caption = "OK",
                 .x = 10,
                 .y = 10,
                 .w = 75,
                 .h = 25,
                 .handlers = {.onClick = [&](Component&) {
                     EXPECT_FALSE(IsWindowEnabled(owner.Handle()));
                     dlg->SetModalResult(IDOK);
                 }}}});
    dlg = &d;
    PostMessageA(d.FindControl("OKBtn").Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(d.ShowModal(), IDOK);
    EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
    EXPECT_FALSE(d.Visible());

    // Closed by its system menu (or Escape, or a close button): the owner is enabled again
    // before the dialog is hidden, else the activation would go to another program.
    bool ownerEnabledAtHide = false;
    d.Handlers().onHide = [&](Component&) { ownerEnabledAtHide = IsWindowEnabled(owner.Handle()); };
    PostMessageA(d.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(d.ShowModal(), IDCANCEL);
    EXPECT_TRUE(ownerEnabledAtHide);
    EXPECT_FALSE(d.Visible());
}

TEST_F(FormsTest, AltAndAnUnderlinedLetterPressTheControlOfThatCaption) {
    std::vector<std::string> got;
    auto click = [&](const char* what) {
        return ControlHandlers{.onClick = [&got, what](Component&) { got.push_back(what); }};
    };
    TestForm f({{.kind = Make<Button>(),
                 .name = "GoBtn",
                 .caption = "&Go",
                 .x = 10,
                 .y = 10,
                 .w = 75,
                 .h = 25,
                 .handlers = click("go")},
                {.kind = Make<CheckBox>(),
                 .name = "Check",
                 .caption = "Fish && &Chips",
                 .x = 10,
                 .y = 40,
                 .w = 120,
                 .h = 20,
                 .handlers = click("check")},
                {.kind = Make<SpeedButton>(),
                 .name = "Speed",
                 .caption = "&Speed",
                 .x = 100,
                 .y = 10,
                 .w = 60,
                 .h = 25,
                 .handlers = click("speed")},
                {.kind = Make<Button>(),
                 .name = "Off",
                 .caption = "&Off",
                 .x = 10,
                 .y = 70,
                 .w = 75,
                 .h = 25,
                 .handlers = click("off")},
                {.kind = Make<Label>(),
                 .name = "NameLabel",
                 .caption = "&Name:",
                 .x = 10,
                 .y = 100,
                 .w = 50,
                 .h = 16},
                {.kind = Make<Edit>(), .name = "NameEdit", .x = 70, .y = 100, .w = 100, .h = 20},
                {.kind = Make<Edit>(), .name = "Other", .x = 70, .y = 130, .w = 100, .h = 20}});
    f.FindControl("Off").SetEnabled(false);
    f.Show();
    const HWND other = f.FindControl("Other").Handle();
    const struct {
        char letter;
        const char* pressed;  // nullptr: none; "focus": the focus moved to NameEdit
    } cases[] = {{'g', "go"},    {'G', "go"},    {'c', "check"}, {'s', "speed"},
                 {'n', "focus"}, {'o', nullptr}, {'&', nullptr}, {'x', nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("Alt+") + c.letter);
        got.clear();
        SetFocus(other);
        MSG msg = {};
        msg.hwnd = other;
        msg.message = WM_SYSCHAR;
        msg.wParam = static_cast<WPARAM>(c.letter);
        msg.lParam = LPARAM{1} << 29;
        const bool pressed = f.PressMnemonic(c.letter);
        App().HandleMessage(msg);  // what the message loop does with the key
        if (c.pressed && std::string(c.pressed) == "focus") {
            EXPECT_TRUE(pressed);
            EXPECT_EQ(GetFocus(), f.FindControl("NameEdit").Handle());
            EXPECT_TRUE(got.empty());
        } else if (c.pressed) {
            EXPECT_TRUE(pressed);
            EXPECT_EQ(got, (std::vector<std::string>{c.pressed, c.pressed}));
        } else {
            EXPECT_FALSE(pressed);
            EXPECT_TRUE(got.empty());
        }
    }
}

TEST_F(FormsTest, SpeedButtonCaptionsUnderlineTheLetterAfterTheAmpersand) {
    // Each caption is drawn as wide as its twin without the ampersands: "&" is no letter.
    const struct {
        const char* marked;
        const char* plain;
    } cases[] = {{"&Wide", "Wide"}, {"Wi&de", "Wide"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marked);
        TestForm f({{.kind = Make<SpeedButton>(),
                     .name = "Marked",
                     .caption = c.marked,
                     .x = 10,
                     .y = 10,
                     .w = 80,
                     .h = 25},
                    {.kind = Make<SpeedButton>(),
                     .name = "Plain",
                     .caption = c.plain,
                     .x = 10,
                     .y = 50,
                     .w = 80,
                     .h = 25}});
        f.Show();
        SetWindowPos(f.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        UpdateWindow(f.Handle());
        Pump();
        // The horizontal extent of the black text pixels inside the button's frame.
        auto extent = [&](const char* name) {
            HWND h = f.FindControl(name).Handle();
            HDC dc = GetDC(h);
            int left = 1000, right = -1;
            for (int y = 3; y < 22; ++y)
                for (int x = 3; x < 77; ++x)
                    if (GetPixel(dc, x, y) == RGB(0, 0, 0)) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            ReleaseDC(h, dc);
            return std::make_pair(left, right);
        };
        auto marked = extent("Marked"), plain = extent("Plain");
        EXPECT_GE(plain.second, plain.first);
        EXPECT_EQ(marked, plain);
    }
}

// A global because makeIcon is a plain function pointer, which cannot carry a captured counter.
int g_iconsMade = 0;
HICON MakeErrorIcon() {
    ++g_iconsMade;
    // A system icon loaded this way is shared: it needs no destroying, and loading it again gives
    // the same handle, which the table in the test relies on.
    return LoadIconA(nullptr, IDI_ERROR);
}

TEST_F(FormsTest, AFormShowsItsIconOrTheProgramsIcon) {
    // The window is deferred only when an icon maker is given, so the other two forms get their
    // windows at once.
    struct IconForm : Form {
        IconForm(const char* className, HICON icon, HICON (*makeIcon)() = nullptr) {
            Create({.className = className,
                    .caption = "Icon",
                    .w = 100,
                    .h = 80,
                    .icon = icon,
                    .makeIcon = makeIcon,
                    .deferWindow = makeIcon != nullptr},
                   {});
        }
    };
    HICON warning = LoadIconA(nullptr, IDI_WARNING);
    // Each form has its own class name because the icon is also stored in the window class, which
    // is checked below; a shared class could hold only one.
    IconForm own("TOwnIconForm", warning), plain("TPlainIconForm", nullptr);
    // A deferred form makes its icon when it makes its window, not before.
    g_iconsMade = 0;
    IconForm made("TMadeIconForm", nullptr, MakeErrorIcon);
    EXPECT_EQ(g_iconsMade, 0);
    // Asking for the handle makes the deferred window, and the icon with it.
    made.Handle();
    EXPECT_EQ(g_iconsMade, 1);
    const struct {
        IconForm* form;
        HICON icon;
    } cases[] = {{&own, warning}, {&plain, App().Icon()}, {&made, LoadIconA(nullptr, IDI_ERROR)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form->Name());
        // The program has a separate small icon, while a form's own icon serves for both sizes.
        const HICON small = c.icon == App().Icon() ? App().SmallIcon() : c.icon;
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(c.form->Handle(), WM_GETICON, ICON_BIG, 0)),
                  c.icon);
        EXPECT_EQ(
            reinterpret_cast<HICON>(SendMessageA(c.form->Handle(), WM_GETICON, ICON_SMALL, 0)),
            small);
        EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrA(c.form->Handle(), GCLP_HICON)), c.icon);
    }
    EXPECT_NE(App().Icon(), nullptr);
}

TEST_F(FormsTest, OwnerDrawnListGetsItsItemHeightAndDrawsThroughItsHandler) {
    std::vector<int> drawn;
    TestForm f({{.kind = Make<ListBox>(),
                 .name = "Lb",
                 .w = 200,
                 .h = 100,
                 .style = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                 .handlers = {.onDrawItem =
                                  [&](Control&, int index, HDC, const RECT& r, UINT) {
                                      drawn.push_back(index);
                                      EXPECT_EQ(r.bottom - r.top, 26);
                                  }},
                 .itemHeight = 26}});
    auto& lb = f.FindControlAs<ListBox>("Lb");
    EXPECT_EQ(lb.Send(LB_GETITEMHEIGHT, 0), 26);
    lb.AddItem("CALCU");
    lb.AddItem("PHONE");
    f.Show();
    UpdateWindow(lb.Handle());
    // Each item drawn through the handler (the first again when the list, the form's first tab
    // stop, takes the focus and draws its focus rectangle).
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()), (std::set<int>{0, 1}));
    EXPECT_EQ(lb.Items(), (std::vector<std::string>{"CALCU", "PHONE"}));
}

TEST_F(FormsTest, SpeedButtonClicksOnReleaseInsideAndALostCaptureCancelsThePress) {
    std::vector<std::string> got;
    TestForm f({{.kind = Make<SpeedButton>(),
                 .name = "Sb",
                 .w = 25,
                 .h = 25,
                 .handlers = {.onClick = [&](Component&) { got.push_back("click"); },
                              .onMouseDown =
                                  [&](Component&, MouseButton b, UINT, int x, int y) {
                                      got.push_back(
                                          std::string(b == MouseButton::Right ? "right" : "left") +
                                          "@" + std::to_string(x) + "," + std::to_string(y));
                                  }}}});
    f.Show();
    HWND sb = f.FindControl("Sb").Handle();
    EXPECT_EQ(GetFocus() == sb, false);
    SendMessageA(sb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    EXPECT_NE(GetFocus(), sb);  // a speed button never takes the focus
    SendMessageA(sb, WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
    SendMessageA(sb, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(7, 8));
    SendMessageA(sb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    EXPECT_TRUE(f.FindControlAs<SpeedButton>("Sb").Pressed());
    ReleaseCapture();  // another window takes the mouse
    EXPECT_FALSE(f.FindControlAs<SpeedButton>("Sb").Pressed());
    SendMessageA(sb, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    EXPECT_EQ(got, (std::vector<std::string>{"left@3,4", "click", "right@7,8", "left@1,1"}));
}

TEST_F(FormsTest, BoundsCaptionAndStayOnTopOfAForm) {
    TestForm f;
    f.SetBounds(30, 40, 200, 100);
    // Each setter changes one value and must keep the other three: from (30, 40, 200, 100) the
    // form ends at left 60, top 50, width 150, height 90.
    f.SetTop(50);
    f.SetLeft(60);
    f.SetHeight(90);
    f.SetWidth(150);
    RECT r = f.Bounds();
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(f.Width(), 150);
    EXPECT_EQ(f.Height(), 90);
    // Long enough to show that reading the caption does not cut it at a fixed 256-character
    // buffer.
    f.SetCaption(std::string(300, 'x'));
    EXPECT_EQ(f.Caption().size(), 300u);
    EXPECT_FALSE(f.StayOnTop());
    f.SetStayOnTop(true);
    EXPECT_TRUE(f.StayOnTop());
    f.SetStayOnTop(false);
    EXPECT_FALSE(f.StayOnTop());
    f.Show();
    ShowWindow(f.Handle(), SW_MINIMIZE);
    EXPECT_TRUE(f.Iconic());
    f.Restore();
    EXPECT_FALSE(f.Iconic());
}

// ---------------------------------------------------------------------------------------------
// Deferred windows

// A form that defers its window; its create handler logs its name and fills its list, as a tool
// window's set-up does.
class DeferredForm : public Form {
  public:
    explicit DeferredForm(std::vector<std::string>& log, std::string name = "DeferredForm",
                          std::vector<TimerDef> timers = {}) {
        const ControlDef controls[] = {
            {.kind = Make<Edit>(), .name = "Edit1", .x = 5, .y = 5, .w = 100, .h = 21},
            {.kind = Make<ListBox>(), .name = "List1", .x = 5, .y = 30, .w = 100, .h = 80}};
        Create({.className = "TDeferredForm",
                .name = name,
                .caption = "Deferred",
                .x = 30,
                .y = 40,
                .w = 300,
                .h = 200,
                .handlers = {.onCreate =
                                 [this, &log](Component& s) {
                                     log.push_back(s.Name());
                                     EXPECT_FALSE(Deferred());
                                     FindControlAs<ListBox>("List1").AddItem("made");
                                 }},
                .deferWindow = true},
               controls, timers);
    }
};

// The windows of the deferred test class that exist now.
int DeferredWindowCount() {
    int n = 0;
    // Visits this thread's top-level windows, hidden ones included. The callback has no captures,
    // as a Windows callback requires, so the counter travels through the LPARAM.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            char cls[64] = {};
            GetClassNameA(w, cls, sizeof cls);
            if (std::string(cls) == "TDeferredForm") ++*reinterpret_cast<int*>(p);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&n));
    return n;
}

TEST_F(FormsTest, ADeferredFormMakesItsWindowOnceAtTheFirstUseThatNeedsIt) {
    const struct {
        const char* use;
        std::function<void(Form&)> run;
    } cases[] = {
        {"Handle", [](Form& f) { EXPECT_NE(f.Handle(), nullptr); }},
        {"FindControl", [](Form& f) { f.FindControl("Edit1").SetText("typed"); }},
        {"TryFindControl", [](Form& f) { EXPECT_NE(f.TryFindControl("List1"), nullptr); }},
        {"Controls", [](Form& f) { EXPECT_EQ(f.Controls().size(), 2u); }},
        {"SetCaption", [](Form& f) { f.SetCaption("Set"); }},
        {"Caption", [](Form& f) { EXPECT_EQ(f.Caption(), "Deferred"); }},
        {"Bounds", [](Form& f) { EXPECT_EQ(f.Left(), 30); }},
        {"Show", [](Form& f) { f.Show(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.use);
        std::vector<std::string> log;
        DeferredForm f(log);
        // Asking whether it is visible, or hiding it, needs no window.
        EXPECT_FALSE(f.Visible());
        f.Hide();
        EXPECT_TRUE(f.Deferred());
        EXPECT_EQ(f.Name(), "DeferredForm");
        EXPECT_EQ(DeferredWindowCount(), 0);
        EXPECT_TRUE(log.empty());

        c.run(f);
        EXPECT_FALSE(f.Deferred());
        EXPECT_EQ(DeferredWindowCount(), 1);
        ASSERT_EQ(log, std::vector<std::string>{"DeferredForm"});
        // The create handler ran with the controls in place, before the use went on.
        EXPECT_EQ(f.FindControlAs<ListBox>("List1").Items(), std::vector<std::string>{"made"});
        f.Show();
        f.Hide();
        f.SetCaption("Again");
        EXPECT_EQ(log.size(), 1u);
        EXPECT_EQ(DeferredWindowCount(), 1);
    }
    EXPECT_EQ(DeferredWindowCount(), 0);
}

TEST_F(FormsTest, WhatIsSetOnADeferredFormBeforeItsWindowExistsIsThereAfterwards) {
    std::vector<std::string> log;
    DeferredForm f(log);
    // Handlers changed on the object before the window exists are the ones the window runs.
    int shown = 0;
    f.Handlers().onShow = [&](Component&) { ++shown; };
    EXPECT_TRUE(f.Deferred());
    // FindControl already makes the window, so the caption and bounds that follow are applied to a
    // real window. The handler above was set while there was none.
    f.FindControl("Edit1").SetText("before");
    f.SetCaption("Named");
    f.SetBounds(50, 60, 250, 150);
    f.Show();
    EXPECT_EQ(shown, 1);
    char text[32] = {};
    // Reads through Windows instead of the form's own methods, so a value merely remembered by the
    // object would not pass.
    GetWindowTextA(f.FindControl("Edit1").Handle(), text, sizeof text);
    EXPECT_STREQ(text, "before");
    GetWindowTextA(f.Handle(), text, sizeof text);
    EXPECT_STREQ(text, "Named");
    RECT r = {};
    GetWindowRect(f.Handle(), &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right - r.left, 250);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(FormsTest, DeferredWindowsAreMadeInCreationOrderWhenTheLoopIsIdle) {
    std::vector<std::string> log;
    {
        DeferredForm a(log, "A"), b(log, "B");
        auto never = std::make_unique<DeferredForm>(log, "Never");
        never.reset();  // freed before its window was needed: nothing is made for it
        // One call makes one window, the oldest still waiting: A is made, B stays deferred, and
        // Never has left no trace in the queue.
        EXPECT_TRUE(App().RealiseNextDeferred());
        EXPECT_EQ(log, std::vector<std::string>{"A"});
        b.Handle();  // used first: made now, and not again by the idle step
        // B was made by its own use, so nothing is left to do and the call returns false.
        EXPECT_FALSE(App().RealiseNextDeferred());
        EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
    }
    log.clear();

    // The message loop: the main form paints first, then the deferred windows are made one per
    // idle moment; the last one's create handler ends the loop (the watchdog, should the loop
    // never make it).
    // The application window (the task-list entry) is shown after the main form's first paint.
    TestForm main(
        {},
        {.onPaint =
             [&](Component&) {
                 // Records whether the application window was visible at the moment of each paint,
                 // so the log shows which came first.
                 log.push_back(IsWindowVisible(App().Handle()) ? "paint, entry shown" : "paint");
             }},
        false, {{"Watchdog", 10000, true, [&](Component&) {
                     log.push_back("watchdog");
                     App().Terminate();
                 }}});
    App().SetMainForm(&main);
    // An earlier test may have left the application window visible, which would spoil the first
    // paint's entry.
    ShowWindow(App().Handle(), SW_HIDE);
    DeferredForm c(log, "C");
    DeferredForm d(log, "D");
    // Replaces the create handler set by the constructor, so D no longer fills its list; it logs
    // its name and ends the loop instead.
    d.Handlers().onCreate = [&](Component& s) {
        log.push_back(s.Name());
        App().Terminate();
    };
    EXPECT_EQ(App().Run(), 0);
    // Stops the test before log[0] and the last two entries are read from a log that is too short.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "paint");
    // Only the end is compared, because the main form may paint more than once before it. A run
    // ended by the watchdog would have "watchdog" last and fail.
    EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
              (std::vector<std::string>{"C", "D"}));
    EXPECT_FALSE(c.Deferred());
    EXPECT_FALSE(d.Deferred());
    EXPECT_TRUE(IsWindowVisible(App().Handle()));
    ShowWindow(App().Handle(), SW_HIDE);
    App().SetMainForm(nullptr);
}

TEST_F(FormsTest, AFormWithATimerRunningFromCreationCannotDeferItsWindow) {
    std::vector<std::string> log;
    // A running timer needs a window to deliver its messages to, and a deferred form has none yet,
    // so construction is refused.
    EXPECT_THROW(DeferredForm(log, "Timed", {{"Timer1", 1000, true, {}}}), std::logic_error);
    DeferredForm stopped(log, "Stopped", {{"Timer1", 1000, false, {}}});
    EXPECT_TRUE(stopped.Deferred());
    // Looking up the timer is itself a use that makes the window, so Deferred is true before this
    // line and false after it.
    EXPECT_FALSE(stopped.FindTimer("Timer1").Enabled());
    EXPECT_FALSE(stopped.Deferred());
}

}  // namespace
}  // namespace zk
