// The application window under Wine: it carries the title and owns every form, the main form's
// minimize minimizes the whole program and its restore brings the same windows back; and Alt
// keys (WM_SYSKEYDOWN) reach a form's onKeyDown, through key preview too, without taking Alt's
// own keys from the system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/form_win.h"

namespace zk {
namespace {

void Pump() { App().ProcessMessages(); }

// lParam of a key message with Alt held: repeat count 1, the context bit.
constexpr LPARAM kAltDown = 1 | (LPARAM{1} << 29);

class ProbeForm : public Form {
  public:
    struct Key {
        WORD key;
        UINT shift;
    };
    std::vector<std::string> events;  // onShow / onHide
    std::vector<Key> keys;            // what onKeyDown saw
    std::vector<UINT> sysChars;       // WM_SYSCHAR that reached the form
    bool swallowEscape = false;

    explicit ProbeForm(const char* name, DWORD exStyle = 0, bool keyPreview = false,
                       bool withEdit = false) {
        FormDef def{.className = "TProbeForm",
                    .name = name,
                    .caption = name,
                    .style = WS_OVERLAPPEDWINDOW,
                    .exStyle = exStyle,
                    .x = 40,
                    .y = 50,
                    .w = 240,
                    .h = 160,
                    .handlers = {.onShow = [this](Component&) { events.push_back("show"); },
                                 .onHide = [this](Component&) { events.push_back("hide"); },
                                 .onKeyDown =
                                     [this](Component&, WORD& key, UINT shift) {
                                         keys.push_back({key, shift});
                                         if (swallowEscape && key == VK_ESCAPE) key = 0;
                                     }},
                    .keyPreview = keyPreview};
        std::vector<ControlDef> controls;
        if (withEdit)
            controls.push_back(
                {.kind = Make<Edit>(), .name = "Edit1", .x = 8, .y = 8, .w = 120, .h = 24});
        Create(def, controls);
    }

    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_SYSCHAR) {
            sysChars.push_back(static_cast<UINT>(wp));
            return 0;  // no system menu loop in a test
        }
        return Form::WndProc(msg, wp, lp);
    }
};

MSG KeyMessage(HWND hwnd, UINT message, WORD vk, LPARAM lp) {
    MSG m = {};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = vk;
    m.lParam = lp;
    return m;
}

bool Owned(const Form& f) { return GetWindow(f.Handle(), GW_OWNER) == App().Handle(); }

class AppWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedMain = App().MainForm();
        App().SetTitle("Zelkit");
    }
    void TearDown() override {
        App().Restore();
        App().SetMainForm(savedMain);
    }
    Form* savedMain = nullptr;
};

