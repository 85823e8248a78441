// The forms layer under Wine: windows made from tables, handler dispatch, the default error
// box, timers, menus and dialogs through the fake SystemUi.
#include <gtest/gtest.h>

#include "forms/form_win.h"
#include "forms/tests/fake_ui_win.h"

namespace zk {
namespace {

class ClickForm : public Form {
  public:
    int clicks = 0;
    std::string lastSender;
    ClickForm() {
        ControlDef controls[] = {
            {ControlKind::Button, "OkBtn", "OK", 10, 10, 75, 25, 0, {.onClick = Bind(&ClickForm::OkBtnClick)}},
            {ControlKind::Button, "FailBtn", "Fail", 10, 40, 75, 25, 0,
             {.onClick = Bind(&ClickForm::FailBtnClick)}},
            {ControlKind::SpeedButton, "SpeedBtn", "", 100, 10, 25, 25, 0,
             {.onClick = Bind(&ClickForm::OkBtnClick)}},
        };
        Create({.className = "TClickForm", .caption = "Click", .style = WS_OVERLAPPEDWINDOW,
                .x = 10, .y = 10, .w = 300, .h = 200},
               controls);
    }
    void OkBtnClick(Component& sender) {
        ++clicks;
        lastSender = sender.Name();
    }
    void FailBtnClick(Component&) { throw std::runtime_error("'x' is not a valid time"); }
};

class FormsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetSystemUi(&ui);
        App().SetTitle("Zelkit");
    }
    void TearDown() override { SetSystemUi(nullptr); }
    FakeUi ui;
};

TEST_F(FormsTest, ButtonClicksReachTheirHandlersAndAnEscapingExceptionIsShownThenTheProgramGoesOn) {
    ClickForm f;
    EXPECT_EQ(f.Name(), "ClickForm");
    f.Show();
    SendMessageA(f.FindControl("OkBtn").Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(f.clicks, 1);
    EXPECT_EQ(f.lastSender, "OkBtn");

    SendMessageA(f.FindControl("FailBtn").Handle(), BM_CLICK, 0, 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "'x' is not a valid time");
    EXPECT_EQ(ui.boxes[0].caption, "Zelkit");
    EXPECT_EQ(ui.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));

    // The form still works after the error.
    HWND speed = f.FindControl("SpeedBtn").Handle();
    SendMessageA(speed, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(speed, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(f.clicks, 2);
    EXPECT_EQ(f.lastSender, "SpeedBtn");
}

}  // namespace
}  // namespace zk
