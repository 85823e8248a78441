// The small caption's geometry as pure functions of the window rectangle, the style and the
// caption height, for the classic caption (20 pixels: CaptionHeight 11) and a large one (40
// pixels: CaptionHeight 21). The expected rectangles are worked out by hand from the layout: the
// strip inside the frame, the menu box at its left one pixel narrower and one row lower than the
// caption height, the buttons from the right, each CaptionHeight - 1 wide, the line left of
// each button between them.
#include <gtest/gtest.h>

#include "launcher/mini_form_win.h"

namespace zk {
namespace {

constexpr DWORD kBar = MiniCaptionStyle | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kAll = kBar | WS_MAXIMIZEBOX;

const FrameMetrics kMetrics = {
    .cxFrame = 4, .cyFrame = 5, .cxDlgFrame = 3, .cyDlgFrame = 2, .cxBorder = 1, .cyBorder = 1};

::testing::AssertionResult SameRect(const RECT& got, const RECT& want) {
    if (EqualRect(&got, &want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.left << "," << got.top << ")-(" << got.right << "," << got.bottom
           << "), want (" << want.left << "," << want.top << ")-(" << want.right << ","
           << want.bottom << ")";
}

TEST(MiniCaptionGeometry, CaptionHeightIsHalfTheSystemCaptionPlusOne) {
    struct {
        int cyCaption, expected;
    } cases[] = {{20, 11}, {40, 21}, {19, 10}, {23, 12}, {18, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cyCaption);
        EXPECT_EQ(CaptionHeightFor(c.cyCaption), c.expected);
    }
}

TEST(MiniCaptionGeometry, CaptionStripSitsInsideTheFrameAndIsCaptionHeightHigh) {
    const RECT window = {100, 200, 300, 280};
    struct {
        const char* what;
        DWORD style, exStyle;
        int height;
        RECT expected;
    } cases[] = {
        {"thin border", kBar, 0, 11, {101, 201, 299, 212}},
        {"thin border, large caption", kBar, 0, 21, {101, 201, 299, 222}},
        {"sizing frame wins over the border", kBar | WS_THICKFRAME, 0, 11, {104, 205, 296, 216}},
        {"modal frame in the style",
         MiniCaptionStyle | WS_BORDER | DS_MODALFRAME,
         0,
         11,
         {104, 203, 296, 214}},
        {"modal frame as Win32 keeps it",
         MiniCaptionStyle | WS_BORDER,
         WS_EX_DLGMODALFRAME,
         11,
         {104, 203, 296, 214}},
        {"no frame at all", MiniCaptionStyle, 0, 11, {100, 200, 300, 211}},
        {"not mini-captioned", WS_BORDER | WS_SYSMENU, 0, 11, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(
            SameRect(CaptionRectFor(window, c.style, c.exStyle, c.height, kMetrics), c.expected));
    }
}

TEST(MiniCaptionGeometry, MenuBoxAndButtonsByStyleAndCaptionHeight) {
    struct {
        const char* what;
        DWORD style;
        int height;
        RECT caption, menu, minimize, maximize;
    } cases[] = {
        // The main bar: menu box left, minimize button as button 1 at the right.
        {"bar, 11",
         kBar,
         11,
         {101, 201, 195, 212},
         {101, 201, 111, 211},
         {185, 201, 195, 212},
         {0, 0, 0, 0}},
        {"all boxes, 11",
         kAll,
         11,
         {101, 201, 195, 212},
         {101, 201, 111, 211},
         {174, 201, 184, 212},
         {185, 201, 195, 212}},
        {"all boxes, 21",
         kAll,
         21,
         {101, 201, 195, 222},
         {101, 201, 121, 221},
         {154, 201, 174, 222},
         {175, 201, 195, 222}},
        {"maximize only, 21",
         MiniCaptionStyle | WS_MAXIMIZEBOX,
         21,
         {101, 201, 195, 222},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {175, 201, 195, 222}},
        {"no caption strip", kAll, 11, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(SameRect(SysMenuRectFor(c.caption, c.style, c.height), c.menu));
        EXPECT_TRUE(SameRect(MinButtonRectFor(c.caption, c.style, c.height), c.minimize));
        EXPECT_TRUE(SameRect(MaxButtonRectFor(c.caption, c.style, c.height), c.maximize));
    }
    const RECT caption = {101, 201, 195, 212};
    EXPECT_TRUE(SameRect(ButtonRectFor(caption, 3, 11), {163, 201, 173, 212}));
    EXPECT_TRUE(SameRect(ButtonRectFor(caption, 0, 11), {0, 0, 0, 0}));
}

TEST(MiniCaptionGeometry, HitCodesAtTheEdgesOfEveryElement) {
    struct {
        int height;
        POINT pt;
        LRESULT expected;
    } cases[] = {
        {11, {101, 201}, HTSYSMENU}, {11, {110, 210}, HTSYSMENU},
        {11, {111, 201}, HTCAPTION},  // the line right of the box
        {11, {101, 211}, HTCAPTION},  // the caption's bottom row, below the box
        {11, {150, 205}, HTCAPTION}, {11, {174, 201}, HTREDUCE},
        {11, {183, 211}, HTREDUCE},  {11, {184, 205}, HTCAPTION},  // the line left of button 1
        {11, {185, 201}, HTZOOM},    {11, {194, 211}, HTZOOM},
        {11, {195, 205}, HTNOWHERE}, {11, {150, 212}, HTNOWHERE},
        {11, {100, 205}, HTNOWHERE}, {21, {120, 220}, HTSYSMENU},
        {21, {121, 210}, HTCAPTION}, {21, {154, 221}, HTREDUCE},
        {21, {174, 210}, HTCAPTION}, {21, {175, 221}, HTZOOM},
        {21, {150, 222}, HTNOWHERE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.height << " at " << c.pt.x << "," << c.pt.y);
        RECT caption = {101, 201, 195, 201 + c.height};
        EXPECT_EQ(CaptionHitCode(caption, kAll, c.height, c.pt), c.expected);
    }
    // Without a menu box its corner is plain caption.
    EXPECT_EQ(
        CaptionHitCode({101, 201, 195, 212}, MiniCaptionStyle | WS_MINIMIZEBOX, 11, {101, 201}),
        HTCAPTION);
}

TEST(MiniCaptionGeometry, MinimumTrackingSizeCountsTheBoxesPresent) {
    struct {
        DWORD style;
        int height, cyFrame;
        SIZE expected;
    } cases[] = {
        {kAll, 11, 4, {22 + 10 + 10 + 10, 8 + 10}},
        {kAll, 21, 4, {42 + 20 + 20 + 20, 8 + 20}},
        {kBar, 11, 3, {22 + 10 + 10, 6 + 10}},
        {MiniCaptionStyle | WS_SYSMENU, 11, 4, {22 + 10, 18}},
        {MiniCaptionStyle, 10, 4, {20, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.style << std::dec << " " << c.height);
        SIZE got = MinTrackSizeFor(c.style, c.height, c.cyFrame);
        EXPECT_EQ(got.cx, c.expected.cx);
        EXPECT_EQ(got.cy, c.expected.cy);
    }
}

}  // namespace
}  // namespace zk