TEST_F(AppWindowTest, TheApplicationWindowCarriesTheTitleHasNoAreaAndOwnsEveryForm) {
    ProbeForm a("A"), b("B", WS_EX_TOPMOST);
    HWND app = App().Handle();
    char text[64] = {};
    GetWindowTextA(app, text, sizeof text);
    EXPECT_STREQ(text, "Zelkit");
    App().SetTitle("Renamed");
    GetWindowTextA(app, text, sizeof text);
    EXPECT_STREQ(text, "Renamed");
    App().SetTitle("Zelkit");
    RECT r = {};
    GetWindowRect(app, &r);
    EXPECT_TRUE(IsRectEmpty(&r));
    EXPECT_TRUE(Owned(a));
    EXPECT_TRUE(Owned(b));
    // Owned, the forms have no task-list entries of their own; the application window is not
    // owned and has one.
    EXPECT_EQ(GetWindow(app, GW_OWNER), nullptr);
    EXPECT_EQ(GetWindowLongA(app, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
}

TEST_F(AppWindowTest, MinimizingTheMainFormMinimizesTheProgramAndRestoringBringsTheSameBack) {
    ProbeForm main("Main", WS_EX_TOPMOST), tool("Tool"), hidden("Hidden");
    App().SetMainForm(&main);
    main.Show();
    tool.Show();
    tool.SetBounds(300, 200, 250, 170);
    const RECT mainBounds = main.Bounds(), toolBounds = tool.Bounds();
    main.events.clear();
    tool.events.clear();
    hidden.events.clear();
    SetActiveWindow(tool.Handle());

    // As the minimize button and the system menu's Minimize do.
    SendMessageA(main.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Pump();
    EXPECT_TRUE(App().Minimized());
    EXPECT_TRUE(IsIconic(App().Handle()));
    EXPECT_TRUE(IsWindowVisible(App().Handle()));
    for (ProbeForm* f : {&main, &tool, &hidden}) {
        SCOPED_TRACE(f->Name());
        EXPECT_FALSE(f->Visible());
        EXPECT_FALSE(f->Iconic());  // put away, not minimized one by one
        EXPECT_TRUE(f->events.empty());
    }

    // As the task list does.
    SendMessageA(App().Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    Pump();
    EXPECT_FALSE(App().Minimized());
    EXPECT_FALSE(IsIconic(App().Handle()));
    EXPECT_TRUE(main.Visible());
    EXPECT_TRUE(tool.Visible());
    EXPECT_FALSE(hidden.Visible());
    for (ProbeForm* f : {&main, &tool, &hidden}) {
        SCOPED_TRACE(f->Name());
        EXPECT_TRUE(f->events.empty());
    }
    RECT r = main.Bounds();
    EXPECT_TRUE(EqualRect(&r, &mainBounds));
    r = tool.Bounds();
    EXPECT_TRUE(EqualRect(&r, &toolBounds));
    EXPECT_TRUE(main.StayOnTop());
    EXPECT_FALSE(tool.StayOnTop());
    EXPECT_EQ(GetActiveWindow(), tool.Handle());
}

TEST_F(AppWindowTest, AnyRestoreOfTheApplicationWindowShowsTheFormsAgain) {
    ProbeForm main("Main");
    App().SetMainForm(&main);
    main.Show();
    struct {
        const char* name;
        std::function<void()> minimize, restore;
    } cases[] = {
        {"close action Minimize of the main form",
         [&] {
             main.Handlers().onClose = [](Component&, CloseAction& a) {
                 a = CloseAction::Minimize;
             };
             main.Close();
         },
         [] { ShowWindow(App().Handle(), SW_RESTORE); }},
        {"Minimize and Restore", [] { App().Minimize(); }, [] { App().Restore(); }},
        {"the application window's own minimize",
         [] { SendMessageA(App().Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0); },
         [] { ShowWindow(App().Handle(), SW_SHOWNORMAL); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.minimize();
        Pump();
        EXPECT_TRUE(App().Minimized());
        EXPECT_FALSE(main.Visible());
        c.restore();
        Pump();
        EXPECT_FALSE(App().Minimized());
        EXPECT_TRUE(main.Visible());
    }
    main.Handlers().onClose = nullptr;
}

// A timer or a command can show or hide a form while the program is minimized: the program
// stays minimized, and the restore shows what was shown and leaves hidden what was hidden.
TEST_F(AppWindowTest, FormsShownOrHiddenWhileMinimizedFollowAtTheRestore) {
    ProbeForm main("Main"), tool("Tool"), later("Later");
    App().SetMainForm(&main);
    main.Show();
    tool.Show();
    App().Minimize();
    Pump();
    main.events.clear();
    tool.events.clear();
    later.Show();
    tool.Hide();
    Pump();
    EXPECT_TRUE(App().Minimized());
    EXPECT_FALSE(later.Visible());
    EXPECT_TRUE(later.events.empty());
    EXPECT_EQ(tool.events, std::vector<std::string>{"hide"});

    SendMessageA(App().Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    Pump();
    EXPECT_TRUE(main.Visible());
    EXPECT_FALSE(tool.Visible());
    EXPECT_TRUE(later.Visible());
    EXPECT_EQ(later.events, std::vector<std::string>{"show"});
    EXPECT_TRUE(main.events.empty());
    EXPECT_EQ(GetActiveWindow(), later.Handle());
}

TEST_F(AppWindowTest, AltKeysReachOnKeyDownWithTheAltBitAndGoOnToTheSystem) {
    ProbeForm preview("Preview", 0, true, true), plain("Plain");
    preview.Show();
    HWND edit = preview.FindControl("Edit1").Handle();
    struct {
        const char* name;
        ProbeForm* form;
        HWND target;  // the window the key goes to
        UINT msg;
        WORD vk;
        LPARAM lp;
        bool swallow;
        UINT expectedShift;
        size_t expectedSysChars;  // reaching the form after translation
    } cases[] = {
        {"Alt+Escape to a control, previewed", &preview, edit, WM_SYSKEYDOWN, VK_ESCAPE, kAltDown,
         false, kShiftAlt, 0},
        {"Escape to a control, previewed", &preview, edit, WM_KEYDOWN, VK_ESCAPE, 1, false, 0, 0},
        {"Alt+Space to the form itself", &plain, nullptr, WM_SYSKEYDOWN, VK_SPACE, kAltDown, false,
         kShiftAlt, 1},
        {"F10 without Alt", &plain, nullptr, WM_SYSKEYDOWN, VK_F10, 1, false, 0, 0},
        {"Alt+Escape swallowed by the preview", &preview, edit, WM_SYSKEYDOWN, VK_ESCAPE, kAltDown,
         true, kShiftAlt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pump();
        c.form->keys.clear();
        c.form->sysChars.clear();
        c.form->swallowEscape = c.swallow;
        MSG msg = KeyMessage(c.target ? c.target : c.form->Handle(), c.msg, c.vk, c.lp);
        App().HandleMessage(msg);
        Pump();
        ASSERT_EQ(c.form->keys.size(), 1u);
        EXPECT_EQ(c.form->keys[0].key, c.vk);
        EXPECT_EQ(c.form->keys[0].shift & kShiftAlt, c.expectedShift);
        EXPECT_EQ(c.form->sysChars.size(), c.expectedSysChars);
    }
    // Alt+Space typed on a control is the system's: after the preview it is translated for the
    // control, whose default handling hands it to the form.
    MSG msg = KeyMessage(edit, WM_SYSKEYDOWN, VK_SPACE, kAltDown);
    preview.keys.clear();
    App().HandleMessage(msg);
    MSG next = {};
    EXPECT_TRUE(PeekMessageA(&next, edit, WM_SYSCHAR, WM_SYSCHAR, PM_REMOVE));
    EXPECT_EQ(next.wParam, static_cast<WPARAM>(' '));
}

}  // namespace
}  // namespace zk
