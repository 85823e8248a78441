// The system information dialog and the system figures under Wine.
#include "launcher/res_info_win.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "forms/form_win.h"
#include "forms/tests/fake_ui_win.h"
#include "launcher/sysinfo_win.h"

namespace zk {
namespace {

// Kilobytes here are thousands of bytes with the remainder dropped: 3456789 bytes give "3456 KB",
// 999 give "0 KB" and 1000 give "1 KB". The colour count is written as the plain number, -1
// included.
TEST(SystemFigureTextsTest, EachFigureIsWrittenAsTheDialogShowsIt) {
    const struct {
        // Initialised in the order free resources in percent, free memory in bytes, tasks, file
        // handles, screen width, screen height, colours. Width and height end up in one text, so
        // seven figures give six texts.
        SystemFigures figures;
        SystemFigureTexts expected;
    } cases[] = {
        {{87, 3456789, 9, 509, 1024, 768, -1}, {"87%", "3456 KB", "9", "509", "1024 x 768", "-1"}},
        {{0, 999, 1, 0, 640, 480, 16}, {"0%", "0 KB", "1", "0", "640 x 480", "16"}},
        {{100, 1000, 120, 2048, 800, 600, 256},
         {"100%", "1 KB", "120", "2048", "800 x 600", "256"}},
        // Free memory of today's machines goes far beyond 32 bits.
        {{55, 24279277568ULL, 3, 1, 1920, 1080, -1},
         {"55%", "24279277 KB", "3", "1", "1920 x 1080", "-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.memFree);
        SystemFigureTexts t = FormatSystemFigures(c.figures);
        EXPECT_EQ(t.resFree, c.expected.resFree);
        EXPECT_EQ(t.memFree, c.expected.memFree);
        EXPECT_EQ(t.tasks, c.expected.tasks);
        EXPECT_EQ(t.filesFree, c.expected.filesFree);
        EXPECT_EQ(t.screenSize, c.expected.screenSize);
        EXPECT_EQ(t.screenColors, c.expected.screenColors);
    }
}

// Rounding down means a single object in use already takes the share below 100: 9999 of 10000 free
// is 99.99 %, shown as 99. A use count above the quota, such as 65535 of 10000, must come out as 0
// and not as a negative or wrapped value.
TEST(SystemFiguresTest, FreeShareOfAnObjectQuotaIsRoundedDownToWholePercent) {
    const struct {
        std::uint32_t used, quota;
        int percent;
    } cases[] = {
        {0, 10000, 100},  {1, 10000, 99},    {100, 10000, 99},  {101, 10000, 98}, {5000, 10000, 50},
        {9999, 10000, 0}, {10000, 10000, 0}, {65535, 10000, 0}, {3, 7, 57},  // 4 of 7 free: 57.1 %
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.used) + " of " + std::to_string(c.quota));
        EXPECT_EQ(FreePercentOfQuota(c.used, c.quota), c.percent);
    }
}

// The real figures change from run to run, so only bounds are checked, except for the screen size,
// which must match the system metrics exactly. There is no dialog here, hence the null window.
TEST(SystemFiguresTest, FiguresOfTheRunningSystemAreInTheirRanges) {
    SystemFigures f = ReadSystemFigures(nullptr);
    EXPECT_GE(f.resources_free_percent, 0);
    EXPECT_LE(f.resources_free_percent, 100);
    EXPECT_GT(f.memory_free_bytes, 0u);
    EXPECT_GE(f.tasks_running, 1);  // this test program at least
    EXPECT_GT(f.file_handles_free, 0);
    EXPECT_EQ(f.screen_width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(f.screen_height, GetSystemMetrics(SM_CYSCREEN));
}

TEST(SystemFiguresTest, EveryOpenFileTakesOneFreeHandleAndClosingGivesItBack) {
    const int before = FreeFileHandleCount();
    std::vector<FILE*> open;
    for (int i = 0; i < 3; ++i) open.push_back(std::fopen("NUL", "rb"));
    // Checked before counting, since a failed open would take no handle and the difference of 3
    // would not hold.
    for (FILE* f : open) ASSERT_NE(f, nullptr);
    EXPECT_EQ(FreeFileHandleCount(), before - 3);
    for (FILE* f : open) std::fclose(f);
    EXPECT_EQ(FreeFileHandleCount(), before);
}

// The main form lives for the whole suite, while the dialog is created and destroyed around each
// test, so a figures source set by one test does not reach the next.
class ResourceInfoTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { mainForm = new StandInMainForm; }
    static void TearDownTestSuite() {
        delete mainForm;
        mainForm = nullptr;
    }
    void SetUp() override {
        SetSystemUi(&ui);
        CreateResourceInfo();
    }
    void TearDown() override {
        // The dialog goes while the fake UI is still installed; the pointer to the fixture's own
        // `ui` is then withdrawn before that member dies.
        DestroyResourceInfo();
        SetSystemUi(nullptr);
    }
    static void Pump() { App().ProcessMessages(); }
    static std::string Text(const char* name) { return ResourceInfo->FindControl(name).Text(); }

    static inline StandInMainForm* mainForm = nullptr;
    FakeUi ui;
};

TEST_F(ResourceInfoTest, ShowsTheScreenOfTheSessionAndItsColourTableSize) {
    // The Wine session runs on a 1024 x 768 true-colour screen.
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    ShowResourceInfo();
    Pump();
    EXPECT_EQ(Text("ScreenSize"), "1024 x 768");
    // Windows reports -1 as the colour count of a device with more than 8 bits per pixel.
    EXPECT_EQ(Text("ScreenColors"), "-1");
    const std::string res = Text("ResFree");
    // Must stop the test when it fails, because back() on an empty string is undefined.
    ASSERT_FALSE(res.empty());
    EXPECT_EQ(res.back(), '%');
    EXPECT_EQ(Text("MemFree").substr(Text("MemFree").size() - 3), " KB");
    EXPECT_FALSE(Text("Tasks").empty());
    EXPECT_FALSE(Text("FilesFree").empty());
}

TEST_F(ResourceInfoTest, FillsOnShowAndOnRefreshOnlyAndOkHides) {
    int reads = 0;
    SystemFigures figures{75, 3456789, 4, 20, 640, 480, 16};
    HWND askedFor = nullptr;
    // Captures the test's locals by reference: later changes to `figures` show up at the next
    // read, and the source may be called only while the test body runs.
    ResourceInfo->SetFiguresSource([&](HWND dialog) {
        ++reads;
        askedFor = dialog;
        return figures;
    });
    ShowResourceInfo();
    Pump();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(askedFor, ResourceInfo->Handle());  // the colour count is the dialog's own DC's
    const struct {
        const char* name;
        const char* text;
    } shown[] = {{"ResFree", "75%"},  {"MemFree", "3456 KB"},      {"Tasks", "4"},
                 {"FilesFree", "20"}, {"ScreenSize", "640 x 480"}, {"ScreenColors", "16"}};
    for (const auto& s : shown) EXPECT_EQ(Text(s.name), s.text) << s.name;

    // Another program closed: nothing changes until Refresh.
    figures.memory_free_bytes = 5000000;
    figures.tasks_running = 3;
    Pump();
    EXPECT_EQ(Text("MemFree"), "3456 KB");
    // Sent rather than posted, so the click has been handled when the call returns and the count
    // can be checked without pumping.
    SendMessageA(ResourceInfo->FindControl("Refresh").Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(Text("MemFree"), "5000 KB");
    EXPECT_EQ(Text("Tasks"), "3");

    // Showing it again while it is open only brings it to the front.
    ShowResourceInfo();
    EXPECT_EQ(reads, 2);

    SendMessageA(ResourceInfo->FindControl("OKBtn").Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(ResourceInfo->Visible());
    ASSERT_NE(ResourceInfo, nullptr);
    // OK only hid the dialog, so the same object with the same source is shown again, and going
    // from hidden to visible costs a third read.
    ShowResourceInfo();
    Pump();
    EXPECT_EQ(reads, 3);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ResourceInfoTest, DialogHasItsCaptionLabelsAndFontAndOkHasTheFocus) {
    ShowResourceInfo();
    Pump();
    EXPECT_EQ(ResourceInfo->Caption(), "System Information");
    RECT client = ResourceInfo->ClientRect();
    EXPECT_EQ(client.right, 440);
    EXPECT_EQ(client.bottom, 106);
    RECT b = ResourceInfo->Bounds();
    // Centred horizontally by whole-number halving: a dialog 446 wide on a 1024 screen would start
    // at (1024 - 446) / 2 = 289.
    EXPECT_EQ(b.left, (GetSystemMetrics(SM_CXSCREEN) - (b.right - b.left)) / 2);
    const struct {
        const char* name;
        const char* text;
    } fixed[] = {{"GroupBox1", "System"},          {"Label1", "Recources Free:"},
                 {"Label2", "Memory Free:"},       {"Label3", "Tasks Running:"},
                 {"Label4", "File Handles Free:"}, {"GroupBox2", "Video"},
                 {"Label5", "Screen Size:"},       {"Label6", "Screen Colors:"},
                 {"Refresh", "Refresh"},           {"OKBtn", "OK"}};
    for (const auto& f : fixed) EXPECT_EQ(Text(f.name), f.text) << f.name;
    LOGFONTA font = {};
    GetObjectA(reinterpret_cast<HFONT>(ResourceInfo->FindControl("ResFree").Send(WM_GETFONT)),
               sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
    // A negative height asks for the character height without internal leading: 8 points at 96 dpi
    // are 8 * 96 / 72 = 10.67, rounded to 11 pixels.
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_EQ(font.lfWeight, FW_BOLD);

    HWND ok = ResourceInfo->FindControl("OKBtn").Handle();
    EXPECT_EQ(GetFocus(), ok);
    // Enter presses OK, also from the Refresh button.
    PostMessageA(ResourceInfo->FindControl("Refresh").Handle(), WM_KEYDOWN, VK_RETURN, 1);
    // The key was posted, so it passes through the application's message loop and not straight
    // into the button's window procedure.
    Pump();
    EXPECT_FALSE(ResourceInfo->Visible());
}

}  // namespace
}  // namespace zk
