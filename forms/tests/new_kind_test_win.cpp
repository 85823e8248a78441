// A control kind written in a test file alone, as a program writes one: a class derived from
// Control that chooses a system window class and its style, decodes its notifications into the
// table's handlers and says what its mnemonic does. Nothing of the layer names it; the form
// makes it from its row, and real mouse input and the message loop drive it under Wine.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/form_win.h"
#include "forms/tests/fake_ui_win.h"
#include "forms/tests/real_input_win.h"

namespace zk {
namespace {

using testing::MouseButtonInput;
using testing::MouseTo;
using testing::Pump;

// A link: a STATIC that notifies (SS_NOTIFY), shown in blue; a click runs onClick, a double
// click onDblClick, and Alt with its underlined letter runs onClick as a click does.
class LinkLabel : public Control {
  public:
    LinkLabel(Form& owner, const ControlDef& def) : Control(owner, def) {
        UseWindowClass("STATIC");
        AddStyle(SS_NOTIFY | SS_LEFT);
    }
    int colourRequests = 0;

  protected:
    void CommandNotified(WORD code) override {
        if (code == STN_CLICKED && Handlers().onClick) Handlers().onClick(*this);
        if (code == STN_DBLCLK && Handlers().onDblClick) Handlers().onDblClick(*this);
    }
    bool PressMnemonic() override {
        if (Handlers().onClick) Handlers().onClick(*this);
        return true;
    }
    bool OnNotify(UINT msg, WPARAM wp, LPARAM, LRESULT& result) override {
        if (msg != WM_CTLCOLORSTATIC) return false;
        ++colourRequests;
        SetTextColor(reinterpret_cast<HDC>(wp), RGB(0, 0, 255));
        SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
        result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        return true;
    }
};

// A kind built on a standard kind: a check box that counts its changes itself, and still is a
// check box (its BN_CLICKED still runs the table's onClick).
class CountingCheckBox : public CheckBox {
  public:
    using CheckBox::CheckBox;
    int changes = 0;

  protected:
    void CommandNotified(WORD code) override {
        if (code == BN_CLICKED) ++changes;
        CheckBox::CommandNotified(code);
    }
};

class KindForm : public Form {
  public:
    explicit KindForm(std::vector<std::string>& log) {
        auto record = [&log](const char* what) {
            return
                [&log, what](Component& s) { log.push_back(std::string(what) + ":" + s.Name()); };
        };
        // clang-format off
        const ControlDef controls[] = {
            {.kind = Make<LinkLabel>(),
             .name = "Link",
             .caption = "&Visit",
             .x = 10,
             .y = 10,
             .w = 80,
             .h = 20,
             .handlers = {.onClick = record("click"), .onDblClick = record("dbl")}},
            {.kind = Make<CountingCheckBox>(),
             .name = "Chk",
             .caption = "&Keep",
             .x = 10,
             .y = 40,
             .w = 80,
             .h = 20,
             .handlers = {.onClick = record("click")}},
        };
        // clang-format on
        Create({.className = "TKindForm",
                .caption = "Kinds",
                .style = WS_POPUP | WS_CAPTION,
                .x = 60,
                .y = 60,
                .w = 200,
                .h = 120,
                .stayOnTop = true},
               controls);
    }
};

class NewKindTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetSystemUi(&ui);
        main = std::make_unique<StandInMainForm>();
    }
    void TearDown() override {
        main.reset();
        SetSystemUi(nullptr);
    }
    FakeUi ui;
    std::unique_ptr<StandInMainForm> main;
};

POINT CentreOf(const Control& c) {
    RECT r;
    GetWindowRect(c.Handle(), &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(NewKindTest, AKindOfATestFileIsMadeFromItsRowAndDrivenByRealInputAndTheMessageLoop) {
    std::vector<std::string> log;
    KindForm f(log);
    f.Show();
    Pump(100);
    auto& link = f.FindControlAs<LinkLabel>("Link");
    char cls[32] = {};
    GetClassNameA(link.Handle(), cls, sizeof cls);
    EXPECT_STRCASEEQ(cls, "Static");
    EXPECT_EQ(GetWindowLongA(link.Handle(), GWL_STYLE) & SS_NOTIFY, SS_NOTIFY);
    EXPECT_EQ(link.Text(), "&Visit");
    EXPECT_GT(link.colourRequests, 0);  // its parent's WM_CTLCOLORSTATIC reached the kind

    // A real click, then a real double click, on the link.
    MouseTo(CentreOf(link));
    MouseButtonInput(MOUSEEVENTF_LEFTDOWN);
    MouseButtonInput(MOUSEEVENTF_LEFTUP);
    Pump(GetDoubleClickTime() + 100);  // the next press starts no double click
    EXPECT_EQ(log, std::vector<std::string>{"click:Link"});
    MouseButtonInput(MOUSEEVENTF_LEFTDOWN);
    MouseButtonInput(MOUSEEVENTF_LEFTUP);
    MouseButtonInput(MOUSEEVENTF_LEFTDOWN);
    MouseButtonInput(MOUSEEVENTF_LEFTUP);
    Pump(50);
    EXPECT_EQ(log, (std::vector<std::string>{"click:Link", "click:Link", "dbl:Link"}));

    // Alt+V and Alt+K as the message loop gets them: the link runs its onClick, the check box
    // of the test's own is pressed as any check box.
    log.clear();
    auto& chk = f.FindControlAs<CountingCheckBox>("Chk");
    for (char letter : {'v', 'K'}) {
        PostMessageA(f.Handle(), WM_SYSCHAR, static_cast<WPARAM>(letter), 1 << 29);
        Pump(50);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"click:Link", "click:Chk"}));
    EXPECT_TRUE(chk.Checked());
    EXPECT_EQ(chk.changes, 1);
    // A letter no caption underlines presses nothing.
    PostMessageA(f.Handle(), WM_SYSCHAR, 'q', 1 << 29);
    Pump(50);
    EXPECT_EQ(log.size(), 2u);
}

}  // namespace
}  // namespace zk
