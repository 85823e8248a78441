// The About dialog under Wine, run modally as the bar runs it.
#include "launcher/about_win.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/form_win.h"
#include "forms/tests/fake_ui_win.h"

namespace zk {
namespace {

// What the dialog looked like while it ran, seen by a thread timer that then ends the run with
// a key or a close; a second timer ends it in any case, so a broken close fails the test instead
// of hanging it.
struct AboutProbe {
    static inline std::string caption, productName, version, copyright;
    static inline HWND focus = nullptr;
    static inline HICON icon = nullptr;
    static inline bool visible = false;
    static inline bool closeInstead = false;
    static void CALLBACK Look(HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        caption = AboutDlg->Caption();
        productName = AboutDlg->FindControl("ProductName").Text();
        version = AboutDlg->FindControl("Version").Text();
        copyright = AboutDlg->FindControl("Copyright").Text();
        icon = reinterpret_cast<HICON>(AboutDlg->FindControl("ProgramIcon").Send(STM_GETICON));
        focus = GetFocus();
        visible = AboutDlg->Visible();
        if (closeInstead)
            PostMessageA(AboutDlg->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            PostMessageA(focus, WM_KEYDOWN, VK_RETURN, 1);
    }
    static void CALLBACK Rescue(HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        if (AboutDlg->Visible()) AboutDlg->SetModalResult(-1);
    }
    static int Run(bool close) {
        // Without a window manager, Wine's own windows sometimes take the foreground after a
        // window is hidden; a user would click the bar first.
        SetForegroundWindow(App().MainForm()->Handle());
        App().ProcessMessages();
        closeInstead = close;
        visible = false;
        UINT_PTR look = SetTimer(nullptr, 0, 1, Look);
        UINT_PTR rescue = SetTimer(nullptr, 0, 5000, Rescue);
        int result = ShowAboutDlg();
        KillTimer(nullptr, look);
        KillTimer(nullptr, rescue);
        return result;
    }
};

class AboutDlgTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        mainForm = new StandInMainForm;
        mainForm->Show();
    }
    static void TearDownTestSuite() {
        delete mainForm;
        mainForm = nullptr;
    }
    void SetUp() override {
        SetSystemUi(&ui);
        CreateAboutDlg();
    }
    void TearDown() override {
        DestroyAboutDlg();
        SetSystemUi(nullptr);
    }
    static inline StandInMainForm* mainForm = nullptr;
    FakeUi ui;
};

TEST_F(AboutDlgTest, ShowsNameVersionCopyrightAndIconAndEnterPressesOk) {
    EXPECT_EQ(AboutProbe::Run(false), IDOK);
    EXPECT_TRUE(AboutProbe::visible);
    EXPECT_EQ(AboutProbe::caption, "About Zelkit for Windows");
    EXPECT_EQ(AboutProbe::productName, "Zelkit for Windows");
    EXPECT_EQ(AboutProbe::version, "Version 6.0");
    EXPECT_EQ(AboutProbe::copyright, kCopyrightLine);
    EXPECT_EQ(AboutProbe::icon, ApplicationIcon());
    EXPECT_NE(AboutProbe::icon, nullptr);
    // The program's own icon (its first icon resource), 32 x 32, not the system's.
    EXPECT_EQ(AboutProbe::icon, LoadIconA(GetModuleHandleA(nullptr), "ZELKIT_ICON"));
    EXPECT_NE(AboutProbe::icon, LoadIconA(nullptr, IDI_APPLICATION));
    auto width = [](HICON icon) {
        ICONINFO info = {};
        if (!GetIconInfo(icon, &info)) return 0;
        BITMAP bm = {};
        GetObjectA(info.hbmMask, sizeof bm, &bm);
        if (info.hbmColor) DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        return static_cast<int>(bm.bmWidth);
    };
    EXPECT_EQ(width(AboutProbe::icon), 32);
    // Its small image is the resource's own 16 x 16 one, given with the window classes.
    EXPECT_EQ(width(App().SmallIcon()), GetSystemMetrics(SM_CXSMICON));
    for (HWND w : {App().Handle(), AboutDlg->Handle()})
        EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrA(w, GCLP_HICONSM)), App().SmallIcon());
    EXPECT_EQ(AboutProbe::focus, AboutDlg->FindControl("BitBtn1").Handle());
    EXPECT_FALSE(AboutDlg->Visible());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(AboutDlgTest, ClosingFromTheSystemMenuEndsTheRunAndTheDialogLivesOn) {
    EXPECT_EQ(AboutProbe::Run(true), IDCANCEL);
    EXPECT_TRUE(AboutProbe::visible);
    EXPECT_FALSE(AboutDlg->Visible());
    ASSERT_NE(AboutDlg, nullptr);
    EXPECT_EQ(AboutProbe::Run(false), IDOK);
}

// Its size, texts and fonts, as read back from the live window: window_facts_test.

}  // namespace
}  // namespace zk
